// Packet cipher: AES-256 (FIPS-197) in CBC mode with a zero IV and RFC 5652 padding, and the
// session-key derivation from key material.
#pragma once
#include <cstdint>
#include <vector>

enum { SESSION_KEY_SIZE = 32, AES_BLOCK_SIZE = 16 };

// One AES-256 key schedule; encrypts and decrypts single blocks.
class CAes256 {
public:
    explicit CAes256(const uint8_t key[SESSION_KEY_SIZE]);
    void EncryptBlock(const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]) const;
    void DecryptBlock(const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]) const;

private:
    enum { ROUNDS = 14 };
    uint8_t m_roundKeys[(ROUNDS + 1) * AES_BLOCK_SIZE];
};

// Ciphertext of length bytes into out; its length, or -1 for length 0 or less.
int AesEncrypt(const uint8_t key[SESSION_KEY_SIZE], const uint8_t* data, int length,
               std::vector<uint8_t>& out);

// Plain text into out; its length, or -1 when length is not a positive multiple of 16 or the
// padding is bad.
int AesDecrypt(const uint8_t key[SESSION_KEY_SIZE], const uint8_t* data, int length,
               std::vector<uint8_t>& out);

// key := MD5(material || salt) twice. 0, or -1 for empty material (key left unchanged).
int DeriveKey(const void* material, int length, uint8_t key[SESSION_KEY_SIZE]);

// The key from the built-in default key material.
void DeriveDefaultKey(uint8_t key[SESSION_KEY_SIZE]);

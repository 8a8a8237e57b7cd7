// Packet cipher: AES-256 (FIPS-197) in CBC mode with a zero IV and RFC 5652 padding, and the
// session-key derivation from key material.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum { SESSION_KEY_SIZE = 32, AES_BLOCK_SIZE = 16 };

// One AES-256 key schedule; encrypts and decrypts single blocks and CBC runs with a zero IV.
// Uses the processor's AES instructions where it has them, else tables of 32-bit words.
class CAes256 {
public:
    explicit CAes256(const uint8_t key[SESSION_KEY_SIZE]);
    void EncryptBlock(const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]) const;
    void DecryptBlock(const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]) const;
    // length is a multiple of 16; in and out may be the same.
    void EncryptCbc(const uint8_t* in, uint8_t* out, size_t length) const;
    void DecryptCbc(const uint8_t* in, uint8_t* out, size_t length) const;

    enum { ROUNDS = 14, ROUND_WORDS = 4 * (ROUNDS + 1) };

private:
    // Round keys as little-endian column words: in encryption order, and for the equivalent
    // inverse cipher in decryption order (the middle ones through InvMixColumns).
    uint32_t m_encrypt[ROUND_WORDS];
    uint32_t m_decrypt[ROUND_WORDS];
};

// Whether the processor has AES instructions (checked once at run time).
bool AesHasInstructions();
// Lets the cipher use them (the default where they exist) or not; for tests and benchmarks.
void AesUseInstructions(bool use);

// Ciphertext of length bytes into out; its length, or -1 for length 0 or less.
int AesEncrypt(const uint8_t key[SESSION_KEY_SIZE], const uint8_t* data, int length,
               std::vector<uint8_t>& out);

// Plain text into out; its length, or -1 when length is not a positive multiple of 16 or the
// padding is bad (out is then emptied). data must not lie inside out.
int AesDecrypt(const uint8_t key[SESSION_KEY_SIZE], const uint8_t* data, int length,
               std::vector<uint8_t>& out);

// key := MD5(material || salt) twice. 0, or -1 for empty material (key left unchanged).
int DeriveKey(const void* material, int length, uint8_t key[SESSION_KEY_SIZE]);

// The key from the built-in default key material.
void DeriveDefaultKey(uint8_t key[SESSION_KEY_SIZE]);

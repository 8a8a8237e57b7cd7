// MD5 message digest (RFC 1321).
#pragma once
#include <cstddef>
#include <cstdint>

// Carries a running hash from one Update to the next: four state words, the bit count and a partly
// filled 64-byte block.
class CMd5 {
public:
    enum { DIGEST_SIZE = 16 };

    CMd5();
    void Update(const void* data, size_t length);
    void Final(uint8_t digest[DIGEST_SIZE]);

    static void Digest(const void* data, size_t length, uint8_t digest[DIGEST_SIZE]);

private:
    void Transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_bits;
    uint8_t m_buffer[64];
    size_t m_used;
};

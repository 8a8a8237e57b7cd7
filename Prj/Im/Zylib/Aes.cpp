// AES-256 (FIPS-197) and CBC with RFC 5652 padding.
#include "Cipher.h"

#include <cstring>

namespace {

struct SBoxes {
    uint8_t forward[256];
    uint8_t inverse[256];

    SBoxes()
    {
        // Walk the multiplicative group with generator 3, so p * q = 1 throughout.
        uint8_t p = 1, q = 1;
        do {
            p = static_cast<uint8_t>(p ^ (p << 1) ^ (p & 0x80 ? 0x1B : 0));
            q ^= q << 1;
            q ^= q << 2;
            q ^= q << 4;
            if (q & 0x80)
                q ^= 0x09;
            uint8_t x = static_cast<uint8_t>(q ^ Rotl(q, 1) ^ Rotl(q, 2) ^ Rotl(q, 3) ^ Rotl(q, 4));
            forward[p] = x ^ 0x63;
        } while (p != 1);
        forward[0] = 0x63;
        for (int i = 0; i < 256; ++i)
            inverse[forward[i]] = static_cast<uint8_t>(i);
    }
    static uint8_t Rotl(uint8_t x, int n) { return static_cast<uint8_t>((x << n) | (x >> (8 - n))); }
};

const SBoxes& Boxes()
{
    static const SBoxes boxes;
    return boxes;
}

uint8_t Xtime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ (x & 0x80 ? 0x1B : 0)); }

uint8_t Multiply(uint8_t a, uint8_t b)
{
    uint8_t r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a = Xtime(a);
        b >>= 1;
    }
    return r;
}

void AddRoundKey(uint8_t s[16], const uint8_t* k)
{
    for (int i = 0; i < 16; ++i)
        s[i] ^= k[i];
}

// The state is column-major: s[4 * column + row].
void ShiftRows(uint8_t s[16], bool inverse)
{
    uint8_t t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            int from = inverse ? (c - r + 4) % 4 : (c + r) % 4;
            t[4 * c + r] = s[4 * from + r];
        }
    memcpy(s, t, 16);
}

void MixColumns(uint8_t s[16], bool inverse)
{
    const uint8_t m[4] = {static_cast<uint8_t>(inverse ? 14 : 2), static_cast<uint8_t>(inverse ? 11 : 3),
                          static_cast<uint8_t>(inverse ? 13 : 1), static_cast<uint8_t>(inverse ? 9 : 1)};
    for (int c = 0; c < 4; ++c) {
        uint8_t* col = s + 4 * c;
        uint8_t a[4] = {col[0], col[1], col[2], col[3]};
        for (int r = 0; r < 4; ++r)
            col[r] = Multiply(a[r], m[0]) ^ Multiply(a[(r + 1) % 4], m[1]) ^
                     Multiply(a[(r + 2) % 4], m[2]) ^ Multiply(a[(r + 3) % 4], m[3]);
    }
}

} // namespace

CAes256::CAes256(const uint8_t key[SESSION_KEY_SIZE])
{
    const SBoxes& b = Boxes();
    memcpy(m_roundKeys, key, SESSION_KEY_SIZE);
    uint8_t rcon = 1;
    for (int i = 8; i < 4 * (ROUNDS + 1); ++i) {
        uint8_t t[4];
        memcpy(t, m_roundKeys + 4 * (i - 1), 4);
        if (i % 8 == 0) {
            uint8_t first = t[0];
            t[0] = static_cast<uint8_t>(b.forward[t[1]] ^ rcon);
            t[1] = b.forward[t[2]];
            t[2] = b.forward[t[3]];
            t[3] = b.forward[first];
            rcon = Xtime(rcon);
        } else if (i % 8 == 4) {
            for (uint8_t& x : t)
                x = b.forward[x];
        }
        for (int j = 0; j < 4; ++j)
            m_roundKeys[4 * i + j] = m_roundKeys[4 * (i - 8) + j] ^ t[j];
    }
}

void CAes256::EncryptBlock(const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]) const
{
    const SBoxes& b = Boxes();
    uint8_t s[16];
    memcpy(s, in, 16);
    AddRoundKey(s, m_roundKeys);
    for (int round = 1; round <= ROUNDS; ++round) {
        for (uint8_t& x : s)
            x = b.forward[x];
        ShiftRows(s, false);
        if (round != ROUNDS)
            MixColumns(s, false);
        AddRoundKey(s, m_roundKeys + 16 * round);
    }
    memcpy(out, s, 16);
}

void CAes256::DecryptBlock(const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]) const
{
    const SBoxes& b = Boxes();
    uint8_t s[16];
    memcpy(s, in, 16);
    AddRoundKey(s, m_roundKeys + 16 * ROUNDS);
    for (int round = ROUNDS - 1; round >= 0; --round) {
        ShiftRows(s, true);
        for (uint8_t& x : s)
            x = b.inverse[x];
        AddRoundKey(s, m_roundKeys + 16 * round);
        if (round != 0)
            MixColumns(s, true);
    }
    memcpy(out, s, 16);
}

int AesEncrypt(const uint8_t key[SESSION_KEY_SIZE], const uint8_t* data, int length,
               std::vector<uint8_t>& out)
{
    if (length <= 0)
        return -1;
    const int pad = AES_BLOCK_SIZE - length % AES_BLOCK_SIZE;
    out.assign(data, data + length);
    out.insert(out.end(), pad, static_cast<uint8_t>(pad));
    CAes256 aes(key);
    uint8_t chain[AES_BLOCK_SIZE] = {};
    for (size_t at = 0; at < out.size(); at += AES_BLOCK_SIZE) {
        for (int i = 0; i < AES_BLOCK_SIZE; ++i)
            chain[i] ^= out[at + i];
        aes.EncryptBlock(chain, chain);
        memcpy(&out[at], chain, AES_BLOCK_SIZE);
    }
    return static_cast<int>(out.size());
}

int AesDecrypt(const uint8_t key[SESSION_KEY_SIZE], const uint8_t* data, int length,
               std::vector<uint8_t>& out)
{
    if (length <= 0 || length % AES_BLOCK_SIZE != 0)
        return -1;
    CAes256 aes(key);
    std::vector<uint8_t> plain(length);
    uint8_t chain[AES_BLOCK_SIZE] = {};
    for (int at = 0; at < length; at += AES_BLOCK_SIZE) {
        aes.DecryptBlock(data + at, &plain[at]);
        for (int i = 0; i < AES_BLOCK_SIZE; ++i)
            plain[at + i] ^= chain[i];
        memcpy(chain, data + at, AES_BLOCK_SIZE);
    }
    const int pad = plain[length - 1];
    if (pad < 1 || pad > AES_BLOCK_SIZE)
        return -1;
    for (int i = length - pad; i < length; ++i)
        if (plain[i] != pad)
            return -1;
    plain.resize(length - pad);
    out.swap(plain);
    return static_cast<int>(out.size());
}

// AES-256 (FIPS-197) with 32-bit table rounds or the processor's AES instructions, and CBC with
// RFC 5652 padding.
#include "Cipher.h"

#include <atomic>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <wmmintrin.h>
// Turns messages into padded CBC ciphertext and back, 16 bytes at a time. AesEncrypt and
// AesDecrypt build a CAes256 for the key and hand it the whole run. Its constructor expands the
// key into one schedule per direction, and the run then goes through either the table rounds or
// the processor's instructions. Both paths read the same schedules and give the same bytes, so the
// process-wide switch between them may change between calls. The lookup tables are shared, built
// on first use and constant afterwards.
#define ZY_AES_NI 1
#endif

namespace {

uint8_t Rotl8(uint8_t x, int n) { return static_cast<uint8_t>((x << n) | (x >> (8 - n))); }
// n must be 1 to 31: for 0 the right shift would be by 32, which is undefined for a 32-bit word.
uint32_t Rotl32(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
// Doubles x in the AES field. The bit shifted out at the top is folded back with 0x1B: 0x80
// becomes 0x100, which reduces to 0x1B.
uint8_t Xtime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ (x & 0x80 ? 0x1B : 0)); }

// Multiplies in the AES field by doubling a for each bit of b and adding, by XOR, where the bit is
// set. Multiply(0x57, 3) takes 0x57, doubles it to 0xAE and gives 0x57 ^ 0xAE = 0xF9.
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

uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    // The first byte lands lowest: bytes 1, 2, 3, 4 give 0x04030201. The last one is widened to
    // unsigned first, since a byte of 0x80 or more shifted by 24 would not fit a signed int.
    return b0 | (b1 << 8) | (b2 << 16) | (static_cast<uint32_t>(b3) << 24);
}

uint32_t Load(const uint8_t* p) { return Word(p[0], p[1], p[2], p[3]); }

void Store(uint32_t w, uint8_t* p)
{
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
    p[2] = static_cast<uint8_t>(w >> 16);
    p[3] = static_cast<uint8_t>(w >> 24);
}

// The S-boxes and the round tables: a column word holds rows 0..3 in its bytes from the low
// end; table n is the contribution of row n to the mixed column, table 0 rotated by 8n.
struct Tables {
    uint8_t forward[256];
    uint8_t inverse[256];
    uint32_t encrypt[4][256];
    uint32_t decrypt[4][256];

    Tables()
    {
        // Walk the multiplicative group with generator 3, so p * q = 1 throughout.
        uint8_t p = 1, q = 1;
        // The test stands at the end because p starts at 1 and comes back to 1 only after all 255
        // nonzero values.
        do {
            p = static_cast<uint8_t>(p ^ (p << 1) ^ (p & 0x80 ? 0x1B : 0));
            // Divides q by 3 while p is multiplied by 3. After the first step p is 3 and q is
            // 0xF6, its inverse.
            q ^= q << 1;
            q ^= q << 2;
            q ^= q << 4;
            if (q & 0x80)
                q ^= 0x09;
            uint8_t x = static_cast<uint8_t>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^ Rotl8(q, 3) ^ Rotl8(q, 4));
            // The S-box value is the inverse with its own rotations XORed in, then the constant:
            // forward[3] becomes 0x7B.
            forward[p] = x ^ 0x63;
        } while (p != 1);
        // Zero has no inverse and the walk never reaches it, so its entry is the constant alone.
        forward[0] = 0x63;
        // Needs the complete forward box, the entry for zero included.
        for (int i = 0; i < 256; ++i)
            inverse[forward[i]] = static_cast<uint8_t>(i);
        for (int i = 0; i < 256; ++i) {
            uint8_t s = forward[i], v = inverse[i];
            // Substitution and MixColumns in one word: the factors 2, 1, 1, 3 are what a row 0
            // byte adds to rows 0 to 3. For i = 0, s is 0x63 and e is 0xA56363C6.
            uint32_t e = Word(Multiply(s, 2), s, s, Multiply(s, 3));
            // The same for decryption, with the inverse S-box and the InvMixColumns factors.
            uint32_t d = Word(Multiply(v, 14), Multiply(v, 9), Multiply(v, 13), Multiply(v, 11));
            for (int n = 0; n < 4; ++n) {
                // Row 0 is taken as it is, because Rotl32 must not be called with 0.
                encrypt[n][i] = n ? Rotl32(e, 8 * n) : e;
                decrypt[n][i] = n ? Rotl32(d, 8 * n) : d;
            }
        }
    }
};

const Tables& T()
{
    // A local static is built by the first caller, and concurrent first callers wait until it is
    // complete.
    static const Tables tables;
    return tables;
}

uint8_t Byte(uint32_t w, int n) { return static_cast<uint8_t>(w >> (8 * n)); }

// InvMixColumns of one column word.
uint32_t InverseMix(const Tables& t, uint32_t w)
{
    // The decrypt tables apply the inverse S-box first, so each byte goes through the forward box
    // to cancel it and only the mixing remains.
    return t.decrypt[0][t.forward[Byte(w, 0)]] ^ t.decrypt[1][t.forward[Byte(w, 1)]] ^
           t.decrypt[2][t.forward[Byte(w, 2)]] ^ t.decrypt[3][t.forward[Byte(w, 3)]];
}

// One block in place as four column words. Encryption takes row r of column c + r (ShiftRows),
// decryption row r of column c - r.
void EncryptWords(const Tables& t, const uint32_t* k, uint32_t s[4])
{
    // The first round key is XORed in before any table round, so k starts at the beginning of the
    // schedule and moves on by four words a round.
    uint32_t a0 = s[0] ^ k[0], a1 = s[1] ^ k[1], a2 = s[2] ^ k[2], a3 = s[3] ^ k[3];
    // Thirteen full rounds; the fourteenth differs and follows the loop.
    for (int round = 1; round < CAes256::ROUNDS; ++round) {
        k += 4;
        const uint32_t b0 = t.encrypt[0][Byte(a0, 0)] ^ t.encrypt[1][Byte(a1, 1)] ^ t.encrypt[2][Byte(a2, 2)] ^
                            t.encrypt[3][Byte(a3, 3)] ^ k[0];
        const uint32_t b1 = t.encrypt[0][Byte(a1, 0)] ^ t.encrypt[1][Byte(a2, 1)] ^ t.encrypt[2][Byte(a3, 2)] ^
                            t.encrypt[3][Byte(a0, 3)] ^ k[1];
        const uint32_t b2 = t.encrypt[0][Byte(a2, 0)] ^ t.encrypt[1][Byte(a3, 1)] ^ t.encrypt[2][Byte(a0, 2)] ^
                            t.encrypt[3][Byte(a1, 3)] ^ k[2];
        const uint32_t b3 = t.encrypt[0][Byte(a3, 0)] ^ t.encrypt[1][Byte(a0, 1)] ^ t.encrypt[2][Byte(a1, 2)] ^
                            t.encrypt[3][Byte(a2, 3)] ^ k[3];
        // The columns are replaced together, since each new one reads a byte from all four old
        // ones.
        a0 = b0, a1 = b1, a2 = b2, a3 = b3;
    }
    k += 4;
    // The last round has no MixColumns, so it uses the bare S-box and not the round tables.
    const uint8_t* f = t.forward;
    s[0] = Word(f[Byte(a0, 0)], f[Byte(a1, 1)], f[Byte(a2, 2)], f[Byte(a3, 3)]) ^ k[0];
    s[1] = Word(f[Byte(a1, 0)], f[Byte(a2, 1)], f[Byte(a3, 2)], f[Byte(a0, 3)]) ^ k[1];
    s[2] = Word(f[Byte(a2, 0)], f[Byte(a3, 1)], f[Byte(a0, 2)], f[Byte(a1, 3)]) ^ k[2];
    s[3] = Word(f[Byte(a3, 0)], f[Byte(a0, 1)], f[Byte(a1, 2)], f[Byte(a2, 3)]) ^ k[3];
}

// Has the same shape as EncryptWords because k is the decryption schedule, already reversed and
// mixed. Passing the encryption schedule here would give wrong plain text.
void DecryptWords(const Tables& t, const uint32_t* k, uint32_t s[4])
{
    uint32_t a0 = s[0] ^ k[0], a1 = s[1] ^ k[1], a2 = s[2] ^ k[2], a3 = s[3] ^ k[3];
    for (int round = 1; round < CAes256::ROUNDS; ++round) {
        k += 4;
        // Row 1 comes from column 3, the one before column 0 in a ring of four; encryption takes
        // it from column 1.
        const uint32_t b0 = t.decrypt[0][Byte(a0, 0)] ^ t.decrypt[1][Byte(a3, 1)] ^ t.decrypt[2][Byte(a2, 2)] ^
                            t.decrypt[3][Byte(a1, 3)] ^ k[0];
        const uint32_t b1 = t.decrypt[0][Byte(a1, 0)] ^ t.decrypt[1][Byte(a0, 1)] ^ t.decrypt[2][Byte(a3, 2)] ^
                            t.decrypt[3][Byte(a2, 3)] ^ k[1];
        const uint32_t b2 = t.decrypt[0][Byte(a2, 0)] ^ t.decrypt[1][Byte(a1, 1)] ^ t.decrypt[2][Byte(a0, 2)] ^
                            t.decrypt[3][Byte(a3, 3)] ^ k[2];
        const uint32_t b3 = t.decrypt[0][Byte(a3, 0)] ^ t.decrypt[1][Byte(a2, 1)] ^ t.decrypt[2][Byte(a1, 2)] ^
                            t.decrypt[3][Byte(a0, 3)] ^ k[3];
        a0 = b0, a1 = b1, a2 = b2, a3 = b3;
    }
    k += 4;
    const uint8_t* v = t.inverse;
    s[0] = Word(v[Byte(a0, 0)], v[Byte(a3, 1)], v[Byte(a2, 2)], v[Byte(a1, 3)]) ^ k[0];
    s[1] = Word(v[Byte(a1, 0)], v[Byte(a0, 1)], v[Byte(a3, 2)], v[Byte(a2, 3)]) ^ k[1];
    s[2] = Word(v[Byte(a2, 0)], v[Byte(a1, 1)], v[Byte(a0, 2)], v[Byte(a3, 3)]) ^ k[2];
    s[3] = Word(v[Byte(a3, 0)], v[Byte(a2, 1)], v[Byte(a1, 2)], v[Byte(a0, 3)]) ^ k[3];
}

void LoadBlock(const uint8_t* p, uint32_t s[4])
{
    for (int i = 0; i < 4; ++i)
        s[i] = Load(p + 4 * i);
}

void StoreBlock(const uint32_t s[4], uint8_t* p)
{
    for (int i = 0; i < 4; ++i)
        Store(s[i], p + 4 * i);
}

#ifdef ZY_AES_NI
bool DetectInstructions()
{
    unsigned a, b, c, d;
    // When CPUID leaf 1 is not available the call returns 0, and c and d are then not read.
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_AES) && (d & bit_SSE2);
}

const bool g_hasInstructions = DetectInstructions();
// Must stay below g_hasInstructions: variables in one source file are initialized in order of
// definition, and this one copies the other.
std::atomic<bool> g_useInstructions{g_hasInstructions};

// The round keys in memory are the column words in byte order, as the instructions take them.
#define ZY_AES_TARGET __attribute__((target("aes,sse2"), force_align_arg_pointer))

// CBC encryption is serial, since each block needs the ciphertext before it; chain carries that
// from block to block. The input block is loaded before the output is stored, so in and out may be
// the same buffer. The attributes enable the AES instructions for this function alone and realign
// the stack for the 16-byte locals.
ZY_AES_TARGET void EncryptCbcNi(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t length)
{
    __m128i k[CAes256::ROUNDS + 1];
    for (int r = 0; r <= CAes256::ROUNDS; ++r)
        k[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + 4 * r));
    __m128i chain = _mm_setzero_si128();
    for (size_t at = 0; at < length; at += AES_BLOCK_SIZE) {
        chain = _mm_xor_si128(chain, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)));
        chain = _mm_xor_si128(chain, k[0]);
        for (int r = 1; r < CAes256::ROUNDS; ++r)
            chain = _mm_aesenc_si128(chain, k[r]);
        chain = _mm_aesenclast_si128(chain, k[CAes256::ROUNDS]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), chain);
    }
}

// Eight blocks at a time: decryption of CBC has no chain between the blocks' rounds, so the
// rounds of the eight overlap in the processor.
ZY_AES_TARGET void DecryptCbcNi(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t length)
{
    enum { LANES = 8 };
    __m128i k[CAes256::ROUNDS + 1];
    for (int r = 0; r <= CAes256::ROUNDS; ++r)
        k[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + 4 * r));
    __m128i previous = _mm_setzero_si128();
    size_t at = 0;
    // Takes only whole groups of 128 bytes. With length 160, one group is done here and two blocks
    // are left for the loop below.
    for (; at + LANES * AES_BLOCK_SIZE <= length; at += LANES * AES_BLOCK_SIZE) {
        const __m128i* c = reinterpret_cast<const __m128i*>(in + at);
        __m128i b[LANES];
        for (int i = 0; i < LANES; ++i)
            b[i] = _mm_xor_si128(_mm_loadu_si128(c + i), k[0]);
        for (int r = 1; r < CAes256::ROUNDS; ++r)
            for (int i = 0; i < LANES; ++i)
                b[i] = _mm_aesdec_si128(b[i], k[r]);
        for (int i = 0; i < LANES; ++i)
            b[i] = _mm_aesdeclast_si128(b[i], k[CAes256::ROUNDS]);
        // Kept before anything is stored: when in and out are the same, the stores below overwrite
        // the ciphertext the next group chains from.
        const __m128i last = _mm_loadu_si128(c + LANES - 1);
        // Each lane is XORed with the ciphertext block before it. All of these are read from the
        // input before the first store, again for work in place.
        for (int i = LANES - 1; i > 0; --i)
            b[i] = _mm_xor_si128(b[i], _mm_loadu_si128(c + i - 1));
        b[0] = _mm_xor_si128(b[0], previous);
        for (int i = 0; i < LANES; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at) + i, b[i]);
        previous = last;
    }
    // The remaining zero to seven blocks, one by one, with previous carried over from the last
    // group.
    for (; at < length; at += AES_BLOCK_SIZE) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        __m128i b = _mm_xor_si128(c, k[0]);
        for (int r = 1; r < CAes256::ROUNDS; ++r)
            b = _mm_aesdec_si128(b, k[r]);
        b = _mm_xor_si128(_mm_aesdeclast_si128(b, k[CAes256::ROUNDS]), previous);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), b);
        previous = c;
    }
}

// Relaxed order is enough, as the flag guards no other data and either value leads to the same
// result.
bool UseInstructions() { return g_useInstructions.load(std::memory_order_relaxed); }
#else
const bool g_hasInstructions = false;
bool UseInstructions() { return false; }
#endif

} // namespace

bool AesHasInstructions() { return g_hasInstructions; }

// Applies to the whole process from the next run on; a run already started finishes on the path it
// chose.
void AesUseInstructions(bool use)
{
#ifdef ZY_AES_NI
    // A request for instructions the processor lacks leaves the tables in use.
    g_useInstructions = use && g_hasInstructions;
#else
    (void)use;
#endif
}

// Expands the 8 key words to 60, four for each of the 15 round keys, then derives the decryption
// schedule from them.
CAes256::CAes256(const uint8_t key[SESSION_KEY_SIZE])
{
    const Tables& t = T();
    for (int i = 0; i < 8; ++i)
        m_encrypt[i] = Load(key + 4 * i);
    uint8_t rcon = 1;
    for (int i = 8; i < ROUND_WORDS; ++i) {
        uint32_t w = m_encrypt[i - 1];
        if (i % 8 == 0) {
            // Every eighth word is rotated by one byte and substituted, with the round constant in
            // row 0. The constant runs 1, 2, 4 up to 0x40 for words 8 to 56.
            w = Word(static_cast<uint8_t>(t.forward[Byte(w, 1)] ^ rcon), t.forward[Byte(w, 2)], t.forward[Byte(w, 3)], t.forward[Byte(w, 0)]);
            rcon = Xtime(rcon);
        } else if (i % 8 == 4) {
            // The extra step of 256-bit keys: halfway through each eight words, a substitution
            // without rotation or constant.
            w = Word(t.forward[Byte(w, 0)], t.forward[Byte(w, 1)], t.forward[Byte(w, 2)], t.forward[Byte(w, 3)]);
        }
        m_encrypt[i] = m_encrypt[i - 8] ^ w;
    }
    for (int round = 0; round <= ROUNDS; ++round)
        for (int c = 0; c < 4; ++c) {
            // Round keys are taken from the end: decryption round 0 gets words 56 to 59, round 14
            // gets words 0 to 3.
            const uint32_t w = m_encrypt[4 * (ROUNDS - round) + c];
            // The outer two keys stay as they are; the middle ones are mixed because DecryptWords
            // adds them after its tables have already applied InvMixColumns.
            m_decrypt[4 * round + c] = round == 0 || round == ROUNDS ? w : InverseMix(t, w);
        }
}

void CAes256::EncryptBlock(const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]) const
{
    // A CBC run of one block with a zero IV is the bare block cipher, since the XOR with zero
    // changes nothing.
    EncryptCbc(in, out, AES_BLOCK_SIZE);
}

void CAes256::DecryptBlock(const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]) const
{
    DecryptCbc(in, out, AES_BLOCK_SIZE);
}

// The loop steps by whole blocks, so length must be a multiple of 16: a length of 20 would read
// and write 32 bytes. Length 0 does nothing.
void CAes256::EncryptCbc(const uint8_t* in, uint8_t* out, size_t length) const
{
#ifdef ZY_AES_NI
    if (UseInstructions())
        return EncryptCbcNi(m_encrypt, in, out, length);
#endif
    const Tables& t = T();
    uint32_t chain[4] = {0, 0, 0, 0};
    for (size_t at = 0; at < length; at += AES_BLOCK_SIZE) {
        uint32_t block[4];
        LoadBlock(in + at, block);
        for (int i = 0; i < 4; ++i)
            chain[i] ^= block[i];
        // chain goes in as plain text XORed with the previous ciphertext and comes out as this
        // block's ciphertext, ready for the next.
        EncryptWords(t, m_encrypt, chain);
        StoreBlock(chain, out + at);
    }
}

void CAes256::DecryptCbc(const uint8_t* in, uint8_t* out, size_t length) const
{
#ifdef ZY_AES_NI
    if (UseInstructions())
        return DecryptCbcNi(m_decrypt, in, out, length);
#endif
    const Tables& t = T();
    uint32_t previous[4] = {0, 0, 0, 0};
    for (size_t at = 0; at < length; at += AES_BLOCK_SIZE) {
        uint32_t cipher[4], block[4];
        LoadBlock(in + at, cipher);
        // Decrypts a copy, as the ciphertext itself is needed to chain the next block and the
        // store may overwrite it in the input.
        memcpy(block, cipher, sizeof block);
        DecryptWords(t, m_decrypt, block);
        for (int i = 0; i < 4; ++i) {
            block[i] ^= previous[i];
            previous[i] = cipher[i];
        }
        StoreBlock(block, out + at);
    }
}

int AesEncrypt(const uint8_t key[SESSION_KEY_SIZE], const uint8_t* data, int length,
               std::vector<uint8_t>& out)
{
    if (length <= 0)
        return -1;
    // Always 1 to 16, so the padding can be told from data: 5 bytes get 11 more, and 16 bytes get
    // a whole block of 16.
    const int pad = AES_BLOCK_SIZE - length % AES_BLOCK_SIZE;
    out.resize(static_cast<size_t>(length) + pad);
    memmove(out.data(), data, length);
    memset(out.data() + length, pad, pad);
    // Encrypts in place, over the padded copy of the data.
    CAes256(key).EncryptCbc(out.data(), out.data(), out.size());
    return static_cast<int>(out.size());
}

int AesDecrypt(const uint8_t key[SESSION_KEY_SIZE], const uint8_t* data, int length,
               std::vector<uint8_t>& out)
{
    if (length <= 0 || length % AES_BLOCK_SIZE != 0)
        return -1;
    out.resize(length);
    CAes256(key).DecryptCbc(data, out.data(), length);
    // The last byte of the plain text tells how many padding bytes there are, each holding that
    // same count.
    const int pad = out[length - 1];
    bool padded = pad >= 1 && pad <= AES_BLOCK_SIZE;
    // The range test on pad comes first and stops the loop from starting: a pad of 200 with length
    // 16 would index from -184.
    for (int i = length - pad; padded && i < length; ++i)
        padded = out[i] == pad;
    if (!padded) {
        out.clear();
        return -1;
    }
    // A message that is padding only leaves out empty and returns 0, which callers must tell apart
    // from -1.
    out.resize(length - pad);
    return static_cast<int>(out.size());
}

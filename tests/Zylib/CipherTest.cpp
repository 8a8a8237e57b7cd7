// AES-256 and CBC against FIPS-197 and SP 800-38A, MD5 against RFC 1321, the key derivation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Cipher.h"
#include "Md5.h"
#include "Settings.h"

namespace {

// Takes two digits at a time, so "0a10" gives the bytes 0x0a and 0x10. An odd digit at the end is
// dropped, and the test of hex[i] before hex[i + 1] keeps the loop from reading past the
// terminator.
std::vector<uint8_t> Hex(const char* hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return out;
}

// Writes the high four bits first, so 0x8e becomes "8e". The digits are lower case, and expected
// values must be too, because they are compared as text.
std::string ToHex(const uint8_t* data, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
    }
    return s;
}

// The vectors hold for the table rounds and, where the processor has them, the AES
// instructions.
class Aes256 : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the instructions are not chosen on
        // a processor that lacks them.
        if (GetParam() && !AesHasInstructions())
            GTEST_SKIP() << "no AES instructions on this processor";
        // The choice of path is not tied to one cipher object; it stays in force for later calls,
        // which is why TearDown has to set it back.
        AesUseInstructions(GetParam());
    }
    void TearDown() override { AesUseInstructions(true); }
};

std::string PathName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Instructions" : "Tables"; }

} // namespace

// Bool() yields false and then true, so each TEST_P runs first with the tables and then with the
// instructions, and PathName puts the path in the test's name.
INSTANTIATE_TEST_SUITE_P(Paths, Aes256, ::testing::Bool(), PathName);

TEST_P(Aes256, MatchesFips197AppendixC3)
{
    std::vector<uint8_t> key = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    std::vector<uint8_t> plain = Hex("00112233445566778899aabbccddeeff");
    CAes256 aes(key.data());
    uint8_t out[16], back[16];
    aes.EncryptBlock(plain.data(), out);
    EXPECT_EQ("8ea2b7ca516745bfeafc49904b496089", ToHex(out, 16));
    aes.DecryptBlock(out, back);
    EXPECT_EQ(ToHex(plain.data(), 16), ToHex(back, 16));
}

TEST_P(Aes256, CbcMatchesSp80038aVectorAndRoundTrips)
{
    // SP 800-38A F.2.5 uses IV 00..0f; with our zero IV the first block is fed as P1 ^ IV.
    std::vector<uint8_t> key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    std::vector<uint8_t> iv = Hex("000102030405060708090a0b0c0d0e0f");
    std::vector<uint8_t> plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                     "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    // Only the first 16 bytes change. From the second block on, CBC chains on the ciphertext
    // before it, which already equals the published one, so the remaining blocks go in as they
    // are.
    for (int i = 0; i < 16; ++i)
        plain[i] ^= iv[i];
    std::vector<uint8_t> cipher, back;
    ASSERT_EQ(80, AesEncrypt(key.data(), plain.data(), 64, cipher)); // a full block of padding
    EXPECT_EQ("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
              "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b",
              ToHex(cipher.data(), 64));
    ASSERT_EQ(64, AesDecrypt(key.data(), cipher.data(), 80, back));
    // The text that comes back is the one changed by the XOR above, not the plaintext printed in
    // the standard.
    EXPECT_EQ(plain, back);
}

TEST_P(Aes256, PadsToTheNextBlockAndRefusesBadCiphertext)
{
    uint8_t key[32] = {7};
    std::vector<uint8_t> data(33, 0x41), cipher, plain;
    // Padding adds at least one byte, so the ciphertext is (plain / 16 + 1) * 16 bytes long: 15
    // gives 16, 16 gives 32 and 33 gives 48.
    const struct { int plain, cipher; } sizes[] = {{1, 16}, {15, 16}, {16, 32}, {17, 32}, {33, 48}};
    for (const auto& s : sizes) {
        EXPECT_EQ(s.cipher, AesEncrypt(key, data.data(), s.plain, cipher)) << s.plain;
        EXPECT_EQ(s.plain, AesDecrypt(key, cipher.data(), s.cipher, plain)) << s.plain;
    }
    // Empty input is refused in both directions, and so is a ciphertext that is not whole blocks,
    // such as 1 or 15 bytes.
    EXPECT_LT(AesEncrypt(key, data.data(), 0, cipher), 0);
    EXPECT_LT(AesDecrypt(key, data.data(), 0, plain), 0);
    EXPECT_LT(AesDecrypt(key, data.data(), 15, plain), 0);
    EXPECT_LT(AesDecrypt(key, data.data(), 1, plain), 0);
    uint8_t other[32] = {8};
    // Five bytes make one block with eleven bytes of padding. In general a wrong key can happen to
    // produce valid padding; both keys are fixed here, so the outcome is the same on each run.
    // Changing either key or the text may change it.
    AesEncrypt(key, data.data(), 5, cipher);
    EXPECT_LT(AesDecrypt(other, cipher.data(), 16, plain), 0); // padding does not check out
    EXPECT_TRUE(plain.empty()) << "no wrongly decrypted text is left behind";
}

// Needs both paths within one test, so it stands outside the Aes256 fixture and switches the path
// itself. The last line puts the instructions back in use for the tests that follow.
TEST(Aes256Paths, TablesAndInstructionsGiveTheSameLongRuns)
{
    if (!AesHasInstructions())
        GTEST_SKIP() << "no AES instructions on this processor";
    uint8_t key[32];
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<uint8_t>(i * 13);
    std::vector<uint8_t> data(1029); // 64 blocks and a cut one: four at a time, then one by one
    // The factor 7 is odd, so the values repeat only after 256 bytes. Neighbouring blocks differ,
    // and a block swapped within a group of four would show.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> byTables, byInstructions, back;
    AesUseInstructions(false);
    AesEncrypt(key, data.data(), static_cast<int>(data.size()), byTables);
    AesUseInstructions(true);
    AesEncrypt(key, data.data(), static_cast<int>(data.size()), byInstructions);
    EXPECT_EQ(byTables, byInstructions);
    // Each ciphertext is decrypted by the path that did not make it: the instructions are on here,
    // and the tables take over below.
    ASSERT_EQ(1029, AesDecrypt(key, byTables.data(), static_cast<int>(byTables.size()), back));
    EXPECT_EQ(data, back);
    AesUseInstructions(false);
    ASSERT_EQ(1029, AesDecrypt(key, byInstructions.data(), static_cast<int>(byInstructions.size()), back));
    EXPECT_EQ(data, back);
    AesUseInstructions(true);
}

TEST(Md5, MatchesRfc1321Suite)
{
    const struct { const char* text; const char* digest; } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite) {
        uint8_t digest[16];
        CMd5::Digest(c.text, strlen(c.text), digest);
        EXPECT_EQ(c.digest, ToHex(digest, 16)) << c.text;
    }
    // Fed in pieces across block boundaries.
    CMd5 md5;
    const char* long_text = suite[6].text;
    // The 80 characters go in as eleven pieces of 7 and a last one of 3. The piece that starts at
    // 63 crosses the 64-byte block boundary.
    for (size_t i = 0; i < 80; i += 7)
        md5.Update(long_text + i, i + 7 <= 80 ? 7 : 80 - i);
    uint8_t digest[16];
    md5.Final(digest);
    EXPECT_EQ(suite[6].digest, ToHex(digest, 16));

    // The padding at the edges of a block: it fits, it just does not, it needs a block of its own.
    const struct { size_t length; const char* digest; } edges[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"}, {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"}, {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"}, {1000, "cabe45dcc9ae5b66ba86600cca6b8ba8"}};
    // MD5 appends one byte 0x80 and an 8-byte length. 55 + 1 + 8 is exactly 64 and fits one block;
    // 56 needs a second. At 64 the text fills its block and the padding takes the next.
    for (const auto& e : edges) {
        const std::string text(e.length, 'a');
        CMd5::Digest(text.data(), text.size(), digest);
        EXPECT_EQ(e.digest, ToHex(digest, 16)) << e.length;
    }
}

// The salt goes after the material, and the 16-byte MD5 digest of both is written to each half of
// the 32-byte key. The salt length and the default material length are pinned as well, since a
// change to the salt changes the derived keys.
TEST(DeriveKey, IsTheDigestOfMaterialAndSaltTwice)
{
    uint8_t key[32];
    ASSERT_EQ(0, DeriveKey("passcode", 8, key));
    std::string salted = std::string("passcode") + KeySalt();
    uint8_t digest[16];
    CMd5::Digest(salted.data(), salted.size(), digest);
    EXPECT_EQ(0, memcmp(key, digest, 16));
    EXPECT_EQ(0, memcmp(key + 16, digest, 16));
    EXPECT_EQ(8u, strlen(KeySalt()));
    EXPECT_EQ(16u, strlen(DefaultKeyMaterial()));

    uint8_t before[32];
    memcpy(before, key, 32);
    // A length of zero is refused with -1 and the caller's buffer keeps its old key, so a caller
    // has to look at the result rather than at the buffer.
    EXPECT_EQ(-1, DeriveKey("x", 0, key));
    EXPECT_EQ(0, memcmp(before, key, 32));
}

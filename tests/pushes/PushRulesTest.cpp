// Friends lists, pushed user ids, SMS senders and bodies.
#include <gtest/gtest.h>

#include <string>

#include "PushRules.h"

namespace {

// Lays out one nine-byte entry: the id in eight bytes, most significant first, then the status.
// Entry(10001, 1) gives 00 00 00 00 00 00 27 11 01.
std::string Entry(unsigned __int64 uid, unsigned char status)
{
    std::string bytes;
    // shift has to be signed: the loop ends when it goes from 0 to -8.
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes += static_cast<char>((uid >> shift) & 0xFF);
    return bytes + static_cast<char>(status);
}

TEST(FriendsListTest, WholeEntriesBigEndianTrailingBytesIgnored)
{
    EXPECT_TRUE(ParseFriendsList("", 0).empty());
    // A null pointer gives an empty list even when the length claims a whole entry.
    EXPECT_TRUE(ParseFriendsList(nullptr, 9).empty());

    std::string one = Entry(10001, 1);
    auto single = ParseFriendsList(one.data(), (int)one.size());
    ASSERT_EQ(1u, single.size());
    EXPECT_EQ(10001u, single[0].uid);
    EXPECT_EQ(1, single[0].status);

    // The top bit set: a user id above the signed range stays whole.
    std::string two = Entry(0x8000000000000001ULL, 2) + Entry(0x0102030405060708ULL, 0);
    auto pair = ParseFriendsList(two.data(), (int)two.size());
    ASSERT_EQ(2u, pair.size());
    EXPECT_EQ(0x8000000000000001ULL, pair[0].uid);
    EXPECT_EQ(2, pair[0].status);
    EXPECT_EQ(0x0102030405060708ULL, pair[1].uid);
    EXPECT_EQ(0, pair[1].status);

    // Two entries take 18 bytes; the eight more are a full id without its status byte, so no third
    // entry may appear.
    std::string ragged = two + "\x01\x02\x03\x04\x05\x06\x07\x08"; // 26 bytes
    EXPECT_EQ(2u, ParseFriendsList(ragged.data(), (int)ragged.size()).size());
    EXPECT_TRUE(ParseFriendsList(ragged.data(), 8).empty());
}

TEST(PushedUidTest, UnsignedDecimalOnly)
{
    // The third row is one above the largest 64-bit value and must be refused, not wrapped to 0.
    struct Case {
        const char* text;
        bool ok;
        unsigned __int64 uid;
    } cases[] = {
        {"10001", true, 10001},
        {"18446744073709551615", true, 18446744073709551615ULL},
        {"18446744073709551616", false, 0},
        {"-1", false, 0},
        {"", false, 0},
        {" 12", false, 0},
        {"12ab", false, 0},
    };
    for (const Case& c : cases) {
        unsigned __int64 uid = 0;
        EXPECT_EQ(c.ok, ParsePushedUid(c.text, &uid)) << c.text;
        // The output is compared only on success; what it holds after a refusal is left open.
        if (c.ok) {
            EXPECT_EQ(c.uid, uid) << c.text;
        }
    }
}

TEST(SmsSenderTest, CountryPrefixOnlyBeforeElevenDigitMobile)
{
    // The first row is 13 characters, "86" and then eleven digits, so two are cut. "1386612345678"
    // is as long but starts with "13", so its length alone must not trigger the cut.
    struct Case {
        const char* pushed;
        const char* shown;
    } cases[] = {
        {"8613812345678", "13812345678"},
        {"+8613812345678", "13812345678"},
        {"13812345678", "13812345678"},
        {"1386612345678", "1386612345678"}, // "86" inside the number stays
        {"86123", "86123"},                  // too short after the prefix
        {"861381234567a", "861381234567a"},
        {"+86", "+86"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.shown, SmsSenderNumber(c.pushed)) << c.pushed;
}

TEST(SmsBodyTest, LastCharacterDroppedWholeAndNeverUnderflows)
{
    // Characters have to be paired from the start of the text. In C4 81 81 the first two bytes
    // form one character and the last 81 goes alone; looking only at the end would take 81 81 as a
    // pair and leave C4.
    struct Case {
        const char* text;
        const char* kept;
    } cases[] = {
        {"abc", "ab"},
        {"a", ""},
        {"", ""},
        {"\xC4\xE3\xBA\xC3", "\xC4\xE3"},   // two GBK characters: one is left
        {"a\xC4\xE3", "a"},
        {"\xC4\x81\x81", "\xC4\x81"},       // a trail byte in the lead range is no lead
        {"ab\xC4", "ab"},                   // a lone lead byte at the end goes alone
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.kept, DropLastCharacter(c.text)) << c.text;
    // Null gives an empty string, not null: EXPECT_STREQ tells the two apart.
    EXPECT_STREQ("", DropLastCharacter(nullptr));
}

} // namespace

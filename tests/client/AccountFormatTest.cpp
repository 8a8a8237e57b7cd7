// The account validator: one table of accounts and passwords with what each must give.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "AccountFormat.h"

namespace {

// Runs CheckAccountFormat over a table of accounts and passwords and compares its result, error
// code and message with each row. Separate tests cover what the table cannot express: a null
// account, a short text buffer, absent output pointers and the numeric value of QQ numbers. An
// accepted account must leave the caller's code and text untouched, while a refused one sets both.
// The expected messages are kept as constants so that many rows can share them.
const char BAD_ACCOUNT[] = "请检查您输入的帐号格式是否正确！";
const char BAD_QQ[] = "QQ号无效";
const char BAD_MOBILE[] = "您输入的手机号或小灵通号码错误，请重新输入正确的号码!";
const char BAD_PHS[] = "小灵通号错误";
const char BAD_ADDRESS[] = "邮件地址格式错";
const char NO_PASSWORD[] = "密码不能为空";
const char BAD_PASSWORD[] = "密码有误！";
// Marks a row as accepted. It is never compared with the code the validator writes, because an
// accepted account writes none.
const int OK = 0;

struct Case {
    const char* name;
    // A plain int, so that rows can hold kinds the validator does not know, such as 9 and -1.
    int kind;
    std::string account;
    const char* password; // nullptr: none given
    // When false the password is ignored, so even a null one is accepted, as in
    // QqWithoutPasswordCheck.
    bool checkPassword;
    int code;             // OK: accepted
    std::string text;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case. Without
// it a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// n counts the first character, so n must be at least 1. Digits(4) is "1555" and Digits(10, '0')
// is a zero followed by nine fives.
std::string Digits(int n, char first = '1') { return first + std::string(n - 1, '5'); }
// The domain length includes ".com", so it must be at least 4. Address(64, 10) is 64 letters, "@",
// six letters and ".com", 75 characters in all. Address(64, 255) gives 64 + 1 + 255 = 320, the
// longest accepted address, and 256 goes one over.
std::string Address(int name, int domain) { return std::string(name, 'a') + "@" + std::string(domain - 4, 'b') + ".com"; }

// The rows also fix which fault wins when there are several: an empty account comes before an
// unknown kind, a non-digit before a wrong length, and an account fault before a password fault.
// "ab" is both too short and not numeric, and must give ACCOUNT_ERR_NOT_DIGIT. The limits are
// tested on both sides. 8589934591 has ten digits and passes the length rule, but its low 32 bits
// are all ones, so a conversion that wraps must not let it through. The row names serve as test
// names.
const Case kCases[] = {
    // Empty account, before anything else.
    {"EmptyAccount", ACCOUNT_ZY, "", nullptr, false, ACCOUNT_ERR_EMPTY, BAD_ACCOUNT},
    {"EmptyAccountOfUnknownKind", 9, "", nullptr, false, ACCOUNT_ERR_EMPTY, BAD_ACCOUNT},
    // Unknown kinds.
    {"KindNine", 9, "12345", nullptr, false, ACCOUNT_ERR_KIND, "用户类型错[9]"},
    {"KindOne", 1, "12345", nullptr, false, ACCOUNT_ERR_KIND, "用户类型错[1]"},
    {"KindSix", 6, "a@b.c", nullptr, false, ACCOUNT_ERR_KIND, "用户类型错[6]"},
    {"NegativeKind", -1, "12345", nullptr, false, ACCOUNT_ERR_KIND, "用户类型错[-1]"},
    // Digits only, tested before any length.
    {"ZyLetter", ACCOUNT_ZY, "12a45", nullptr, false, ACCOUNT_ERR_NOT_DIGIT, BAD_ACCOUNT},
    {"ZyShortLetters", ACCOUNT_ZY, "ab", nullptr, false, ACCOUNT_ERR_NOT_DIGIT, BAD_ACCOUNT},
    {"QqSpace", ACCOUNT_QQ, "1234 56", nullptr, false, ACCOUNT_ERR_NOT_DIGIT, BAD_ACCOUNT},
    {"MobileDashes", ACCOUNT_MOBILE, "138-0013-8000", nullptr, false, ACCOUNT_ERR_NOT_DIGIT, BAD_ACCOUNT},
    {"PhsLetter", ACCOUNT_PHS, "0101234567a", nullptr, false, ACCOUNT_ERR_NOT_DIGIT, BAD_ACCOUNT},
    {"MobileFullWidthDigit", ACCOUNT_MOBILE, "１３８", nullptr, false, ACCOUNT_ERR_NOT_DIGIT, BAD_ACCOUNT},
    // ZY number: 4 to 19 digits.
    {"Zy3Digits", ACCOUNT_ZY, Digits(3), nullptr, false, ACCOUNT_ERR_LENGTH, BAD_ACCOUNT},
    {"Zy4Digits", ACCOUNT_ZY, Digits(4), nullptr, false, OK, ""},
    {"Zy19Digits", ACCOUNT_ZY, Digits(19), nullptr, false, OK, ""},
    {"Zy20Digits", ACCOUNT_ZY, Digits(20), nullptr, false, ACCOUNT_ERR_LENGTH, BAD_ACCOUNT},
    // QQ number: 5 to 10 digits, an unsigned 32-bit value below all ones.
    {"Qq4Digits", ACCOUNT_QQ, Digits(4), nullptr, false, ACCOUNT_ERR_LENGTH, BAD_QQ},
    {"Qq5Digits", ACCOUNT_QQ, Digits(5), nullptr, false, OK, ""},
    {"Qq10Digits", ACCOUNT_QQ, "1234567890", nullptr, false, OK, ""},
    {"Qq11Digits", ACCOUNT_QQ, Digits(11), nullptr, false, ACCOUNT_ERR_LENGTH, BAD_QQ},
    {"QqAboveSigned", ACCOUNT_QQ, "2147483648", nullptr, false, OK, ""},
    {"QqLargest", ACCOUNT_QQ, "4294967294", nullptr, false, OK, ""},
    {"QqAllOnes", ACCOUNT_QQ, "4294967295", nullptr, false, ACCOUNT_ERR_LENGTH, BAD_QQ},
    {"QqAbove32Bits", ACCOUNT_QQ, "4294967296", nullptr, false, ACCOUNT_ERR_LENGTH, BAD_QQ},
    {"QqWrapsToAllOnes", ACCOUNT_QQ, "8589934591", nullptr, false, ACCOUNT_ERR_LENGTH, BAD_QQ},
    {"QqLeadingZeros", ACCOUNT_QQ, "0000012345", nullptr, false, OK, ""},
    // Mobile numbers.
    {"Mobile13With11", ACCOUNT_MOBILE, "13800138000", nullptr, false, OK, ""},
    {"Mobile12With11", ACCOUNT_MOBILE, "12800138000", nullptr, false, ACCOUNT_ERR_MOBILE, BAD_MOBILE},
    {"Mobile13With10", ACCOUNT_MOBILE, "1380013800", nullptr, false, ACCOUNT_ERR_MOBILE, BAD_MOBILE},
    {"Mobile13With12", ACCOUNT_MOBILE, "138001380001", nullptr, false, ACCOUNT_ERR_MOBILE, BAD_MOBILE},
    {"MobileOne", ACCOUNT_MOBILE, "1", nullptr, false, ACCOUNT_ERR_MOBILE, BAD_MOBILE},
    {"Mobile0With9", ACCOUNT_MOBILE, Digits(9, '0'), nullptr, false, ACCOUNT_ERR_MOBILE, BAD_MOBILE},
    {"Mobile0With10", ACCOUNT_MOBILE, Digits(10, '0'), nullptr, false, OK, ""},
    {"Mobile0With12", ACCOUNT_MOBILE, Digits(12, '0'), nullptr, false, OK, ""},
    {"Mobile0With13", ACCOUNT_MOBILE, Digits(13, '0'), nullptr, false, ACCOUNT_ERR_MOBILE, BAD_MOBILE},
    {"Mobile5With5", ACCOUNT_MOBILE, "55555", nullptr, false, OK, ""},
    // PHS numbers: 11 or 12 digits.
    {"Phs10Digits", ACCOUNT_PHS, Digits(10, '0'), nullptr, false, ACCOUNT_ERR_PHS, BAD_PHS},
    {"Phs11Digits", ACCOUNT_PHS, Digits(11, '0'), nullptr, false, OK, ""},
    {"Phs12Digits", ACCOUNT_PHS, Digits(12, '0'), nullptr, false, OK, ""},
    {"Phs13Digits", ACCOUNT_PHS, Digits(13, '0'), nullptr, false, ACCOUNT_ERR_PHS, BAD_PHS},
    // Addresses, kinds 3 and 5 alike.
    {"EmailPlain", ACCOUNT_EMAIL, "user.name@example.com", nullptr, false, OK, ""},
    {"MsnPlain", ACCOUNT_MSN, "user_1-x@hotmail.com", nullptr, false, OK, ""},
    {"EmailSignsBetweenZAndA", ACCOUNT_EMAIL, "a[b]^`\\@x.cn", nullptr, false, OK, ""},
    {"EmailDotOnlyBeforeAt", ACCOUNT_EMAIL, "user.name@example", nullptr, false, ACCOUNT_ERR_ADDRESS, BAD_ADDRESS},
    {"MsnDotOnlyBeforeAt", ACCOUNT_MSN, "a.b@c", nullptr, false, ACCOUNT_ERR_ADDRESS, BAD_ADDRESS},
    {"EmailNoAt", ACCOUNT_EMAIL, "example.com", nullptr, false, ACCOUNT_ERR_ADDRESS, BAD_ADDRESS},
    {"EmailTwoAts", ACCOUNT_EMAIL, "a@b@c.com", nullptr, false, ACCOUNT_ERR_ADDRESS, BAD_ADDRESS},
    {"EmailSpace", ACCOUNT_EMAIL, "us er@example.com", nullptr, false, ACCOUNT_ERR_ADDRESS, BAD_ADDRESS},
    {"MsnTrailingSpace", ACCOUNT_MSN, "user@example.com ", nullptr, false, ACCOUNT_ERR_ADDRESS, BAD_ADDRESS},
    {"EmailPlus", ACCOUNT_EMAIL, "a+b@x.com", nullptr, false, ACCOUNT_ERR_ADDRESS, BAD_ADDRESS},
    {"EmailChinese", ACCOUNT_EMAIL, "用户@x.com", nullptr, false, ACCOUNT_ERR_ADDRESS, BAD_ADDRESS},
    {"Email64BeforeAt", ACCOUNT_EMAIL, Address(64, 10), nullptr, false, OK, ""},
    {"Email65BeforeAt", ACCOUNT_EMAIL, Address(65, 10), nullptr, false, ACCOUNT_ERR_ADDRESS, BAD_ADDRESS},
    {"Email320InAll", ACCOUNT_EMAIL, Address(64, 255), nullptr, false, OK, ""},
    {"Msn321InAll", ACCOUNT_MSN, Address(64, 256), nullptr, false, ACCOUNT_ERR_ADDRESS, BAD_ADDRESS},
    // Account faults come before password faults.
    {"AccountBeforePassword", ACCOUNT_QQ, "1234", "", true, ACCOUNT_ERR_LENGTH, BAD_QQ},
    // No password test unless asked.
    {"QqWithoutPasswordCheck", ACCOUNT_QQ, "12345", nullptr, false, OK, ""},
    // Passwords.
    {"ZyNullPassword", ACCOUNT_ZY, "10001", nullptr, true, ACCOUNT_ERR_NO_PASSWORD, NO_PASSWORD},
    {"EmailEmptyPassword", ACCOUNT_EMAIL, "a@b.c", "", true, ACCOUNT_ERR_NO_PASSWORD, NO_PASSWORD},
    {"QqEmptyPassword", ACCOUNT_QQ, "12345", "", true, ACCOUNT_ERR_NO_PASSWORD, NO_PASSWORD},
    {"ZyOneCharPassword", ACCOUNT_ZY, "10001", "x", true, OK, ""},
    {"ZyEdgeCharsPassword", ACCOUNT_ZY, "10001", "!~", true, OK, ""},
    {"ZySpacePassword", ACCOUNT_ZY, "10001", "pass word", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"EmailApostrophePassword", ACCOUNT_EMAIL, "a@b.c", "it's", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"QqSpacePassword", ACCOUNT_QQ, "12345", "pass word", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"MsnApostrophePassword", ACCOUNT_MSN, "a@b.c", "pass'word", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"ZyTabPassword", ACCOUNT_ZY, "10001", "pass\tword", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"ZyDeletePassword", ACCOUNT_ZY, "10001", "pass\x7F", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"ZyChinesePassword", ACCOUNT_ZY, "10001", "密码", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"Qq3CharPassword", ACCOUNT_QQ, "12345", "abc", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"Qq4CharPassword", ACCOUNT_QQ, "12345", "abcd", true, OK, ""},
    {"Qq16CharPassword", ACCOUNT_QQ, "12345", "abcdefghijklmnop", true, OK, ""},
    {"Qq17CharPassword", ACCOUNT_QQ, "12345", "abcdefghijklmnopq", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"Msn3CharPassword", ACCOUNT_MSN, "a@b.c", "abc", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"Msn17CharPassword", ACCOUNT_MSN, "a@b.c", "abcdefghijklmnopq", true, ACCOUNT_ERR_PASSWORD, BAD_PASSWORD},
    {"Zy17CharPassword", ACCOUNT_ZY, "10001", "abcdefghijklmnopq", true, OK, ""},
    {"Email17CharPassword", ACCOUNT_EMAIL, "a@b.c", "abcdefghijklmnopq", true, OK, ""},
    {"MobileNeedsNoPassword", ACCOUNT_MOBILE, "13800138000", "", true, OK, ""},
    {"PhsNeedsNoPassword", ACCOUNT_PHS, Digits(11, '0'), nullptr, true, OK, ""},
};

class AccountFormatCase : public testing::TestWithParam<Case> {};

TEST_P(AccountFormatCase, GivesItsCodeAndText)
{
    const Case& c = GetParam();
    // A filler value that makes any write to code visible; the text buffer starts with "unchanged"
    // for the same reason.
    const int untouched = 0x5A5A5A5A;
    int code = untouched;
    char text[256] = "unchanged";
    // All six inputs and outputs come from the row or the locals above, so the rows do not affect
    // one another.
    bool ok = CheckAccountFormat(c.kind, c.account.c_str(), c.password, &code, text, sizeof(text),
                                 c.checkPassword);
    if (c.code == OK) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(untouched, code);
        EXPECT_STREQ("unchanged", text);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(c.code, code) << std::hex << code;
        // c.text is a std::string, so this compares the characters and not two addresses.
        EXPECT_EQ(c.text, text);
    }
}

// The row name is used unchanged as the test name. It must therefore be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, AccountFormatCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace

TEST(AccountFormat, NullAccountIsEmpty)
{
    int code = 0;
    char text[200];
    // A null account gives the same code as an empty string, so callers may pass either.
    EXPECT_FALSE(CheckAccountFormat(ACCOUNT_ZY, nullptr, nullptr, &code, text, sizeof(text), false));
    EXPECT_EQ(ACCOUNT_ERR_EMPTY, code);
}

TEST(AccountFormat, TextIsCutWithoutSplittingAChineseCharacter)
{
    int code = 0;
    // Larger than any size passed below; the size argument, not the array, sets where the text is
    // cut.
    char text[8];
    // "QQ号无效": two single bytes, then double-byte characters.
    ASSERT_FALSE(CheckAccountFormat(ACCOUNT_QQ, "1234", nullptr, &code, text, 5, false));
    EXPECT_STREQ("QQ号", text);
    // Three bytes are left, which would take in half of the double-byte character. It is dropped
    // whole, so only "QQ" remains.
    ASSERT_FALSE(CheckAccountFormat(ACCOUNT_QQ, "1234", nullptr, &code, text, 4, false));
    EXPECT_STREQ("QQ", text);
    // There is room for the terminator alone, so the result is an empty string and not an
    // unterminated buffer.
    ASSERT_FALSE(CheckAccountFormat(ACCOUNT_QQ, "1234", nullptr, &code, text, 1, false));
    EXPECT_STREQ("", text);
}

TEST(AccountFormat, RefusesWithoutCodeOrTextBuffer)
{
    // Both outputs are optional: the refusal is still reported through the return value.
    EXPECT_FALSE(CheckAccountFormat(ACCOUNT_QQ, "1234", nullptr, nullptr, nullptr, 0, false));
    int code = 0;
    // A null text pointer with a nonzero size must not be written to, and the error code is still
    // delivered.
    EXPECT_FALSE(CheckAccountFormat(9, "1234", nullptr, &code, nullptr, 200, false));
    EXPECT_EQ(ACCOUNT_ERR_KIND, code);
}

TEST(AccountFormat, QqNumbersAreUnsigned32Bit)
{
    // 2147483648 is 2^31, one more than a signed 32-bit value holds, so this fails if the
    // conversion goes through a signed type.
    EXPECT_EQ(2147483648u, QQNumberValue("2147483648"));
    EXPECT_EQ(4294967294u, QQNumberValue("4294967294"));
    EXPECT_EQ(12345u, QQNumberValue("0000012345"));
    // Values too large for 32 bits give all ones instead of wrapping; 4294967296 would otherwise
    // become 0. This is why the table refuses 4294967295 as an account although it fits in 32
    // bits: its value is the same as that of an overflow.
    EXPECT_EQ(0xFFFFFFFFu, QQNumberValue("4294967296"));
    EXPECT_EQ(0xFFFFFFFFu, QQNumberValue("99999999999999999999999"));
}

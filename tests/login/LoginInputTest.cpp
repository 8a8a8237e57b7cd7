// The login window's input rules: refusals in order, the tabs and the account field's filter.
#include <gtest/gtest.h>

#include "AccountFormat.h"
#include "LoginInput.h"

namespace {

// One row of the refusal table. The refusal field has three meanings: nullptr means the input is
// accepted, an empty string means the text must equal what CheckAccountFormat gives for the same
// input, and any other string is the exact text expected.
struct InputCase {
    int usertype;
    const char* account;
    const char* password;
    const char* refusal; // nullptr: accepted
    // The field CheckLoginInput must report. LOGIN_FIELD_NONE is expected not only on acceptance
    // but also for a password of the wrong length and for the validator's refusals.
    LoginField focus;
};

// The rows pin both order and limits. With account and password both empty, the account is refused
// first. On the ZY tab 3 and 25 characters are refused while 4 and 24 pass, so both ends of the
// range are covered. The mobile row accepts the one-character password "x", so that length rule
// must not be applied to every kind.
const InputCase kInputCases[] = {
    {ACCOUNT_ZY, "", "secret", "用户名不能为空", LOGIN_FIELD_ACCOUNT},
    {ACCOUNT_QQ, "", "", "用户名不能为空", LOGIN_FIELD_ACCOUNT},
    {ACCOUNT_ZY, "10001", "", "密码不能为空，请正确输入您的密码！", LOGIN_FIELD_PASSWORD},
    {ACCOUNT_ZY, "10001", "abc", "您输入的密码位数有误，请正确输入您的密码！", LOGIN_FIELD_NONE},
    {ACCOUNT_ZY, "10001", "abcdefghijklmnopqrstuvwxy", "您输入的密码位数有误，请正确输入您的密码！", LOGIN_FIELD_NONE},
    {ACCOUNT_ZY, "10001", "abcd", nullptr, LOGIN_FIELD_NONE},
    {ACCOUNT_ZY, "10001", "abcdefghijklmnopqrstuvwx", nullptr, LOGIN_FIELD_NONE},
    {ACCOUNT_QQ, "123456", "abcdefghijklmnopq", "", LOGIN_FIELD_NONE}, // the validator's text
    {ACCOUNT_QQ, "1234", "secret", "", LOGIN_FIELD_NONE},
    {ACCOUNT_QQ, "123456", "secret", nullptr, LOGIN_FIELD_NONE},
    {ACCOUNT_MSN, "nobody", "secret", "", LOGIN_FIELD_NONE},
    {ACCOUNT_MSN, "a@example.com", "secret", nullptr, LOGIN_FIELD_NONE},
    {ACCOUNT_MOBILE, "12345", "x", "", LOGIN_FIELD_NONE},
    {ACCOUNT_MOBILE, "13812345678", "x", nullptr, LOGIN_FIELD_NONE},
};

} // namespace

TEST(LoginInput, RefusalsComeInOrderWithTheirTextAndFocus)
{
    for (const InputCase& c : kInputCases) {
        SCOPED_TRACE(testing::Message() << c.usertype << " '" << c.account << "' '" << c.password << "'");
        CString text = "unchanged";
        // Starts as a value that the LOGIN_FIELD_NONE rows do not expect, so those rows fail if
        // CheckLoginInput leaves the focus unwritten.
        LoginField focus = LOGIN_FIELD_ACCOUNT;
        bool accepted = CheckLoginInput(c.usertype, c.account, c.password, &text, &focus);
        EXPECT_EQ(c.refusal == nullptr, accepted);
        EXPECT_EQ(c.focus, focus);
        // Accepted rows must stop here, because the next test dereferences the refusal pointer.
        // What the text holds after acceptance is not checked.
        if (!c.refusal)
            continue;
        if (*c.refusal) {
            EXPECT_EQ(c.refusal, text);
        } else {
            // The validator's own text, exactly as it gives it.
            int code = 0;
            char expected[200] = "";
            // Asks the validator again with the same input, so its wording can change without
            // touching the table. The assertion also proves that the refusal really comes from the
            // validator.
            ASSERT_FALSE(CheckAccountFormat(c.usertype, c.account, c.password, &code, expected, sizeof(expected), true));
            EXPECT_EQ(expected, text);
        }
    }
}

TEST(LoginInput, TabsHitTheirRectanglesAndSelectTheirKinds)
{
    // The points sit on or near the edges: x 22 and 296 are still hits, and so are y 71 and 88.
    // Together with the misses below, this fixes the rows from 71 to 88 as the tabs' height.
    struct { POINT pt; int kind; } hits[] = {
        {{22, 71}, ACCOUNT_MSN}, {{91, 88}, ACCOUNT_MSN}, {{97, 80}, ACCOUNT_QQ},
        {{154, 80}, ACCOUNT_MOBILE}, {{238, 80}, ACCOUNT_MOBILE}, {{240, 71}, ACCOUNT_ZY}, {{296, 88}, ACCOUNT_ZY},
    };
    for (const auto& h : hits) {
        const LoginTab* tab = LoginTabAt(h.pt);
        // Has to be an assertion that ends the test, since the next line reads through the
        // pointer.
        ASSERT_NE(nullptr, tab) << h.pt.x << "," << h.pt.y;
        EXPECT_EQ(h.kind, tab->kind) << h.pt.x << "," << h.pt.y;
    }
    // x 94 falls between the MSN tab, hit at 91, and the QQ tab, hit at 97. x 239 is a gap one
    // pixel wide between the mobile tab at 238 and the ZY tab at 240. The other points lie one
    // pixel below, above and to the right of the tabs.
    for (POINT outside : {POINT{94, 80}, POINT{239, 80}, POINT{100, 89}, POINT{100, 70}, POINT{297, 80}})
        EXPECT_EQ(nullptr, LoginTabAt(outside)) << outside.x << "," << outside.y;
}

TEST(LoginInput, LabelsAndBitmapsByKind)
{
    EXPECT_STREQ("ZY号码", LoginIdLabel(ACCOUNT_ZY));
    EXPECT_STREQ("QQ号码", LoginIdLabel(ACCOUNT_QQ));
    EXPECT_STREQ("邮箱地址", LoginIdLabel(ACCOUNT_MSN));
    EXPECT_STREQ("手机号码", LoginIdLabel(ACCOUNT_MOBILE));
    EXPECT_STREQ("login\\logintab4.bmp", LoginTabBitmap(ACCOUNT_ZY));
    EXPECT_STREQ("login\\logintab2.bmp", LoginTabBitmap(ACCOUNT_QQ));
    EXPECT_STREQ("login\\logintab1.bmp", LoginTabBitmap(ACCOUNT_MSN));
    EXPECT_STREQ("login\\logintab3.bmp", LoginTabBitmap(ACCOUNT_MOBILE));
    // ACCOUNT_PHS shares the bitmap of ACCOUNT_MOBILE, although none of the tab hits above yields
    // that kind.
    EXPECT_STREQ("login\\logintab3.bmp", LoginTabBitmap(ACCOUNT_PHS));
}

TEST(LoginInput, DigitFilterRemovesOneNonDigitPerChangeExceptOnTheMsnTab)
{
    // "ab" becomes "b", not an empty text: one call takes out the first non-digit only. In "1张3"
    // the whole double-byte character must go at once, as removing a single byte would leave half
    // a character behind.
    struct { int kind; const char* before; const char* after; bool removed; } cases[] = {
        {ACCOUNT_QQ, "12a3", "123", true},
        {ACCOUNT_ZY, "ab", "b", true},
        {ACCOUNT_MOBILE, "1张3", "13", true},
        {ACCOUNT_ZY, "12345", "12345", false},
        {ACCOUNT_MSN, "a@b.com", "a@b.com", false},
    };
    for (const auto& c : cases) {
        CString text = c.before;
        EXPECT_EQ(c.removed, RemoveFirstNonDigit(c.kind, text)) << c.before;
        EXPECT_EQ(c.after, text) << c.before;
    }
}

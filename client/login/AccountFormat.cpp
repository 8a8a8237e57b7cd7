// The account validator: the tests run in a fixed order and the first failure decides.
#include "AccountFormat.h"

#include <cstdio>
#include <cstring>

#include "CString.h"

namespace {

// Decides whether an account name and, on request, a password are well formed for a given account
// kind. The kind's row in g_accountKinds selects the tests: digits or address form, then the
// kind's own rule, then the password. A failed test goes through Refuse, which hands out a cause
// code and a message and returns false, so the check ends there. On success the caller's code and
// text stay untouched.
const char TEXT_BAD_ACCOUNT[] = "请检查您输入的帐号格式是否正确！";
const char TEXT_BAD_QQ[] = "QQ号无效";
const char TEXT_BAD_MOBILE[] = "您输入的手机号或小灵通号码错误，请重新输入正确的号码!";
const char TEXT_BAD_PHS[] = "小灵通号错误";
const char TEXT_BAD_KIND[] = "用户类型错[%d]";
const char TEXT_BAD_ADDRESS[] = "邮件地址格式错";
const char TEXT_NO_PASSWORD[] = "密码不能为空";
const char TEXT_BAD_PASSWORD[] = "密码有误！";

const int MAX_ADDRESS_NAME = 64; // characters before the '@'
const int MAX_ADDRESS = 320;
const uint32_t QQ_ALL_ONES = 0xFFFFFFFF;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }


// 'A'..'z' takes in the six signs between 'Z' and 'a' ('[', '\\', ']', '^', '_', '`') too.
bool IsAddressChar(unsigned char c)
{
    return c == '@' || c == '.' || c == '-' || c == '_' || IsDigit(c) || (c >= 'A' && c <= 'z');
}

bool IsAddress(const char* text)
{
    const char* at = nullptr;
    for (const char* p = text; *p; ++p) {
        if (!IsAddressChar(static_cast<unsigned char>(*p)))
            return false;
        if (*p == '@') {
            if (at)
                return false;
            at = p;
        }
    }
    if (!at || at - text > MAX_ADDRESS_NAME)
        return false;
    // The dot is sought from the '@' on; one in the name part alone is not enough.
    return std::strchr(at, '.') && std::strlen(text) <= size_t(MAX_ADDRESS);
}

// A number beginning with 1 must begin with 13 and have 11 digits, one beginning with 0 must
// have 10 to 12 digits; a number beginning with any other digit is taken without a length test.
bool IsMobileNumber(const char* digits)
{
    size_t length = std::strlen(digits);
    if (digits[0] == '1')
        return digits[1] == '3' && length == 11;
    if (digits[0] == '0')
        return length >= 10 && length <= 12;
    return true;
}

// Printable ASCII without the blank and the apostrophe; bytes from 0x80 up, as in double-byte
// characters, fail too.
bool IsPasswordChar(unsigned char c) { return c >= 0x21 && c <= 0x7E && c != '\''; }

bool IsPasswordText(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (!IsPasswordChar(*p))
            return false;
    return true;
}

bool InRange(size_t length, int low, int high)
{
    return length >= size_t(low) && length <= size_t(high);
}

// Copies message into text, at most size - 1 bytes and never half a double-byte character.
void WriteText(char* text, int size, const char* message)
{
    if (!text || size <= 0)
        return;
    int n = 0;
    while (message[n]) {
        // A lead byte just before the terminator counts as one byte, so n cannot step over the
        // terminator.
        int step = IsGbkLeadByte(static_cast<unsigned char>(message[n])) && message[n + 1] ? 2 : 1;
        // One byte is kept for the terminator: with size 4 and two double-byte characters, the
        // second would bring n to 4 where 3 is the limit, so 2 bytes are copied.
        if (n + step > size - 1)
            break;
        n += step;
    }
    std::memcpy(text, message, n);
    text[n] = '\0';
}

// The result is false in every case, so a check can report and end in one statement. code and text
// may each be null.
bool Refuse(int* code, char* text, int size, int cause, const char* message)
{
    if (code)
        *code = cause;
    WriteText(text, size, message);
    return false;
}

// The kind's own account rule, after the character rules have passed.
bool CheckKindRule(const AccountKindInfo& info, const char* account, int* code, char* text,
                   int size)
{
    size_t length = std::strlen(account);
    // The address kinds have no case here: IsAddress has already tested them, and they have no
    // further rule.
    switch (info.kind) {
    case ACCOUNT_ZY:
        if (!InRange(length, info.minLength, info.maxLength))
            return Refuse(code, text, size, ACCOUNT_ERR_LENGTH, TEXT_BAD_ACCOUNT);
        break;
    case ACCOUNT_QQ:
        // Ten digits can exceed 32 bits: "4294967294" passes, while "4294967295" and "9999999999"
        // both read as QQ_ALL_ONES and are refused.
        if (!InRange(length, info.minLength, info.maxLength) || QQNumberValue(account) == QQ_ALL_ONES)
            return Refuse(code, text, size, ACCOUNT_ERR_LENGTH, TEXT_BAD_QQ);
        break;
    case ACCOUNT_MOBILE:
        if (!IsMobileNumber(account))
            return Refuse(code, text, size, ACCOUNT_ERR_MOBILE, TEXT_BAD_MOBILE);
        break;
    case ACCOUNT_PHS:
        if (!InRange(length, info.minLength, info.maxLength))
            return Refuse(code, text, size, ACCOUNT_ERR_PHS, TEXT_BAD_PHS);
        break;
    }
    return true;
}

bool CheckPassword(const AccountKindInfo& info, const char* password, int* code, char* text,
                   int size)
{
    if (!info.passwordChecked)
        return true;
    if (!password || !*password)
        return Refuse(code, text, size, ACCOUNT_ERR_NO_PASSWORD, TEXT_NO_PASSWORD);
    if (!IsPasswordText(password))
        return Refuse(code, text, size, ACCOUNT_ERR_PASSWORD, TEXT_BAD_PASSWORD);
    // A minPassword of 0 switches the length test off; otherwise both bounds are inclusive, so 4
    // and 16 allow 4 to 16 characters.
    if (info.minPassword && !InRange(std::strlen(password), info.minPassword, info.maxPassword))
        return Refuse(code, text, size, ACCOUNT_ERR_PASSWORD, TEXT_BAD_PASSWORD);
    return true;
}

} // namespace

// A kind without a row is refused as unknown. CheckKindRule reads the account length bounds only
// for ACCOUNT_ZY, ACCOUNT_QQ and ACCOUNT_PHS, so zeros in the other rows are not limits. A new
// kind needs a row here and, for a length limit, a case there too.
const AccountKindInfo g_accountKinds[] = {
    {ACCOUNT_ZY, "ZY号码", true, 4, 19, true, 0, 0},
    {ACCOUNT_EMAIL, nullptr, false, 0, 0, true, 0, 0},
    {ACCOUNT_QQ, "QQ号码", true, 5, 10, true, 4, 16},
    {ACCOUNT_MSN, "邮箱地址", false, 0, 0, true, 4, 16},
    {ACCOUNT_MOBILE, "手机号码", true, 0, 0, false, 0, 0},
    {ACCOUNT_PHS, nullptr, true, 11, 12, false, 0, 0},
};
const int g_accountKindCount = sizeof(g_accountKinds) / sizeof(g_accountKinds[0]);

const AccountKindInfo* FindAccountKind(int kind)
{
    for (int i = 0; i < g_accountKindCount; ++i)
        if (g_accountKinds[i].kind == kind)
            return &g_accountKinds[i];
    return nullptr;
}

// Stops at the first character that is not a digit, so "12a" gives 12 and "" gives 0. The test
// after each digit keeps value from overflowing on long input.
uint32_t QQNumberValue(const char* text)
{
    unsigned long long value = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > QQ_ALL_ONES)
            return QQ_ALL_ONES;
    }
    return static_cast<uint32_t>(value);
}

bool AllDigits(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (!IsDigit(*p))
            return false;
    return true;
}

bool CheckAccountFormat(int kind, const char* account, const char* password, int* code,
                        char* text, int size, bool checkPassword)
{
    // Must come first: the later tests read account without a null test of their own.
    if (!account || !*account)
        return Refuse(code, text, size, ACCOUNT_ERR_EMPTY, TEXT_BAD_ACCOUNT);
    const AccountKindInfo* info = FindAccountKind(kind);
    if (!info) {
        char message[64];
        std::snprintf(message, sizeof(message), TEXT_BAD_KIND, kind);
        // Refuse copies the message, so the local buffer is no longer needed after the return.
        return Refuse(code, text, size, ACCOUNT_ERR_KIND, message);
    }
    if (info->digitsOnly && !AllDigits(account))
        return Refuse(code, text, size, ACCOUNT_ERR_NOT_DIGIT, TEXT_BAD_ACCOUNT);
    if (!info->digitsOnly && !IsAddress(account))
        return Refuse(code, text, size, ACCOUNT_ERR_ADDRESS, TEXT_BAD_ADDRESS);
    if (!CheckKindRule(*info, account, code, text, size))
        return false;
    // With checkPassword false, password is not read and may be null.
    if (!checkPassword)
        return true;
    return CheckPassword(*info, password, code, text, size);
}

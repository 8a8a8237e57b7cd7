// Reading the registration site's hand-over address.
#include "RegistrationHandOver.h"

namespace {
// The keys are arrays, not pointers, so that sizeof gives their length: 13 bytes with the
// terminator, 12 without.
const char kAccountKey[] = "loginparam1=";
const char kPasswordKey[] = "loginparam2=";
const char kKindKey[] = "loginparam3=";

// The text from start up to the key's position, less one "&" just before the key.
CString ValueBefore(const CString& address, int start, int key)
{
    int end = key;
    // The first test keeps an empty value from reaching back before start.
    if (end > start && address[end - 1] == '&')
        --end;
    return address.Mid(start, end - start);
}

// Stops at the first character that is no digit: "12&x" gives 12, and text without a leading digit
// gives 0. The limit is tested after each digit, so value cannot overflow and a longer number ends
// as 0x7FFFFFFF.
int LeadingNumber(const CString& text)
{
    long long value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}
} // namespace

// Looks for each key only after the one before it. In
// "loginparam1=123&loginparam2=abc&loginparam3=5" the account starts at 12, the second key is at
// 16, the password starts at 28 and the third key is at 32. Values are not percent-decoded, and
// out is written only on success.
bool ParseRegistrationHandOver(const CString& address, RegistrationHandOver& out)
{
    int accountKey = address.Find(kAccountKey);
    if (accountKey < 0)
        return false;
    int accountStart = accountKey + (int)sizeof kAccountKey - 1;
    int passwordKey = address.Find(kPasswordKey, accountStart);
    if (passwordKey < 0)
        return false;
    int passwordStart = passwordKey + (int)sizeof kPasswordKey - 1;

    RegistrationHandOver result;
    result.account = ValueBefore(address, accountStart, passwordKey);
    int kindKey = address.Find(kKindKey, passwordStart);
    if (kindKey >= 0) {
        result.password = ValueBefore(address, passwordStart, kindKey);
        result.hasKind = true;
        result.kind = LeadingNumber(address.Mid(kindKey + (int)sizeof kKindKey - 1));
    } else {
        // Without a kind the password runs to the end of the address, whatever follows it.
        result.password = address.Mid(passwordStart);
    }
    out = result;
    return true;
}

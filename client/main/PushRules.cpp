// Pushed friends lists, SMS senders and bodies, user ids.
#include "PushRules.h"

#include <string.h>

#include "DbRecordset.h"

namespace {
enum { MOBILE_DIGITS = 11 };

// The check after the loop makes the match exact: a twelfth digit fails it, while a shorter text
// fails inside the loop at its terminator, before anything past the end is read.
bool IsDigits(const char* text, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return text[count] == '\0';
}
} // namespace

std::vector<FriendState> ParseFriendsList(const char* data, int length)
{
    std::vector<FriendState> entries;
    if (!data || length <= 0)
        return entries;
    // Read as unsigned, so a byte of 0x80 or more cannot sign-extend over the id bits already
    // gathered.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    // With length 20, entries are read at 0 and 9; at 18 only two bytes remain and the loop ends.
    for (int at = 0; length - at >= FRIEND_STATE_SIZE; at += FRIEND_STATE_SIZE) {
        unsigned __int64 uid = 0;
        for (int i = 0; i < 8; ++i)
            uid = (uid << 8) | bytes[at + i];
        entries.push_back(FriendState{uid, bytes[at + 8]});
    }
    return entries;
}

bool ParsePushedUid(const char* text, unsigned __int64* uid)
{
    // Testing the first character here refuses a sign or a leading space before the number parser
    // sees the text.
    return text && *text >= '0' && *text <= '9' && ParseUnsignedDecimal(text, uid);
}

CString SmsSenderNumber(const char* phoneNumber)
{
    if (!phoneNumber)
        return CString();
    const char* number = phoneNumber;
    if (strncmp(number, "+86", 3) == 0)
        number += 3;
    else if (strncmp(number, "86", 2) == 0)
        number += 2;
    // "86123" comes back unchanged, prefix included, because only three digits follow the prefix.
    return IsDigits(number, MOBILE_DIGITS) ? CString(number) : CString(phoneNumber);
}

CString DropLastCharacter(const char* text)
{
    if (!text || !*text)
        return CString();
    // Walk the characters from the start: a trail byte of GBK may look like a lead byte.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t length = strlen(text);
    size_t last = 0;
    for (size_t at = 0; at < length;) {
        last = at;
        // A lead byte with nothing after it counts as one character, so the walk never steps past
        // the terminator.
        at += (IsGbkLeadByte(bytes[at]) && at + 1 < length) ? 2 : 1;
    }
    return CString(text, static_cast<int>(last));
}

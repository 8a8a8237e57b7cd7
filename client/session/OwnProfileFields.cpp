// The own profile's fields from the groups of the login and own card answers.
#include <stdlib.h>
#include <string.h>

#include "AccountFormat.h"
#include "KeyValueRecord.h"
#include "OwnProfile.h"

// Needs a size of at least 1 and a text that is not null; n never passes size - 1, which leaves
// room for the NUL. With size 9, seven single-byte characters and then a double-byte one, n + 2 is
// 9 and exceeds 8, so the copy ends after seven.
void CopyProfileText(char* field, int size, const char* text)
{
    int n = 0;
    while (text[n] && n < size - 1) {
        // A lead byte right before the NUL counts as a single character; a step of two would jump
        // over the end of the text.
        bool lead = IsGbkLeadByte(static_cast<unsigned char>(text[n])) && text[n + 1];
        if (lead && n + 2 > size - 1)
            break;
        n += lead ? 2 : 1;
    }
    memcpy(field, text, n);
    field[n] = '\0';
}

// A bound QQ number: an unsigned 32-bit value; a text beyond that range binds none.
uint32_t ProfileQQ(const char* text)
{
    // 0xFFFFFFFF is QQNumberValue's mark for no usable number, so 4294967295 itself cannot be
    // bound either.
    uint32_t value = QQNumberValue(text);
    return value == 0xFFFFFFFFu ? 0 : value;
}

namespace {

// N is deduced from the array, so field cannot be a plain pointer. The key's presence is tested,
// not its text: a key with an empty value clears the field.
template <int N> void CopyKey(char (&field)[N], const CKeyValueRecord& group, const char* key)
{
    if (group.Entries().count(key))
        CopyProfileText(field, N, group.Get(key));
}

// Leaves *value alone when the key is missing, so callers must test the result. A text that is not
// a number counts as 0.
bool GetNumber(const CKeyValueRecord& group, const char* key, long long* value)
{
    if (!group.Entries().count(key))
        return false;
    *value = atoll(group.Get(key));
    return true;
}

} // namespace

void ApplyUserInfo(OwnProfile& p, const CKeyValueRecord& g)
{
    CopyKey(p.nikename, g, "nikename");
    CopyKey(p.birthday, g, "birthday");
    CopyKey(p.area, g, "area");
    CopyKey(p.company, g, "company");
    long long number = 0;
    if (GetNumber(g, "gender", &number))
        p.gender = static_cast<int>(number);
    // Only the low eight bits fit the field: 300 would be stored as 44.
    if (GetNumber(g, "level", &number))
        p.level = static_cast<unsigned char>(number & 0xFF);
    CopyKey(p.picture, g, "picture");
}

void ApplyUserComm(OwnProfile& p, const CKeyValueRecord& g, CString* photoKey)
{
    if (g.Entries().count("qq1"))
        p.qq1 = ProfileQQ(g.Get("qq1"));
    if (g.Entries().count("qq2"))
        p.qq2 = ProfileQQ(g.Get("qq2"));
    CopyKey(p.email1, g, "email1");
    CopyKey(p.email2, g, "email2");
    CopyKey(p.mobile1, g, "mobile1");
    CopyKey(p.mobile2, g, "mobile2");
    CopyKey(p.msn1, g, "msn1");
    CopyKey(p.msn2, g, "msn2");
    CopyKey(p.homephone, g, "homephone");
    CopyKey(p.officephone, g, "officephone");
    // A caller that has no use for the key passes null.
    if (photoKey)
        *photoKey = g.Get("photokey");
}

// Writes to p.card only. The keys "email1" and "email2" also occur in the group for ApplyUserComm,
// which puts them directly in the profile, so the two sets of mails stay apart.
void ApplyCardComm(OwnProfile& p, const CKeyValueRecord& g)
{
    CopyKey(p.card.email1, g, "email1");
    CopyKey(p.card.email2, g, "email2");
    CopyKey(p.card.mphone1, g, "mphone1");
    CopyKey(p.card.mphone2, g, "mphone2");
    CopyKey(p.card.phone1, g, "phone1");
    CopyKey(p.card.phone2, g, "phone2");
}

// The own profile: its fields from the answers' groups and its row in the machine-wide store.
#include "OwnProfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "AccountFormat.h"
#include "GlobalDb.h"
#include "KeyValueRecord.h"

OwnProfile g_ownProfile;
CString g_strPhotoKey;

void CopyProfileText(char* field, int size, const char* text)
{
    int n = 0;
    while (text[n] && n < size - 1) {
        bool lead = IsDBCSLeadByte(static_cast<BYTE>(text[n])) && text[n + 1];
        if (lead && n + 2 > size - 1)
            break;
        n += lead ? 2 : 1;
    }
    memcpy(field, text, n);
    field[n] = '\0';
}

namespace {

template <int N> void CopyKey(char (&field)[N], const CKeyValueRecord& group, const char* key)
{
    if (group.Entries().count(key))
        CopyProfileText(field, N, group.Get(key));
}

bool GetNumber(const CKeyValueRecord& group, const char* key, long long* value)
{
    if (!group.Entries().count(key))
        return false;
    *value = atoll(group.Get(key));
    return true;
}

// A bound QQ number: an unsigned 32-bit value; a text beyond that range binds none.
DWORD ProfileQQ(const char* text)
{
    DWORD value = QQNumberValue(text);
    return value == 0xFFFFFFFFu ? 0 : value;
}

CString Decimal(unsigned long value)
{
    CString text;
    text.Format("%lu", value);
    return text;
}

// The columns of the own-profile row and the fields they come from.
struct ProfileColumn {
    int column;
    CString value;
};

std::vector<ProfileColumn> ProfileColumns(const OwnProfile& p)
{
    CString gender;
    gender.Format("%d", p.gender);
    return {
        {NIKENAME, p.nikename},       {SEX, gender},           {BIRTHDAY, p.birthday},
        {COMPANY, p.company},         {PICTURE, p.picture},    {HOMEPHONE1, p.card.phone1},
        {HOMEPHONE2, p.card.phone2},  {MOBILE1, p.card.mphone1}, {MOBILE2, p.card.mphone2},
        {QQ1, Decimal(p.qq1)},        {QQ2, Decimal(p.qq2)},   {MSN1, p.msn1},
        {MSN2, p.msn2},               {EMAIL1, p.card.email1}, {EMAIL2, p.card.email2},
    };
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
    if (photoKey)
        *photoKey = g.Get("photokey");
}

void ApplyCardComm(OwnProfile& p, const CKeyValueRecord& g)
{
    CopyKey(p.card.email1, g, "email1");
    CopyKey(p.card.email2, g, "email2");
    CopyKey(p.card.mphone1, g, "mphone1");
    CopyKey(p.card.mphone2, g, "mphone2");
    CopyKey(p.card.phone1, g, "phone1");
    CopyKey(p.card.phone2, g, "phone2");
}

bool SaveOwnProfile(CGlobalDb* db, const OwnProfile& profile, const char* number)
{
    if (!db)
        return false;
    CDbRecordset rs;
    if (db->SelectContactByUid(rs, number)) {
        db->ClearUpdate();
        for (const ProfileColumn& c : ProfileColumns(profile))
            db->SetUpdateField(c.column, c.value);
        return db->UpdateByKey(rs.GetField(IDKEY), 1);
    }
    db->ClearNew();
    db->SetNewField(ZYUID, number);
    for (const ProfileColumn& c : ProfileColumns(profile))
        db->SetNewField(c.column, c.value);
    return db->InsertNew(0, 1, 1);
}

bool LoadOwnProfile(CGlobalDb* db, OwnProfile& p, const char* number)
{
    CDbRecordset rs;
    if (!db || !db->SelectContactByUid(rs, number))
        return false;
    CopyProfileText(p.nikename, sizeof(p.nikename), rs.GetField(NIKENAME));
    CopyProfileText(p.company, sizeof(p.company), rs.GetField(COMPANY));
    p.uid = rs.GetFieldUint64(ZYUID, 0);
    CopyProfileText(p.homephone, sizeof(p.homephone), rs.GetField(HOMEPHONE1));
    CopyProfileText(p.officephone, sizeof(p.officephone), rs.GetField(HOMEPHONE2));
    CopyProfileText(p.mobile1, sizeof(p.mobile1), rs.GetField(MOBILE1));
    CopyProfileText(p.mobile2, sizeof(p.mobile2), rs.GetField(MOBILE2));
    p.qq1 = ProfileQQ(rs.GetField(QQ1));
    p.qq2 = ProfileQQ(rs.GetField(QQ2));
    CopyProfileText(p.msn1, sizeof(p.msn1), rs.GetField(MSN1));
    CopyProfileText(p.msn2, sizeof(p.msn2), rs.GetField(MSN2));
    CopyProfileText(p.email1, sizeof(p.email1), rs.GetField(EMAIL1));
    CopyProfileText(p.email2, sizeof(p.email2), rs.GetField(EMAIL2));
    return true;
}

// The own profile's row in the machine-wide store.
#include "OwnProfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "AccountFormat.h"
#include "GlobalDb.h"
#include "KeyValueRecord.h"

namespace {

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

// Gives SaveOwnProfile one list for both its update and its insert, so a column added here reaches
// both. Phones, mobiles and mails are taken from p.card, not from the fields directly in the
// profile, so the card must be filled before saving.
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

// Looks the row up by number first and lets the result choose between update and insert. The
// update leaves ZYUID alone, since the row was found by it, and addresses the row by its IDKEY.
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
    // Only the insert sets ZYUID; without it later calls of SelectContactByUid could not find the
    // new row.
    db->SetNewField(ZYUID, number);
    for (const ProfileColumn& c : ProfileColumns(profile))
        db->SetNewField(c.column, c.value);
    return db->InsertNew(0, 1, 1);
}

// Both checks come before the first write, which is why a missing store or row leaves p as it was.
// Gender, birthday, area, level, picture and the card are not touched even on success.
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
    // ProfileQQ turns a number outside the 32-bit range into 0, the profile's value for no bound
    // number.
    p.qq1 = ProfileQQ(rs.GetField(QQ1));
    p.qq2 = ProfileQQ(rs.GetField(QQ2));
    CopyProfileText(p.msn1, sizeof(p.msn1), rs.GetField(MSN1));
    CopyProfileText(p.msn2, sizeof(p.msn2), rs.GetField(MSN2));
    CopyProfileText(p.email1, sizeof(p.email1), rs.GetField(EMAIL1));
    CopyProfileText(p.email2, sizeof(p.email2), rs.GetField(EMAIL2));
    return true;
}

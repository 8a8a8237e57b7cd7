// The signed-in user's own profile: filled by the login answer and the own card answer, kept
// in the machine-wide store for offline use, read and written by many windows.
#pragma once
#include <cstdint>

#include "CString.h"

class CGlobalDb;
class CKeyValueRecord;

// The texts hold at most the count of characters in their names' comments; one more for NUL.
struct OwnCard {
    char mphone1[17], mphone2[17]; // 16
    char email1[49], email2[49];   // 48
    char phone1[33], phone2[33];   // 32
};

struct OwnProfile {
    uint64_t uid;
    char nikename[9];             // 8
    int gender;                   // 0 secret, 1 male, 2 female
    char birthday[9];             // 8
    char area[8];                 // 7
    char company[161];            // 160
    unsigned char level;
    char picture[160];            // 159, the photo's URL
    uint32_t qq1, qq2;            // 0 = none
    char msn1[49], msn2[49];      // 48
    char mobile1[17], mobile2[17]; // 16
    char email1[49], email2[49];  // 48
    char homephone[33], officephone[33]; // 32
    OwnCard card;
};

// The session's own profile and photo key ("photokey" of the login answer, for the
// photo-upload page).
extern OwnProfile& g_ownProfile;
extern CString& g_strPhotoKey;

// The fields (OwnProfileFields.cpp, portable):
// Copies text into field (size bytes with the NUL), cut without splitting a double-byte
// character.
void CopyProfileText(char* field, int size, const char* text);
// A bound QQ number: an unsigned 32-bit value; a text beyond that range (or none) binds 0.
uint32_t ProfileQQ(const char* text);

// The groups of the login answer and of the own card answer; keys missing from a group leave
// their fields as they were.
void ApplyUserInfo(OwnProfile& profile, const CKeyValueRecord& userinfo);
void ApplyUserComm(OwnProfile& profile, const CKeyValueRecord& usercomm, CString* photoKey);
void ApplyCardComm(OwnProfile& profile, const CKeyValueRecord& cardcomminfo);

// The row in the store (OwnProfile.cpp):
// The own-profile row of number (ZYUID) in the machine-wide store: updated when it exists,
// else inserted. The store's result.
bool SaveOwnProfile(CGlobalDb* db, const OwnProfile& profile, const char* number);
// Copies the row of number into profile; false (profile unchanged) when there is none.
bool LoadOwnProfile(CGlobalDb* db, OwnProfile& profile, const char* number);

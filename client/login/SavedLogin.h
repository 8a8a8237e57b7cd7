// Remembered logins of the machine-wide store and the "LASTLOGIN" setting, as the login
// window reads and writes them.
#pragma once
#include <vector>

#include "CString.h"

class CGlobalDb;

// One remembered login of an account kind.
struct SavedLogin {
    CString zyuid;    // the user number as decimal text
    CString loginId;  // what the user typed
    CString password; // the remembered password; empty when it was not remembered
    int remember = 0; // the stored "rememberpwd"
};

typedef std::vector<SavedLogin> SavedLogins;

// The remembered logins of usertype in the store's order (latest first). A missing store or a
// failed select leaves the list empty.
void LoadSavedLogins(CGlobalDb* db, int usertype, SavedLogins& out);
// The first remembered login whose login id is loginId, or nullptr.
const SavedLogin* FindSavedLogin(const SavedLogins& logins, const char* loginId);

// "LASTLOGIN": the value is the usertype as "%d", the first extra text the login id.
bool WriteLastLogin(CGlobalDb* db, int usertype, const char* loginId);
// False (outputs untouched) when the setting is missing or its value is not a number.
bool ReadLastLogin(CGlobalDb* db, int* usertype, CString* loginId);

// Whether a remembered login may be used offline when the login server does not answer.
enum OfflineCheck {
    OFFLINE_REFUSED,        // no usable remembered login: the tip shows the failure
    OFFLINE_WRONG_PASSWORD, // the typed password is not the one of the last good login
    OFFLINE_ALLOWED,
};
// Finds the remembered login of account among logins (of usertype) and checks the typed
// password against the salted hash kept for it; *zyuid gets its user number when allowed.
OfflineCheck CheckOfflineLogin(CGlobalDb* db, int usertype, const SavedLogins& logins, const char* account,
                               const char* password, CString* zyuid);

// Remembers a good login: the password is kept (protected) only when remember is set.
bool RememberLogin(CGlobalDb* db, int usertype, const char* zyuid, const char* loginId, const char* password,
                   bool remember);
// Forgets every remembered login of every kind; false without a store.
bool ClearSavedLogins(CGlobalDb* db);

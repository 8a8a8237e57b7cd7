// Remembered logins and the last login, read from and written to the machine-wide store.
#include "SavedLogin.h"

#include <stdio.h>

#include "GlobalDb.h"

namespace {
// Turns the rows of the login history into a list, looks accounts up in it and keeps the last
// login as one setting. The offline check uses both sources: the account must be in the list
// loaded earlier, and the database must then accept the typed password. A null database is
// accepted throughout and gives an empty list, false or a refusal.
const char LAST_LOGIN_KEY[] = "LASTLOGIN";
enum { LAST_LOGIN_TEXT = 100, SAVED_PASSWORD_BUFFER = 1024 };
}

void LoadSavedLogins(CGlobalDb* db, int usertype, SavedLogins& out)
{
    out.clear();
    CDbRecordset rs;
    if (!db || !db->SelectLoginHistory(rs, usertype, ""))
        return;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        SavedLogin login;
        login.zyuid = rs.GetFieldByName("zyuid");
        login.loginId = rs.GetFieldByName("loginid");
        char password[SAVED_PASSWORD_BUFFER] = "";
        // When decryption fails the password stays empty, but the row is still listed with its
        // remember flag.
        if (db->DecryptLoginPwd(login.loginId, rs.GetFieldByName("loginpwd"), password, sizeof(password)))
            login.password = password;
        // Wiped on each pass, so that the plain text does not stay on the stack; unlike memset,
        // this call is not optimised away.
        SecureZeroMemory(password, sizeof(password));
        login.remember = rs.GetFieldIntByName("rememberpwd", 0);
        out.push_back(login);
    }
}

const SavedLogin* FindSavedLogin(const SavedLogins& logins, const char* loginId)
{
    for (const SavedLogin& login : logins)
        if (login.loginId == loginId)
            return &login;
    return nullptr;
}

bool WriteLastLogin(CGlobalDb* db, int usertype, const char* loginId)
{
    if (!db)
        return false;
    char value[16];
    snprintf(value, sizeof(value), "%d", usertype);
    return db->Settings().Insert(LAST_LOGIN_KEY, value, loginId, "");
}

bool ReadLastLogin(CGlobalDb* db, int* usertype, CString* loginId)
{
    if (!db)
        return false;
    char value[LAST_LOGIN_TEXT] = "", id[LAST_LOGIN_TEXT] = "", extra[LAST_LOGIN_TEXT] = "";
    if (!db->Settings().Get(LAST_LOGIN_KEY, "", LAST_LOGIN_TEXT, value, id, extra))
        return false;
    __int64 kind = 0;
    if (!ParseDecimal(value, &kind))
        return false;
    *usertype = static_cast<int>(kind);
    *loginId = id;
    return true;
}

OfflineCheck CheckOfflineLogin(CGlobalDb* db, int usertype, const SavedLogins& logins, const char* account,
                               const char* password, CString* zyuid)
{
    if (!db || !*account || !*password)
        return OFFLINE_REFUSED;
    const SavedLogin* login = FindSavedLogin(logins, account);
    if (!login)
        return OFFLINE_REFUSED;
    // Checked only for a listed account, so an unknown one is refused and not reported as a wrong
    // password.
    if (!db->CheckLoginPwd(usertype, account, password))
        return OFFLINE_WRONG_PASSWORD;
    if (login->zyuid.IsEmpty())
        return OFFLINE_REFUSED;
    *zyuid = login->zyuid;
    return OFFLINE_ALLOWED;
}

bool RememberLogin(CGlobalDb* db, int usertype, const char* zyuid, const char* loginId, const char* password,
                   bool remember)
{
    return db && db->SaveLogin(usertype, zyuid, loginId, password, 0, remember ? 1 : 0);
}

bool ClearSavedLogins(CGlobalDb* db) { return db && db->ClearLoginHistory(); }

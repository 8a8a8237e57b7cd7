// Store helpers of the login window's tests.
#include "LoginTestStore.h"

#include "GlobalDb.h"
#include "ZYGlobals.h"

// The store behind g_pGlobalDb must be open already, as it is used without a test. The remember
// flag is stored as 1 or 0.
void SaveTestLogin(int usertype, const char* zyuid, const char* loginId, const char* password, bool remember)
{
    g_pGlobalDb->SaveLogin(usertype, zyuid, loginId, password, 0, remember ? 1 : 0);
}

CString SettingText(const char* key)
{
    char value[64] = "";
    g_pGlobalDb->Settings().Get(key, "", sizeof(value), value, nullptr, nullptr);
    return value;
}

// Without an open store the answer is "(none)" too. An empty result therefore means a login that
// was found but has no password stored.
CString StoredLoginPassword(int usertype, const char* loginId)
{
    CDbRecordset rs;
    if (!g_pGlobalDb || !g_pGlobalDb->SelectLoginHistory(rs, usertype, loginId))
        return "(none)";
    return rs.GetFieldByName("loginpwd");
}

// The machine-wide store as the login window's tests prepare and read it (kept apart from the
// window headers).
#pragma once
#include "CString.h"

void SaveTestLogin(int usertype, const char* zyuid, const char* loginId, const char* password, bool remember);
CString SettingText(const char* key);
// The stored "loginpwd" of a remembered login, or "(none)" when there is no such login.
CString StoredLoginPassword(int usertype, const char* loginId);

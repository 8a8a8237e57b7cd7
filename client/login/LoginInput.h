// The login window's rules that need no window: the account-kind tabs, the digit filter of the
// account field and the checks of the typed account and password before the throttle.
#pragma once
#include <windows.h>

#include "CString.h"

// One account-kind tab: its hit rectangle in client coordinates and the kind it selects.
struct LoginTab {
    RECT hit;
    int kind;
    const char* bitmap; // under the skin folder, drawn at LOGIN_TAB_X, LOGIN_TAB_Y
};

enum { LOGIN_TAB_COUNT = 4, LOGIN_TAB_X = 22, LOGIN_TAB_Y = 71 };
extern const LoginTab g_loginTabs[LOGIN_TAB_COUNT];

// The tab whose rectangle holds pt, or nullptr.
const LoginTab* LoginTabAt(POINT pt);
// The tab bitmap drawn for usertype (the mobile tab for every kind but 0, 4 and 5).
const char* LoginTabBitmap(int usertype);
// The text of the id label for usertype ("ZY号码", "QQ号码", "邮箱地址", "手机号码").
const char* LoginIdLabel(int usertype);

// Every kind but MSN takes digits only: removes the first character that is not a decimal
// digit (a double-byte character whole) and returns true; false when nothing was removed.
bool RemoveFirstNonDigit(int usertype, CString& text);

// Which field a refusal puts the focus in.
enum LoginField { LOGIN_FIELD_NONE, LOGIN_FIELD_ACCOUNT, LOGIN_FIELD_PASSWORD };

// The checks before the throttle, in order: empty account, empty password, the account
// format of the kind, the length of a ZY-number password. False: *text is the refusal to show
// and *focus the field to focus.
bool CheckLoginInput(int usertype, const char* account, const char* password, CString* text, LoginField* focus);

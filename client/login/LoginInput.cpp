// Tabs, the account field's digit filter and the input checks of the login window.
#include "LoginInput.h"

#include "AccountFormat.h"

// Maps a usertype to what the login window shows for it and decides whether typed input may go on.
// One table serves the hit test, the tab pictures and the labels, so a kind can be picked by mouse
// only if it has a row here. CheckLoginInput stops at the first check that fails.
const LoginTab g_loginTabs[LOGIN_TAB_COUNT] = {
    {{22, 71, 92, 89}, ACCOUNT_MSN, "login\\logintab1.bmp"},
    {{97, 71, 154, 89}, ACCOUNT_QQ, "login\\logintab2.bmp"},
    {{154, 71, 239, 89}, ACCOUNT_MOBILE, "login\\logintab3.bmp"},
    {{240, 71, 297, 89}, ACCOUNT_ZY, "login\\logintab4.bmp"},
};

namespace {
enum { ZY_PASSWORD_MIN = 4, ZY_PASSWORD_MAX = 24, FORMAT_TEXT_SIZE = 200 };

const LoginTab& TabOfKind(int usertype)
{
    for (const LoginTab& tab : g_loginTabs)
        if (tab.kind == usertype)
            return tab;
    // Index 2 is the mobile row, so reordering the table changes this fallback. Because of it,
    // LoginIdLabel looks up only kinds from the table and uses the result without a null test.
    return g_loginTabs[2];
}
}

const LoginTab* LoginTabAt(POINT pt)
{
    for (const LoginTab& tab : g_loginTabs)
        if (PtInRect(&tab.hit, pt))
            return &tab;
    return nullptr;
}

const char* LoginTabBitmap(int usertype) { return TabOfKind(usertype).bitmap; }

const char* LoginIdLabel(int usertype) { return FindAccountKind(TabOfKind(usertype).kind)->loginLabel; }

bool RemoveFirstNonDigit(int usertype, CString& text)
{
    if (usertype == ACCOUNT_MSN)
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        char ch = text[i];
        if (ch >= '0' && ch <= '9')
            continue;
        // A lead byte goes together with its trail byte, since half a character would garble the
        // text; at the very end it goes alone.
        bool lead = IsDBCSLeadByte(static_cast<BYTE>(ch)) && i + 1 < text.GetLength();
        text.Delete(i, lead ? 2 : 1);
        return true;
    }
    return false;
}

bool CheckLoginInput(int usertype, const char* account, const char* password, CString* text, LoginField* focus)
{
    *focus = LOGIN_FIELD_NONE;
    if (!*account) {
        *text = "用户名不能为空";
        *focus = LOGIN_FIELD_ACCOUNT;
        return false;
    }
    if (!*password) {
        *text = "密码不能为空，请正确输入您的密码！";
        *focus = LOGIN_FIELD_PASSWORD;
        return false;
    }
    int code = 0;
    char message[FORMAT_TEXT_SIZE] = "";
    // *focus stays LOGIN_FIELD_NONE here, so the caller moves no focus.
    if (!CheckAccountFormat(usertype, account, password, &code, message, sizeof(message), true)) {
        *text = message;
        return false;
    }
    int length = lstrlenA(password);
    // For kind 0, lengths 4 and 24 pass, 3 and 25 are refused.
    if (usertype == ACCOUNT_ZY && (length < ZY_PASSWORD_MIN || length > ZY_PASSWORD_MAX)) {
        *text = "您输入的密码位数有误，请正确输入您的密码！";
        return false;
    }
    return true;
}

// Shows the personal settings window for a look (screenshots): the card page of a signed-in
// user, with "password" as the first argument the password page with its account group
// checked, with "accounts" the accounts page with some slots bound and the row asking for a
// mobile number's code. Closes itself after a while (seconds as the second argument, 30 by
// default).
#include <cstdlib>
#include <cstring>

#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "OwnProfile.h"
#include "PersonalSettingDlg.h"
#include "SignedInSession.h"
#include "WinApp.h"
#include "resource.h"

namespace {
CWinApp g_demoApp("ZY");
}

int main(int argc, char** argv)
{
    const bool passwords = argc > 1 && strcmp(argv[1], "password") == 0;
    const bool accounts = argc > 1 && strcmp(argv[1], "accounts") == 0;
    const DWORD seconds = argc > 2 ? static_cast<DWORD>(atoi(argv[2])) : 30;
    SignedInSession session;
    if (!session.Start() || !session.SignIn())
        return 1;
    MessageBoxRecorder boxes;
    OwnProfile& p = g_ownProfile;
    CopyProfileText(p.birthday, sizeof(p.birthday), "19800315");
    CopyProfileText(p.area, sizeof(p.area), "0012901");
    CopyProfileText(p.company, sizeof(p.company), "北京某科技有限公司");
    CopyProfileText(p.card.mphone1, sizeof(p.card.mphone1), "13900000001");
    CopyProfileText(p.card.phone1, sizeof(p.card.phone1), "010-12345678");
    CopyProfileText(p.card.email1, sizeof(p.card.email1), "10001@zy.example");
    p.gender = 1;
    p.qq1 = 3000000000u;
    CopyProfileText(p.msn1, sizeof(p.msn1), "me@msn.example");
    OpenPersonalSettingsWindow();
    CWnd* window = CWnd::FindWindow(nullptr, CPersonalSettingDlg::TITLE);
    auto* settings = window ? dynamic_cast<CPersonalSettingDlg*>(CWnd::FromHandlePermanent(window->m_hWnd)) : nullptr;
    if (!settings)
        return 2;
    settings->SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (passwords) {
        settings->PageList().SelectItem(2);
        settings->ShowPage(2);
        settings->PasswordPage().SendDlgItemMessage(IDC_PW_ZY_CHECK, BM_CLICK);
        settings->PasswordPage().SetDlgItemText(IDC_PW_ZY_OLD, "test456");
    }
    if (accounts) {
        settings->PageList().SelectItem(1);
        settings->ShowPage(1);
        CPersonalAccountDlg& page = settings->AccountsPage();
        page.SetDlgItemText(IDC_ACCOUNT_MOBILE1, "13912345678");
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ACCOUNT_BTN_MOBILE1, BN_CLICKED),
                         (LPARAM)::GetDlgItem(page.m_hWnd, IDC_ACCOUNT_BTN_MOBILE1));
    }
    PumpMessagesFor(seconds * 1000);
    if (::IsWindow(window->m_hWnd))
        settings->DestroyWindow();
    return 0;
}

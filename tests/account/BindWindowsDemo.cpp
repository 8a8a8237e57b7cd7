// The binding windows on screen, for a look (screenshots); not a test. A signed-in session
// against the local test service opens "捆绑邮箱" and "捆绑手机"; with the argument "code" the
// mobile window shows its code page. Runs for the seconds given (default 5).
#include <cstdlib>
#include <cstring>

#include "DlgBindEmail.h"
#include "DlgBindMobileMain.h"
#include "MessageWindow.h"
#include "SignedInSession.h"
#include "SkinPath.h"
#include "zycommon.h"
#include "framework.h"
#include "resource.h"

namespace {
CWinApp g_demoApp("ZY");
}

int main(int argc, char** argv)
{
    bool codePage = false;
    DWORD seconds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "code") == 0)
            codePage = true;
        else
            seconds = static_cast<DWORD>(std::atoi(argv[i]));
    }
    SignedInSession session;
    if (!session.Start() || !session.SignIn())
        return 1;
    // The pages' fill is read from the program folder: the build's, not the session's fresh one.
    char folder[MAX_PATH];
    if (GetAppDir(folder, sizeof folder))
        g_strAppPath = folder;
    CDlgBindEmail* email = CDlgBindEmail::Open();
    CDlgBindMobileMain* mobile = CDlgBindMobileMain::Open();
    if (!email || !mobile)
        return 1;
    email->SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    mobile->SetWindowPos(nullptr, 420, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    email->SetDlgItemText(IDC_BIND_EMAIL_ADDRESS, "demo@mail.example.com");
    mobile->NumberPage().m_number.SetWindowText("13912345678");
    if (codePage)
        mobile->ShowPage(CDlgBindMobileMain::PAGE_CODE);
    PumpMessagesFor(seconds * 1000);
    return 0;
}

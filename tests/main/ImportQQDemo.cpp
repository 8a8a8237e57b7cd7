// Shows the QQ and MSN friend-list import window for a look (screenshots): both boxes ticked
// and filled, OK pressed, the QQ fetch waiting on a gateway that does not answer. Closes
// itself after a while (seconds as the first argument, 30 by default).
#include <cstdlib>
#include <string>

#include "DlgImportQQ.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "SignedInSession.h"
#include "TempDir.h"
#include "WinApp.h"
#include "zycommon.h"
#include "resource.h"

namespace {
CWinApp g_demoApp("ZY");
}

int main(int argc, char** argv)
{
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(atoi(argv[1])) : 30;
    TempDir dir;
    const std::string script = dir.File("qq.script");
    if (!WriteWholeFile(script, "delay 600000\nlogin ok\n"))
        return 1;
    SetEnvironmentVariableA("ZY_QQGATE_SCRIPT", script.c_str());
    SignedInSession session;
    if (!session.Start() || !session.SignIn())
        return 1;
    MessageBoxRecorder boxes;
    // The import windows take their background from the program folder's skin.
    char build[MAX_PATH];
    const CString skin = session.AppPath() + "skin\\";
    if (!GetAppDir(build, sizeof build) || !CreateDirectoryA(skin, nullptr) || !CreateDirectoryA(skin + "import", nullptr) ||
        !CopyFileA(CString(build) + "skin\\import\\import.bmp", skin + "import\\import.bmp", FALSE))
        return 3;
    if (!CDlgImportQQ::Open())
        return 2;
    CWnd* window = CWnd::FindWindow(nullptr, CDlgImportQQ::WINDOW_TITLE);
    auto* dialog = window ? static_cast<CDlgImportQQ*>(CWnd::FromHandlePermanent(window->m_hWnd)) : nullptr;
    if (!dialog)
        return 2;
    dialog->SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    for (int box : {IDC_IMPORT_QQ_CHECK, IDC_IMPORT_MSN_CHECK})
        dialog->SendDlgItemMessage(box, BM_CLICK);
    dialog->SetDlgItemText(IDC_IMPORT_QQ_NUMBER, "123450001");
    dialog->SetDlgItemText(IDC_IMPORT_QQ_PASSWORD, "testqq");
    dialog->SetDlgItemText(IDC_IMPORT_MSN_ACCOUNT, "test@msn.example");
    dialog->SetDlgItemText(IDC_IMPORT_MSN_PASSWORD, "testmsn");
    dialog->SendDlgItemMessage(IDOK, BM_CLICK);
    PumpMessagesFor(seconds * 1000);
    if (::IsWindow(window->m_hWnd))
        dialog->DestroyWindow();
    return 0;
}

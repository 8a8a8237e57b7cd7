// Shows the SMS window for a look (screenshots): a sent SMS, the demo mobile's reply through
// the local service, a text being written and the mobiles' picker docked at its right. Closes itself after a while (seconds as the first
// argument, 30 by default).
#include <cstdlib>
#include <fstream>
#include <string>

#include "BookColumns.h"
#include "ContactDb.h"
#include "DlgSendSMS.h"
#include "MainWindowHost.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "SignedInSession.h"
#include "WinApp.h"
#include "ZYGlobals.h"
#include "resource.h"

namespace {

CWinApp g_demoApp("ZY");

int AddContact(const char* name, const char* mobile)
{
    g_pContactDb->ClearNew();
    g_pContactDb->SetNewField(NIKENAME, name);
    g_pContactDb->SetNewField(MOBILE1, mobile);
    g_pContactDb->InsertNew(1, 1, 1);
    CDbRecordset rs;
    g_pContactDb->SelectContactsByMobile(rs, mobile);
    return rs.GetFieldInt(IDKEY, 0);
}

} // namespace

int main(int argc, char** argv)
{
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(atoi(argv[1])) : 30;
    SignedInSession session;
    if (!session.Start() || !session.SignIn())
        return 1;
    MessageBoxRecorder boxes;
    // The main window hosts the contact windows: the picker reads the book through it.
    MainWindowHost windows;
    windows.Open();
    // The picker's skin is read from the program folder, a fresh one here.
    CreateDirectoryA(session.AppPath() + "skin", nullptr);
    CreateDirectoryA(session.AppPath() + "skin\\phonebook", nullptr);
    CopyFileA(g_strSkinPath + "phonebook\\phonebook.bmp", session.AppPath() + "skin\\phonebook\\phonebook.bmp", FALSE);
    std::ofstream(std::string(session.AppPath()) + "Invalid.txt") << "xyz\n";
    const int contact = AddContact("小王", SERVICE_DEMO_MOBILE);
    AddContact("李明", "13912345678");
    AddContact("张丽", "13611112222");

    CDlgSendSMS* window = ShowSmsWindow(SERVICE_DEMO_MOBILE, contact);
    if (!window)
        return 2;
    window->SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    window->SetDlgItemText(IDC_SMS_TEXT, "今晚七点在老地方见，别迟到。");
    window->OnBtnSend();
    PumpMessagesUntil([&] { return window->GetHistoryText().Find("\r\n") >= 0; }, 5000);
    window->SetDlgItemText(IDC_SMS_TEXT, "好的，我带上资料。");
    window->OnTogglePanel();
    PumpMessagesFor(seconds * 1000);
    window->DestroyWindow();
    return 0;
}

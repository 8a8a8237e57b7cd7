// phone_demo.exe STAGE [SECONDS]: the phone window of a signed-in client against the local
// service, for a look (screenshots): STAGE "idle", "ringing" (an invitation from 10000),
// "talking" (a call to the demo friend) or "picker" (the contact picker docked). Closes itself
// after SECONDS (20 by default).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BookColumns.h"
#include "BookOnlyHost.h"
#include "ContactDb.h"
#include "DemoFriend.h"
#include "DlgMsgDispatch.h"
#include "DlgPhone.h"
#include "MessageWindow.h"
#include "PhoneAnimations.h"
#include "PhoneHost.h"
#include "SignedInSession.h"
#include "ZYGlobals.h"
#include "resource.h"

namespace {

void AddContact(const char* uid, const char* name, const char* status)
{
    g_pContactDb->ClearNew();
    g_pContactDb->SetNewField(NIKENAME, name);
    g_pContactDb->SetNewField(ZYUID, uid);
    g_pContactDb->SetNewField(ZYSTATUS, status);
    g_pContactDb->InsertNew(0);
}

} // namespace

int main(int argc, char** argv)
{
    const char* stage = argc > 1 ? argv[1] : "idle";
    const DWORD seconds = argc > 2 ? static_cast<DWORD>(atoi(argv[2])) : 20;
    SignedInSession session;
    const bool started = session.Start([](CTestService& service) {
        service.AddAccount(10000, "demo123", "演示用户");
        AddDemoFriend(service);
    });
    if (!started || !session.SignIn())
        return 1;
    CopyPhoneAnimations(session.AppPath());
    AddContact("10000", "演示用户", "1");
    AddContact("10002", "测试好友", "1");
    AddContact("20001", "张伟", "1");
    BookOnlyHost contacts(g_pContactDb); // the picker reads the book as under the main window
    SetContactWindowsHost(&contacts);
    PhoneHost host;
    CDlgMsgDispatch router(host);
    CDlgPhone phone(&host.notices);
    if (!router.Create() || !phone.Create(IDD_PHONE, nullptr))
        return 1;
    host.phone = &phone;
    phone.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    phone.ShowWindow(SW_SHOW);
    if (!strcmp(stage, "ringing"))
        phone.OnSignal(10000, PHONE_SIGNAL_INVITE, "guid:00112233445566778899AABBCCDDEEFF\r\n");
    else if (!strcmp(stage, "talking"))
        phone.CallUser(10002);
    else if (!strcmp(stage, "picker"))
        phone.OnBtnContacts();
    PumpMessagesFor(seconds * 1000);
    printf("state %d %s\n", phone.GetState(), phone.GetNumberText().GetString());
    host.phone = nullptr;
    phone.OnBtnHangUp();
    phone.DestroyWindow();
    SetContactWindowsHost(nullptr);
    return 0;
}

// Shows the number picker in the program's skin beside a plain owner window, once with the
// mobiles and once with the online users, for a look (screenshots). Closes itself after a
// while (seconds as the first argument, 20 by default).
#include <cstdlib>

#include "ContactDb.h"
#include "ContactsResource.h"
#include "DemoBook.h"
#include "DemoRun.h"
#include "DlgChoiceFriend.h"

namespace {

void AddContacts(CContactDb& book)
{
    const struct {
        const char* name;
        const char* mobile1;
        const char* mobile2;
        const char* uid;
        const char* status;
    } contacts[] = {
        {"张伟", "13912345678", "13800001111", "20001", "1"}, {"李娜", "13698765432", "", "20002", "1"},
        {"王芳", "13512340000", "", "20003", "2"},            {"", "13700002222", "", "", "0"},
        {"刘洋", "15012345678", "", "20005", "1"},            {"陈静", "", "", "20006", "0"},
    };
    for (const auto& c : contacts) {
        book.ClearNew();
        book.SetNewField(NIKENAME, c.name);
        book.SetNewField(MOBILE1, c.mobile1);
        book.SetNewField(MOBILE2, c.mobile2);
        book.SetNewField(ZYUID, c.uid);
        book.SetNewField(ZYSTATUS, c.status);
        book.InsertNew(0, 1, 1);
    }
}

// A plain window where the SMS or the phone window would be.
HWND CreateOwner(int x, const char* title)
{
    return ::CreateWindowExA(0, "STATIC", title, WS_POPUP | WS_BORDER | WS_VISIBLE | SS_CENTER, x, 40, 200, 354,
                             nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    const UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 20;
    DemoBook demo;
    if (!demo.Open())
        return 1;
    AddContacts(demo.Book());

    HWND smsOwner = CreateOwner(20, "短信窗口");
    HWND phoneOwner = CreateOwner(420, "电话窗口");
    CDlgChoiceFriend mobiles, online;
    mobiles.m_nMode = PICK_MOBILES;
    mobiles.Create(IDD_CHOICE_FRIEND, CWnd::FromHandle(smsOwner));
    mobiles.Toggle();
    online.m_nMode = PICK_ONLINE_USERS;
    online.Create(IDD_CHOICE_FRIEND, CWnd::FromHandle(phoneOwner));
    online.Toggle();
    mobiles.GetList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);

    RunDemoFor(seconds);
    online.DestroyWindow();
    mobiles.DestroyWindow();
    ::DestroyWindow(phoneOwner);
    ::DestroyWindow(smsOwner);
    return 0;
}

// Shows the hover card, the editor of a full contact and the add-contact chooser in the
// program's skin for a look (screenshots). Closes itself after a while (seconds as the first
// argument, 20 by default).
#include <cstdlib>

#include "ContactDlgBase.h"
#include "ContactWindowsHost.h"
#include "ContactsResource.h"
#include "DlgAddContactPerson.h"
#include "DlgCard.h"
#include "DlgEditContact.h"
#include "GlobalDb.h"
#include "SkinFixtures.h"
#include "SkinPath.h"
#include "ZyCommBook.h"

namespace {

class DemoHost : public IContactWindowsHost {
public:
    CContactDb* book = nullptr;
    CGlobalDb* global = nullptr;
    CContactDb* GetContactBook() override { return book; }
    CGlobalDb* GetGlobalBook() override { return global; }
    int GetLoginState() override { return 1; }
    bool DoContactAction(int, int, int) override { return false; }
    void RefreshContacts() override {}
    void OpenContactEditor(int id) override { ShowContactEditor(id); }
    void OpenFriendSearch() override {}
    bool CheckAccount(int, const char*, CString&) override { return true; }
    CString GetServicePage(const char* path) override { return CString("http://127.0.0.1/") + path; }
};

int AddFullContact(CContactDb& book)
{
    const std::pair<int, const char*> fields[] = {
        {NIKENAME, "张伟"}, {ZYUID, "20001"}, {SEX, "1"}, {BIRTHDAY, "19780615"}, {AREA, "0012901"},
        {COMPANY, "青海远方科技有限公司"}, {QQ1, "123456789"}, {QQ2, "23456789"}, {MSN1, "zhangwei@hotmail.com"},
        {MOBILE1, "13912345678"}, {HOMEPHONE1, "09718123456"}, {EMAIL1, "zhangwei@example.com"},
        {EMAIL2, "zw@example.cn"}, {ZYSTATUS, "1"}, {QQ1STATUS, "1"},
    };
    book.ClearNew();
    for (const auto& f : fields)
        book.SetNewField(f.first, f.second);
    book.InsertNew(0, 1, 1);
    return book.GetLastNewId();
}

void CALLBACK CloseAll(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(0); }

} // namespace

int main(int argc, char** argv)
{
    const UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 20;
    g_strAppPath = ProgramFolder().c_str();
    g_strSkinPath = g_strAppPath + "skin\\";
    TempDir dir;
    CContactDb* book = new CContactDb(1);
    book->SetBaseDir(dir.Dir().c_str());
    if (!book->SetUser("10001", "demo") || !book->Open())
        return 1;
    CGlobalDb global((dir.Dir() + "Global.data").c_str());
    DemoHost host;
    host.book = book;
    host.global = &global;
    SetContactWindowsHost(&host);
    const int id = AddFullContact(*book);

    CDlgCard card(book);
    card.Create(IDD_CARD, nullptr);
    card.ShowContact(id);
    card.SetWindowPos(&CWnd::wndTopMost, 10, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);

    ShowContactEditor(id);
    if (!g_openContactWindows.empty())
        g_openContactWindows[id]->SetWindowPos(nullptr, 390, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    CDlgAddContactPerson chooser;
    chooser.Create(IDD_ADD_CONTACT_PERSON, nullptr);
    chooser.SetWindowPos(&CWnd::wndTopMost, 10, 220, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);

    ::SetTimer(nullptr, 0, seconds * 1000, CloseAll);
    while (AfxPumpMessage()) {
    }
    chooser.DestroyWindow();
    while (!g_openContactWindows.empty())
        g_openContactWindows.begin()->second->DestroyWindow();
    card.DestroyWindow();
    SetContactWindowsHost(nullptr);
    delete book;
    return 0;
}

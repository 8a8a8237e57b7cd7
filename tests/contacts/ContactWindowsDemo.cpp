// Shows the hover card, the editor of a full contact and the add-contact chooser in the
// program's skin for a look (screenshots). Closes itself after a while (seconds as the first
// argument, 20 by default).
#include <cstdlib>

#include "ContactDlgBase.h"
#include "ContactsResource.h"
#include "DemoBook.h"
#include "DemoRun.h"
#include "DlgAddContactPerson.h"
#include "DlgCard.h"
#include "DlgEditContact.h"
#include "GlobalDb.h"
#include "ZyCommBook.h"

namespace {

// The book with the regions of a machine-wide store, and the editor opened as the main window does.
class DemoHost : public BookOnlyHost {
public:
    DemoHost(CContactDb* book, CGlobalDb* global) : BookOnlyHost(book), m_global(global) {}
    CGlobalDb* GetGlobalBook() override { return m_global; }
    void OpenContactEditor(int id) override { ShowContactEditor(id); }

private:
    CGlobalDb* m_global;
};

int AddFullContact(DemoBook& demo)
{
    return demo.Add({
        {NIKENAME, "张伟"}, {ZYUID, "20001"}, {SEX, "1"}, {BIRTHDAY, "19780615"}, {AREA, "0012901"},
        {COMPANY, "青海远方科技有限公司"}, {QQ1, "123456789"}, {QQ2, "23456789"}, {MSN1, "zhangwei@hotmail.com"},
        {MOBILE1, "13912345678"}, {HOMEPHONE1, "09718123456"}, {EMAIL1, "zhangwei@example.com"},
        {EMAIL2, "zw@example.cn"}, {ZYSTATUS, "1"}, {QQ1STATUS, "1"},
    });
}

} // namespace

int main(int argc, char** argv)
{
    const UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 20;
    DemoBook demo;
    if (!demo.Open())
        return 1;
    CGlobalDb global((demo.Folder() + "Global.data").c_str());
    CContactDb* book = &demo.Book();
    DemoHost host(book, &global);
    ContactWindowsScope withRegions(host);
    const int id = AddFullContact(demo);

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

    RunDemoFor(seconds);
    chooser.DestroyWindow();
    while (!g_openContactWindows.empty())
        g_openContactWindows.begin()->second->DestroyWindow();
    card.DestroyWindow();
    return 0;
}

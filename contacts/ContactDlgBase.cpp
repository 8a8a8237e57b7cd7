// The map of open contact windows.
#include "ContactDlgBase.h"

#include "ContactsResource.h"
#include "DlgEditContact.h"
#include "Resource.h"

// Keeps the table of open contact windows and uses it to raise an existing editor instead of
// creating a second one. Windows enter the table through RegisterContactWindow and leave it at the
// latest in their destructor, so it holds no pointer to a destroyed object of this class.
std::map<int, CWnd*> g_openContactWindows;

CContactDlgBase::CContactDlgBase(UINT templateId, CWnd* parent) : CBitmapDlg(templateId, parent) {}

CContactDlgBase::~CContactDlgBase() { UnregisterContactWindow(); }

void CContactDlgBase::RegisterContactWindow(int id)
{
    UnregisterContactWindow();
    g_openContactWindows[id] = this;
}

void CContactDlgBase::UnregisterContactWindow()
{
    // Searched by window, not by id, so an entry that another window has since taken over stays.
    // erase returns the next iterator, which keeps the loop valid.
    for (auto it = g_openContactWindows.begin(); it != g_openContactWindows.end();)
        it = it->second == this ? g_openContactWindows.erase(it) : std::next(it);
}

void ShowAsProgramWindow(CWnd* window)
{
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_CONTACT_PROGRAM));
    window->SetIcon(icon, TRUE);
    window->SetIcon(icon, FALSE);
    window->ModifyStyleEx(0, WS_EX_APPWINDOW);
}

CDlgEditContact* CreateContactEditor(BOOL isNew)
{
    auto* editor = new CDlgEditContact(isNew, nullptr);
    if (editor->Create(IDD_EDIT_CONTACT, nullptr))
        return editor;
    delete editor;
    return nullptr;
}

void ShowContactEditor(int id)
{
    // find leaves the map alone, where operator[] would add a null window for an unknown id.
    auto open = g_openContactWindows.find(id);
    if (open != g_openContactWindows.end()) {
        CWnd* editor = open->second;
        editor->ShowWindow(SW_SHOW);
        editor->BringWindowToTop();
        editor->SetForegroundWindow();
        return;
    }
    CDlgEditContact* editor = CreateContactEditor(FALSE);
    if (!editor)
        return;
    editor->LoadContact(id);
    editor->ShowWindow(SW_SHOW);
    editor->BringWindowToTop();
}

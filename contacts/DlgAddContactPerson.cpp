// The add-contact chooser.
#include "DlgAddContactPerson.h"

#include "ContactWindowsHost.h"
#include "ContactsResource.h"
#include "DlgEditContact.h"
#include "SkinPath.h"

// Offers two radio choices and acts on the chosen one when the dialog is confirmed. OnInitDialog
// preselects the new entry and enables the search only for a host with a signed-in state. OnOK
// reads the choice, ends the dialog, then opens either the host's friend search or a new contact
// editor; cancel and close just end it.
const char CDlgAddContactPerson::WINDOW_TITLE[] = "添加联系人";

namespace {

// The login states without a live session.
bool SignedIn(int state) { return state != 0 && state != 7; }

} // namespace

BEGIN_MESSAGE_MAP(CDlgAddContactPerson, CBitmapDlg)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    ON_BN_CLICKED(IDC_ADD_NEXT, OnOK)
    ON_BN_CLICKED(IDC_ADD_CANCEL, OnCancel)
    ON_BN_CLICKED(IDC_ADD_CLOSE, OnCancel)
END_MESSAGE_MAP()

CDlgAddContactPerson::CDlgAddContactPerson(CWnd* parent) : CBitmapDlg(IDD_ADD_CONTACT_PERSON, parent) {}

void CDlgAddContactPerson::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_ADD_NEXT, m_btnNext);
    DDX_Control(dx, IDC_ADD_CANCEL, m_btnCancel);
    DDX_Control(dx, IDC_ADD_CLOSE, m_btnClose);
}

BOOL CDlgAddContactPerson::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    SetLoginButtonSkin(m_btnNext, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnCancel, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    SetWindowText(WINDOW_TITLE);
    SetBackgroundBitmap(g_strAppPath + "skin\\searchwizard.bmp");
    CenterWindow();
    CheckRadioButton(IDC_ADD_NEW_ENTRY, IDC_ADD_SEARCH_USERS, IDC_ADD_NEW_ENTRY);
    IContactWindowsHost* host = ContactWindowsHost();
    // The state is read once, here: 0, 7 or no host at all greys the search out, while a state
    // such as 1 enables it.
    GetDlgItem(IDC_ADD_SEARCH_USERS)->EnableWindow(host && SignedIn(host->GetLoginState()));
    return TRUE;
}

void CDlgAddContactPerson::OnOK()
{
    // The choice is read before the dialog ends. EndDialog only hides a modeless dialog and lets a
    // modal one return after this handler, so the code below still runs.
    const bool search = IsDlgButtonChecked(IDC_ADD_SEARCH_USERS) == BST_CHECKED;
    EndDialog(IDOK);
    if (search) {
        if (IContactWindowsHost* host = ContactWindowsHost())
            host->OpenFriendSearch();
        return;
    }
    if (CDlgEditContact* editor = CreateContactEditor(TRUE))
        editor->ShowWindow(SW_SHOW);
}

void CDlgAddContactPerson::OnCancel() { EndDialog(IDCANCEL); }

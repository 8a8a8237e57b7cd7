// The import wizard: the choices' hit tests, the login check of the QQ/MSN choice, the help link.
#include "DlgImportWizard.h"

#include "ContactWindowsHost.h"
#include "ContactsResource.h"
#include "ImportOpeners.h"
#include "Seams.h"

// Turns mouse clicks on painted areas of the wizard's skin into import windows. ChoiceAt maps a
// client point to a choice and serves both the click and the hand cursor, so the two agree on
// where the choices lie. A click passes the login check if it needs one, then OpenChoice; the
// wizard destroys itself only when a window was opened.
const char CDlgImportWizard::WINDOW_TITLE[] = "通信录导入向导";
const char CDlgImportWizard::HELP_PAGE[] = "myzy/servlet/myzy/template/help%2CHelp.htm";
const char CDlgImportWizard::LOGIN_FIRST_TEXT[] = "请先将您的ZY上线";
const char CDlgImportWizard::MESSAGE_CAPTION[] = "ZY2005提示您";
const RECT CDlgImportWizard::CHOICE_RECTS[3] = {{35, 90, 253, 114}, {35, 127, 253, 151}, {35, 164, 253, 188}};

namespace {

const char WIZARD_SKIN[] = "skin\\Import\\ImportWizard.bmp";

// Offline (0) and offline with the local address book (7) have no session to import from.
bool SignedIn()
{
    IContactWindowsHost* host = ContactWindowsHost();
    // Without a host the state counts as 0, so the user is treated as not signed in.
    const int state = host ? host->GetLoginState() : 0;
    return state != 0 && state != 7;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgImportWizard, CImportDlgBase)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_BN_CLICKED_FN(IDC_WIZARD_MINIMIZE, OnMinimizeButton)
    ON_BN_CLICKED(IDC_WIZARD_CLOSE, OnCancel)
END_MESSAGE_MAP()

CDlgImportWizard::CDlgImportWizard(int choiceMask) : CImportDlgBase(IDD_IMPORT_WIZARD), m_choiceMask(choiceMask) {}

void CDlgImportWizard::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDCANCEL, m_btnClose);
    DDX_Control(dx, IDC_WIZARD_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_WIZARD_CLOSE, m_btnCloseBox);
    DDX_Control(dx, IDC_WIZARD_HELP, m_lnkHelp);
}

BOOL CDlgImportWizard::OnInitDialog()
{
    CImportDlgBase::OnInitDialog();
    SetUpImportWindow(WINDOW_TITLE, WIZARD_SKIN);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnCloseBox, LOGIN_SKIN_CLOSE);
    // Mask 8 hides this text and shows the mail one; mask 2 or 4 does the reverse; -1 has all bits
    // set and shows both.
    GetDlgItem(IDC_WIZARD_QQ_MSN)->ShowWindow((m_choiceMask & CHOICE_BITS_QQ_MSN) ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_WIZARD_MAIL)->ShowWindow((m_choiceMask & CHOICE_BITS_MAIL) ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_WIZARD_MOBILE)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_WIZARD_RUN_NEXT_TIME)->ShowWindow(SW_HIDE);
    // The path's "%2C" is text: the address is the site's root with the path appended.
    IContactWindowsHost* host = ContactWindowsHost();
    m_lnkHelp.m_link = host ? host->GetServicePage(HELP_PAGE) : CString();
    return TRUE;
}

CDlgImportWizard::Choice CDlgImportWizard::ChoiceAt(CPoint point)
{
    // PtInRect leaves out the right and bottom edges. The point (100, 130) lies in rectangle 1 and
    // gives CHOICE_QQ_MSN + 1, which is CHOICE_MAIL; (100, 120) falls in the gap between two
    // rectangles and gives CHOICE_NONE.
    for (int i = 0; i < 3; ++i)
        if (::PtInRect(&CHOICE_RECTS[i], point))
            return static_cast<Choice>(CHOICE_QQ_MSN + i);
    return CHOICE_NONE;
}

void CDlgImportWizard::OnLButtonDown(UINT, CPoint point)
{
    const Choice choice = ChoiceAt(point);
    // Only the QQ/MSN choice needs a session. The wizard stays open after the message, so the user
    // can sign in and click again.
    if (choice == CHOICE_QQ_MSN && !SignedIn()) {
        ZyMessageBox(m_hWnd, LOGIN_FIRST_TEXT, MESSAGE_CAPTION, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (choice != CHOICE_NONE && OpenChoice(choice)) {
        DestroyWindow();  // deletes this
        // Default() must not be reached here, as the object no longer exists.
        return;
    }
    Default();
}

bool CDlgImportWizard::OpenChoice(Choice choice)
{
    switch (choice) {
    case CHOICE_QQ_MSN:
        return ShowImportQqMsn();
    case CHOICE_MAIL:
        return ShowImportMail();
    case CHOICE_FILE:
        return ShowImportFile();
    case CHOICE_NONE:
        break;
    }
    return false;
}

void CDlgImportWizard::OnMouseMove(UINT, CPoint point)
{
    ::SetCursor(::LoadCursorA(nullptr, ChoiceAt(point) != CHOICE_NONE ? IDC_HAND : IDC_ARROW));
    Default();
}

// The about box.
#include "DlgZYAbout.h"

#include "LoginSettings.h"
#include "SkinPath.h"
#include "WebPages.h"
#include "resource.h"

// Shows the about box and treats a fixed client rectangle as the link: the mouse handlers test the
// pointer against it, to choose the cursor and to open the site. PtInRect leaves out the right and
// bottom edges, so the link covers x 26 to 154 and y 75 to 88.
const RECT CDlgZYAbout::LINK_RECT = {26, 75, 155, 89};

BEGIN_MESSAGE_MAP(CDlgZYAbout, CBitmapDlg)
    ON_BN_CLICKED(IDC_ABOUT_CLOSE, OnBtnClose)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDlgZYAbout::CDlgZYAbout(CWnd* parent) : CBitmapDlg(IDD_ZY_ABOUT, parent) {}

void CDlgZYAbout::DoDataExchange(CDataExchange* dx)
{
    CBitmapDlg::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Control(dx, IDC_ABOUT_CLOSE, m_btnClose);
}

BOOL CDlgZYAbout::OnInitDialog()
{
    // Attaches the buttons through DoDataExchange, which the skins below rely on.
    CBitmapDlg::OnInitDialog();
    SetLoginButtonSkin(m_btnOK, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    SetBackgroundBitmap(g_strSkinPath + "about.bmp");
    SetDlgItemText(IDC_ABOUT_LINK, WEB_SITE_ROOT);
    PlaceTopRightButtons(this, {&m_btnClose});
    CenterWindow();
    return TRUE;
}

// Default WM_SETCURSOR handling restores the class cursor before a move arrives, so the hand is
// set again on each move.
void CDlgZYAbout::OnMouseMove(UINT, CPoint point)
{
    ::SetCursor(::LoadCursor(nullptr, ::PtInRect(&LINK_RECT, point) ? IDC_HAND : IDC_ARROW));
    Default();
}

void CDlgZYAbout::OnLButtonDown(UINT, CPoint point)
{
    if (::PtInRect(&LINK_RECT, point))
        OpenWebAddress(WEB_SITE_ROOT);
    Default();
}

void CDlgZYAbout::OnBtnClose() { EndDialog(IDCANCEL); }

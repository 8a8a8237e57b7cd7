// The framework tests' dialog.
#include "TestDialog.h"

#include "TestResource.h"

#include <cstring>

// Records what the framework calls on a dialog and its controls, so that tests can compare the
// order. Creation leads to OnInitDialog, whose base call binds the members through DoDataExchange
// before they are filled. Later events go to m_events, and colour requests that no control
// answered go to m_parentColored. Two flags choose whether the object deletes itself in OnCancel
// or in PostNcDestroy, and the counters that must outlive it are static.
void COwnerDrawButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    ++m_draws;
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    CRect r(drawItem->rcItem);
    bool pressed = (drawItem->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&r, pressed ? RGB(40, 90, 160) : RGB(60, 120, 200));
    dc->Draw3dRect(&r, RGB(200, 220, 255), RGB(20, 40, 90));
    CString text;
    GetWindowText(text);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

BEGIN_MESSAGE_MAP(CReflectStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

HBRUSH CReflectStatic::CtlColor(CDC* dc, UINT)
{
    dc->SetTextColor(RGB(160, 0, 0));
    // The same colour as m_brush, so the text background does not stand out from the rest of the
    // control.
    dc->SetBkColor(RGB(255, 236, 160));
    return m_brush;
}

int CTestDlg::s_destroyed = 0;
int CTestDlg::s_nameLostFocus = 0;

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_CLOSE, OnCloseButton)
    ON_EN_KILLFOCUS(IDC_NAME, OnNameKillFocus)
END_MESSAGE_MAP()

CTestDlg::CTestDlg() : CDialog(IDD_TEST) {}

CTestDlg::~CTestDlg() { ++s_destroyed; }

void* CTestDlg::operator new(size_t size) { return ::operator new(size); }

// Called through the virtual destructor, this form gets the size of the whole object, a derived
// class's part included, so the fill covers all of it.
void CTestDlg::operator delete(void* p, size_t size)
{
    std::memset(p, 0xDD, size);
    ::operator delete(p);
}

void CTestDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DRAWN, m_drawn);
    DDX_Control(dx, IDC_LABEL, m_label);
    DDX_Control(dx, IDC_NAME, m_name);
    DDX_Control(dx, IDC_KIND, m_kind);
}

BOOL CTestDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_name.SetWindowText("张三");
    m_kind.AddString("普通用户");
    m_kind.AddString("会员");
    m_kind.SetCurSel(0);
    m_events.push_back("init");
    return TRUE;
}

BOOL CTestDlg::PreTranslateMessage(MSG* msg)
{
    // Only notes the key; the base class must still see it to turn it into OnOK.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        m_events.push_back("pre:enter");
    return CDialog::PreTranslateMessage(msg);
}

void CTestDlg::OnOK() { m_events.push_back("ok"); }

void CTestDlg::OnCancel()
{
    if (m_deleteInCancel) {
        delete this; // deleting the object destroys its window
        return;
    }
    CDialog::OnCancel();
}

void CTestDlg::PostNcDestroy()
{
    // Off by default, because a dialog on the stack also passes through here and must not be
    // deleted.
    if (m_deleteInPostNcDestroy)
        delete this;
}

HBRUSH CTestDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind)
{
    m_parentColored.push_back(wnd->GetDlgCtrlID());
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        return m_plainBrush;
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}

void CTestDlg::OnCloseButton()
{
    m_events.push_back("close");
    DestroyWindow();
}

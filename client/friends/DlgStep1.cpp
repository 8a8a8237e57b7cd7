// The criteria page of the friend search wizard.
#include "DlgStep1.h"

#include "resource.h"

// Gives the wizard the text of each criterion by account kind and passes the page's Enter on to
// it.
CDlgStep1::CDlgStep1() : CCorlorDlg(IDD_SEARCH_STEP1) { m_nFillKind = CORLORDLG_FILL_SEARCH; }

void CDlgStep1::GetCriterion(CString& text, int kind)
{
    int edit = 0;
    switch (kind) {
    case 0: edit = IDC_STEP1_USER_NUMBER; break;
    case 3: edit = IDC_STEP1_MAIL; break;
    case 4: edit = IDC_STEP1_QQ; break;
    case 5: edit = IDC_STEP1_MSN; break;
    default: return;
    }
    GetDlgItemText(edit, text);
}

void CDlgStep1::OnOK() { PostEnterToWizard(this); }

void PostEnterToWizard(CWnd* page)
{
    // Posted, not sent: the wizard's Enter may destroy it along with this page, so the page's
    // handler must return first.
    if (CWnd* wizard = page->GetParent())
        wizard->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
}

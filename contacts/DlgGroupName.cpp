// The group-name question.
#include "DlgGroupName.h"

// Asks for one line of text in a modal dialog. AskGroupName seeds the edit through SetName, runs
// the dialog and hands back the trimmed text; null captions or prompts become empty strings.
CDlgGroupName::CDlgGroupName(const char* caption, const char* prompt, CWnd* parent)
    : CDialog(IDD_GROUP_NAME, parent), m_strCaption(caption ? caption : ""), m_strPrompt(prompt ? prompt : "")
{
}

void CDlgGroupName::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, IDC_GROUP_NAME_EDIT, m_strName); }

BOOL CDlgGroupName::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    SetDlgItemText(IDC_GROUP_NAME_PROMPT, m_strPrompt);
    return TRUE;
}

CString CDlgGroupName::GetName() const
{
    CString name = m_strName;
    name.Trim();
    return name;
}

bool AskGroupName(CWnd* parent, const char* caption, const char* prompt, CString& name)
{
    CDlgGroupName dialog(caption, prompt, parent);
    dialog.SetName(name);
    // Leaving without OK keeps the caller's name as it was.
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.GetName();
    return true;
}

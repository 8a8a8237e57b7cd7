// The mail-program import window.
#include "DlgImportMail.h"

#include "ContactWindowsHost.h"
#include "ContactsResource.h"

// Imports contacts from the ticked mail programs, one after the other, when OK or the next button
// is pressed. Both buttons end in OnImport, which shows a status text per source, hands the source
// to the importer made in the constructor, and destroys the window at the end.
const char CDlgImportMail::WINDOW_TITLE[] = "导入OUTLOOK/FOXMAIL通信录信息";
const char CDlgImportMail::FOXMAIL_STATUS[] = "正在导入FOXMAIL好友信息，请稍候！";
const char CDlgImportMail::OUTLOOK_STATUS[] = "正在导入OUTLOOK好友信息，请稍候！";

BEGIN_MESSAGE_MAP(CDlgImportMail, CImportSourceDlg)
    ON_BN_CLICKED(IDC_IMPORT_MAIL_NEXT, OnImport)
    ON_BN_CLICKED_FN(IDC_IMPORT_MAIL_MINIMIZE, OnMinimizeButton)
END_MESSAGE_MAP()

CDlgImportMail::CDlgImportMail()
    : CImportSourceDlg(IDD_IMPORT_MAIL, WINDOW_TITLE, IDC_IMPORT_MAIL_MINIMIZE), m_progress(this)
{
    // Without a book m_importer stays null; ImportIfTicked then still shows the status but imports
    // nothing.
    if (CContactDb* book = ImportTargetBook())
        m_importer = std::make_unique<CContactImporter>(*book);
}

void CDlgImportMail::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDOK, m_btnOk);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
    DDX_Control(dx, IDC_IMPORT_MAIL_NEXT, m_btnNext);
}

BOOL CDlgImportMail::OnInitDialog()
{
    CImportSourceDlg::OnInitDialog();
    SetLoginButtonSkin(m_btnOk, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnCancel, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnNext, LOGIN_SKIN_BUTTON);
    PlaceProgress(m_progress, IDC_IMPORT_MAIL_PROGRESS);
    return TRUE;
}

void CDlgImportMail::OnOK() { OnImport(); }

void CDlgImportMail::OnImport()
{
    // The progress window is optional: without a window handle the import runs with no busy bar.
    if (m_progress.m_hWnd) {
        m_progress.ShowWindow(SW_SHOW);
        m_progress.Start();
    }
    ImportIfTicked(IDC_IMPORT_FOXMAIL, FOXMAIL_STATUS, IMPORT_FOXMAIL);
    ImportIfTicked(IDC_IMPORT_OUTLOOK, OUTLOOK_STATUS, IMPORT_OUTLOOK);
    ImportIfTicked(IDC_IMPORT_OUTLOOK_EXPRESS, OUTLOOK_STATUS, IMPORT_WAB);
    // One refresh after the last source covers them all.
    if (IContactWindowsHost* host = ContactWindowsHost())
        host->RefreshContacts();
    if (m_progress.m_hWnd)
        m_progress.Stop();
    SetStatus("");
    // Must stay last, since the controls used above go with the window.
    DestroyWindow();
}

void CDlgImportMail::ImportIfTicked(int checkBox, const char* status, int source)
{
    if (IsDlgButtonChecked(checkBox) != BST_CHECKED)
        return;
    SetStatus(status);
    if (m_importer)
        m_importer->Import(source);
}

void CDlgImportMail::SetStatus(const char* text) { SetStatusText(IDC_IMPORT_MAIL_STATUS, text); }

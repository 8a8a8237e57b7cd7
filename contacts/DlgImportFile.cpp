// The CSV file import window.
#include "DlgImportFile.h"

#include "ContactWindowsHost.h"
#include "ContactsResource.h"
#include "CsvImport.h"
#include "FileDialog.h"

// Lets the user pick or type a CSV path and imports that file into the address book. The browse
// button only fills the path field; OnOK reads the field back, so a typed path and a chosen one
// take the same way.
const char CDlgImportFile::WINDOW_TITLE[] = "通过文件导入其他联系人信息";
const char CDlgImportFile::FILE_FILTER[] = "CSV files(*.csv)|*.csv||";

BEGIN_MESSAGE_MAP(CDlgImportFile, CImportSourceDlg)
    ON_BN_CLICKED(IDC_IMPORT_FILE_BROWSE, OnBtnBrowse)
    ON_BN_CLICKED_FN(IDC_IMPORT_FILE_MINIMIZE, OnMinimizeButton)
END_MESSAGE_MAP()

CDlgImportFile::CDlgImportFile() : CImportSourceDlg(IDD_IMPORT_FILE, WINDOW_TITLE, IDC_IMPORT_FILE_MINIMIZE) {}

void CDlgImportFile::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDOK, m_btnOk);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
    DDX_Control(dx, IDC_IMPORT_FILE_BROWSE, m_btnBrowse);
}

BOOL CDlgImportFile::OnInitDialog()
{
    CImportSourceDlg::OnInitDialog();
    for (CSkinButton* button : {&m_btnOk, &m_btnCancel, &m_btnBrowse})
        SetLoginButtonSkin(*button, LOGIN_SKIN_BUTTON2);
    return TRUE;
}

void CDlgImportFile::OnBtnBrowse()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FILE_FILTER, this);
    // Cancelling the file dialog empties the path field, even if a path stood there before.
    SetDlgItemText(IDC_IMPORT_FILE_PATH, dialog.DoModal() == IDOK ? dialog.GetPathName() : CString());
}

void CDlgImportFile::OnOK()
{
    CString path;
    GetDlgItemText(IDC_IMPORT_FILE_PATH, path);
    IContactWindowsHost* host = ContactWindowsHost();
    CContactDb* book = host ? host->GetContactBook() : nullptr;
    // Without a host or a book the import is skipped. The contact list is refreshed unless the
    // file was unreadable.
    if (book && ImportCsvFile(*book, path) != CsvImportResult::UNREADABLE)
        host->RefreshContacts();
    DestroyWindow();
}

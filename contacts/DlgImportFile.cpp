// The CSV file import window.
#include "DlgImportFile.h"

#include "ContactWindowsHost.h"
#include "ContactsResource.h"
#include "CsvImport.h"
#include "FileDialog.h"

const char CDlgImportFile::WINDOW_TITLE[] = "通过文件导入其他联系人信息";
const char CDlgImportFile::FILE_FILTER[] = "CSV files(*.csv)|*.csv||";

BEGIN_MESSAGE_MAP(CDlgImportFile, CImportDlgBase)
    ON_BN_CLICKED(IDC_IMPORT_FILE_BROWSE, OnBtnBrowse)
    ON_BN_CLICKED(IDC_IMPORT_CLOSE, OnCancel)
    ON_BN_CLICKED_FN(IDC_IMPORT_FILE_MINIMIZE, OnMinimizeButton)
END_MESSAGE_MAP()

CDlgImportFile::CDlgImportFile() : CImportDlgBase(IDD_IMPORT_FILE) {}

void CDlgImportFile::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDOK, m_btnOk);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
    DDX_Control(dx, IDC_IMPORT_FILE_BROWSE, m_btnBrowse);
    DDX_Control(dx, IDC_IMPORT_FILE_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_IMPORT_CLOSE, m_btnClose);
}

BOOL CDlgImportFile::OnInitDialog()
{
    CImportDlgBase::OnInitDialog();
    SetUpImportWindow(WINDOW_TITLE, IMPORT_SKIN);
    SetLoginButtonSkin(m_btnOk, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnCancel, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnBrowse, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    return TRUE;
}

void CDlgImportFile::OnBtnBrowse()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FILE_FILTER, this);
    SetDlgItemText(IDC_IMPORT_FILE_PATH, dialog.DoModal() == IDOK ? dialog.GetPathName() : CString());
}

void CDlgImportFile::OnOK()
{
    CString path;
    GetDlgItemText(IDC_IMPORT_FILE_PATH, path);
    IContactWindowsHost* host = ContactWindowsHost();
    CContactDb* book = host ? host->GetContactBook() : nullptr;
    if (book && ImportCsvFile(*book, path) != CsvImportResult::UNREADABLE)
        host->RefreshContacts();
    DestroyWindow();
}

// The mobile-phone import form.
#include "DlgImportMobile.h"

#include "ContactsResource.h"

// Set at start: a caption in the template would give the window a title bar over its skin.
const char CDlgImportMobile::WINDOW_TITLE[] = "导入手机通信录联系人信息";

namespace {
// The order matters: the combo boxes are filled in it, and the default indexes below count in it.
const char* const LINKS[] = {"线缆", "红外", "蓝牙"};
const char* const STORES[] = {"SIM", "FLASH", "所有"};
// Zero-based positions in the lists above: 1 preselects "红外" and 2 preselects "所有".
const int DEFAULT_LINK = 1, DEFAULT_STORE = 2;
} // namespace

BEGIN_MESSAGE_MAP(CDlgImportMobile, CImportSourceDlg)
    ON_BN_CLICKED_FN(IDC_IMPORT_MOBILE_NEXT, EmptyHandler)
    ON_BN_CLICKED_FN(IDC_IMPORT_MOBILE_MINIMIZE, OnMinimizeButton)
END_MESSAGE_MAP()

CDlgImportMobile::CDlgImportMobile() : CImportSourceDlg(IDD_IMPORT_MOBILE, WINDOW_TITLE, IDC_IMPORT_MOBILE_MINIMIZE) {}

void CDlgImportMobile::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_IMPORT_MOBILE_LINK, m_cbLink);
    DDX_Control(dx, IDC_IMPORT_MOBILE_STORE, m_cbStore);
    DDX_Control(dx, IDC_IMPORT_MOBILE_NEXT, m_btnNext);
    DDX_Control(dx, IDOK, m_btnOk);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
}

BOOL CDlgImportMobile::OnInitDialog()
{
    // The base call comes first because the combo boxes must be attached to their controls through
    // DoDataExchange before strings can be added.
    CImportSourceDlg::OnInitDialog();
    for (const char* link : LINKS)
        m_cbLink.AddString(link);
    // Selected after the loop, because an index can be set only once its entry exists.
    m_cbLink.SetCurSel(DEFAULT_LINK);
    for (const char* store : STORES)
        m_cbStore.AddString(store);
    m_cbStore.SetCurSel(DEFAULT_STORE);
    for (CSkinButton* button : {&m_btnNext, &m_btnOk, &m_btnCancel})
        SetLoginButtonSkin(*button, LOGIN_SKIN_BUTTON);
    return TRUE;
}

// CDlgImportFile: "通过文件导入其他联系人信息" (template 137): a CSV file chosen or typed,
// imported into the address book by "完成", one contact per line.
#pragma once
#include "ImportSourceDlg.h"
#include "SkinButton.h"

class CDlgImportFile : public CImportSourceDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];
    static const char FILE_FILTER[];

    CDlgImportFile();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnBtnBrowse();
    // Imports the named file and closes; nothing is shown, whatever the outcome.
    void OnOK() override;

    CSkinButton m_btnOk, m_btnCancel, m_btnBrowse;
};

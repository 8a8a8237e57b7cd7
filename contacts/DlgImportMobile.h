// CDlgImportMobile: the form for importing the phone book of a mobile phone (template 136):
// the connection and where the phone keeps its book. No import is carried out.
#pragma once
#include "ImportSourceDlg.h"
#include "SkinButton.h"
#include "SkinComboBox.h"

class CDlgImportMobile : public CImportSourceDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];

    CDlgImportMobile();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CSkinComboBox m_cbLink, m_cbStore;
    CSkinButton m_btnNext, m_btnOk, m_btnCancel;
};

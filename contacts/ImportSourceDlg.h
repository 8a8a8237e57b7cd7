// CImportSourceDlg: what the import windows of one source (a CSV file, the mail programs, a
// mobile phone) share beyond CImportDlgBase: the import skin under their caption, and the
// minimize (its id differs by template) and close (IDC_IMPORT_CLOSE) buttons drawn on it;
// the close button closes the window.
#pragma once
#include "ImportDlgBase.h"
#include "SkinButton.h"

class CImportSourceDlg : public CImportDlgBase {
    DECLARE_MESSAGE_MAP()
public:
    CImportSourceDlg(UINT templateId, const char* caption, int minimizeId);

protected:
    // The frame, the caption, the skin and the skinned title buttons.
    BOOL OnInitDialog() override;

private:
    const char* m_caption;
    int m_minimizeId;
    CSkinButton m_btnMinimize, m_btnClose;
};

// The frame and title buttons of the import windows of one source.
#include "ImportSourceDlg.h"

#include "ContactsResource.h"

// Dresses the import windows of one source: the base class sets up the frame, then the two title
// buttons are attached to their template controls and given their skins.
BEGIN_MESSAGE_MAP(CImportSourceDlg, CImportDlgBase)
    ON_BN_CLICKED(IDC_IMPORT_CLOSE, OnCancel)
END_MESSAGE_MAP()

CImportSourceDlg::CImportSourceDlg(UINT templateId, const char* caption, int minimizeId)
    : CImportDlgBase(templateId), m_caption(caption), m_minimizeId(minimizeId)
{
}

BOOL CImportSourceDlg::OnInitDialog()
{
    CImportDlgBase::OnInitDialog();
    // The caption is kept as a pointer, so its text must still exist when the window is
    // initialized.
    SetUpImportWindow(m_caption, IMPORT_SKIN);
    m_btnMinimize.SubclassDlgItem(m_minimizeId, this);
    m_btnClose.SubclassDlgItem(IDC_IMPORT_CLOSE, this);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    return TRUE;
}

// The common frame and lifetime of the import windows.
#include "ImportDlgBase.h"

#include "ContactDlgBase.h"
#include "ContactWindowsHost.h"
#include "SkinPath.h"

const char IMPORT_SKIN[] = "skin\\import\\import.bmp";

BEGIN_MESSAGE_MAP(CImportDlgBase, CBitmapDlg)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
END_MESSAGE_MAP()

CImportDlgBase::CImportDlgBase(UINT templateId) : CBitmapDlg(templateId, nullptr) {}

bool CImportDlgBase::CreateAndShow()
{
    if (!Create(m_lpszTemplateName, nullptr)) {
        delete this;
        return false;
    }
    ShowWindow(SW_SHOW);
    return true;
}

void CImportDlgBase::SetUpImportWindow(const char* caption, const char* skinFile)
{
    ShowAsProgramWindow(this);
    SetWindowText(caption);
    SetBackgroundBitmap(g_strAppPath + skinFile);
    CenterWindow();
}

void CImportDlgBase::OnOK() { DestroyWindow(); }

void CImportDlgBase::OnCancel() { DestroyWindow(); }

void CImportDlgBase::PostNcDestroy() { PostNcDestroyDelete(this); }

CContactDb* ImportTargetBook()
{
    IContactWindowsHost* host = ContactWindowsHost();
    return host ? host->GetContactBook() : nullptr;
}

// The common frame and lifetime of the import windows.
#include "ImportDlgBase.h"

#include "ContactDlgBase.h"
#include "ContactWindowsHost.h"
#include "DlgProgress.h"
#include "SkinPath.h"

// Gives the import windows their common creation, look and end of life. CreateAndShow makes the
// modeless window, derived classes dress it through SetUpImportWindow, and closing leads through
// DestroyWindow to PostNcDestroy, which deletes the object. Instances must therefore come from
// new, and no pointer to one may be used after its window is closed.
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

void CImportDlgBase::PlaceProgress(CDlgProgress& progress, int placeId)
{
    // Without a bar the window still works, so the placement is just skipped.
    if (!progress.Create())
        return;
    CRect place;
    GetDlgItem(placeId)->GetWindowRect(&place);
    // GetWindowRect gives screen coordinates, while a child is positioned in its parent's client
    // area.
    ScreenToClient(&place);
    progress.SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    progress.ShowWindow(SW_HIDE);
}

void CImportDlgBase::SetStatusText(int statusId, const char* text)
{
    CWnd* status = GetDlgItem(statusId);
    status->ShowWindow(SW_HIDE);
    status->SetWindowText(text);
    status->ShowWindow(SW_SHOW);
}

// The stock handler calls EndDialog, which merely hides a modeless dialog; the window and this
// object would remain.
void CImportDlgBase::OnOK() { DestroyWindow(); }

void CImportDlgBase::OnCancel() { DestroyWindow(); }

void CImportDlgBase::PostNcDestroy() { PostNcDestroyDelete(this); }

CContactDb* ImportTargetBook()
{
    IContactWindowsHost* host = ContactWindowsHost();
    return host ? host->GetContactBook() : nullptr;
}

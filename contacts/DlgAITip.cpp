// The assistant's suggestion panel.
#include "DlgAITip.h"

#include "ContactsResource.h"
#include "SkinPath.h"

// Creates the panel hidden, and dresses it with its title and skin in OnInitDialog, which Create
// runs before it returns, so CreateHidden places a window that is already set up.
const char CDlgAITip::WINDOW_TITLE[] = "ZY建议您";

CDlgAITip::CDlgAITip() : CBitmapDlg(IDD_AI_TIP) {}

bool CDlgAITip::CreateHidden()
{
    if (!Create(IDD_AI_TIP, nullptr))
        return false;
    SetWindowPos(nullptr, 2000, 2000, 200, 200, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    return true;
}

BOOL CDlgAITip::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(WINDOW_TITLE);
    SetBackgroundBitmap(g_strSkinPath + "ai\\AITIP.bmp");
    return CBitmapDlg::OnInitDialog();
}

// The personal settings window.
#include "PersonalSettingDlg.h"

#include "DlgLogin.h"
#include "SkinPath.h"
#include "WindowOpeners.h"
#include "resource.h"

// Puts three pages into a modeless settings window, submits them and manages the window object's
// lifetime. ShowSettings adds the pages before it creates the window, because the first page is
// shown during creation. OK submits, then pumps messages until neither the card nor the password
// page has an open submission, and closes through a posted WM_CLOSE. Destruction ends in
// PostNcDestroy, which deletes the object unless OK is still waiting; in that case OnOK deletes
// it.
const char CPersonalSettingDlg::TITLE[] = "ZY2005个人设置";

BEGIN_MESSAGE_MAP(CPersonalSettingDlg, CPrefsDialog)
    ON_BN_CLICKED(IDC_PREFS_APPLY, OnApply)
    ON_WM_SHOWWINDOW()
    ON_WM_CLOSE()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_REFRESH_PHOTO, OnRefreshPhoto)
END_MESSAGE_MAP()

CPersonalSettingDlg::CPersonalSettingDlg() : CPrefsDialog(nullptr) {}

void CPersonalSettingDlg::BuildPages()
{
    // The group comes first: the pages go into group 0, and the list refuses an item for a group
    // that does not exist.
    AddGroup("个人设置");
    AddSettingsPage(m_cardPage, "  我的名片");
    AddSettingsPage(m_accountsPage, "  个人帐号");
    AddSettingsPage(m_passwordPage, "  修改密码");
}

void CPersonalSettingDlg::AddSettingsPage(CSAPrefsSubDlg& page, const char* caption)
{
    m_settingsPages.push_back(&page);
    AddPage(page, caption, g_strSkinPath + "/setting/setting_title.bmp", 0);
}

bool CPersonalSettingDlg::ShowSettings()
{
    BuildPages();
    if (!Create(IDD_PREFS, CWnd::GetDesktopWindow()))
        return false;
    ShowWindow(SW_SHOW);
    CenterWindow();
    return true;
}

BOOL CPersonalSettingDlg::OnInitDialog()
{
    CPrefsDialog::OnInitDialog();
    SetWindowText(TITLE);
    SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PageList().SelectItem(0);
    return TRUE;
}

void CPersonalSettingDlg::OnShowWindow(BOOL show, UINT status)
{
    if (show) {
        PageList().SelectItem(m_nInitialItem);
        m_nInitialItem = 0;
        CenterWindow(CWnd::GetDesktopWindow());
    }
    CPrefsDialog::OnShowWindow(show, status);
}

bool CPersonalSettingDlg::HasOpenSubmissions() const
{
    return (m_cardPage.m_hWnd && m_cardPage.IsModified()) || (m_passwordPage.m_hWnd && m_passwordPage.IsPending());
}

void CPersonalSettingDlg::Submit()
{
    if (m_cardPage.m_hWnd && m_cardPage.IsModified())
        m_cardPage.SubmitCard();
    if (m_passwordPage.m_hWnd && m_passwordPage.IsPending())
        m_passwordPage.Submit();
}

void CPersonalSettingDlg::OnOK()
{
    // The wait below dispatches this window's messages too, so a second click on OK can arrive
    // here while the first is still running.
    if (m_bWaiting)
        return; // the wait under way goes on
    Submit();
    WaitForAnswers();
    if (m_bDeleteAfterWait) {
        delete this;
        return;
    }
    if (m_hWnd)
        PostMessage(WM_CLOSE);
}

void CPersonalSettingDlg::WaitForAnswers()
{
    m_bWaiting = true;
    do {
        MSG msg;
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    } while (m_hWnd && HasOpenSubmissions());
    m_bWaiting = false;
}

LRESULT CPersonalSettingDlg::OnRefreshPhoto(WPARAM, LPARAM)
{
    if (m_cardPage.m_hWnd)
        m_cardPage.ReloadHeadPicture();
    return 0;
}

void CPersonalSettingDlg::PostNcDestroy()
{
    // A message dispatched by OK's wait can destroy the window; deleting here would leave
    // WaitForAnswers reading m_hWnd of a freed object.
    if (m_bWaiting)
        m_bDeleteAfterWait = true;
    else
        delete this;
}

void OpenPersonalSettingsWindow()
{
    // The window is found by its title, so OnInitDialog must go on setting exactly TITLE, or a
    // second window would open.
    if (RaiseWindowByTitle(CPersonalSettingDlg::TITLE))
        return;
    CPersonalSettingDlg* settings = new CPersonalSettingDlg;
    if (!settings->ShowSettings())
        delete settings;
}

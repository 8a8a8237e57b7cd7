// Offered versions: the questions, the download, the login tip and quitting.
#include "UpgradeOffer.h"

#include "DlgNewVerDownLoad.h"
#include "LoginSettings.h"
#include "Seams.h"

// Turns an upgrade type into questions, a download and possibly the end of the client. At login a
// mandatory offer ends in quitting whatever the user answers, while a recommended one lets the
// login go on unless its download succeeds. The manual check leaves quitting to the download
// dialog.
const char CUpgradeOffer::MANDATORY_QUESTION[] = "ZY已经发布新版本，升级后方能正常使用，您是否升级？";
const char CUpgradeOffer::RECOMMENDED_QUESTION[] =
    "ZY已经发布新版本，为了更好的使用ZY，建议您立即升级。您是否升级？";

int CUpgradeOffer::OnLoginAnswer(int retcode, int upgradeType, const CString& url)
{
    // Just the low 16 bits decide: 0x10000 passes, 1 does not.
    if ((retcode & 0xFFFF) != 0)
        return 0;
    const int type = upgradeType & 0xFF;
    // Without an offer the tip is not touched; otherwise the result remembers whether it was
    // visible, so that a hidden tip is not brought up later.
    const bool tipHidden = type != UPGRADE_NONE && m_ui.HideLoginTip();
    if (type == UPGRADE_MANDATORY) {
        // Set before the question, because a No also ends in Quit.
        m_bUpgradePending = true;
        if (m_ui.Ask(MANDATORY_QUESTION))
            m_ui.RunDownload(url, CDlgNewVerDownLoad::END_WITH_OK, false);
        m_ui.Quit();
        return 0;
    }
    if (type == UPGRADE_RECOMMENDED && m_ui.Ask(RECOMMENDED_QUESTION)) {
        m_bUpgradePending = true;
        // END_WITH_CANCEL turns a failed download into IDCANCEL, so IDOK here means the installer
        // passed its signature check.
        if (m_ui.RunDownload(url, CDlgNewVerDownLoad::END_WITH_CANCEL, false) == IDOK) {
            m_ui.Quit();
            return 1;
        }
    }
    if (tipHidden)
        m_ui.ShowLoginTip();
    return 0;
}

void CUpgradeOffer::OnVersionCheck(int upgradeType, const CString& url)
{
    const int type = upgradeType & 0xFF;
    if (type == UPGRADE_MANDATORY) {
        if (m_ui.Ask(MANDATORY_QUESTION))
            m_ui.RunDownload(url, CDlgNewVerDownLoad::END_WITH_OK, true);
    } else if (type == UPGRADE_RECOMMENDED) {
        if (m_ui.Ask(RECOMMENDED_QUESTION))
            m_ui.RunDownload(url, CDlgNewVerDownLoad::END_WITH_CANCEL, true);
    } else {
        // Types other than 0 and 1 end here, not just UPGRADE_NONE.
        m_ui.Tell(UpToDateText());
    }
}

CString CUpgradeOffer::UpToDateText()
{
    return "您的ZY已经是最新版本，无需升级，\r\nZY最新版本信息请关注ZY官方网站" + ServicePage("") + "。";
}

bool CUpgradeOfferWindows::Ask(const char* question)
{
    return ZyMessageBox(m_owner, question, "ZY2005", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CUpgradeOfferWindows::Tell(const char* text) { ZyMessageBox(m_owner, text, "ZY2005提醒您", MB_OK); }

INT_PTR CUpgradeOfferWindows::RunDownload(const CString& url, int endMode, bool askBeforeInstall)
{
    CDlgNewVerDownLoad dialog(CWnd::FromHandle(m_owner));
    dialog.SetDownload(url, endMode, askBeforeInstall);
    return dialog.DoModal();
}

bool CUpgradeOfferWindows::HideLoginTip()
{
    if (!m_loginTip || !IsWindowVisible(m_loginTip))
        return false;
    ShowWindow(m_loginTip, SW_HIDE);
    return true;
}

void CUpgradeOfferWindows::ShowLoginTip()
{
    if (m_loginTip)
        ShowWindow(m_loginTip, SW_SHOW);
}

// This posts WM_QUIT and returns, so the caller still runs to its end.
void CUpgradeOfferWindows::Quit() { PostQuitMessage(0); }

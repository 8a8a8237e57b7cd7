// CUpgradeOffer: what the main window does with an offered version, from the login server's
// answer or from the manual version check. The questions, the download dialog, the login tip
// and quitting go through CUpgradeOfferUi, so the decisions run without windows too.
#pragma once
#include <windows.h>

#include "CString.h"

// Values of "upgradetype".
enum { UPGRADE_RECOMMENDED = 0, UPGRADE_MANDATORY = 1, UPGRADE_NONE = 2 };

class CUpgradeOfferUi {
public:
    virtual ~CUpgradeOfferUi() = default;
    // A Yes/No question with caption "ZY2005"; true for Yes.
    virtual bool Ask(const char* question) = 0;
    // An OK message with caption "ZY2005提醒您".
    virtual void Tell(const char* text) = 0;
    // The download dialog run modally (CDlgNewVerDownLoad); its DoModal result.
    virtual INT_PTR RunDownload(const CString& url, int endMode, bool askBeforeInstall) = 0;
    // Hides the login's progress tip; true when it was visible.
    virtual bool HideLoginTip() = 0;
    virtual void ShowLoginTip() = 0;
    virtual void Quit() = 0;
};

// The windows' own CUpgradeOfferUi: message boxes owned by owner, the download dialog, the tip
// window given (none: nothing to hide) and PostQuitMessage.
class CUpgradeOfferWindows : public CUpgradeOfferUi {
public:
    CUpgradeOfferWindows(HWND owner, HWND loginTip) : m_owner(owner), m_loginTip(loginTip) {}
    bool Ask(const char* question) override;
    void Tell(const char* text) override;
    INT_PTR RunDownload(const CString& url, int endMode, bool askBeforeInstall) override;
    bool HideLoginTip() override;
    void ShowLoginTip() override;
    void Quit() override;

private:
    HWND m_owner;
    HWND m_loginTip;
};

class CUpgradeOffer {
public:
    static const char MANDATORY_QUESTION[];
    static const char RECOMMENDED_QUESTION[];

    explicit CUpgradeOffer(CUpgradeOfferUi& ui) : m_ui(ui) {}

    // The login server's answer. 1 when the user took a recommended upgrade and the client is
    // quitting: the held login must not be sent; 0 otherwise.
    int OnLoginAnswer(int retcode, int upgradeType, const CString& url);
    // The manual version check; the download dialog asks before it installs.
    void OnVersionCheck(int upgradeType, const CString& url);
    // Set by a mandatory offer or an accepted recommended one; stays set for the run.
    bool IsUpgradePending() const { return m_bUpgradePending; }

    // The up-to-date message, with the address of the service's web site.
    static CString UpToDateText();

private:
    CUpgradeOfferUi& m_ui;
    bool m_bUpgradePending = false;
};

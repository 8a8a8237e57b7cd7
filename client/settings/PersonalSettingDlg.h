// CPersonalSettingDlg: the personal settings window "ZY2005个人设置": one group "个人设置" with
// the card, accounts and password pages. Its OK submits the card and password pages and waits
// for their answers before the window closes; "应用" submits them and the window stays.
#pragma once
#include <vector>

#include "BasicInfoDlg.h"
#include "ChangePWDlg.h"
#include "PersonalAccountDlg.h"
#include "PrefsDialog.h"

class CPersonalSettingDlg : public CPrefsDialog {
    DECLARE_MESSAGE_MAP()
public:
    static const char TITLE[];

    CPersonalSettingDlg();

    // The pages, then the window, modeless on the desktop, shown and centred; false when it
    // could not be made (the caller deletes the object then).
    bool ShowSettings();
    void BuildPages();

    CBasicInfoDlg& CardPage() { return m_cardPage; }
    CChangePWDlg& PasswordPage() { return m_passwordPage; }
    CPersonalAccountDlg& AccountsPage() { return m_accountsPage; }
    // While OK waits for the pages' answers.
    bool IsWaiting() const { return m_bWaiting; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { PostMessage(WM_CLOSE); }

protected:
    void AddSettingsPage(CSAPrefsSubDlg& page, const char* caption);
    // The card page modified or the password page pending (pages not yet created are neither).
    bool HasOpenSubmissions() const;
    void Submit();
    // Messages until the submissions are answered, WM_QUIT (posted again) or the window goes.
    void WaitForAnswers();
    void OnApply() { Submit(); }
    void OnShowWindow(BOOL show, UINT status);
    void OnClose() { DestroyWindow(); }
    void OnMouseMove(UINT, CPoint) {}
    LRESULT OnRefreshPhoto(WPARAM, LPARAM);
    // Deletes the object, or leaves that to OK's wait while it runs.
    void PostNcDestroy() override;

    CBasicInfoDlg m_cardPage;
    CChangePWDlg m_passwordPage;
    CPersonalAccountDlg m_accountsPage;
    std::vector<CSAPrefsSubDlg*> m_settingsPages;
    int m_nInitialItem = 0;
    bool m_bWaiting = false;
    bool m_bDeleteAfterWait = false;
};

// Raises the open settings window, else makes one.
void OpenPersonalSettingsWindow();

// CDlgLogin: the login window (template 130), the first window the user sees: account-kind
// tabs, remembered accounts, the password, and the login and registration buttons. After a
// good login it stays alive, hidden, until exit; the main window and the tray use it to log in
// again. It owns the machine-wide store from start-up to exit.
#pragma once
#include "BitmapDlg.h"
#include "SavedLogin.h"
#include "SkinButton.h"
#include "SkinComboBox.h"
#include "SkinEdit.h"
#include "StaticLink.h"

namespace zylib {
class CRespond;
}
class CDlgLoginTip;

// The login window's title, by which a second start finds the running client.
extern const char LOGIN_WINDOW_TITLE[];

// Asks the login window to download the own photo again (posted by the card page).
#define WM_REFRESH_PHOTO (WM_USER + 1313)
// Posted by the login tip's button: the login window shows again and deletes the tip.
#define WM_LOGIN_SHOW_AGAIN (WM_USER + 1314)

// The "清除记录" link: a link static that tells its parent about a click with
// WM_COMMAND (STN_CLICKED) instead of the click notice both links would send, so that the
// window can tell it from the "忘记密码" link.
class CCommandLink : public CStaticLink {
    DECLARE_MESSAGE_MAP()
protected:
    void OnLButtonDown(UINT flags, CPoint point);
};

class CDlgLogin : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    enum { PHOTO_TIMER = 1, PHOTO_POLL_MS = 500 };

    CDlgLogin();
    // Deletes the tip and the machine-wide store (and clears g_pGlobalDb).
    ~CDlgLogin() override;

    // Creates the window modeless, with the desktop as parent; it is shown by its creator.
    BOOL Create();

    // The checks of the input and the throttle, then the login request (button and Enter).
    void OnBtnLogin();
    // CMD_LOGIN from the stored usertype, account and password (re-logins use it too).
    void SendLoginRequest();
    // A login without checks (after a registration).
    void Relogin();
    // Deletes the tip; centres, shows and raises the login window.
    void ShowAgain();

    // The input of the last attempt; the registration page writes these directly.
    unsigned short m_nUserType = 0;
    int m_nRegisterKind = -1; // the kind a registration page handed over, -1 for none
    CString m_strAccount;
    CString m_strPassword;

    SavedLogins m_savedLogins;      // of m_nUserType, in the store's order
    CDlgLoginTip* m_pTip = nullptr; // owned

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}

    void LoadAccounts();
    void SelectAccount(const char* loginId);
    void OnSelChangeAccount();
    void OnEditChangeAccount();
    void OnClearHistory();
    void OnBtnRegister();
    void OnBtnExit();
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);

    // The protocol events (DlgLoginAnswer.cpp for the login and the own card).
    LRESULT OnLoginAnswer(zylib::CRespond& answer);
    LRESULT OnCardInfoAnswer(zylib::CRespond& answer);
    LRESULT OnRegisterAnswer(zylib::CRespond& answer);
    LRESULT OnTransportError(int errorCode, const char* errorText);
    void OnLoginFailed(int retcode);
    void SetUpSession(zylib::CRespond& answer, unsigned __int64 uid);
    void StartPhotoDownload();
    LRESULT OnRefreshPhoto(WPARAM, LPARAM);
    void OnTimer(UINT_PTR id);

    void PlaceMainWindow(CWnd* user);
    void ShowTipFailure(const char* text);
    void DeleteTip();
    bool CreateTip();
    void ShowTip();
    LRESULT OnShowAgain(WPARAM, LPARAM);
    bool RunRegistration();

    CSkinComboBox m_cbAccount;
    CSkinEdit m_edPassword;
    CButton m_chkRemember;
    CSkinButton m_btnLogin;
    CSkinButton m_btnRegister;
    CSkinButton m_btnAdvanced;
    CSkinButton m_btnMinimize;
    CSkinButton m_btnClose;
    CStaticLink m_lnkForgot;
    CCommandLink m_lnkClear;
};

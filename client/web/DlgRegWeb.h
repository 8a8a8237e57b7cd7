// CDlgRegWeb: the registration wizard (template 243, "注册向导"). It shows the service's
// registration page in a web view and ends with IDOK once the site hands back a new account,
// which it writes into the login window; IDCANCEL when the user closes it.
#pragma once
#include <memory>

#include "BitmapDlg.h"
#include "SkinButton.h"

class CDlgLogin;
class CZYWebView;
struct RegistrationHandOver;

extern const char REGISTRATION_TITLE[];

class CDlgRegWeb : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    explicit CDlgRegWeb(CDlgLogin* login);
    ~CDlgRegWeb() override;

    // The hand-over is taken only from the service's own site, with a valid ZY number and a
    // password the login window accepts.
    static bool IsAcceptableHandOver(const CString& address, const RegistrationHandOver& handOver);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override { OnClose(); }
    void OnOK() override {}
    void OnClose();
    void OnDestroy();
    LRESULT OnWebNavigate(WPARAM wParam, LPARAM lParam);
    void CreateWebView();
    void FitToBackground();

    CDlgLogin* m_pLogin;
    std::unique_ptr<CZYWebView> m_pWebView; // its window goes with the dialog's
    CSkinButton m_btnMinimize;
    CSkinButton m_btnClose;
};

// The two pages of the mobile binding window: the number page (template 237) and the code page
// (template 141). Enter in either goes to the window; Escape is kept from closing the page.
#pragma once
#include "CorlorDlg.h"
#include "SkinButton.h"
#include "SkinEdit.h"

// Sent by the code page's "再次获取" to its window (wParam 0, lParam 0): ask for a new code.
#define WM_RESEND_VERIFYCODE (WM_USER + 114)

class CDlgBindMobileNum : public CCorlorDlg {
    DECLARE_MESSAGE_MAP()
public:
    CDlgBindMobileNum();
    BOOL PreTranslateMessage(MSG* msg) override;
    CSkinEdit m_number;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
};

class CDlgRegMobile : public CCorlorDlg {
    DECLARE_MESSAGE_MAP()
public:
    CDlgRegMobile();
    BOOL PreTranslateMessage(MSG* msg) override;
    CSkinEdit m_code;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnShowWindow(BOOL show, UINT status);
    void OnBtnGetAgain();

    CSkinButton m_btnAgain;
};

// A page's keys: Enter is the window's (its PreTranslateMessage decides), Escape is dropped.
// Returns -1 for any other message, which the page handles as a dialog does.
int PageKey(CWnd* page, MSG* msg);

// CDlgBindMobileMain: the window "捆绑手机" (template 238) that binds a mobile or PHS number
// in two pages: on the number page the user types the number and the service sends a check
// code by SMS (CMD_BIND_ACCOUNT type 7); on the code page the user types the code, the window
// confirms it (CMD_CHECK_MOBILE) and waits for the answer. Each open makes a new window
// without parent, which deletes itself.
#pragma once
#include <vector>

#include "BindMobilePages.h"
#include "BindWait.h"
#include "BitmapDlg.h"
#include "SkinButton.h"

namespace zylib {
class CRespond;
}

class CDlgBindMobileMain : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];
    enum { PAGE_NUMBER = 0, PAGE_CODE = 1, BIND_TYPE_MOBILE = 7, CHECK_TYPE_BIND = 2 };

    CDlgBindMobileMain();
    // Creates, shows and raises a new window; nullptr when it cannot be made.
    static CDlgBindMobileMain* Open();

    void ShowPage(int page);
    int GetPage() const { return m_nPage; }
    bool IsWaiting() const { return m_wait.IsWaiting(); }
    const CString& GetNumber() const { return m_strNumber; }
    CDlgBindMobileNum& NumberPage() { return m_numberPage; }
    CDlgRegMobile& CodePage() { return m_codePage; }
    // Enter anywhere in the window asks for a code (OnNext).
    BOOL PreTranslateMessage(MSG* msg) override;

    // Where a confirmed number goes: mobile1 when it is empty and mobile2 is not, else mobile2.
    static void StoreBoundNumber(char* mobile1, char* mobile2, int size, const char* number);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    void OnOK() override { OnFinish(); }
    void OnCancel() override { DestroyWindow(); }
    void OnNext();
    void OnBack() { ShowPage(PAGE_NUMBER); }
    void OnFinish();
    LRESULT OnResendCode(WPARAM, LPARAM);
    LRESULT OnBindAnswer(zylib::CRespond& answer);
    LRESULT OnCheckAnswer(zylib::CRespond& answer);
    // Asks the service to send a code to the stored number; false (the failure shown) when
    // the request could not be sent.
    bool SendCodeRequest();
    void PlacePage(CWnd& page);

    CDlgBindMobileNum m_numberPage;
    CDlgRegMobile m_codePage;
    CRect m_rcFrame;
    int m_nPage = PAGE_NUMBER;
    CSkinButton m_btnFinish, m_btnCancel, m_btnBack, m_btnNext, m_btnMinimize, m_btnClose;
    CString m_strNumber;
    int m_nDone = 1;
    std::vector<unsigned short> m_codeSequences; // of every code request of this window
    unsigned short m_checkSequence = 0;
    CBindWait m_wait;
};

// CDlgBindEmail: the window "捆绑邮箱" (template 216) that binds a mailbox to the account: the
// user types the address and the mailbox password, the window sends CMD_BIND_ACCOUNT and waits
// for its answer; on success the address becomes the bound e-mail and the main window starts
// checking the mailbox. Each open makes a new window without parent, which deletes itself.
#pragma once
#include "BindWait.h"
#include "BitmapDlg.h"
#include "SkinButton.h"
#include "SkinEdit.h"

namespace zylib {
class CRespond;
}

class CDlgBindEmail : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];
    static const char FAILED_TEXT[];
    enum { BIND_TYPE_EMAIL = 3, MAIL_CHECK_INTERVAL = 60 };

    CDlgBindEmail();
    // Creates, shows and raises a new window; nullptr when it cannot be made.
    static CDlgBindEmail* Open();
    bool IsWaiting() const { return m_wait.IsWaiting(); }

    // The text shown for a refusing retcode (its low 16 bits).
    static const char* RetcodeText(int retcode);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    // Validates, sends, waits for the answer, closes.
    void OnOK() override;
    void OnCancel() override { DestroyWindow(); }
    LRESULT OnBindAnswer(zylib::CRespond& answer);
    // Sends the request; false (the failure shown) when it could not be sent.
    bool SendBind(const CString& address, const CString& password);

    CSkinEdit m_address, m_password;
    CSkinButton m_btnOk, m_btnCancel, m_btnMinimize, m_btnClose;
    int m_nDone = 1;
    unsigned short m_sequence = 0;
    CString m_strAddress, m_strPassword; // of the request awaiting its answer
    CBindWait m_wait;
};

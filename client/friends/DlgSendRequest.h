// CDlgSendRequest: the note window of a friend request (template 156). "发送" sends the request
// with the note to the service and closes; the outcome comes later as a push to the main
// window. Modeless without parent; deletes itself.
#pragma once
#include "BitmapDlg.h"
#include "CString.h"
#include "SkinButton.h"

namespace zylib {
class CRespond;
}

class CDlgSendRequest : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    enum { MAX_NOTE = 256 };

    CDlgSendRequest();

    // The user asked: an account text and its kind (AccountKind).
    void SetTarget(const char* text, int kind);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    void OnOK() override { OnBtnSend(); }
    void OnCancel() override { DestroyWindow(); }
    void OnDestroy();
    void OnBtnSend();
    void OnBtnClose() { DestroyWindow(); }
    // Every answer is released unread.
    LRESULT OnAnswer(zylib::CRespond&) { return 0; }

    CString m_strTargetText;
    int m_nTargetKind = 0;
    CSkinButton m_btnSend, m_btnClose, m_btnCloseTop;
};

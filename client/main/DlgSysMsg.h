// CDlgSysMsg: the notice window "系统通知" (template 157). It shows one notice: a system notice
// text pushed by the service (SetSystemText), or a queued notice of the main window
// (SetNotice): a text, another user's friend request, or a suggestion of the address-book
// assistant. Each notice opens its own modeless window without parent, which deletes itself.
// A friend request is answered here: agreeing replies to the service and adds the requester
// to the address book, refusing replies only.
#pragma once
#include "AnimPicture.h"
#include "BitmapDlg.h"
#include "CString.h"
#include "NoticeList.h"
#include "SkinButton.h"

namespace zylib {
class CRespond;
}

class CDlgSysMsg : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];

    CDlgSysMsg();

    // Creates, fills and shows a new window; nullptr when it cannot be made.
    static CDlgSysMsg* OpenNotice(const NoticeRecord& notice);
    static CDlgSysMsg* OpenSystemText(const CString& text);

    // Called right after the window was created: the shown text and the button captions.
    void SetNotice(const NoticeRecord& notice);
    void SetSystemText(const CString& text);
    const NoticeRecord& GetNotice() const { return m_notice; }

    // "系统通知(year-month-day,hour:minute:second)", without leading zeros.
    static CString TitleText(const SYSTEMTIME& now);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    void OnDestroy();
    // The pushes of the subscription are released unread.
    LRESULT OnFriendRequestPush(zylib::CRespond&) { return 0; }
    void OnOK() override { OnBtnAgree(); }
    void OnCancel() override { DestroyWindow(); }
    void OnPaint();
    void OnBtnAgree();
    void OnBtnRefuse();
    void OnBtnClose() { DestroyWindow(); }
    void ShowText(const CString& text, const char* agree, const char* refuse);
    // The reply to the friend request shown: 1 agrees, 0 refuses.
    void SendFriendReply(int result);
    // The requester as a new contact, unless a contact has the user id already.
    void AddRequesterToBook();
    // The answer to the assistant's suggestion shown (AssistantAnswer), to its thread.
    void AnswerAssistant(int code);
    static CString NowTitle();

    NoticeRecord m_notice;
    CString m_strSystemText;
    CFont m_titleFont;
    CSkinButton m_btnAgree, m_btnRefuse, m_btnMinimize, m_btnClose;
    CAnimPicture m_animation;
};

// The notice window.
#include "DlgSysMsg.h"

#include <stdio.h>

#include <functional>
#include <utility>

#include "AIFrame.h"
#include "BookColumns.h"
#include "ContactDb.h"
#include "DlgLoginTip.h"
#include "DlgUser.h"
#include "LoginSession.h"
#include "MainFrm.h"
#include "ProtocolEvents.h"
#include "Request.h"
#include "RichEditText.h"
#include "SqlDb.h"
#include "SkinPath.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"

// Shows one notice and carries out the answer to it. Both open functions go through CreateShown,
// which creates the window, fills it and shows it. The setters keep the notice in m_notice, and
// the buttons later choose by its kind: a friend request is answered to the service, an
// assistant's suggestion goes to the assistant's thread, and other kinds just close. Closing the
// window by its close button sends no answer.
const char CDlgSysMsg::WINDOW_TITLE[] = "系统通知";

namespace {
// The limit in bytes, not characters, for the question line of a friend request.
const int QUESTION_MAX_BYTES = 159;
} // namespace

BEGIN_MESSAGE_MAP(CDlgSysMsg, CBitmapDlg)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_FRIEND_REQUEST, OnFriendRequestPush)
    END_PROTOCOL_EVENTS()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_SYS_MSG_AGREE, OnBtnAgree)
    ON_BN_CLICKED(IDC_SYS_MSG_REFUSE, OnBtnRefuse)
    ON_BN_CLICKED(IDC_SYS_MSG_CLOSE, OnBtnClose)
    ON_BN_CLICKED_FN(IDC_SYS_MSG_MINIMIZE, OnMinimizeButton)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
END_MESSAGE_MAP()

CDlgSysMsg::CDlgSysMsg() : CBitmapDlg(IDD_SYS_MSG)
{
    // GB2312_CHARSET: where the face is missing, the substitute still has the Chinese glyphs.
    m_titleFont.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
}

namespace {
CDlgSysMsg* CreateShown(const std::function<void(CDlgSysMsg&)>& fill)
{
    // The window belongs to itself once it is created, so callers must not delete the returned
    // pointer or keep it past the window's end.
    auto* window = new CDlgSysMsg;
    if (!window->Create(IDD_SYS_MSG, nullptr))
        return nullptr; // a window that was never made deletes itself
    // Filled after Create, because the setters write to child controls, and before ShowWindow, so
    // that the window does not appear empty.
    fill(*window);
    window->ShowWindow(SW_SHOW);
    window->BringWindowToTop();
    return window;
}
} // namespace

CDlgSysMsg* CDlgSysMsg::OpenNotice(const NoticeRecord& notice)
{
    return CreateShown([&](CDlgSysMsg& window) { window.SetNotice(notice); });
}

CDlgSysMsg* CDlgSysMsg::OpenSystemText(const CString& text)
{
    return CreateShown([&](CDlgSysMsg& window) { window.SetSystemText(text); });
}

void CDlgSysMsg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_SYS_MSG_AGREE, m_btnAgree);
    DDX_Control(dx, IDC_SYS_MSG_REFUSE, m_btnRefuse);
    DDX_Control(dx, IDC_SYS_MSG_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_SYS_MSG_CLOSE, m_btnClose);
    DDX_Control(dx, IDC_SYS_MSG_ANIMATION, m_animation);
}

BOOL CDlgSysMsg::OnInitDialog()
{
    // The base call comes first: as usual in MFC it runs DoDataExchange, which attaches the
    // buttons that are given their skins below.
    CBitmapDlg::OnInitDialog();
    SetLoginWindowFrame(this, WINDOW_TITLE);
    SetLoginButtonSkin(m_btnAgree, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnRefuse, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    SetBackgroundBitmap(g_strSkinPath + "systemmsg\\systemmsg.bmp");
    CenterWindow();
    if (m_animation.Load(g_strAppPath + "gif\\zychat.gif"))
        m_animation.Draw();
    // Paired with the Unsubscribe in OnDestroy; both use m_hWnd, so the subscription has to be
    // dropped while the handle is still valid.
    if (g_pZyClient)
        g_pZyClient->Subscribe(CMD_FRIEND_REQUEST, m_hWnd);
    return TRUE;
}

// A later window may get this handle: it must not receive this window's pushes.
void CDlgSysMsg::OnDestroy()
{
    if (g_pZyClient)
        g_pZyClient->Unsubscribe(CMD_FRIEND_REQUEST, m_hWnd);
    CBitmapDlg::OnDestroy();
}

void CDlgSysMsg::PostNcDestroy() { PostNcDestroyDelete(this); }

CString CDlgSysMsg::TitleText(const SYSTEMTIME& now)
{
    char title[64];
    // The numbers are not padded: 7 March 2005, 09:05:02 gives "系统通知(2005-3-7,9:5:2)". Six WORD
    // values of at most five digits each fit the buffer with the title.
    snprintf(title, sizeof title, "%s(%d-%d-%d,%d:%d:%d)", WINDOW_TITLE, now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond);
    return title;
}

CString CDlgSysMsg::NowTitle()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return TitleText(now);
}

void CDlgSysMsg::ShowText(const CString& text, const char* agree, const char* refuse)
{
    SetPlainText(GetDlgItem(IDC_SYS_MSG_TEXT)->m_hWnd, text); // the message is the peer's: never RTF
    m_btnAgree.SetWindowText(agree);
    m_btnRefuse.SetWindowText(refuse);
    Invalidate();
}

void CDlgSysMsg::SetNotice(const NoticeRecord& notice)
{
    // Stored before the kind is looked at, since the buttons later decide by m_notice what to
    // answer.
    m_notice = notice;
    if (notice.kind != NOTICE_KIND_FRIEND_REQUEST) {
        ShowText(notice.text, "确定", "取消");
        return;
    }
    CString question;
    question.Format("%s(ZY号码:%I64u)想添加您为好友，是否通过验证？", notice.text2.GetString(), notice.uid);
    // Only the question is cut; the title and the requester's own words are joined on afterwards,
    // so a long name cannot push them out.
    question = CutGbk(question, QUESTION_MAX_BYTES); // a long name cut at a whole character
    ShowText(NowTitle() + "\r\n" + question + "\r\n\n附言: " + notice.text, "同意", "拒绝");
}

void CDlgSysMsg::SetSystemText(const CString& text)
{
    m_strSystemText = text;
    // An empty record replaces any earlier notice, so that its user number and token are not left
    // behind for the buttons.
    m_notice = NoticeRecord();
    ShowText(NowTitle() + "\r\n" + text + "\r\n", "确定", "取消");
}

void CDlgSysMsg::OnPaint()
{
    // The base paints the background first, and the title is then drawn over it through a separate
    // client DC.
    CBitmapDlg::OnPaint();
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_titleFont);
    dc.SetBkMode(TRANSPARENT);
    CRect title(25, 5, 237, 17);
    dc.DrawText(WINDOW_TITLE, &title, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
}

void CDlgSysMsg::SendFriendReply(int result)
{
    if (!g_pZyClient)
        return;
    CRequest reply;
    // The fields are joined with &&, so a reply in which one of them could not be set is not sent
    // at all. The token is handed back as it came with the notice.
    if (reply.SetCommand(CMD_FRIEND_REQUEST) && reply.SetUint16(FIELD_TYPE, 0) &&
        reply.SetUint16(FIELD_RESULT, static_cast<unsigned short>(result)) && reply.SetUint32(FIELD_TOKEN, m_notice.token) &&
        reply.SetUint64(FIELD_ZYUID, g_pZyClient->GetUserID()) && reply.SetUint64(FIELD_FRDZYUID, m_notice.uid))
        g_pZyClient->Send(reply, 0); // not repeated when lost
}

// A requester who is already in the book (as the main window's already-a-friend outcome) is not
// added a second time.
void CDlgSysMsg::AddRequesterToBook()
{
    CContactDb* book = GetSession().m_pContactDb;
    const FriendCard& card = m_notice.card;
    const CString uid = UserNumberText(card.uid);
    if (!book || card.uid == 0 || book->FindContactByUid(uid) != 0)
        return;
    // SetNewField takes text, so the two numbers are formatted first.
    CString status, gender;
    status.Format("%d", m_notice.status);
    gender.Format("%d", card.gender);
    // A new contact is built up inside the book: cleared, then filled field by field, then
    // inserted. Without the clearing, values set earlier could end up in this contact.
    book->ClearNew();
    const std::pair<int, CString> fields[] = {
        {ZYUID, uid},              {NIKENAME, card.nikename}, {ZYSTATUS, status},        {SEX, gender},
        {BIRTHDAY, card.birthday}, {COMPANY, card.company},   {AREA, card.area},         {PICTURE, card.picture},
        {MOBILE1, card.mphone1},   {MOBILE2, card.mphone2},   {EMAIL1, card.email1},     {EMAIL2, card.email2},
        {HOMEPHONE1, card.phone1}, {HOMEPHONE2, card.phone2}};
    for (const auto& field : fields)
        book->SetNewField(field.first, field.second);
    book->InsertNew(1, 1, 1);
    // The book is written even when there is no main window; only the refresh is left out.
    if (CDlgUser* user = GetMainWindow())
        user->RefreshContacts();
}

// A text notice needs no answer; an assistant's suggestion is answered on its thread.
void CDlgSysMsg::OnBtnAgree()
{
    if (m_notice.kind == NOTICE_KIND_FRIEND_REQUEST) {
        SendFriendReply(1);
        AddRequesterToBook();
    } else if (m_notice.kind == NOTICE_KIND_ASSISTANT) {
        AnswerAssistant(AI_ANSWER_AGREED);
    }
    // Must stay last: destroying the window leads to PostNcDestroy, which deletes this object, so
    // no member may be touched afterwards.
    DestroyWindow();
}

void CDlgSysMsg::OnBtnRefuse()
{
    if (m_notice.kind == NOTICE_KIND_FRIEND_REQUEST)
        SendFriendReply(0);
    else if (m_notice.kind == NOTICE_KIND_ASSISTANT)
        AnswerAssistant(AI_ANSWER_REFUSED);
    DestroyWindow();
}

void CDlgSysMsg::AnswerAssistant(int code)
{
    // The frame is created on demand here, so an answer can be posted even if none existed; the
    // check below covers the case that it still does not.
    CreateAIFrame();
    if (g_pAIFrame)
        g_pAIFrame->PostEvent(code);
}

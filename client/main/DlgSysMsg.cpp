// The notice window.
#include "DlgSysMsg.h"

#include <stdio.h>

#include <functional>

#include "DlgLoginTip.h"
#include "SkinPath.h"
#include "ZYGlobals.h"
#include "resource.h"

const char CDlgSysMsg::WINDOW_TITLE[] = "系统通知";

BEGIN_MESSAGE_MAP(CDlgSysMsg, CBitmapDlg)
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
    auto* window = new CDlgSysMsg;
    if (!window->Create(IDD_SYS_MSG, nullptr))
        return nullptr; // a window that was never made deletes itself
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
    return TRUE;
}

void CDlgSysMsg::PostNcDestroy() { PostNcDestroyDelete(this); }

CString CDlgSysMsg::TitleText(const SYSTEMTIME& now)
{
    char title[64];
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
    SetDlgItemText(IDC_SYS_MSG_TEXT, text);
    m_btnAgree.SetWindowText(agree);
    m_btnRefuse.SetWindowText(refuse);
    Invalidate();
}

void CDlgSysMsg::SetNotice(const NoticeRecord& notice)
{
    m_notice = notice;
    if (notice.kind != NOTICE_KIND_FRIEND_REQUEST) {
        ShowText(notice.text, "确定", "取消");
        return;
    }
    char question[160];
    snprintf(question, sizeof question, "%s(ZY号码:%llu)想添加您为好友，是否通过验证？", notice.text2.GetString(),
             static_cast<unsigned long long>(notice.uid));
    ShowText(NowTitle() + "\r\n" + question + "\r\n\n附言: " + notice.text, "同意", "拒绝");
}

void CDlgSysMsg::SetSystemText(const CString& text)
{
    m_strSystemText = text;
    m_notice = NoticeRecord();
    ShowText(NowTitle() + "\r\n" + text + "\r\n", "确定", "取消");
}

void CDlgSysMsg::OnPaint()
{
    CBitmapDlg::OnPaint();
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_titleFont);
    dc.SetBkMode(TRANSPARENT);
    CRect title(25, 5, 237, 17);
    dc.DrawText(WINDOW_TITLE, &title, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
}

// A text notice needs no answer. The friend-request reply and the assistant's answer are not
// sent from here yet: both buttons close those notices unanswered, as the close button does.
void CDlgSysMsg::OnBtnAgree() { DestroyWindow(); }

void CDlgSysMsg::OnBtnRefuse() { DestroyWindow(); }

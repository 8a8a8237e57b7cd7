// The received-messages window: the peer's message and its queue.
#include "DlgZYChat.h"

#include "DlgChatRecorder.h"
#include "DlgLoginTip.h"
#include "DlgMsgDispatch.h"
#include "DlgZYChatSend.h"
#include "SkinPath.h"
#include "resource.h"

// Shows one message of a peer at a time and keeps later ones in m_queue until the user steps on.
// SetPeer, SetMessageText and QueueMessage write to the window or its controls, so they belong
// after Create. The next button is enabled exactly while texts wait. When the window is destroyed
// it signs off from the router, if it still has one, and deletes itself.
IMPLEMENT_DYNAMIC(CDlgZYChat, CBitmapDlg)

BEGIN_MESSAGE_MAP(CDlgZYChat, CBitmapDlg)
    ON_BN_CLICKED(IDC_ZY_CHAT_NEXT, OnNextMessage)
    ON_BN_CLICKED(IDC_ZY_CHAT_REPLY, OnReply)
    ON_BN_CLICKED(IDC_ZY_CHAT_HISTORY, OnToggleHistory)
    ON_BN_CLICKED(IDC_ZY_CHAT_CLOSE, OnCloseButton)
    ON_BN_CLICKED(IDC_ZY_CHAT_CLOSE_TOP, OnCloseButton)
    ON_BN_CLICKED_FN(IDC_ZY_CHAT_MINIMIZE, EmptyHandler)
    ON_WM_PAINT()
    ON_WM_MOVE()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
END_MESSAGE_MAP()

CDlgZYChat::CDlgZYChat(CDlgMsgDispatch* dispatch) : CBitmapDlg(IDD_ZY_CHAT), m_dispatch(dispatch)
{
    CreateChatTitleFont(m_titleFont);
}

CDlgZYChat::~CDlgZYChat() { delete m_pHistory; }

BOOL CDlgZYChat::Create() { return CBitmapDlg::Create(IDD_ZY_CHAT, nullptr); }

void CDlgZYChat::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_ZY_CHAT_HISTORY, m_btnHistory);
    DDX_Control(dx, IDC_ZY_CHAT_NEXT, m_btnNext);
    DDX_Control(dx, IDC_ZY_CHAT_REPLY, m_btnReply);
    DDX_Control(dx, IDC_ZY_CHAT_CLOSE, m_btnClose);
    DDX_Control(dx, IDC_ZY_CHAT_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_ZY_CHAT_CLOSE_TOP, m_btnCloseTop);
}

BOOL CDlgZYChat::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    SetLoginButtonSkin(m_btnHistory, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnNext, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnReply, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnCloseTop, LOGIN_SKIN_CLOSE);
    SetLoginWindowFrame(this, "来自" + m_peerName + "的留言");
    SetBackgroundBitmap(g_strSkinPath + "zypanel.bmp");
    // The queue starts empty; QueueMessage enables the button.
    GetDlgItem(IDC_ZY_CHAT_NEXT)->EnableWindow(FALSE);
    CenterWindow();
    return TRUE;
}

// The window text follows the peer too, so that the taskbar names who wrote.
void CDlgZYChat::SetPeer(unsigned __int64 uid, const char* name)
{
    m_peerUid = uid;
    m_peerName = name;
    SetWindowText("来自" + m_peerName + "的留言");
    // OnPaint draws the name into the title, so a new name needs a repaint.
    Invalidate();
}

void CDlgZYChat::SetMessageText(const char* text)
{
    m_messageText = text;
    SetDlgItemText(IDC_ZY_CHAT_TEXT, m_messageText);
}

void CDlgZYChat::QueueMessage(const char* text)
{
    // The text on show stays; the new one waits its turn, oldest first.
    m_queue.push_back(text);
    GetDlgItem(IDC_ZY_CHAT_NEXT)->EnableWindow(TRUE);
}

void CDlgZYChat::OnNextMessage()
{
    if (m_queue.empty())
        return;
    SetMessageText(m_queue.front());
    m_queue.pop_front();
    // With two texts queued, the first click shows one and leaves the button enabled; the second
    // click shows the last and disables it.
    if (m_queue.empty())
        GetDlgItem(IDC_ZY_CHAT_NEXT)->EnableWindow(FALSE);
}

void CDlgZYChat::OnReply() { OpenChatSendWindow(m_peerUid, m_peerName); }

// Every showing reads the history again.
void CDlgZYChat::OnToggleHistory()
{
    // The records are read only when Toggle returns true.
    if (CDlgChatRecorder::Toggle(this, m_pHistory, PANEL_OWNER_WIDTH))
        m_pHistory->LoadRecords(m_peerUid);
}

void CDlgZYChat::OnCancel() { DestroyWindow(); }

void CDlgZYChat::OnCloseButton() { DestroyWindow(); }

void CDlgZYChat::PostNcDestroy()
{
    // Must come before the delete, or the router's list would keep a pointer to a dead window. The
    // pointer is null once the router has called DetachDispatch.
    if (m_dispatch)
        m_dispatch->Forget(this);
    delete this;
}

void CDlgZYChat::OnPaint()
{
    CBitmapDlg::OnPaint();
    // Drawn after the base has painted, or the background would cover it.
    DrawChatTitle(this, m_titleFont, "来自 " + m_peerName + " 的留言");
}

void CDlgZYChat::OnMove(int, int) { CDlgChatRecorder::PlaceUnder(this, m_pHistory, PANEL_OWNER_WIDTH); }

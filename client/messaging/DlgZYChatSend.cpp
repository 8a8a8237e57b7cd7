// The leave-message window and the map of the open ones.
#include "DlgZYChatSend.h"

#include <richedit.h>

#include "ContactDb.h"
#include "DlgChatRecorder.h"
#include "DlgLoginTip.h"
#include "LoginSession.h"
#include "OwnProfile.h"
#include "Request.h"
#include "Seams.h"
#include "SkinPath.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"

// Lets the user write one message to a peer, with at most one registered window for each user id.
// OpenChatSendWindow raises the window found in the map or builds a new one, which enters itself
// in the map during initialisation and leaves it in its destructor. Sending trims and checks the
// text, passes it to the server link, records it in the local message store and destroys the
// window. The peer must be set before Create, since both the map key and the title come from it.
std::map<unsigned __int64, CDlgZYChatSend*> g_chatWindowMap;

CDlgZYChatSend* FindChatSendWindow(unsigned __int64 uid, bool raise)
{
    auto it = g_chatWindowMap.find(uid);
    if (it == g_chatWindowMap.end())
        return nullptr;
    if (raise) {
        it->second->BringWindowToTop();
        it->second->ShowWindow(SW_SHOWNORMAL);
    }
    return it->second;
}

void UnregisterChatSendWindow(CDlgZYChatSend* window)
{
    // Matches the window itself, not its user id, so an entry that has passed to another window of
    // the same peer survives.
    for (auto it = g_chatWindowMap.begin(); it != g_chatWindowMap.end(); ++it)
        if (it->second == window) {
            g_chatWindowMap.erase(it);
            return;
        }
}

CDlgZYChatSend* OpenChatSendWindow(unsigned __int64 uid, const char* name)
{
    if (CDlgZYChatSend* open = FindChatSendWindow(uid, true)) {
        open->ShowWindow(SW_SHOW);
        open->BringWindowToTop();
        open->SetForegroundWindow();
        return open;
    }
    auto* window = new CDlgZYChatSend;
    // OnInitDialog, run by Create, registers the window under this uid and builds the title from
    // the name.
    window->SetPeer(uid, name);
    if (!window->Create(IDD_ZY_CHAT_SEND, nullptr))
        return nullptr; // a window that was never made deletes itself
    window->ShowWindow(SW_SHOW);
    window->BringWindowToTop();
    return window;
}

void CreateChatTitleFont(CFont& font)
{
    // GB2312_CHARSET: where the face is missing, the substitute still has the Chinese glyphs.
    font.CreateFont(12, 0, 0, 0, 500, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0x20, "宋体");
}

void DrawChatTitle(CWnd* window, CFont& font, const CString& text)
{
    CClientDC dc(window);
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(20, 5, text);
    // The font belongs to the window and outlives this device context, so it must be deselected
    // before the context is released.
    dc.SelectObject(old);
}

IMPLEMENT_DYNAMIC(CDlgZYChatSend, CBitmapDlg)

BEGIN_MESSAGE_MAP(CDlgZYChatSend, CBitmapDlg)
    ON_BN_CLICKED(IDC_CHAT_SEND_HISTORY, OnToggleHistory)
    ON_BN_CLICKED(IDC_CHAT_SEND_CLOSE, OnCloseButton)
    ON_BN_CLICKED_FN(IDC_CHAT_SEND_MINIMIZE, OnMinimizeButton)
    ON_WM_PAINT()
    ON_WM_MOVE()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
END_MESSAGE_MAP()

CDlgZYChatSend::CDlgZYChatSend() : CBitmapDlg(IDD_ZY_CHAT_SEND) { CreateChatTitleFont(m_titleFont); }

CDlgZYChatSend::~CDlgZYChatSend()
{
    // Stands in the destructor so that it also covers a window whose creation failed; finding no
    // entry is harmless.
    UnregisterChatSendWindow(this);
    delete m_pHistory;
}

void CDlgZYChatSend::SetPeer(unsigned __int64 uid, const char* name)
{
    m_nPeerUid = uid;
    m_strPeerName = name;
}

void CDlgZYChatSend::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDOK, m_btnSend);
    DDX_Control(dx, IDCANCEL, m_btnClose);
    DDX_Control(dx, IDC_CHAT_SEND_HISTORY, m_btnHistory);
    DDX_Control(dx, IDC_CHAT_SEND_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_CHAT_SEND_CLOSE, m_btnCloseTop);
    DDX_Control(dx, IDC_CHAT_SEND_ANIMATION, m_animation);
}

// Used for both the window frame and the painted line, so the two agree.
CString CDlgZYChatSend::TitleText() const
{
    CString title;
    title.Format("给 %s 留言", m_strPeerName.GetString());
    return title;
}

BOOL CDlgZYChatSend::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    SetLoginButtonSkin(m_btnHistory, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnSend, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnCloseTop, LOGIN_SKIN_CLOSE);
    SetLoginWindowFrame(this, TitleText());
    SetBackgroundBitmap(g_strSkinPath + "zychatpanel.bmp");
    CenterWindow();
    if (m_animation.Load(g_strAppPath + "gif\\zychat.gif"))
        m_animation.Draw();
    SendDlgItemMessage(IDC_CHAT_SEND_TEXT, EM_EXLIMITTEXT, 0, MAX_TEXT);
    // Clears any earlier entry of this window, then takes the peer's key, replacing whatever
    // window was held there.
    UnregisterChatSendWindow(this);
    g_chatWindowMap[m_nPeerUid] = this;
    return TRUE;
}

void CDlgZYChatSend::PostNcDestroy() { PostNcDestroyDelete(this); }

BOOL CDlgZYChatSend::PreTranslateMessage(MSG* msg)
{
    if (IsCtrlEnter(msg)) {
        OnOK();
        // OnOK may have destroyed the window and with it this object, so nothing here may touch a
        // member after the call.
        return TRUE;
    }
    return CBitmapDlg::PreTranslateMessage(msg);
}

void CDlgZYChatSend::OnOK()
{
    CString text;
    GetDlgItemText(IDC_CHAT_SEND_TEXT, text);
    // Leading white space goes, so a text of blanks alone counts as empty; trailing white space is
    // sent as typed.
    text.TrimLeft();
    if (text.IsEmpty()) {
        ZyMessageBox(m_hWnd, "不能发送空消息，请输入您要发送的内容后再发送给您的好友！", "ZY2005提醒您", MB_OK);
        GetDlgItem(IDC_CHAT_SEND_TEXT)->SetFocus();
        // The window stays open with the focus in the text, ready for another try.
        return;
    }
    CRequest request;
    // Send runs only when the link exists and each field could be set. The local record and the
    // closing below do not depend on it.
    if (g_pZyClient && request.SetCommand(CMD_USER_MESSAGE) && request.SetUint16(FIELD_TYPE, 0) &&
        request.SetUint16(FIELD_SUBTYPE, 0) && request.SetUint64(FIELD_TOUID, m_nPeerUid) &&
        request.SetUint64(FIELD_FROMUID, g_ownProfile.uid) && request.SetString(FIELD_MESSAGE, text))
        g_pZyClient->Send(request);
    // Recorded under the peer's number as text, with the flag that marks it as sent; without an
    // open contact database this step is skipped.
    if (g_pContactDb)
        g_pContactDb->Messages().AddMessage(0, CMsgStore::FLAG_SENT, UserNumberText(m_nPeerUid), m_strPeerName, text, 0, 0);
    // Must stay last: destroying the window leads to PostNcDestroy, after which the members are
    // gone.
    DestroyWindow();
}

// Every showing reads the history again.
void CDlgZYChatSend::OnToggleHistory()
{
    // The records are read only when Toggle returns true.
    if (CDlgChatRecorder::Toggle(this, m_pHistory, PANEL_OWNER_WIDTH))
        m_pHistory->LoadRecords(m_nPeerUid);
}

void CDlgZYChatSend::OnPaint()
{
    // The base paints the background first; the title goes on top of it.
    CBitmapDlg::OnPaint();
    DrawChatTitle(this, m_titleFont, TitleText());
}

void CDlgZYChatSend::OnMove(int, int) { CDlgChatRecorder::PlaceUnder(this, m_pHistory, PANEL_OWNER_WIDTH); }

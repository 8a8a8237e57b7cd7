// The note window of a friend request.
#include "DlgSendRequest.h"

#include "DlgLoginTip.h"
#include "ProtocolEvents.h"
#include "Request.h"
#include "SkinPath.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"

// Sends one friend request with a note to the target stored by SetTarget. The opener creates the
// window, calls SetTarget and then shows it, since OnBtnSend reads the target only when the user
// sends. No answer is waited for: sending ends the window, and with it the subscription made in
// OnInitDialog.
BEGIN_MESSAGE_MAP(CDlgSendRequest, CBitmapDlg)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_ADD_FRIEND, OnAnswer)
    END_PROTOCOL_EVENTS()
    ON_BN_CLICKED(IDC_REQUEST_SEND, OnBtnSend)
    ON_BN_CLICKED(IDC_REQUEST_CLOSE, OnBtnClose)
    ON_BN_CLICKED(IDC_REQUEST_CLOSE_BUTTON, OnBtnClose)
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
END_MESSAGE_MAP()

CDlgSendRequest::CDlgSendRequest() : CBitmapDlg(IDD_SEND_REQUEST) {}

// The text is copied into the member, so the caller may pass a temporary, as CDlgSearch::OnBtnAdd
// does.
void CDlgSendRequest::SetTarget(const char* text, int kind)
{
    m_strTargetText = text;
    m_nTargetKind = kind;
}

void CDlgSendRequest::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_REQUEST_SEND, m_btnSend);
    DDX_Control(dx, IDC_REQUEST_CLOSE, m_btnClose);
    DDX_Control(dx, IDC_REQUEST_CLOSE_BUTTON, m_btnCloseTop);
}

BOOL CDlgSendRequest::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    SetLoginWindowFrame(this, "添加好友");
    SetLoginButtonSkin(m_btnSend, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnCloseTop, LOGIN_SKIN_CLOSE);
    SetBackgroundBitmap(g_strSkinPath + "message.bmp");
    CenterWindow();
    // The edit box itself stops typing at 256 characters; OnBtnSend does no length check of its
    // own.
    SendDlgItemMessage(IDC_REQUEST_NOTE, EM_LIMITTEXT, MAX_NOTE, 0);
    if (g_pZyClient)
        g_pZyClient->Subscribe(CMD_ADD_FRIEND, m_hWnd);
    return TRUE;
}

// A later window may get this handle: it must not receive this window's answers.
void CDlgSendRequest::OnDestroy()
{
    if (g_pZyClient)
        g_pZyClient->Unsubscribe(CMD_ADD_FRIEND, m_hWnd);
    CBitmapDlg::OnDestroy();
}

void CDlgSendRequest::PostNcDestroy() { PostNcDestroyDelete(this); }

void CDlgSendRequest::OnBtnSend()
{
    CString note;
    GetDlgItemText(IDC_REQUEST_NOTE, note);
    if (g_pZyClient) {
        CRequest request;
        if (request.SetCommand(CMD_ADD_FRIEND) && request.SetUint16(FIELD_TYPE, 0) &&
            request.SetUint64(FIELD_ZYUID, g_pZyClient->GetUserID()) &&
            request.SetUint8(FIELD_USERTYPE, static_cast<unsigned char>(m_nTargetKind)) &&
            request.SetString(FIELD_USERID, m_strTargetText) && request.SetString(FIELD_MESSAGE, note))
            g_pZyClient->Send(request, 0);
    }
    // Closes whether or not a request went out. The object is deleted with the window, so nothing
    // may use a member after this.
    DestroyWindow();
}

// The file windows' common part.
#include "TransferDlg.h"

#include "DlgLoginTip.h"
#include "DlgMsgDispatch.h"
#include "OwnProfile.h"
#include "Request.h"
#include "Respond.h"
#include "SkinPath.h"
#include "TransFileSession.h"
#include "TransManager.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"

CString CtimeText(time_t when)
{
    // The C library returns null for a time it cannot convert, and that case becomes the empty
    // text here.
    const char* text = ctime(&when);
    return text ? text : "";
}

BEGIN_MESSAGE_MAP(CTransferDlg, CBitmapDlg)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_RELAY_SESSION, OnRelayEvent)
    END_PROTOCOL_EVENTS()
END_MESSAGE_MAP()

CTransferDlg::CTransferDlg(UINT templateId, int minimizeId, int closeId, CDlgMsgDispatch* dispatch)
    : CBitmapDlg(templateId), m_dispatch(dispatch), m_minimizeId(minimizeId), m_closeId(closeId)
{
}

BOOL CTransferDlg::Create() { return CBitmapDlg::Create(m_lpszTemplateName, nullptr); }

// Needs an existing window: the two buttons are subclassed from controls the template has already
// made, and the relay subscription is made for m_hWnd. Without a client the window still opens but
// gets no relay answers.
void CTransferDlg::InitTransferWindow(const char* title)
{
    SetLoginWindowFrame(this, title);
    SetBackgroundBitmap(g_strSkinPath + "zypanel.bmp");
    m_btnMinimize.SubclassDlgItem(m_minimizeId, this);
    m_btnClose.SubclassDlgItem(m_closeId, this);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    if (g_pZyClient)
        g_pZyClient->Subscribe(CMD_RELAY_SESSION, m_hWnd);
}

// The timer and the subscription both belong to m_hWnd, so they are undone here, while the handle
// is still valid. By PostNcDestroy it is gone.
void CTransferDlg::OnDestroy()
{
    KillTimer(IDT_TRANSFER_PROGRESS);
    if (g_pZyClient)
        g_pZyClient->Unsubscribe(CMD_RELAY_SESSION, m_hWnd);
    CBitmapDlg::OnDestroy();
}

// The router drops its pointer before the object goes, or its list would keep a window that no
// longer exists. After DetachDispatch there is no router to tell. The delete requires that the
// object was made with new, and nothing may touch it afterwards.
void CTransferDlg::PostNcDestroy()
{
    if (m_dispatch)
        m_dispatch->Forget(this);
    delete this;
}

LRESULT CTransferDlg::OnRelayEvent(zylib::CRespond& answer)
{
    OnRelayAnswer(answer);
    return 0;
}

// The chain stops at the first step that fails, so a partly built request is never sent. The
// result is also false when there is no client.
bool CTransferDlg::SendTransferMessage(int subtype, const CString& text)
{
    CRequest request;
    return g_pZyClient && request.SetCommand(CMD_USER_MESSAGE) && request.SetUint16(FIELD_TYPE, 1) &&
           request.SetUint16(FIELD_SUBTYPE, static_cast<unsigned short>(subtype)) &&
           request.SetUint64(FIELD_TOUID, m_peerUid) && request.SetUint64(FIELD_FROMUID, g_ownProfile.uid) &&
           request.SetString(FIELD_MESSAGE, text) && g_pZyClient->Send(request);
}

// Session and listener are registered under the same key, so each kind needs its own call.
void CTransferDlg::CancelTransfer()
{
    g_transManager.Cancel(m_key, TRANS_KIND_SESSION);
    g_transManager.Cancel(m_key, TRANS_KIND_LISTENER);
}

bool CTransferDlg::StartRelayedFile(const zylib::CRespond& answer, const CString& path, int direction,
                                    DWORD receiveLength)
{
    // Relay answers reach the window by command alone, so one may be meant for another transfer.
    // Only the GUID tells them apart, and on a mismatch nothing has been created yet.
    GUID named = {};
    ParseGuidHex(answer.GetField(FIELD_GUID), reinterpret_cast<unsigned char*>(&named));
    if (memcmp(&named, &m_key, sizeof m_key) != 0)
        return false;
    const DWORD sessionKey = strtoul(answer.GetField(FIELD_SESSIONKEY), nullptr, 10);
    // The field is dotted text here and inet_addr already gives network byte order, so the address
    // goes on without htonl. CBookSync gets a plain number instead and has to convert it.
    const DWORD address = inet_addr(answer.GetField(FIELD_IP));
    const WORD port = static_cast<WORD>(strtoul(answer.GetField(FIELD_PORT), nullptr, 10));
    auto* session = new CTransFileSession(m_key, sessionKey, g_ownProfile.uid, m_peerUid);
    session->SetProto(TRANS_ROLE_INITIATOR, 1, 1);
    session->SetPeerAddrs(address, port);
    // The steps run in this order because the file and the receive limit must be set before the
    // engine gets the session. Until Add returns 0 the session belongs to this function, which
    // deletes it on failure; afterwards it belongs to the engine.
    bool added = session->OpenFile(path, direction) == 0;
    if (added && direction == TRANS_RECEIVE)
        session->SetReceiveLength(receiveLength);
    added = added && g_transManager.Add(session, 3) == 0;
    if (!added) {
        delete session;
        return false;
    }
    SetTimer(IDT_TRANSFER_PROGRESS, TRANSFER_PROGRESS_MS);
    return true;
}

void CTransferDlg::RedrawBehind(int id)
{
    // GetWindowRect answers in screen coordinates, while the redraw needs the area relative to
    // this window.
    CRect area;
    GetDlgItem(id)->GetWindowRect(&area);
    ScreenToClient(&area);
    ::RedrawWindow(m_hWnd, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CTransferDlg::OnTimer(UINT_PTR id)
{
    TransStats stats = {};
    if (id != IDT_TRANSFER_PROGRESS || g_transManager.GetStats(m_key, &stats) < 0)
        return;
    char line[256];
    // Three 32-bit counters of up to 10 digits, a signed state of up to 11 characters and 24
    // characters of fixed text make at most 65, well inside the buffer.
    snprintf(line, sizeof line, "OFFSET %u IN %u OUT %u STATUS %d", static_cast<unsigned>(stats.offset),
             static_cast<unsigned>(stats.currentIn), static_cast<unsigned>(stats.currentOut),
             static_cast<int>(stats.state));
    SetDlgItemText(IDC_TRANSFER_PROGRESS, line);
    RedrawBehind(IDC_TRANSFER_PROGRESS); // the line is drawn on the skin, which must show again first
    const DWORD expected = ExpectedLength();
    // With an expected length of 5000, an offset of 4999 goes on and 5000 completes the transfer
    // and cancels its entries. An expected length of 0 means not known, so such a transfer is
    // never completed here.
    if (expected != 0 && stats.offset == expected) {
        m_bComplete = true;
        CancelTransfer();
    }
}

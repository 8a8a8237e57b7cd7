// CTransferDlg: what the file send and receive windows share: the peer, the transfer's GUID, the
// router whose list holds the window, their frame with its minimize and close buttons, the relay
// answers they take, the file session a relay answer starts and the progress line of its timer.
// A window deletes itself once destroyed.
#pragma once
#include <ctime>

#include "BitmapDlg.h"
#include "ProtocolEvents.h"
#include "SkinButton.h"
#include "TransferHeader.h"

class CDlgMsgDispatch;

// Timer of the progress line, and its period.
enum { IDT_TRANSFER_PROGRESS = 100, TRANSFER_PROGRESS_MS = 400 };
constexpr char TRANSFER_CAPTION[] = "ZY2005提醒您";

// The time in the C library's ctime form (ending with a line feed); "" for a time it cannot show.
CString CtimeText(time_t when);

class CTransferDlg : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    // The window's template and the ids of the minimize and close buttons on its skin.
    CTransferDlg(UINT templateId, int minimizeId, int closeId, CDlgMsgDispatch* dispatch);
    // Creates the window without a parent.
    BOOL Create();

    void SetPeerUid(unsigned __int64 uid) { m_peerUid = uid; }
    unsigned __int64 GetPeerUid() const { return m_peerUid; }
    // The 16 bytes of the GUID, in memory order.
    const unsigned char* GetGuid() const { return reinterpret_cast<const unsigned char*>(&m_key); }
    const GUID& TransferKey() const { return m_key; }

    // The router is going: the window no longer reports to it.
    void DetachDispatch() { m_dispatch = nullptr; }

protected:
    // Icons, title, taskbar button, the skin folder's "zypanel.bmp" background, the skinned
    // minimize and close buttons, the relay answers.
    void InitTransferWindow(const char* title);
    void OnDestroy();
    void PostNcDestroy() override;
    // Every 400 ms once started: the progress line; the transfer ends when the offset reached
    // the expected length (not 0).
    void OnTimer(UINT_PTR id);
    virtual DWORD ExpectedLength() const = 0;
    // A CMD_RELAY_SESSION answer (released by the map after the handler).
    virtual void OnRelayAnswer(const zylib::CRespond& answer) = 0;

    // Sends CMD_USER_MESSAGE type 1 with subtype and text to the peer.
    bool SendTransferMessage(int subtype, const CString& text);
    // The transfer's session and its listener end (the listener also when no session came).
    void CancelTransfer();
    // When the answer names this transfer: a file session to the relay for path in direction
    // (receiving: at most receiveLength bytes) in the engine, and the progress timer; true then.
    bool StartRelayedFile(const zylib::CRespond& answer, const CString& path, int direction, DWORD receiveLength);
    CString GuidText() const { return FormatGuidHex(GetGuid()); }

    GUID m_key = {};
    bool m_bComplete = false; // the offset reached the expected length

private:
    LRESULT OnRelayEvent(zylib::CRespond& answer);
    void RedrawBehind(int id);

    CDlgMsgDispatch* m_dispatch;
    unsigned __int64 m_peerUid = 0;
    int m_minimizeId, m_closeId;
    CSkinButton m_btnMinimize, m_btnClose;
};

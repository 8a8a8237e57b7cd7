// CDlgMsgDispatch: the hidden window (template 203) that receives every user-to-user message
// (CMD_USER_MESSAGE) and hands it to the window that deals with it: chat texts to the
// received-messages windows, file offers and answers to the file windows, call signals to the
// phone window. It keeps the lists of those windows, which it does not own. As a gateway's sink
// it opens the QQ and MSN chat windows for a gateway chat.
#pragma once
#include <vector>

#include "MsgDispatchHost.h"
#include "ProtocolEvents.h"
#include "QuietGatewaySink.h"
#include "TransferHeader.h"
#include "framework.h"

class CDlgZYChat;
class CDlgQQChat;
class CDlgMSNChat;
class CDlgFileSend;
class CDlgFileRec;
class CTransferDlg;

// The types of CMD_USER_MESSAGE and the file subtypes the router tells apart.
enum UserMessageType { MSG_TYPE_CHAT = 0, MSG_TYPE_FILE = 1, MSG_TYPE_CALL = 2 };
enum FileMessageSubtype {
    FILE_OFFER = 0,
    FILE_ACCEPTED = 1,
    FILE_REFUSED = 2,
    FILE_SEND_ASKED = 3,
    FILE_CONTACT_NOTICE = 8,
};

// A CMD_USER_MESSAGE push as the router reads it.
struct UserMessage {
    int type = 0;
    int subtype = 0;
    unsigned __int64 touid = 0;
    unsigned __int64 fromuid = 0;
    CString text;
};

// A gateway chat handed to the router's window: lParam a copy of the GateChatRecord, which the
// router frees.
enum { WM_GATEWAY_CHAT = WM_USER + 153 };

// What FindTransferWindow found.
enum TransferWindowKind { TRANSFER_NONE = 0, TRANSFER_SEND = 1, TRANSFER_RECEIVE = 2 };
struct TransferWindow {
    CWnd* window = nullptr;
    int kind = TRANSFER_NONE;
};

// The stamped text of a chat that arrived at the given local time.
CString FormatChatStamp(const SYSTEMTIME& local, const char* text);

// Sends the contact notice (type 1, subtype 8) to uid; no command of the client calls it.
bool SendContactNotice(unsigned __int64 uid);

class CDlgMsgDispatch : public CDialog, public CQuietGatewaySink {
    DECLARE_MESSAGE_MAP()
public:
    explicit CDlgMsgDispatch(IMsgDispatchHost& host);
    // The windows it opened stay open; they no longer report to it.
    ~CDlgMsgDispatch() override;

    // Creates the window hidden, without a parent, and subscribes CMD_USER_MESSAGE.
    BOOL Create();

    // The routing of one message; messages to another user than ours are dropped.
    void Route(const UserMessage& message);
    void OnChatText(const CString& text, unsigned __int64 uid);
    void OnTransferMessage(int subtype, const CString& text, unsigned __int64 uid);
    // Opens a received-messages window with the peer's pending notices (uid 0: the peer of the
    // first pending notice).
    CDlgZYChat* OpenChatWithQueued(unsigned __int64 uid);
    // The first send window, then receive window, whose GUID (when given) or peer (when given)
    // matches.
    TransferWindow FindTransferWindow(const unsigned char* guid, const unsigned __int64* uid) const;

    // The address-book contact with the user id: its nickname ("" for none), its record id
    // (0 for none).
    CString GetNickname(unsigned __int64 uid) const;
    int GetContactId(unsigned __int64 uid) const;

    // Slot 3, on the gateway's thread: posts a copy of the record to the router's window, whose
    // handler opens the chat window of its kind (1 QQ, 0 MSN; others are ignored).
    bool OnGatewayChat(const GateChatRecord* record) override;
    // The window of the record's contact, found by QQ number (MSN: by the exact account text),
    // made when missing, shown and brought to the foreground; null when it cannot be made.
    CDlgQQChat* OpenQQChat(const GateChatRecord& record);
    CDlgMSNChat* OpenMSNChat(const GateChatRecord& record);

    const std::vector<CDlgZYChat*>& GetChatWindows() const { return m_chatWindows; }
    // Closed chat windows are hidden and stay in these lists.
    const std::vector<CDlgQQChat*>& GetQQChatWindows() const { return m_qqChatWindows; }
    const std::vector<CDlgMSNChat*>& GetMSNChatWindows() const { return m_msnChatWindows; }
    const std::vector<CDlgFileSend*>& GetSendWindows() const { return m_sendWindows; }
    const std::vector<CDlgFileRec*>& GetReceiveWindows() const { return m_receiveWindows; }

    // Called by a closing window before it deletes itself.
    void Forget(CDlgZYChat* window);
    void Forget(CTransferDlg* window);

protected:
    BOOL OnInitDialog() override;
    LRESULT OnUserMessage(zylib::CRespond& push);
    LRESULT OnGatewayChatPosted(WPARAM, LPARAM record);

private:
    void OnFileOffer(const CString& text, unsigned __int64 uid);
    void OnFileSendAsked(unsigned __int64 uid);
    void OnFileAnswer(int subtype, const CString& text, unsigned __int64 uid);
    CDlgZYChat* CreateChatWindow();
    static void ShowFirstNotice(CDlgZYChat& window, const NoticeRecord& notice);
    static void Raise(CWnd* window);

    IMsgDispatchHost& m_host;
    std::vector<CDlgQQChat*> m_qqChatWindows;
    std::vector<CDlgMSNChat*> m_msnChatWindows;
    std::vector<CDlgZYChat*> m_chatWindows;
    std::vector<CDlgFileSend*> m_sendWindows;
    std::vector<CDlgFileRec*> m_receiveWindows;
};

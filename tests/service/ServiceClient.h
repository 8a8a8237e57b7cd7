// One library client of a test against the local service, with a window that records what the
// service delivers to it. Every window lives on the test's thread: pumping one pumps them all.
#pragma once
#include <memory>

#include "FieldCodec.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "TestService.h"
#include "ZyClient.h"

class ServiceClient {
public:
    explicit ServiceClient(const CTestService& service) : m_client(new CZyClient)
    {
        m_client->AddLoginServer("127.0.0.1", service.LoginPort());
        for (int command : {CMD_LOGIN, CMD_FRIEND_STATUS, CMD_FRIEND_STATES, CMD_USER_MESSAGE, CMD_RELAY_SESSION,
                            CMD_BOOK_UPLOADED, CMD_SIGNED_IN_ELSEWHERE, EVT_TRANSPORT_ERROR, CMD_SEND_SMS,
                            CMD_SMS_REPORT, CMD_SMS_RECEIVED})
            m_client->Subscribe(command, m_window.Handle());
    }

    CZyClient& Client() { return *m_client; }
    ProtocolEventWindow& Window() { return m_window; }
    // The client goes silent: its worker stops without a word to the service.
    void Vanish() { m_client->StopThread(); }

    // Signs in and waits for the login answer; true when it was a success.
    bool SignIn(unsigned __int64 uid, const char* password)
    {
        const size_t answers = m_window.Count(CMD_LOGIN);
        CRequest login;
        const CString account = Decimal(uid);
        if (!(login.SetCommand(CMD_LOGIN) && login.SetUint8(FIELD_USERTYPE, 1) && login.SetString(FIELD_USERID, account) &&
              login.SetString(FIELD_USERPWD, password) && m_client->Send(login)))
            return false;
        if (!m_window.PumpUntil([&] { return m_window.Count(CMD_LOGIN) > answers; }))
            return false;
        return m_window.Last(CMD_LOGIN)->fields.at(FIELD_RETCODE) == "0";
    }
    bool AskFriendStates()
    {
        CRequest r;
        return r.SetCommand(CMD_FRIEND_STATES) && r.SetUint64(FIELD_ZYUID, m_client->GetUserID()) && m_client->Send(r);
    }
    bool SetStatus(int status)
    {
        CRequest r;
        return r.SetCommand(CMD_SET_STATUS) && r.SetUint64(FIELD_UID, m_client->GetUserID()) &&
               r.SetUint8(FIELD_STATUS, static_cast<unsigned char>(status)) && m_client->Send(r);
    }
    // A user message with a sender field of the caller's choosing (own id when 0).
    bool SendMessage(unsigned __int64 to, const char* text, int type = 0, int subtype = 0, unsigned __int64 from = 0)
    {
        CRequest r;
        return r.SetCommand(CMD_USER_MESSAGE) && r.SetUint16(FIELD_TYPE, static_cast<unsigned short>(type)) &&
               r.SetUint16(FIELD_SUBTYPE, static_cast<unsigned short>(subtype)) && r.SetUint64(FIELD_TOUID, to) &&
               r.SetUint64(FIELD_FROMUID, from ? from : m_client->GetUserID()) && r.SetString(FIELD_MESSAGE, text) &&
               m_client->Send(r);
    }
    bool AskRelay(int type, unsigned __int64 to, const char* guid, unsigned __int64 from = 0)
    {
        CRequest r;
        return r.SetCommand(CMD_RELAY_SESSION) && r.SetUint16(FIELD_TYPE, static_cast<unsigned short>(type)) &&
               r.SetUint64(FIELD_TOUID, to) && r.SetUint64(FIELD_FROMUID, from ? from : m_client->GetUserID()) &&
               r.SetString(FIELD_GUID, guid) && m_client->Send(r);
    }
    // An SMS as the SMS window sends it; msglen -1: the length of text, the sender own id when 0.
    bool SendSms(const char* number, const char* text, int msglen = -1, unsigned __int64 from = 0)
    {
        CRequest r;
        const CString message(text);
        return r.SetCommand(CMD_SEND_SMS) && r.SetUint16(FIELD_TYPE, 2) &&
               r.SetUint64(FIELD_SENDERUID, from ? from : m_client->GetUserID()) && r.SetUint8(FIELD_NEEDREPORT, 1) &&
               r.SetString(FIELD_PHONENUM, number) &&
               r.SetUint16(FIELD_MSGLEN, static_cast<unsigned short>(msglen < 0 ? message.GetLength() : msglen)) &&
               r.SetString(FIELD_MSG, message) && m_client->Send(r);
    }
    // A friend request to a user number, with its note.
    bool AddFriend(unsigned __int64 to, const char* message)
    {
        CRequest r;
        return r.SetCommand(CMD_ADD_FRIEND) && r.SetUint16(FIELD_TYPE, 0) && r.SetUint64(FIELD_ZYUID, m_client->GetUserID()) &&
               r.SetUint8(FIELD_USERTYPE, 0) && r.SetString(FIELD_USERID, Decimal(to)) && r.SetString(FIELD_MESSAGE, message) &&
               m_client->Send(r);
    }
    // A search of the friend-search wizard: one account text of a kind.
    bool QueryUser(int kind, const char* text)
    {
        CRequest r;
        return r.SetCommand(CMD_QUERY_USER) && r.SetUint16(FIELD_TYPE, 3) && r.SetUint64(FIELD_ZYUID, m_client->GetUserID()) &&
               r.SetUint8(FIELD_USERTYPE, static_cast<unsigned char>(kind)) && r.SetString(FIELD_USERID, text) &&
               m_client->Send(r);
    }
    // The reply to a friend request: result 1 agrees, 0 refuses.
    bool AnswerFriendRequest(unsigned token, unsigned __int64 requester, int result)
    {
        CRequest r;
        return r.SetCommand(CMD_FRIEND_REQUEST) && r.SetUint16(FIELD_TYPE, 0) &&
               r.SetUint16(FIELD_RESULT, static_cast<unsigned short>(result)) && r.SetUint32(FIELD_TOKEN, token) &&
               r.SetUint64(FIELD_ZYUID, m_client->GetUserID()) && r.SetUint64(FIELD_FRDZYUID, requester) && m_client->Send(r);
    }
    void Subscribe(int command) { m_client->Subscribe(command, m_window.Handle()); }
    bool CommitBook()
    {
        CRequest r;
        return r.SetCommand(CMD_BOOK_UPLOADED) && r.SetUint16(FIELD_TYPE, 3) && r.SetUint64(FIELD_UID, m_client->GetUserID()) &&
               m_client->Send(r);
    }

    // Waits until count events of command have arrived.
    bool WaitFor(int command, size_t count) { return m_window.PumpUntil([&] { return m_window.Count(command) >= count; }); }
    std::vector<DeliveredEvent> EventsOf(int command) const
    {
        std::vector<DeliveredEvent> events;
        for (const DeliveredEvent& e : m_window.Events())
            if (e.command == command)
                events.push_back(e);
        return events;
    }

private:
    ProtocolEventWindow m_window;
    std::unique_ptr<CZyClient> m_client;
};

// The user's own presence, the end of a session and the automatic re-login.
#include "ClientSession.h"

#include "Request.h"
#include "ZyClient.h"
#include "ZyCommands.h"

namespace {
enum { SESSION_SIGNED_IN_ELSEWHERE = 0, SESSION_LINK_LOST = 1, SESSION_TRANSPORT_FAILED = 2 };
}

bool CClientSession::SendStatus(unsigned char status)
{
    if (m_pZyClient) {
        CRequest request;
        request.SetCommand(CMD_SET_STATUS);
        request.SetUint64(FIELD_UID, m_pZyClient->GetUserID());
        request.SetUint8(FIELD_STATUS, status);
        m_pZyClient->Send(request, 0);
        if (status == 0)
            m_pZyClient->SetStatus(0);
    }
    if (status == 0)
        m_nLoginState = LOGIN_STATE_OFFLINE;
    return true;
}

void CClientSession::GoOffline()
{
    SendStatus(0);
    m_bWasOnline = false;
}

SessionNoticeAction CClientSession::OnSessionNotice(int value, int linkState)
{
    switch (value) {
    case SESSION_SIGNED_IN_ELSEWHERE:
        // Logging in again would force the other client off in turn, for ever.
        m_nLoginState = LOGIN_STATE_OFFLINE;
        m_bWasOnline = false;
        return SESSION_NOTICE_FORCED_OFF;
    case SESSION_TRANSPORT_FAILED:
        // One failed send while the link still stands leaves the session as it is.
        if (linkState == LINK_ONLINE)
            return SESSION_NOTICE_NONE;
        [[fallthrough]];
    case SESSION_LINK_LOST:
        if (m_nLoginState == LOGIN_STATE_LOCAL)
            return SESSION_NOTICE_NONE;
        m_nLoginState = LOGIN_STATE_OFFLINE;
        return SESSION_NOTICE_LINK_LOST;
    default:
        return SESSION_NOTICE_NONE;
    }
}

bool CClientSession::ReloginDue(int linkState)
{
    if (!m_bWasOnline && m_nLoginState == LOGIN_STATE_ONLINE)
        m_bWasOnline = true;
    return m_bWasOnline && linkState == LINK_OFFLINE && !IsLoggedIn();
}

// The phone session: the mode-2 request and the two ports of its reply; later bytes are dropped.
#include "TransPhoneSession.h"

CTransPhoneSession::CTransPhoneSession(const GUID& key, DWORD sessionKey, unsigned long long ownUid,
                                       unsigned long long peerUid)
    : CTransSession(key, sessionKey, TRANS_KIND_SESSION), m_ownUid(ownUid), m_peerUid(peerUid)
{
    SetProto(TRANS_ROLE_INITIATOR, TRANS_TYPE_REQUEST, TRANS_MODE_PHONE);
}

int CTransPhoneSession::SendRequest() { return SendRequestHeader(m_ownUid, m_peerUid); }

void CTransPhoneSession::GetPorts(WORD* p, WORD* q)
{
    *p = m_portP;
    *q = m_portQ;
}

void CTransPhoneSession::SetPorts(WORD p, WORD q)
{
    m_portP = p;
    m_portQ = q;
}

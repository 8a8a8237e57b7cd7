// A call's relay handshake: its reply names the two relay UDP ports the voice goes through.
#pragma once
#include "TransSession.h"

class CTransPhoneSession : public CTransSession {
public:
    // Built as an initiator of type 1, mode 2.
    CTransPhoneSession(const GUID& key, DWORD sessionKey, unsigned long long ownUid, unsigned long long peerUid);

    int SendRequest() override;
    void GetPorts(WORD* p, WORD* q) override;
    void SetPorts(WORD p, WORD q) override;

protected:
    void OnReplyAccepted(const TransReplyHeader& reply) override { SetPorts(reply.portP, reply.portQ); }

private:
    unsigned long long m_ownUid, m_peerUid;
    WORD m_portP = 0, m_portQ = 0;
};

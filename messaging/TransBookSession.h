// The address-book file sent to the service (mode 3) or fetched from it (mode 4).
#pragma once
#include "TransFileCarrier.h"

class CTransBookSession : public CTransFileCarrier {
public:
    CTransBookSession(const GUID& key, DWORD sessionKey, unsigned long long ownUid);

    // direction TRANS_SEND uploads the file (not empty); TRANS_RECEIVE writes the download into
    // path, which the caller puts in place once complete. version is the caller's. 0 or -1.
    int OpenFile(const char* path, int version, int direction);

    void Pump() override;
    int SendRequest() override;

    int Version() const { return m_version; }

protected:
    void OnReplyAccepted(const TransReplyHeader& reply) override;

private:
    unsigned long long m_ownUid;
    int m_version = 0;
};

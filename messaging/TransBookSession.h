// The address-book file sent to the service (mode 3) or fetched from it (mode 4).
#pragma once
#include "TransFileData.h"
#include "TransSession.h"

class CTransBookSession : public CTransSession {
public:
    CTransBookSession(const GUID& key, DWORD sessionKey, unsigned long long ownUid);
    ~CTransBookSession() override;

    // direction TRANS_SEND uploads the file (not empty); TRANS_RECEIVE writes the download into
    // path, which the caller puts in place once complete. version is the caller's. 0 or -1.
    int OpenFile(const char* path, int version, int direction);

    void Pump() override;
    int GetStats(TransStats* stats) override;
    int SendRequest() override;
    void Close() override;

    int Version() const { return m_version; }

protected:
    int OnPayload(const char* bytes, int length) override;
    void OnReplyAccepted(const TransReplyHeader& reply) override;

private:
    CTransFileData m_file;
    unsigned long long m_ownUid;
    int m_version = 0;
    int m_direction = TRANS_SEND;
};

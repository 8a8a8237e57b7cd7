// A file sent to or received from a friend through the relay (mode 1).
#pragma once
#include "TransFileCarrier.h"

class CTransFileSession : public CTransFileCarrier {
public:
    CTransFileSession(const GUID& key, DWORD sessionKey, unsigned long long ownUid, unsigned long long peerUid);

    // direction TRANS_SEND: the file must exist and not be empty. TRANS_RECEIVE: the file is
    // written under a ".part" name and takes path only once the offered length arrived.
    // 0 or -1.
    int OpenFile(const char* path, int direction);
    // The length the offer announced: a receiving session writes no more and ends there.
    void SetReceiveLength(DWORD length) { m_file.SetSize(length); }

    void Pump() override;
    int SendRequest() override;

    int Direction() const { return m_direction; }
    int ChunkSize() const { return m_file.ChunkSize(); }

private:
    unsigned long long m_ownUid, m_peerUid;
};

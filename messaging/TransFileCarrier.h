// What the file and book sessions share: the file they carry, its direction, the chunk a
// sending pass puts out, the bytes a receiving session writes and the stats with offset and size.
#pragma once
#include "TransFileData.h"
#include "TransSession.h"

class CTransFileCarrier : public CTransSession {
public:
    int GetStats(TransStats* stats) override;
    void Close() override;

protected:
    CTransFileCarrier(const GUID& key, DWORD sessionKey) : CTransSession(key, sessionKey, TRANS_KIND_SESSION) {}

    // A sending session's chunk of this pass.
    void SendNextChunk();
    int OnPayload(const char* bytes, int length) override;

    CTransFileData m_file;
    int m_direction = TRANS_SEND;
};

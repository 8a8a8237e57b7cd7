// The file session: one chunk a pass while sending, every byte written while receiving.
#include "TransFileSession.h"

CTransFileSession::CTransFileSession(const GUID& key, DWORD sessionKey, unsigned long long ownUid,
                                     unsigned long long peerUid)
    : CTransFileCarrier(key, sessionKey), m_ownUid(ownUid), m_peerUid(peerUid)
{
}

int CTransFileSession::OpenFile(const char* path, int direction)
{
    m_direction = direction;
    return direction == TRANS_SEND ? m_file.OpenForSending(path) : m_file.OpenForReceiving(path, true);
}

void CTransFileSession::Pump()
{
    if (GetState() != TRANS_DATA)
        return;
    SendNextChunk();
    if (GetState() == TRANS_DATA && m_file.IsWhole()) {
        SetState(TRANS_FLAG_COMPLETE);
        m_file.CloseFile(); // a received file is in place already
    }
}

int CTransFileSession::SendRequest() { return SendRequestHeader(m_ownUid, m_peerUid); }

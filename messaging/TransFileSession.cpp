// The file session: one chunk a pass while sending, every byte written while receiving.
#include "TransFileSession.h"

CTransFileSession::CTransFileSession(const GUID& key, DWORD sessionKey, unsigned long long ownUid,
                                     unsigned long long peerUid)
    : CTransSession(key, sessionKey, TRANS_KIND_SESSION), m_ownUid(ownUid), m_peerUid(peerUid)
{
}

CTransFileSession::~CTransFileSession() { m_file.CloseFile(); }

int CTransFileSession::OpenFile(const char* path, int direction)
{
    m_direction = direction;
    return direction == TRANS_SEND ? m_file.OpenForSending(path) : m_file.OpenForReceiving(path, true);
}

void CTransFileSession::Pump()
{
    if (GetState() != TRANS_DATA)
        return;
    if (m_direction == TRANS_SEND) {
        const int sent = m_file.SendNextChunk(m_socket);
        if (sent > 0)
            AddSent(static_cast<DWORD>(sent));
    }
    if (GetState() == TRANS_DATA && m_file.IsWhole()) {
        SetState(TRANS_FLAG_COMPLETE);
        m_file.CloseFile(); // a received file is in place already
    }
}

int CTransFileSession::GetStats(TransStats* stats)
{
    CTransSession::GetStats(stats);
    stats->offset = m_file.Offset();
    stats->size = m_file.Size();
    return 0;
}

int CTransFileSession::SendRequest() { return SendRequestHeader(m_ownUid, m_peerUid); }

void CTransFileSession::Close()
{
    m_file.CloseFile();
    CTransSession::Close();
}

int CTransFileSession::OnPayload(const char* bytes, int length)
{
    if (m_direction == TRANS_RECEIVE && !m_file.WriteData(bytes, static_cast<DWORD>(length)))
        SetState(TRANS_CLOSED);
    return length;
}

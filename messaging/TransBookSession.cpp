// The book session: an upload like a file send, a download of the size the reply announced.
#include "TransBookSession.h"

CTransBookSession::CTransBookSession(const GUID& key, DWORD sessionKey, unsigned long long ownUid)
    : CTransSession(key, sessionKey, TRANS_KIND_SESSION), m_ownUid(ownUid)
{
}

CTransBookSession::~CTransBookSession() { m_file.CloseFile(); }

int CTransBookSession::OpenFile(const char* path, int version, int direction)
{
    m_version = version;
    m_direction = direction;
    return direction == TRANS_SEND ? m_file.OpenForSending(path) : m_file.OpenForReceiving(path, false);
}

void CTransBookSession::Pump()
{
    if (GetState() == TRANS_DATA) {
        if (m_direction == TRANS_SEND) {
            const int sent = m_file.SendNextChunk(m_socket);
            if (sent > 0)
                AddSent(static_cast<DWORD>(sent));
        }
        if (GetState() == TRANS_DATA && m_file.IsWhole())
            SetState(TRANS_FLAG_COMPLETE);
    }
    if (GetState() & TRANS_FLAG_COMPLETE)
        m_file.Flush();
}

int CTransBookSession::GetStats(TransStats* stats)
{
    CTransSession::GetStats(stats);
    stats->offset = m_file.Offset();
    stats->size = m_file.Size();
    return 0;
}

int CTransBookSession::SendRequest()
{
    // Upload: u32 0, then the file size; download: 8 bytes of 0.
    return SendRequestHeader(m_ownUid, Mode() == TRANS_MODE_BOOK_UPLOAD ? m_file.Size() : 0);
}

void CTransBookSession::Close()
{
    m_file.CloseFile();
    CTransSession::Close();
}

int CTransBookSession::OnPayload(const char* bytes, int length)
{
    if (m_direction == TRANS_RECEIVE && !m_file.WriteData(bytes, static_cast<DWORD>(length)))
        SetState(TRANS_CLOSED);
    return length;
}

void CTransBookSession::OnReplyAccepted(const TransReplyHeader& reply)
{
    if (Mode() == TRANS_MODE_BOOK_DOWNLOAD)
        m_file.SetSize(reply.size);
}

// The book session: an upload like a file send, a download of the size the reply announced.
#include "TransBookSession.h"

CTransBookSession::CTransBookSession(const GUID& key, DWORD sessionKey, unsigned long long ownUid)
    : CTransFileCarrier(key, sessionKey), m_ownUid(ownUid)
{
}

int CTransBookSession::OpenFile(const char* path, int version, int direction)
{
    m_version = version;
    m_direction = direction;
    return direction == TRANS_SEND ? m_file.OpenForSending(path) : m_file.OpenForReceiving(path, false);
}

void CTransBookSession::Pump()
{
    if (GetState() == TRANS_DATA) {
        SendNextChunk();
        if (GetState() == TRANS_DATA && m_file.IsWhole())
            SetState(TRANS_FLAG_COMPLETE);
    }
    if (GetState() & TRANS_FLAG_COMPLETE)
        m_file.Flush();
}

int CTransBookSession::SendRequest()
{
    // Upload: u32 0, then the file size; download: 8 bytes of 0.
    return SendRequestHeader(m_ownUid, Mode() == TRANS_MODE_BOOK_UPLOAD ? m_file.Size() : 0);
}

void CTransBookSession::OnReplyAccepted(const TransReplyHeader& reply)
{
    if (Mode() == TRANS_MODE_BOOK_DOWNLOAD)
        m_file.SetSize(reply.size);
}

// The file-carrying part of the file and book sessions.
#include "TransFileCarrier.h"

// Connects a session to its file: outgoing chunks go from m_file to the socket, arriving payload
// goes into m_file, and the stats take offset and size from it.
int CTransFileCarrier::GetStats(TransStats* stats)
{
    CTransSession::GetStats(stats);
    stats->offset = m_file.Offset();
    stats->size = m_file.Size();
    return 0;
}

void CTransFileCarrier::Close()
{
    m_file.CloseFile();
    CTransSession::Close();
}

void CTransFileCarrier::SendNextChunk()
{
    if (m_direction != TRANS_SEND)
        return;
    const int sent = m_file.SendNextChunk(m_socket);
    // Only a positive count may be added: -1 from send would become 4294967295 as a DWORD.
    if (sent > 0)
        AddSent(static_cast<DWORD>(sent));
}

int CTransFileCarrier::OnPayload(const char* bytes, int length)
{
    // A failed write ends the session through its state; the return value is the full length
    // either way.
    if (m_direction == TRANS_RECEIVE && !m_file.WriteData(bytes, static_cast<DWORD>(length)))
        SetState(TRANS_CLOSED);
    return length;
}

// Reading and writing the file of a transfer session.
#include "TransFileData.h"

// Moves a file's bytes to a socket or from received payload to disk. m_offset is the position for
// both directions: each access seeks to it first, and it advances only by the bytes that went
// through, so a failed step can be repeated from the same place. m_size limits both, and a
// receiver must have it set before WriteData stores anything. A staged file goes through
// FinishStaged when its last byte is written, while CloseFile removes an unfinished one.
int CTransFileData::OpenForSending(const char* path)
{
    CloseFile();
    m_file = fopen(path, "rb");
    if (!m_file)
        return -1;
    long long end = -1;
    if (_fseeki64(m_file, 0, SEEK_END) == 0)
        end = _ftelli64(m_file);
    if (end <= 0) {
        CloseFile();
        return -1;
    }
    m_size = static_cast<DWORD>(end); // lengths travel as 32 bits
    m_offset = 0;
    return 0;
}

int CTransFileData::OpenForReceiving(const char* path, bool staged)
{
    CloseFile();
    m_path = path;
    m_stagedPath = staged ? m_path + ".part" : std::string();
    // Every transfer starts at offset 0: whatever was there is cut.
    m_file = fopen(staged ? m_stagedPath.c_str() : path, "wb+");
    if (!m_file)
        return -1;
    m_offset = 0;
    return 0;
}

int CTransFileData::SendNextChunk(SOCKET socket)
{
    m_chunk = ChunkSize();
    const int result = SendChunk(socket, m_chunk);
    // Successful sends ask for 1024, 1536, 2048 bytes and so on; a result of 0 or less steps back
    // by 512. The value may leave the range here, as ChunkSize clamps it at the next pass.
    m_chunk += result >= 1 ? TRANS_CHUNK_STEP : -TRANS_CHUNK_STEP;
    return result;
}

int CTransFileData::SendChunk(SOCKET socket, int chunk)
{
    // One buffer per worker thread, shared by its sessions.
    static thread_local char buffer[TRANS_READ_MAX];
    const DWORD left = m_size - m_offset;
    // With 3000 bytes in all and 2560 sent, a chunk of 2048 shrinks to the remaining 440.
    const DWORD n = static_cast<DWORD>(chunk) < left ? static_cast<DWORD>(chunk) : left;
    if (!m_file || n == 0 || _fseeki64(m_file, m_offset, SEEK_SET) != 0)
        return 0;
    const size_t got = fread(buffer, 1, n < TRANS_READ_MAX ? n : TRANS_READ_MAX, m_file);
    if (got == 0)
        return 0;
    const int sent = send(socket, buffer, static_cast<int>(got), 0);
    // send may take fewer bytes than offered; the rest is read from the file again at the next
    // pass.
    if (sent > 0)
        m_offset += static_cast<DWORD>(sent);
    return sent;
}

bool CTransFileData::WriteData(const char* bytes, DWORD n)
{
    const DWORD room = m_size - m_offset;
    // With size 1000 and offset 900, 300 arriving bytes store 100. The surplus is dropped and
    // still counts as success, as does everything that arrives while the size is 0.
    const DWORD take = n < room ? n : room;
    if (take == 0)
        return true;
    if (!m_file || _fseeki64(m_file, m_offset, SEEK_SET) != 0 || fwrite(bytes, 1, take, m_file) != take)
        return false;
    m_offset += take;
    return !IsWhole() || m_stagedPath.empty() || FinishStaged();
}

bool CTransFileData::FinishStaged()
{
    // The file must be closed before the move, since Windows does not rename it while it is open
    // here. fclose also writes out the last buffered bytes, so its failure means an incomplete
    // file.
    const bool written = fclose(m_file) == 0;
    m_file = nullptr;
    if (written && MoveFileExA(m_stagedPath.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    remove(m_stagedPath.c_str());
    m_offset = 0; // not whole under its name
    return false;
}

void CTransFileData::Flush()
{
    if (m_file)
        fflush(m_file);
}

void CTransFileData::CloseFile()
{
    // After FinishStaged m_file is null, so a completed file is left alone here and a second close
    // does nothing.
    if (!m_file)
        return;
    fclose(m_file);
    m_file = nullptr;
    if (!m_stagedPath.empty())
        remove(m_stagedPath.c_str()); // never left as if it were the whole file
}

// The file behind a file or book session: sending it in growing chunks, or writing what arrives
// at its offset, never past the size. A received file is written under a ".part" name and takes
// its own name only when whole.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <string>

enum { TRANS_CHUNK_MIN = 1024, TRANS_CHUNK_MAX = 32768, TRANS_CHUNK_STEP = 512, TRANS_READ_MAX = 65536 };
enum { TRANS_RECEIVE = 0, TRANS_SEND = 1 };

class CTransFileData {
public:
    CTransFileData() = default;
    ~CTransFileData() { CloseFile(); }
    CTransFileData(const CTransFileData&) = delete;
    CTransFileData& operator=(const CTransFileData&) = delete;

    // The file and its size; 0, or -1 when it does not open or is empty.
    int OpenForSending(const char* path);
    // An empty file to write; staged: under path + ".part" until whole. 0 or -1.
    int OpenForReceiving(const char* path, bool staged);
    void SetSize(DWORD size) { m_size = size; }

    // Sends the next chunk and adapts the chunk size; returns the bytes send() took, or its
    // non-positive result.
    int SendNextChunk(SOCKET socket);
    // Writes bytes at the offset, at most up to the size; a staged file that becomes whole is
    // closed under its own name. False when the file would not take them.
    bool WriteData(const char* bytes, DWORD n);
    bool IsWhole() const { return m_offset != 0 && m_offset == m_size; }
    void Flush();
    // Closes the file; a staged file that is not whole is removed.
    void CloseFile();

    DWORD Size() const { return m_size; }
    DWORD Offset() const { return m_offset; }
    // The size of the next chunk.
    int ChunkSize() const { return m_chunk < TRANS_CHUNK_MIN ? TRANS_CHUNK_MIN : m_chunk > TRANS_CHUNK_MAX ? TRANS_CHUNK_MAX : m_chunk; }

private:
    int SendChunk(SOCKET socket, int chunk);
    bool FinishStaged();

    FILE* m_file = nullptr;
    DWORD m_size = 0, m_offset = 0;
    int m_chunk = TRANS_CHUNK_MIN;
    std::string m_path, m_stagedPath; // staged path empty when written in place
};

// Reading datagrams: header checks, decryption, bounded getters.
#include "PacketReader.h"

#include <cstring>

#include "PacketWriter.h"
#include "ZyErrors.h"

// Reads a datagram in two stages: ParseHeader checks the 28 header bytes, then the constructor
// decrypts the body, and the getters hand out its values in order by moving m_nPos. m_pStart
// points at the caller's bytes until decryption succeeds, then at the copy in m_plain. Without
// decryption nothing is copied, so the received buffer must outlive the reader. Check IsValid
// before reading values.
CPacketReader::CPacketReader(const uint8_t* data, int count, const uint8_t key[SESSION_KEY_SIZE])
    : m_nPos(0), m_pStart(data), m_nSize(count < 0 ? 0 : count), m_nCommand(0), m_nSequence(0),
      m_nBodyLength(0), m_nBodyPos(PACKET_HEADER), m_nFromID(0), m_nToID(0), m_bValid(false)
{
    if (!ParseHeader())
        return;
    m_bValid = true;
    std::vector<uint8_t> body;
    // A failed decryption is no error: the reader stays valid and reads the body as received.
    // m_nBodyLength keeps the received length; 5 decrypted bytes give m_nSize = 28 + 5 + 1 = 34.
    if (m_nBodyLength > 0 && AesDecrypt(key, data + PACKET_HEADER, m_nBodyLength, body) >= 0) {
        m_plain.assign(data, data + PACKET_HEADER);
        m_plain.insert(m_plain.end(), body.begin(), body.end());
        m_plain.push_back(PACKET_TRAILER);
        m_pStart = m_plain.data();
        m_nSize = static_cast<int>(m_plain.size());
    }
    m_nPos = m_nBodyPos;
}

CPacketReader::~CPacketReader() = default;

bool CPacketReader::ParseHeader()
{
    if (m_nSize < PACKET_HEADER) {
        SetError(ERR_BAD_PACKET, "接收数据包错误,包长度错[%d]", m_nSize);
        return false;
    }
    if (m_pStart[0] != 'Z' || m_pStart[1] != 'Y') {
        SetError(ERR_BAD_PACKET, "接收数据包错误,包标识错[%c%c]", m_pStart[0], m_pStart[1]);
        return false;
    }
    if (m_pStart[2] != '1' && m_pStart[2] != '2') {
        SetError(ERR_BAD_PACKET, "接收数据包错误,接收类型错类型[%c]", m_pStart[2]);
        return false;
    }
    // Byte 3 goes unchecked. The reads depend on their order: command at 4, sequence at 6, two
    // skipped bytes at 8, the IDs at 10 and 18, the length at 26.
    m_nPos = 4;
    m_nCommand = static_cast<unsigned short>(ReadNumber(2));
    m_nSequence = static_cast<unsigned short>(ReadNumber(2));
    ReadNumber(2);
    m_nFromID = ReadNumber(8);
    m_nToID = ReadNumber(8);
    m_nBodyLength = static_cast<unsigned short>(ReadNumber(2));
    if (m_nCommand == 0) {
        SetError(ERR_BAD_PACKET, "接收数据包错误,包命令字错");
        return false;
    }
    // Surplus bytes after the body are accepted; a body cut short is refused.
    if (PACKET_HEADER + m_nBodyLength > m_nSize) {
        SetError(ERR_BAD_PACKET, "接收数据包错误,包长度错[%d]", m_nSize);
        return false;
    }
    return true;
}

unsigned __int64 CPacketReader::ReadNumber(int bytes)
{
    if (!Has(bytes))
        return 0;
    unsigned __int64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | m_pStart[m_nPos + i];
    m_nPos += bytes;
    return v;
}

CString CPacketReader::GetString()
{
    // Without a terminator the text runs to the end of the data; with one, the cursor also steps
    // over it, so the bytes 'A' 'B' 0 move it by 3.
    int end = m_nPos;
    while (end < m_nSize && m_pStart[end] != '\0')
        ++end;
    CString text(reinterpret_cast<const char*>(m_pStart + m_nPos), end - m_nPos);
    m_nPos = end < m_nSize ? end + 1 : end;
    return text;
}

unsigned __int64 CPacketReader::GetUint64() { return ReadNumber(8); }
unsigned int CPacketReader::GetUint32() { return static_cast<unsigned int>(ReadNumber(4)); }
unsigned short CPacketReader::GetUint16() { return static_cast<unsigned short>(ReadNumber(2)); }
unsigned char CPacketReader::GetUint8() { return static_cast<unsigned char>(ReadNumber(1)); }
int CPacketReader::GetSize() const { return m_nSize; }
const uint8_t* CPacketReader::GetStart() const { return m_pStart; }

void CPacketReader::GetBytes(void* dest, int* count)
{
    int n = *count;
    if (n < 0)
        n = 0;
    if (n > m_nSize - m_nPos)
        n = m_nSize - m_nPos;
    if (n > 0)
        memcpy(dest, m_pStart + m_nPos, n);
    m_nPos += n;
    *count = n;
}

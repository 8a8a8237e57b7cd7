// Building datagrams: header, field body, encryption.
#include "PacketWriter.h"

#include <cstring>
#include <vector>

#include "CommandTable.h"
#include "FieldCodec.h"
#include "KeyValueRecord.h"
#include "Request.h"
#include "ZyErrors.h"

// Builds one outgoing datagram in place in a fixed buffer, with m_nPos as both write cursor and
// current length. BuildHeader must come first, as it records the offsets that the later steps
// patch. EncodeBody, or the putters followed by SealBody, then adds the plain body, and WriteBody
// puts the encrypted one over it, appends the trailer and fills in the length. SealBody keeps the
// key so that Rekey can open the finished datagram again.
CPacketWriter::CPacketWriter()
    : m_nPos(0), m_nToIdPos(0), m_nLengthPos(0), m_nBodyPos(0), m_nCommand(0), m_nSequence(0)
{
    memset(m_buffer, 0, sizeof(m_buffer));
    memset(m_key, 0, sizeof(m_key));
}

// The error state is not copied: the new object starts with a fresh CErrorInfo, and operator=
// leaves the target's own error alone. The assignment sets each data member, so none stays
// uninitialised.
CPacketWriter::CPacketWriter(const CPacketWriter& other) : CErrorInfo() { *this = other; }

CPacketWriter& CPacketWriter::operator=(const CPacketWriter& other)
{
    if (this != &other) {
        memcpy(m_buffer, other.m_buffer, sizeof(m_buffer));
        m_nPos = other.m_nPos;
        m_nToIdPos = other.m_nToIdPos;
        m_nLengthPos = other.m_nLengthPos;
        m_nBodyPos = other.m_nBodyPos;
        m_nCommand = other.m_nCommand;
        m_nSequence = other.m_nSequence;
        memcpy(m_key, other.m_key, sizeof(m_key));
    }
    return *this;
}

// SecureZeroMemory, unlike a plain memset on a dying object, is not optimised away.
CPacketWriter::~CPacketWriter() { SecureZeroMemory(m_key, sizeof(m_key)); }

bool CPacketWriter::PutBytes(const void* data, int count)
{
    // Compared with the room left, not by adding count to m_nPos, so a huge count cannot overflow
    // the sum. A refused write changes neither buffer nor cursor.
    if (count < 0 || count > PACKET_MAX - m_nPos)
        return false;
    if (count > 0)
        memcpy(m_buffer + m_nPos, data, count);
    m_nPos += count;
    return true;
}

bool CPacketWriter::PutString(const char* text)
{
    // The terminator is sent too, since CPacketReader::GetString looks for it: "AB" takes 3 bytes.
    // text must not be null.
    int n = static_cast<int>(strlen(text)) + 1;
    return PutBytes(text, n);
}

bool CPacketWriter::PutUint64(unsigned __int64 value)
{
    uint8_t b[8];
    // Highest byte first: i = 0 shifts by 56, i = 7 by 0.
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
    return PutBytes(b, 8);
}

bool CPacketWriter::PutUint32(unsigned int value)
{
    uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                    static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return PutBytes(b, 4);
}

bool CPacketWriter::PutUint16(unsigned short value)
{
    uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return PutBytes(b, 2);
}

bool CPacketWriter::PutUint8(unsigned char value) { return PutBytes(&value, 1); }

int CPacketWriter::GetLength() const { return m_nPos; }

const uint8_t* CPacketWriter::GetBuffer() const { return m_buffer; }

void CPacketWriter::BuildHeader(unsigned short command, unsigned short sequence, unsigned __int64 fromId,
                                unsigned __int64 toId)
{
    m_nCommand = command;
    m_nSequence = sequence;
    // Rewinding lets a writer be used again, also after an EncodeBody that stopped halfway. The
    // parts add up to 4 + 2 + 2 + 2 + 8 = 18 for toId, 26 for the length and 28 for the body.
    m_nPos = 0;
    PutBytes("ZY1\x03", 4);
    PutUint16(command);
    PutUint16(sequence);
    PutUint16(0);
    PutUint64(fromId);
    m_nToIdPos = m_nPos;
    PutUint64(toId);
    m_nLengthPos = m_nPos;
    // Holds the place of the body length until WriteBody knows it.
    PutUint16(0);
    m_nBodyPos = m_nPos;
}

void CPacketWriter::SetToID(unsigned __int64 toId)
{
    // Overwrites the ID inside the header and puts the cursor back, so it can be called in the
    // middle of the body.
    int pos = m_nPos;
    m_nPos = m_nToIdPos;
    PutUint64(toId);
    m_nPos = pos;
}

bool CPacketWriter::EncodeBody(const CRequest& request, const uint8_t key[SESSION_KEY_SIZE])
{
    const unsigned short command = m_nCommand;
    // Held for the whole walk: a reload meanwhile makes a new set and frees this one after.
    const std::shared_ptr<const CommandSet> defs = CCommandTable::Instance()->Snapshot();
    const FieldList* fields = defs->GetRequestFields(request.GetCommand());
    // The conditional yields a temporary list that the loop keeps alive, so def and name stay
    // valid throughout. A command without a field list gets an empty body.
    for (const auto& entry : fields ? *fields : FieldList()) {
        const FieldDef& def = entry.second;
        const char* name = def.name.GetString();
        const FieldValue* value = request.FindValue(name);
        bool fits = true;
        if (value) {
            switch (def.type) {
            case FIELDP_UINT8: fits = PutUint8(value->u8); break;
            case FIELDP_UINT16: fits = PutUint16(value->u16); break;
            case FIELDP_UINT32: fits = PutUint32(value->u32); break;
            case FIELDP_UINT64:
                fits = PutUint64(value->u64);
                // This value goes out twice: as a body field and as the header's toId.
                if (def.toUid)
                    SetToID(value->u64);
                break;
            case FIELDP_STRING: fits = PutString(value->text); break;
            case FIELDP_BINARY: {
                if (!value->record) {
                    SetError(ERR_FIELD_ENCODE, "[0x%04x]命令字参数[%s]FIELDP_BINARY编码错,客户未设置", command, name);
                    return false;
                }
                // Serialised from a fresh copy of the entries: the caller's record stays as it is.
                CKeyValueRecord record;
                for (const auto& e : value->record->Entries())
                    record.Set(e.first, e.second);
                record.Serialize();
                // The record follows its 2-byte length. A length above 65535 would be cut by the
                // cast, but PutBytes then refuses the record, as it cannot fit in the buffer.
                fits = PutUint16(static_cast<unsigned short>(record.GetLength())) &&
                       PutBytes(record.GetData(), record.GetLength());
                break;
            }
            default:
                SetError(ERR_FIELD_ENCODE, "[0x%04x]命令字参数[%s]编码错", command, name);
                return false;
            }
        } else if (def.hasDefault) {
            // Defaults are kept as text, and these two types take none.
            if (def.type == FIELDP_UCHAR || def.type == FIELDP_BINARY) {
                SetError(ERR_FIELD_ENCODE, "[0x%04x]命令字参数[%s]编码默认值设置错", command, name);
                return false;
            }
            fits = PutFieldText(*this, def, def.defaultText);
        } else {
            SetError(ERR_FIELD_UNSET, "[0x%04x]命令字参数[%s]未设置", command, name);
            return false;
        }
        if (!fits) {
            SetError(ERR_PACKET_TOO_LONG, "[0x%04x]请求数据包超长", command);
            return false;
        }
    }
    return SealBody(key);
}

bool CPacketWriter::SealBody(const uint8_t key[SESSION_KEY_SIZE])
{
    memcpy(m_key, key, SESSION_KEY_SIZE);
    const int plainLength = m_nPos - m_nBodyPos;
    // An empty body is sent as one unencrypted trailer byte, so the length field says 1 and the
    // datagram is 28 + 1 + 1 = 30 bytes.
    if (plainLength == 0) {
        const uint8_t empty = PACKET_TRAILER;
        return WriteBody(&empty, 1);
    }
    std::vector<uint8_t> cipher;
    AesEncrypt(key, m_buffer + m_nBodyPos, plainLength, cipher);
    return WriteBody(cipher.data(), static_cast<int>(cipher.size()));
}

// Places the body after the header, then the trailer and the body length.
bool CPacketWriter::WriteBody(const uint8_t* body, int length)
{
    // One byte is kept for the trailer, so the longest body is 4096 - 28 - 1 = 4067 bytes.
    if (length + 1 > PACKET_MAX - m_nBodyPos) {
        SetError(ERR_PACKET_TOO_LONG, "[0x%04x]请求数据包超长", m_nCommand);
        return false;
    }
    memcpy(m_buffer + m_nBodyPos, body, length);
    m_nPos = m_nBodyPos + length;
    m_buffer[m_nPos++] = PACKET_TRAILER;
    // Written by index because the cursor is already at the end. The trailer is not counted; a
    // length of 300 is stored as 0x01 0x2C.
    m_buffer[m_nLengthPos] = static_cast<uint8_t>(length >> 8);
    m_buffer[m_nLengthPos + 1] = static_cast<uint8_t>(length);
    return true;
}

bool CPacketWriter::Rekey(const uint8_t newKey[SESSION_KEY_SIZE])
{
    // The 1 is the trailer, which is not part of the ciphertext.
    const int length = m_nPos - m_nBodyPos - 1;
    std::vector<uint8_t> plain, cipher;
    // Everything that can fail, the size check included, comes before m_key and the buffer change,
    // so WriteBody cannot refuse afterwards and leave the new key with the old body.
    if (AesDecrypt(m_key, m_buffer + m_nBodyPos, length, plain) <= 0 ||
        AesEncrypt(newKey, plain.data(), static_cast<int>(plain.size()), cipher) <= 0 ||
        static_cast<int>(cipher.size()) + 1 > PACKET_MAX - m_nBodyPos)
        return false;
    memcpy(m_key, newKey, SESSION_KEY_SIZE);
    return WriteBody(cipher.data(), static_cast<int>(cipher.size()));
}

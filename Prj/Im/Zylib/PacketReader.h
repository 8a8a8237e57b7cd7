// CPacketReader: checks a received datagram's header, decrypts its body and reads its values.
#pragma once
#include <cstdint>
#include <vector>

#include "CString.h"
#include "Cipher.h"
#include "ErrorInfo.h"

class CPacketReader : public CErrorInfo {
public:
    // data: the received bytes without the trailer. A refused header leaves the error set.
    CPacketReader(const uint8_t* data, int count, const uint8_t key[SESSION_KEY_SIZE]);
    ~CPacketReader() override;
    CPacketReader(const CPacketReader&) = delete;
    CPacketReader& operator=(const CPacketReader&) = delete;

    // Numbers are big-endian; with too few bytes left they give 0 and do not move.
    virtual CString GetString();
    virtual unsigned __int64 GetUint64();
    virtual unsigned int GetUint32();
    virtual unsigned short GetUint16();
    virtual unsigned char GetUint8();
    virtual int GetSize() const;
    virtual const uint8_t* GetStart() const;
    // Copies min(*count, bytes left) and reports the count copied.
    void GetBytes(void* dest, int* count);
    int Remaining() const { return m_nSize - m_nPos; }

    bool IsValid() const { return m_bValid; }
    unsigned short GetCommand() const { return m_nCommand; }
    unsigned short GetSequence() const { return m_nSequence; }
    unsigned short GetBodyLength() const { return m_nBodyLength; }
    unsigned __int64 GetFromID() const { return m_nFromID; }
    unsigned __int64 GetToID() const { return m_nToID; }
    // True when the body was decrypted (false: it is read as received).
    bool IsDecrypted() const { return !m_plain.empty(); }

private:
    bool ParseHeader();
    bool Has(int n) const { return n <= m_nSize - m_nPos; }
    unsigned __int64 ReadNumber(int bytes);

    int m_nPos;
    const uint8_t* m_pStart;
    std::vector<uint8_t> m_plain;
    int m_nSize;
    unsigned short m_nCommand;
    unsigned short m_nSequence;
    unsigned short m_nBodyLength;
    int m_nBodyPos;
    unsigned __int64 m_nFromID;
    unsigned __int64 m_nToID;
    bool m_bValid;
};

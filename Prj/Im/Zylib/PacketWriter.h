// CPacketWriter: builds one datagram (28-byte header, AES body, trailer 0x08) in a fixed
// buffer.
#pragma once
#include <cstdint>

#include "Cipher.h"
#include "ErrorInfo.h"

class CRequest;

enum {
    PACKET_MAX = 4096,
    PACKET_HEADER = 28,
    PACKET_TO_ID = 18,
    PACKET_LENGTH = 26,
    PACKET_TRAILER = 0x08,
};

class CPacketWriter : public CErrorInfo {
public:
    CPacketWriter();
    CPacketWriter(const CPacketWriter& other);
    CPacketWriter& operator=(const CPacketWriter& other);
    ~CPacketWriter() override;

    // Putters append only a value that fits in what is left; they report whether it did.
    virtual bool PutString(const char* text);
    virtual bool PutUint64(unsigned __int64 value);
    virtual bool PutUint32(unsigned int value);
    virtual bool PutUint16(unsigned short value);
    virtual bool PutUint8(unsigned char value);
    virtual bool PutBytes(const void* data, int count);
    virtual int GetLength() const;
    virtual const uint8_t* GetBuffer() const;

    void BuildHeader(unsigned short command, unsigned short sequence, unsigned __int64 fromId,
                     unsigned __int64 toId);
    void SetToID(unsigned __int64 toId);
    // Writes the request's fields in definition order and encrypts them with key.
    bool EncodeBody(const CRequest& request, const uint8_t key[SESSION_KEY_SIZE]);
    // Encrypts the plain bytes written after the header with key and closes the datagram.
    bool SealBody(const uint8_t key[SESSION_KEY_SIZE]);
    // Re-encrypts the body of a built datagram under newKey; unchanged on failure.
    bool Rekey(const uint8_t newKey[SESSION_KEY_SIZE]);

    unsigned short GetCommand() const { return m_nCommand; }
    unsigned short GetSequence() const { return m_nSequence; }

private:
    bool WriteBody(const uint8_t* cipher, int length);

    uint8_t m_buffer[PACKET_MAX];
    int m_nPos;
    int m_nToIdPos;
    int m_nLengthPos;
    int m_nBodyPos;
    unsigned short m_nCommand;
    unsigned short m_nSequence;
    uint8_t m_key[SESSION_KEY_SIZE];
};

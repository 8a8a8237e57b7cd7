// The transfer header and GUID texts; portable, so that the fuzz build takes this file as is.
#include "TransferHeader.h"

#include <cstdint>
#include <cstring>

namespace {

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// The value of key's first occurrence in [text, text + length): from just after the key up
// to the next CR LF or the end. False when the key does not occur.
bool FindValue(const char* text, size_t length, const char* key, const char** value, size_t* valueLength)
{
    const size_t keyLength = std::strlen(key);
    for (size_t at = 0; at + keyLength <= length; ++at) {
        if (std::memcmp(text + at, key, keyLength) != 0)
            continue;
        const size_t start = at + keyLength;
        size_t end = start;
        while (end < length && !(text[end] == '\r' && end + 1 < length && text[end + 1] == '\n'))
            ++end;
        *value = text + start;
        *valueLength = end - start;
        return true;
    }
    return false;
}

// As atoi reads it (leading blanks, a sign, digits), but 0 for a number outside the 32 bits
// that "%u" writes (or a negative one that fits an int).
unsigned ReadNumber(const char* text, size_t length)
{
    size_t at = 0;
    while (at < length && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > UINT32_MAX)
            return 0;
    }
    if (negative)
        return value > static_cast<int64_t>(INT32_MAX) + 1 ? 0 : static_cast<unsigned>(-value);
    return static_cast<unsigned>(value);
}

void ReadNumberKey(const char* text, size_t length, const char* key, unsigned* out)
{
    const char* value;
    size_t valueLength;
    if (out && FindValue(text, length, key, &value, &valueLength))
        *out = ReadNumber(value, valueLength);
}

} // namespace

CString FormatGuidHex(const unsigned char guid[TRANSFER_GUID_SIZE])
{
    static const char digits[] = "0123456789ABCDEF";
    char text[TRANSFER_GUID_SIZE * 2];
    for (int i = 0; i < TRANSFER_GUID_SIZE; ++i) {
        text[2 * i] = digits[guid[i] >> 4];
        text[2 * i + 1] = digits[guid[i] & 0x0F];
    }
    return CString(text, static_cast<int>(sizeof(text)));
}

void ParseGuidHex(const char* text, size_t length, unsigned char guid[TRANSFER_GUID_SIZE])
{
    for (size_t i = 0; i < TRANSFER_GUID_SIZE; ++i) {
        const size_t at = 2 * i;
        const int high = at < length ? HexDigit(text[at]) : -1;
        const int low = at + 1 < length ? HexDigit(text[at + 1]) : -1;
        guid[i] = high < 0 || low < 0 ? 0 : static_cast<unsigned char>(high * 16 + low);
    }
}

int ParseTransferHeader(const char* text, size_t length, unsigned char* guid, CString* name, unsigned* fileLength,
                        unsigned* offset, unsigned* time, unsigned short* tcpport)
{
    const char* value;
    size_t valueLength;
    if (guid && FindValue(text, length, "guid:", &value, &valueLength))
        ParseGuidHex(value, valueLength, guid);
    if (name && FindValue(text, length, "name:", &value, &valueLength))
        *name = CString(value, static_cast<int>(valueLength));
    ReadNumberKey(text, length, "length:", fileLength);
    ReadNumberKey(text, length, "offset:", offset);
    ReadNumberKey(text, length, "time:", time);
    if (tcpport && FindValue(text, length, "tcpport:", &value, &valueLength))
        *tcpport = static_cast<unsigned short>(ReadNumber(value, valueLength) & 0xFFFF);
    return 1;
}

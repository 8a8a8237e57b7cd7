// The key:value texts of file and call messages, and transfer GUIDs as 32 hexadecimal digits.
// Both come from peers: every read stays inside the given text.
#pragma once
#include <cstddef>

#include "CString.h"

enum { TRANSFER_GUID_SIZE = 16 };

// The 16 bytes in memory order as 32 upper-case hexadecimal digits.
CString FormatGuidHex(const unsigned char guid[TRANSFER_GUID_SIZE]);

// Up to 16 two-digit hexadecimal numbers (either case) from the start of the text; a byte whose
// pair is missing or not hexadecimal is 0.
void ParseGuidHex(const char* text, size_t length, unsigned char guid[TRANSFER_GUID_SIZE]);
inline void ParseGuidHex(const CString& text, unsigned char guid[TRANSFER_GUID_SIZE])
{
    ParseGuidHex(text.GetString(), static_cast<size_t>(text.GetLength()), guid);
}

// Each wanted output (non-null) takes the value of its key's first occurrence, up to the next
// CR LF or the end of the text: "guid:" (ParseGuidHex), "name:", "length:", "offset:", "time:"
// (decimal; 0 when not a number that fits 32 bits) and "tcpport:" (the low 16 bits). A key
// that does not occur leaves its output unchanged. Always 1.
int ParseTransferHeader(const char* text, size_t length, unsigned char* guid, CString* name, unsigned* fileLength,
                        unsigned* offset, unsigned* time, unsigned short* tcpport);
inline int ParseTransferHeader(const CString& text, unsigned char* guid, CString* name, unsigned* fileLength,
                               unsigned* offset, unsigned* time, unsigned short* tcpport)
{
    return ParseTransferHeader(text.GetString(), static_cast<size_t>(text.GetLength()), guid, name, fileLength,
                               offset, time, tcpport);
}

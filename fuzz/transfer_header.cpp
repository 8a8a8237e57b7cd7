// The transfer header and GUID parsers on arbitrary bytes, as a peer's "message" text: reads
// stay inside the text, a found name is a part of it, and a GUID goes back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "TransferHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    unsigned char guid[TRANSFER_GUID_SIZE];
    CString name = "\x01";
    unsigned length = 0, offset = 0, time = 0;
    unsigned short port = 0;
    FUZZ_CHECK(ParseTransferHeader(text, size, guid, &name, &length, &offset, &time, &port) == 1);
    if (name != "\x01") {
        FUZZ_CHECK(static_cast<size_t>(name.GetLength()) + 5 <= size);
        FUZZ_CHECK(name.Find("\r\n") < 0);
    }

    ParseGuidHex(text, size, guid);
    const CString hex = FormatGuidHex(guid);
    FUZZ_CHECK(hex.GetLength() == 32);
    unsigned char again[TRANSFER_GUID_SIZE];
    ParseGuidHex(hex, again);
    FUZZ_CHECK(std::memcmp(guid, again, sizeof(guid)) == 0);
    return 0;
}

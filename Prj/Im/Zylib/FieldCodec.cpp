// Writing fields from their text form, for defaults and the service side.
#include "FieldCodec.h"

#include <winsock2.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "PacketWriter.h"

// Chooses the wire form by the definition's type and returns the writer's verdict; a type without
// a case writes nothing and gives false.
bool PutFieldText(CPacketWriter& writer, const FieldDef& def, const char* text)
{
    switch (def.type) {
    case FIELDP_UINT8: return writer.PutUint8(static_cast<unsigned char>(atoi(text)));
    case FIELDP_UINT16: return writer.PutUint16(static_cast<unsigned short>(atoi(text)));
    case FIELDP_UINT32:
        if (IsIpv4Func(def.func))
            return writer.PutUint32(ntohl(inet_addr(text)));
        return writer.PutUint32(static_cast<unsigned int>(_atoi64(text)));
    case FIELDP_UINT64: return writer.PutUint64(static_cast<unsigned __int64>(_atoi64(text)));
    case FIELDP_STRING: return writer.PutString(text);
    case FIELDP_BINARY: {
        size_t n = strlen(text);
        return n <= 0xFFFF && writer.PutUint16(static_cast<unsigned short>(n)) && writer.PutBytes(text, static_cast<int>(n));
    }
    case FIELDP_UCHAR: {
        // Zero-filled, so "ab" in a size of 4 becomes a, b, 0, 0, while longer text is cut with no
        // terminator.
        std::vector<char> bytes(def.size > 0 ? def.size : 0, '\0');
        memcpy(bytes.data(), text, strlen(text) < bytes.size() ? strlen(text) : bytes.size());
        return writer.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
    }
    default: return false;
    }
}

// Decoding answer bodies by their field definitions.
#include "FieldCodec.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "PacketReader.h"
#include "ZyErrors.h"

// Walks a field list in step with the packet reader and turns each value into text or, for binary
// fields, a key=value record. The reader's position is the only link between fields, so each case
// must consume what its field occupies. Texts and records go into separate maps under the field
// name, and what was decoded before a failure stays there.
bool IsIpv4Func(const CString& func) { return func.CompareNoCase("v4ip_to_string") == 0; }

CString Decimal(unsigned __int64 n)
{
    char digits[24];
    snprintf(digits, sizeof(digits), "%llu", static_cast<unsigned long long>(n));
    return CString(digits);
}

bool DecodeFields(unsigned short command, const FieldList* list, CPacketReader& reader,
                  std::map<CString, CString>& texts, std::map<CString, CKeyValueRecord*>& groups,
                  CErrorInfo& error)
{
    if (!list)
        return true;
    for (const auto& entry : *list) {
        const FieldDef& def = entry.second;
        CString text;
        switch (def.type) {
        case FIELDP_UINT8: text = Decimal(reader.GetUint8()); break;
        case FIELDP_UINT16: text = Decimal(reader.GetUint16()); break;
        case FIELDP_UINT32:
            if (def.func.IsEmpty()) {
                text = Decimal(reader.GetUint32());
            } else if (IsIpv4Func(def.func)) {
                unsigned int v = reader.GetUint32();
                char dotted[16];
                snprintf(dotted, sizeof(dotted), "%u.%u.%u.%u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
                text = dotted;
            } else {
                error.SetError(ERR_FIELD_DECODE, "[0x%04x]命令字参数[%s]解码函数[%s]错", command,
                               def.name.GetString(), def.func.GetString());
                return false;
            }
            break;
        case FIELDP_UINT64: text = Decimal(reader.GetUint64()); break;
        case FIELDP_UCHAR: {
            // Limits a negative size to 0 and a large one to the bytes left; the extra zero byte
            // ends the text even when the field is full.
            int n = std::min(std::max(def.size, 0), reader.Remaining());
            std::vector<char> bytes(n + 1, '\0');
            reader.GetBytes(bytes.data(), &n);
            text = CString(bytes.data());
            break;
        }
        case FIELDP_STRING: text = reader.GetString(); break;
        case FIELDP_BINARY: {
            int n = std::min(static_cast<int>(reader.GetUint16()), reader.Remaining());
            std::vector<char> bytes(n > 0 ? n : 1);
            reader.GetBytes(bytes.data(), &n);
            CKeyValueRecord* record = new CKeyValueRecord;
            record->SetData(bytes.data(), n);
            if (!def.isData)
                record->Parse();
            // The map holds raw pointers, so the caller has to free them; the record of a repeated
            // name is not taken in and is deleted here.
            if (!groups.emplace(def.name, record).second)
                delete record;
            continue;
        }
        default: continue;
        }
        texts.emplace(def.name, text);
    }
    return true;
}

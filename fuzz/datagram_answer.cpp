// The datagram reader and the decoding of an answer's body by its field definitions, on
// arbitrary datagrams and on arbitrary bodies enciphered as the service sends them. The
// definitions come from the input too, so every field type meets every body.
//   byte 0: bit 0 set: the rest after the definitions is a plain body, sent enciphered;
//           clear: it is the received datagram as it stands
//   byte 1: count of fields (0-8), then one byte a field: bits 0-2 the type, bit 3 data,
//           bit 4 func v4ip_to_string, bit 5 an unknown func, bits 3-7 times 37 a uchar's size
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Cipher.h"
#include "FieldCodec.h"
#include "FuzzCheck.h"
#include "PacketReader.h"
#include "PacketWriter.h"

namespace {

const uint8_t kKey[SESSION_KEY_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

FieldDef DefinitionOf(int index, uint8_t b)
{
    FieldDef def;
    def.name.Format("f%d", index);
    def.type = b & 7;
    def.isData = (b & 8) != 0;
    if (b & 16)
        def.func = "v4ip_to_string";
    else if (b & 32)
        def.func = "hex";
    def.size = (b >> 3) * 37;
    return def;
}

// The header the service writes, then the enciphered body.
std::vector<uint8_t> Enciphered(const uint8_t* body, size_t size)
{
    std::vector<uint8_t> cipher;
    if (size > 0)
        AesEncrypt(kKey, body, static_cast<int>(size), cipher);
    const uint8_t header[PACKET_HEADER] = {'Z', 'Y', '1', 3, 0x01, 0x02, 0x00, 0x07, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 8,
                                           static_cast<uint8_t>(cipher.size() >> 8),
                                           static_cast<uint8_t>(cipher.size())};
    std::vector<uint8_t> datagram(header, header + PACKET_HEADER);
    datagram.insert(datagram.end(), cipher.begin(), cipher.end());
    return datagram;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool encipher = data[0] & 1;
    const int count = data[1] % 9;
    if (size < 2u + count)
        return 0;
    FieldList list;
    bool unknownFunc = false;
    for (int i = 0; i < count; ++i) {
        FieldDef def = DefinitionOf(i + 1, data[2 + i]);
        unknownFunc = unknownFunc || (def.type == FIELDP_UINT32 && !def.func.IsEmpty() && !IsIpv4Func(def.func));
        list.emplace(i + 1, def);
    }
    const uint8_t* rest = data + 2 + count;
    const size_t restSize = size - 2 - count;
    if (encipher && restSize > PACKET_MAX)
        return 0;
    const std::vector<uint8_t> datagram =
        encipher ? Enciphered(rest, restSize) : std::vector<uint8_t>(rest, rest + restSize);

    CPacketReader reader(datagram.data(), static_cast<int>(datagram.size()), kKey);
    if (encipher && restSize > 0) {
        // What the service enciphered comes back whole, the trailer after it.
        FUZZ_CHECK(reader.IsValid() && reader.IsDecrypted());
        FUZZ_CHECK(reader.GetSize() == static_cast<int>(PACKET_HEADER + restSize + 1));
        FUZZ_CHECK(memcmp(reader.GetStart() + PACKET_HEADER, rest, restSize) == 0);
        FUZZ_CHECK(reader.GetCommand() == 0x0102 && reader.GetSequence() == 7);
    }
    if (!reader.IsValid()) {
        FUZZ_CHECK(reader.m_nErrorCode != 0);
        return 0;
    }
    FUZZ_CHECK(PACKET_HEADER + reader.GetBodyLength() <= static_cast<int>(datagram.size()));

    std::map<CString, CString> texts;
    std::map<CString, CKeyValueRecord*> groups;
    CErrorInfo error;
    const bool ok = DecodeFields(reader.GetCommand(), &list, reader, texts, groups, error);
    FUZZ_CHECK(ok == !unknownFunc);
    FUZZ_CHECK(ok || error.m_nErrorCode != 0);
    FUZZ_CHECK(reader.Remaining() >= 0);
    FUZZ_CHECK(texts.size() + groups.size() <= list.size());
    for (const auto& entry : list) {
        const FieldDef& def = entry.second;
        auto text = texts.find(def.name);
        if (def.type == FIELDP_UCHAR && text != texts.end())
            FUZZ_CHECK(text->second.GetLength() <= def.size);
        auto group = groups.find(def.name);
        if (group != groups.end())
            FUZZ_CHECK(group->second->GetLength() <= reader.GetSize());
    }
    for (auto& group : groups)
        delete group.second;
    return 0;
}

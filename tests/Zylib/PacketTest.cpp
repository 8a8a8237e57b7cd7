// Datagrams: header bytes, field encoding, encryption, refusal of malformed input, decoding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Cipher.h"
#include "FieldCodec.h"
#include "KeyValueRecord.h"
#include "PacketReader.h"
#include "PacketWriter.h"
#include "Request.h"
#include "Respond.h"
#include "TestDefinitions.h"
#include "ZyErrors.h"

using zylib::CRespond;

namespace {

const uint8_t kKey[SESSION_KEY_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

std::vector<uint8_t> Bytes(const CPacketWriter& w) { return std::vector<uint8_t>(w.GetBuffer(), w.GetBuffer() + w.GetLength()); }

// Decodes a datagram (without its trailer) into a new answer; the caller releases it.
CRespond* Decode(const std::vector<uint8_t>& datagram)
{
    // The reader expects the datagram without its last byte, the trailer, hence the size less one.
    CPacketReader reader(datagram.data(), static_cast<int>(datagram.size()) - 1, kKey);
    EXPECT_TRUE(reader.IsValid()) << reader.m_szErrorText;
    CRespond* answer = CRespond::Create();
    EXPECT_TRUE(answer->Decode(&reader)) << answer->m_szErrorText;
    return answer;
}

std::vector<uint8_t> Header(unsigned short command, unsigned short sequence, unsigned short length)
{
    // Numbers travel high byte first: sequence 10001 is 0x2711 and becomes 0x27, 0x11.
    std::vector<uint8_t> h = {'Z', 'Y', '1', 3, static_cast<uint8_t>(command >> 8), static_cast<uint8_t>(command),
                              static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(sequence), 0, 0};
    // Fills bytes 10 to 25, the sender and receiver ids, with zeros. The length follows at 26 and
    // 27, which makes the header 28 bytes.
    h.resize(26, 0);
    h.push_back(static_cast<uint8_t>(length >> 8));
    h.push_back(static_cast<uint8_t>(length));
    return h;
}

// Encodes TEST_CMD_TOUID with touid and message into w; the request's result.
bool EncodeMessage(CPacketWriter& w, unsigned __int64 touid, const std::string& message,
                   unsigned short sequence = 10001, unsigned __int64 toId = 0)
{
    CRequest q;
    EXPECT_TRUE(q.SetCommand(TEST_CMD_TOUID));
    EXPECT_TRUE(q.SetUint64("touid", touid));
    EXPECT_TRUE(q.SetString("message", message.c_str()));
    // The header has to be in place before the body is encoded, because EncodeBody writes the
    // touid field back into it. The setter failures above are reported as test failures; only the
    // encoding result is returned.
    w.BuildHeader(TEST_CMD_TOUID, sequence, 0, toId);
    return w.EncodeBody(q, kKey);
}

} // namespace

class PacketTest : public TestDefinitionsFixture {};

TEST_F(PacketTest, EveryFieldTypeRoundTripsWithTheHeaderByteForByte)
{
    CKeyValueRecord group;
    // The group is filled out of key order on purpose: the body carries area before nikename. It
    // is not serialised here, so encoding the field has to do that.
    group.Set("nikename", "小明");
    group.Set("area", "0755");
    CRequest q;
    ASSERT_TRUE(q.SetCommand(TEST_CMD_ALL_TYPES));
    ASSERT_TRUE(q.SetUint8("u8", 200));
    ASSERT_TRUE(q.SetUint16("u16", 0xBEEF));
    ASSERT_TRUE(q.SetUint32("u32", 4000000000u));
    ASSERT_TRUE(q.SetUint64("u64", 0x0102030405060708ULL));
    ASSERT_TRUE(q.SetString("text", "你好 zy"));
    ASSERT_TRUE(q.SetBinary("group", &group));

    CPacketWriter w;
    w.BuildHeader(TEST_CMD_ALL_TYPES, 10001, 0x1122334455667788ULL, 0x99AABBCCDDEEFF00ULL);
    ASSERT_TRUE(w.EncodeBody(q, kKey)) << w.m_szErrorText;
    std::vector<uint8_t> d = Bytes(w);

    // Command 0x0100, sequence 10001 as 0x2711, two zero bytes, then the sender's and the
    // receiver's id, each eight bytes with the high byte first.
    const uint8_t header[26] = {'Z', 'Y', '1', 0x03, 0x01, 0x00, 0x27, 0x11, 0, 0,
                                0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00};
    // Stops the test before bytes 26 and 27 are read from a datagram that is too short.
    ASSERT_GT(d.size(), 29u);
    EXPECT_EQ(0, memcmp(header, d.data(), 26));
    // plain body: 1 + 2 + 4 + 8 + 8 ("你好 zy" and NUL) + 2 + 26 ("area=0755\r\nnikename=小明\r\n") = 51
    const int length = (d[26] << 8) | d[27];
    // Encryption pads the 51 plain bytes to the next multiple of 16. With 28 header bytes and the
    // trailer the datagram has 28 + 64 + 1 = 93 bytes.
    EXPECT_EQ(64, length);
    EXPECT_EQ(29u + length, d.size());
    EXPECT_EQ(0x08, d.back());

    CRespond* a = Decode(d);
    // Answers hand out numbers as decimal text, so 0xBEEF reads back as 48879.
    EXPECT_EQ("200", a->GetField("u8"));
    EXPECT_EQ("48879", a->GetField("u16"));
    EXPECT_EQ("4000000000", a->GetField("u32"));
    EXPECT_EQ("72623859790382856", a->GetField("u64"));
    EXPECT_EQ("你好 zy", a->GetField("text"));
    ASSERT_NE(nullptr, a->GetGroup("group"));
    EXPECT_EQ("小明", a->GetGroup("group")->Get("nikename"));
    // Asking for a group under the name of a plain text field gives null rather than an empty
    // record.
    EXPECT_EQ(nullptr, a->GetGroup("text"));
    EXPECT_FALSE(a->HasField("U8")); // names are exact in answers
    EXPECT_EQ(0x1122334455667788ULL, a->GetFromID());
    EXPECT_EQ(0x99AABBCCDDEEFF00ULL, a->m_nToID);
    // Starts at -1 to show that a failed lookup still writes 0 to the caller's variable.
    int n = -1;
    EXPECT_FALSE(a->GetFieldInt("absent", &n));
    EXPECT_EQ(0, n);
    a->Release();
}

TEST_F(PacketTest, CommandWithoutFieldsTravelsAsThirtyBytes)
{
    CRequest q;
    ASSERT_TRUE(q.SetCommand(TEST_CMD_EMPTY));
    CPacketWriter w;
    w.BuildHeader(TEST_CMD_EMPTY, 57, 0, 0);
    ASSERT_TRUE(w.EncodeBody(q, kKey));
    std::vector<uint8_t> expected = Header(TEST_CMD_EMPTY, 57, 1);
    // The first 0x08 is the whole body and the second is the trailer: 28 + 1 + 1 = 30 bytes.
    expected.push_back(0x08);
    expected.push_back(0x08);
    EXPECT_EQ(expected, Bytes(w));
    // The one-byte body does not decrypt and is read raw.
    CPacketReader r(expected.data(), 29, kKey);
    ASSERT_TRUE(r.IsValid());
    EXPECT_FALSE(r.IsDecrypted());
    EXPECT_EQ(0x08, r.GetUint8());
    // The single body byte is used up, and reading past the end yields 0 instead of touching the
    // memory behind it.
    EXPECT_EQ(0, r.GetUint16());
}

TEST_F(PacketTest, BodyLengthIsTheNextMultipleOfSixteen)
{
    // Padding adds at least one byte, so 15 plain bytes fit one block while 16 already need a
    // second.
    const struct { int plain, wire; } sizes[] = {{15, 16}, {16, 32}, {31, 32}};
    for (const auto& s : sizes) {
        CPacketWriter w;
        // The body is an 8-byte touid, the text and its NUL, so the text has to be 9 bytes shorter
        // than the wanted plain size.
        ASSERT_TRUE(EncodeMessage(w, 1, std::string(s.plain - 9, 'm')));
        EXPECT_EQ(29 + s.wire, w.GetLength()) << s.plain;
    }
}

TEST_F(PacketTest, DefaultsFillUnsetFieldsAndMissingValuesFail)
{
    CRequest q;
    ASSERT_TRUE(q.SetCommand(TEST_CMD_DEFAULTS));
    CPacketWriter w;
    w.BuildHeader(TEST_CMD_DEFAULTS, 10001, 0, 0);
    // Only the field without a default stops the encoding; the other unset field is not reported.
    EXPECT_FALSE(w.EncodeBody(q, kKey));
    EXPECT_EQ(ERR_FIELD_UNSET, w.m_nErrorCode);
    EXPECT_STREQ("[0x0102]命令字参数[nodefault]未设置", w.m_szErrorText);

    ASSERT_TRUE(q.SetString("nodefault", "x"));
    // A new writer is used for the second attempt, while the request keeps its command and only
    // gains the missing value.
    CPacketWriter w2;
    w2.BuildHeader(TEST_CMD_DEFAULTS, 10001, 0, 0);
    ASSERT_TRUE(w2.EncodeBody(q, kKey));
    std::vector<uint8_t> d = Bytes(w2);
    CPacketReader r(d.data(), static_cast<int>(d.size()) - 1, kKey);
    ASSERT_TRUE(r.IsDecrypted());
    // The field nobody set arrives as 0, ahead of the one that was set. Reads must follow the
    // order of the fields.
    EXPECT_EQ(0, r.GetUint16());
    EXPECT_EQ("x", r.GetString());

    CRequest b;
    ASSERT_TRUE(b.SetCommand(TEST_CMD_BINARY_DEFAULT));
    CPacketWriter w3;
    w3.BuildHeader(TEST_CMD_BINARY_DEFAULT, 10001, 0, 0);
    // A binary field's default cannot be encoded, and this is reported under a different error
    // code than a field with no value at all.
    EXPECT_FALSE(w3.EncodeBody(b, kKey));
    EXPECT_EQ(ERR_FIELD_ENCODE, w3.m_nErrorCode);
    EXPECT_STREQ("[0x0106]命令字参数[group]编码默认值设置错", w3.m_szErrorText);
}

TEST_F(PacketTest, TouidFieldRewritesTheHeaderToId)
{
    CPacketWriter w;
    // The header is built with receiver id 0x7777, which the touid value 8 must replace.
    ASSERT_TRUE(EncodeMessage(w, 8, "hi", 10001, 0x7777));
    const uint8_t toId[8] = {0, 0, 0, 0, 0, 0, 0, 8};
    // The receiver id begins at byte 18, after 10 bytes of leading header fields and the 8-byte
    // sender id.
    EXPECT_EQ(0, memcmp(toId, w.GetBuffer() + 18, 8));
}

TEST_F(PacketTest, ValueThatDoesNotFitFailsTheEncoding)
{
    // A plain body of 4063 bytes pads to 4064 and gives a datagram of 4093. One byte more pads to
    // 4080, making 4109, which is refused.
    const struct { int length; bool fits; } cases[] = {{4063 - 9, true}, {4064 - 9, false}, {5000, false}};
    for (const auto& c : cases) {
        CPacketWriter w;
        EXPECT_EQ(c.fits, EncodeMessage(w, 1, std::string(c.length, 'm'))) << c.length;
        // Holds after a failure too: a refused value must not leave the writer longer than the
        // limit.
        EXPECT_LE(w.GetLength(), PACKET_MAX);
        if (!c.fits) {
            EXPECT_EQ(ERR_PACKET_TOO_LONG, w.m_nErrorCode);
        } else {
            EXPECT_EQ(28 + 4064 + 1, w.GetLength());
        }
    }
}

TEST_F(PacketTest, BinaryWithoutRecordAndUcharRequestsFail)
{
    CRequest q;
    ASSERT_TRUE(q.SetCommand(TEST_CMD_ALL_TYPES));
    // Every other field gets a value, so the group is the only thing left that can fail.
    for (const char* n : {"u8", "u16", "u32", "u64", "text"})
        ASSERT_TRUE(q.SetString(n, "1"));
    // Setting a null record is accepted here; the error appears only when the body is encoded.
    ASSERT_TRUE(q.SetBinary("group", nullptr));
    CPacketWriter w;
    w.BuildHeader(TEST_CMD_ALL_TYPES, 10001, 0, 0);
    EXPECT_FALSE(w.EncodeBody(q, kKey));
    EXPECT_STREQ("[0x0100]命令字参数[group]FIELDP_BINARY编码错,客户未设置", w.m_szErrorText);

    CRequest u;
    ASSERT_TRUE(u.SetCommand(TEST_CMD_UCHAR));
    EXPECT_FALSE(u.SetString("raw", "abcd")); // no setter reaches a uchar field
}

TEST_F(PacketTest, RefusesMalformedDatagramsWithoutReadingPastThem)
{
    // A well-formed 29-byte datagram without its trailer. Each case below spoils one thing in it,
    // so the expected text can come from only one check.
    std::vector<uint8_t> good = Header(TEST_CMD_EMPTY, 1, 1);
    good.push_back(0x08);
    struct Case { const char* what; std::vector<uint8_t> bytes; int count; const char* text; };
    std::vector<Case> cases;
    // 27 bytes are one short of the header, so the reader must refuse before it looks at the
    // length field.
    cases.push_back({"short", good, 27, "接收数据包错误,包长度错[27]"});
    cases.push_back({"empty", good, 0, "接收数据包错误,包长度错[0]"});
    std::vector<uint8_t> magic = good;
    magic[1] = 'X';
    cases.push_back({"magic", magic, 29, "接收数据包错误,包标识错[ZX]"});
    std::vector<uint8_t> type = good;
    type[2] = '3';
    cases.push_back({"type", type, 29, "接收数据包错误,接收类型错类型[3]"});
    std::vector<uint8_t> command = Header(0, 1, 1);
    command.push_back(0x08);
    cases.push_back({"command 0", command, 29, "接收数据包错误,包命令字错"});
    // The header announces two body bytes, but only one follows.
    std::vector<uint8_t> longer = Header(TEST_CMD_EMPTY, 1, 2);
    longer.push_back(0x08);
    cases.push_back({"length past end", longer, 29, "接收数据包错误,包长度错[29]"});
    for (const Case& c : cases) {
        // An exact-size copy, so that a read past the end would touch no valid byte.
        std::vector<uint8_t> exact(c.bytes.begin(), c.bytes.begin() + c.count);
        CPacketReader r(exact.data(), c.count, kKey);
        EXPECT_FALSE(r.IsValid()) << c.what;
        EXPECT_EQ(ERR_BAD_PACKET, r.m_nErrorCode) << c.what;
        EXPECT_STREQ(c.text, r.m_szErrorText) << c.what;
    }
    std::vector<uint8_t> two = good;
    // The third byte may be '2' as well as '1', while '3' was refused above.
    two[2] = '2';
    CPacketReader accepted(two.data(), 29, kKey);
    EXPECT_TRUE(accepted.IsValid());
}

TEST_F(PacketTest, AnswerDecodingOfUcharAddressesRawGroupsAndShortBodies)
{
    CPacketWriter w;
    w.BuildHeader(TEST_CMD_UCHAR, 3, 0, 0);
    // The body is put together field by field from the response definition, because no request
    // setter can fill a uchar field.
    const FieldList* fields = Table()->GetResponseFields(TEST_CMD_UCHAR);
    ASSERT_TRUE(PutFieldText(w, fields->at(1), "ab"));
    ASSERT_TRUE(PutFieldText(w, fields->at(2), "192.168.1.2"));
    ASSERT_TRUE(PutFieldText(w, fields->at(3), "x=1\r\n"));
    // SealBody finishes a body written by hand, where EncodeBody would have taken the values from
    // a request.
    ASSERT_TRUE(w.SealBody(kKey)); // "beyond" is not sent
    std::vector<uint8_t> d = Bytes(w);
    CRespond* a = Decode(d);
    EXPECT_EQ("ab", a->GetField("raw"));
    EXPECT_EQ("192.168.1.2", a->GetField("ip"));
    ASSERT_NE(nullptr, a->GetGroup("rawgroup"));
    // The five bytes of "x=1" with CR and LF arrive whole, although no entry can be looked up in
    // them.
    EXPECT_EQ(5, a->GetGroup("rawgroup")->GetLength());
    EXPECT_EQ("", a->GetGroup("rawgroup")->Get("x")); // data: kept raw, not parsed
    // A field beyond the end of the body is not an error for Decode; a number reads as 0.
    EXPECT_EQ("0", a->GetField("beyond"));
    a->Release();

    CPacketWriter bad;
    bad.BuildHeader(TEST_CMD_BAD_FUNC, 3, 0, 0);
    // Four real bytes are supplied, so the failure comes from the unknown function name and not
    // from a short body.
    bad.PutUint32(1);
    ASSERT_TRUE(bad.SealBody(kKey));
    std::vector<uint8_t> b = Bytes(bad);
    CPacketReader r(b.data(), static_cast<int>(b.size()) - 1, kKey);
    // Made here rather than by the Decode helper, which expects decoding to succeed.
    CRespond* answer = CRespond::Create();
    EXPECT_FALSE(answer->Decode(&r));
    EXPECT_EQ(ERR_FIELD_DECODE, answer->m_nErrorCode);
    EXPECT_STREQ("[0x0104]命令字参数[ip]解码函数[nosuchfunc]错", answer->m_szErrorText);
    answer->Release();
}

TEST_F(PacketTest, RekeyReencryptsTheSameBody)
{
    CPacketWriter w;
    ASSERT_TRUE(EncodeMessage(w, 9, "held", 10002));
    uint8_t newKey[SESSION_KEY_SIZE];
    // The 8 is the length of "passcode", and 0 is the success result.
    ASSERT_EQ(0, DeriveKey("passcode", 8, newKey));
    ASSERT_TRUE(w.Rekey(newKey));
    std::vector<uint8_t> d = Bytes(w);
    CPacketReader old(d.data(), static_cast<int>(d.size()) - 1, kKey);
    // The old key must no longer open the body; otherwise Rekey would have left it as it was.
    EXPECT_FALSE(old.IsDecrypted());
    CPacketReader r(d.data(), static_cast<int>(d.size()) - 1, newKey);
    ASSERT_TRUE(r.IsDecrypted());
    // Rekey changes the body only, so the header still carries the sequence given at encoding.
    EXPECT_EQ(10002, r.GetSequence());
    EXPECT_EQ(9u, r.GetUint64());
    EXPECT_EQ("held", r.GetString());

    CRequest e;
    ASSERT_TRUE(e.SetCommand(TEST_CMD_EMPTY));
    CPacketWriter empty;
    empty.BuildHeader(TEST_CMD_EMPTY, 1, 0, 0);
    ASSERT_TRUE(empty.EncodeBody(e, kKey));
    std::vector<uint8_t> before = Bytes(empty);
    // A command without fields has a one-byte body that was never encrypted, so false here means
    // there was nothing to do, and the datagram can still be sent as it stands.
    EXPECT_FALSE(empty.Rekey(newKey)); // nothing to re-encrypt; unchanged
    EXPECT_EQ(before, Bytes(empty));
}

// The transfer header and GUID texts of file and call messages.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TransferHeader.h"

namespace {

// Sixteen different byte values, so a pair that is lost, doubled or moved to another place changes
// the result.
const unsigned char kGuid[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

std::vector<unsigned char> Bytes(const unsigned char* guid) { return {guid, guid + 16}; }

// The text in a buffer of its exact size, so that a read past its end touches no valid byte.
std::vector<unsigned char> ParseGuidExact(const char* text)
{
    std::vector<char> exact(text, text + std::strlen(text));
    unsigned char guid[16];
    // The 0xEE fill shows up in the comparison if the parser leaves a byte unwritten; without it a
    // stray zero on the stack could pass for one the parser had stored.
    std::memset(guid, 0xEE, sizeof(guid));
    ParseGuidHex(exact.data(), exact.size(), guid);
    return Bytes(guid);
}

} // namespace

TEST(GuidHex, FormatsMemoryOrderInUpperCaseAndParsesBack)
{
    const CString text = FormatGuidHex(kGuid);
    EXPECT_EQ("0123456789ABCDEFFEDCBA9876543210", text);
    EXPECT_EQ(Bytes(kGuid), ParseGuidExact(text));
}

TEST(GuidHex, ParsesLeniently)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<unsigned char> guid;
    };
    // What "abcd" must give: AB, CD and fourteen zeros. "abcd1" gives the same, since the lone 1
    // makes no pair and is read neither as 01 nor as 10.
    std::vector<unsigned char> shortGuid(16, 0);
    shortGuid[0] = 0xAB;
    shortGuid[1] = 0xCD;
    // "zz" stands where 23 was, so only byte 1 turns 0. The pairs behind it keep their places: a
    // bad pair is stepped over by two characters and does not end the parse.
    std::vector<unsigned char> badPair(Bytes(kGuid));
    badPair[1] = 0;
    const Case cases[] = {
        {"lower case", "0123456789abcdeffedcba9876543210", Bytes(kGuid)},
        {"short text: missing pairs are 0", "abcd", shortGuid},
        {"odd last digit is a missing pair", "abcd1", shortGuid},
        {"a pair that is not hexadecimal is 0", "01zz456789ABCDEFFEDCBA9876543210", badPair},
        {"digits past 32 are not read", "0123456789ABCDEFFEDCBA9876543210FF", Bytes(kGuid)},
        {"empty", "", std::vector<unsigned char>(16, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.guid, ParseGuidExact(c.text)) << c.name;
}

// What each output holds after parsing the text; untouched outputs keep their marks.
struct Parsed {
    unsigned char guid[16];
    CString name = "mark";
    unsigned length = 7, offset = 7, time = 7;
    unsigned short port = 7;
    Parsed() { std::memset(guid, 0xEE, sizeof(guid)); }
};

Parsed ParseAll(const char* text)
{
    Parsed p;
    std::vector<char> exact(text, text + std::strlen(text));
    // The return value is 1 for each text passed through here, even for "lengt", in which no key
    // is found. It therefore does not tell which outputs were set; the marks do.
    EXPECT_EQ(1, ParseTransferHeader(exact.data(), exact.size(), p.guid, &p.name, &p.length, &p.offset, &p.time,
                                     &p.port));
    return p;
}

TEST(TransferHeader, ReadsTheOfferAndTheAnswerTexts)
{
    // The length is 2^32 - 1, the largest value a 32-bit output holds; the limits test has the
    // next number up, which gives 0.
    const Parsed offer = ParseAll("guid:0123456789ABCDEFFEDCBA9876543210\r\nname:报告.doc\r\n"
                                  "length:4294967295\r\ntime:1104635045\r\n");
    EXPECT_EQ(Bytes(kGuid), Bytes(offer.guid));
    EXPECT_EQ("报告.doc", offer.name);
    EXPECT_EQ(4294967295u, offer.length);
    EXPECT_EQ(1104635045u, offer.time);
    EXPECT_EQ(7u, offer.offset) << "a missing key leaves its output alone";
    EXPECT_EQ(7, offer.port);

    // The accept text has one blank before "tcpport:".
    const Parsed accept = ParseAll("guid:0123456789ABCDEFFEDCBA9876543210\r\noffset:0\r\n tcpport:5100\r\n");
    EXPECT_EQ(0u, accept.offset);
    EXPECT_EQ(5100, accept.port);
    EXPECT_EQ("mark", accept.name);
}

TEST(TransferHeader, ValuesAndTheirLimits)
{
    struct Case {
        const char* name;
        const char* text;
        // A 7 in these two columns is the mark from Parsed: the text did not set that output. Port
        // and length differ at overflow: 65537 is 0x10001 and keeps its low half, 1, while a
        // length past 32 bits becomes 0.
        unsigned length;
        unsigned short port;
    };
    const Case cases[] = {
        {"last value without CR LF runs to the end", "length:123", 123, 7},
        {"a lone CR is part of the value", "length:12\r3\r\n", 12, 7},
        {"port keeps its low 16 bits", "tcpport:65537\r\n", 7, 1},
        {"port 65536 wraps to 0", "tcpport:65536", 7, 0},
        {"leading blanks and sign as atoi reads them", "length: +42\r\n", 42, 7},
        {"not a number is 0", "length:abc\r\n", 0, 7},
        {"more than 32 bits is 0", "length:4294967296\r\n", 0, 7},
        {"a long run of digits is 0", "length:99999999999999999999999999\r\n", 0, 7},
        {"a key anywhere in the text counts", "xlength:5\r\n", 5, 7},
        {"the first occurrence wins", "length:1\r\nlength:2\r\n", 1, 7},
        {"a key cut at the end is not found", "lengt", 7, 7},
    };
    for (const Case& c : cases) {
        const Parsed p = ParseAll(c.text);
        EXPECT_EQ(c.length, p.length) << c.name;
        EXPECT_EQ(c.port, p.port) << c.name;
    }
}

TEST(TransferHeader, OnlyWantedOutputsAreWritten)
{
    unsigned char guid[16] = {};
    const CString text = "guid:FF\r\nlength:9\r\n";
    EXPECT_EQ(1, ParseTransferHeader(text, guid, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0xFF, guid[0]);
    EXPECT_EQ(0, guid[1]) << "a short GUID leaves the missing pairs 0";
    unsigned length = 0;
    // The other way round: the GUID is the unwanted output now, although its key stands in front
    // of the wanted one in the text.
    ParseTransferHeader(text, nullptr, nullptr, &length, nullptr, nullptr, nullptr);
    EXPECT_EQ(9u, length);
}

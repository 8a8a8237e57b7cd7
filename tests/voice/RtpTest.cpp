// RTP packets and sender reports: what the engine writes reads back, and every malformed
// datagram (in a buffer of its exact size) is refused before anything past its end is read.
#include <gtest/gtest.h>

#include <vector>

#include "Rtp.h"

namespace {

// Packets and reports are built by the engine's own writers, damaged one field at a time and
// handed to its readers. Packet and Report give the valid starting points, and Check fixes the
// expected payload type and size, so a case states just its change and the expected answer. The
// round-trip tests come first in each half: the refusals mean something only if the undamaged
// datagram is accepted.
typedef std::vector<uint8_t> Bytes;

// A G.729 packet of 20 payload bytes, then changed by the case.
Bytes Packet()
{
    RtpPacket p;
    p.payloadType = RTP_PT_G729;
    // The header values have differing bytes, so swapped byte order or a truncated field shows
    // when they are read back.
    p.sequence = 0xFFFE;
    p.timestamp = 0x01020304;
    p.ssrc = 0xA1B2C3D4;
    uint8_t payload[20];
    // Counting from 1 to 20 makes the first and last payload bytes recognisable once optional
    // header parts have been skipped.
    for (int i = 0; i < 20; ++i)
        payload[i] = static_cast<uint8_t>(i + 1);
    Bytes out(RTP_HEADER_SIZE + 20);
    out.resize(BuildRtp(p, payload, 20, out.data()));
    return out;
}

RtpCheck Check(const Bytes& b, RtpPacket* p = nullptr)
{
    RtpPacket ignored;
    // An accepted packet's payload pointer leads into b, so b must outlive p.
    return CheckRtp(b.data(), b.size(), RTP_PT_G729, 20, p ? p : &ignored);
}

TEST(Rtp, BuiltPacketReadsBack)
{
    const Bytes b = Packet();
    // 0x80 is version 2 with no padding, extension or CSRCs; 18 is G.729 with the marker bit
    // clear.
    EXPECT_EQ(0x80, b[0]);
    EXPECT_EQ(18, b[1]);
    RtpPacket p;
    ASSERT_EQ(RTP_ACCEPTED, Check(b, &p));
    EXPECT_EQ(0xFFFE, p.sequence);
    EXPECT_EQ(0x01020304u, p.timestamp);
    EXPECT_EQ(0xA1B2C3D4u, p.ssrc);
    ASSERT_EQ(20u, p.payloadSize);
    EXPECT_EQ(b.data() + RTP_HEADER_SIZE, p.payload);
}

TEST(Rtp, CsrcListExtensionAndPaddingAreSkipped)
{
    Bytes b = Packet();
    // The payload is saved before the cut, because the optional parts belong between the fixed
    // header and it.
    const Bytes payload(b.begin() + RTP_HEADER_SIZE, b.end());
    b.resize(RTP_HEADER_SIZE);
    b[0] |= 0x02 | 0x10 | 0x20;                       // two CSRCs, an extension, padding
    b.insert(b.end(), 8, 0xCC);                       // the CSRCs
    // The length counts 32-bit words after the four-byte extension header, so 1 means four more
    // bytes.
    b.insert(b.end(), {0xBE, 0xDE, 0x00, 0x01, 1, 2, 3, 4}); // extension of one word
    b.insert(b.end(), payload.begin(), payload.end());
    // The last byte counts the padding including itself. Of 51 bytes in all, 12 + 8 + 8 go in
    // front and 3 behind, which leaves the 20.
    b.insert(b.end(), {0, 0, 3});                     // three bytes of padding
    RtpPacket p;
    ASSERT_EQ(RTP_ACCEPTED, Check(b, &p));
    EXPECT_EQ(20u, p.payloadSize);
    EXPECT_EQ(1, p.payload[0]);
    EXPECT_EQ(20, p.payload[19]);
}

TEST(Rtp, MalformedOrForeignPacketsAreRefused)
{
    struct Case {
        const char* name;
        void (*change)(Bytes&);
        RtpCheck expected;
    };
    // The valid packet is 12 + 20 = 32 bytes. Fifteen CSRCs would need 12 + 60 = 72; an extension
    // of five words would end at 12 + 4 + 20 = 36; cut to 14 bytes, half of the extension header
    // is gone. Padding of 21 exceeds the 20 payload bytes, and in the header-only case even 1
    // exceeds the none that are left. Well-formed packets of 10, 21 or 22 payload bytes fail on
    // size alone.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, RTP_TOO_SHORT},
        {"eleven bytes", [](Bytes& b) { b.resize(11); }, RTP_TOO_SHORT},
        {"version 1", [](Bytes& b) { b[0] = 0x40; }, RTP_BAD_VERSION},
        {"version 3", [](Bytes& b) { b[0] = 0xC0; }, RTP_BAD_VERSION},
        {"15 CSRCs in 32 bytes", [](Bytes& b) { b[0] |= 0x0F; }, RTP_CSRC_BEYOND_END},
        {"extension header cut", [](Bytes& b) { b[0] |= 0x10; b.resize(14); }, RTP_EXTENSION_BEYOND_END},
        {"extension longer than the packet",
         [](Bytes& b) { b[0] |= 0x10; b[14] = 0; b[15] = 5; }, RTP_EXTENSION_BEYOND_END},
        {"padding of zero", [](Bytes& b) { b[0] |= 0x20; b.back() = 0; }, RTP_BAD_PADDING},
        {"padding beyond the payload", [](Bytes& b) { b[0] |= 0x20; b.back() = 21; }, RTP_BAD_PADDING},
        {"header only, padding bit", [](Bytes& b) { b.resize(12); b[0] |= 0x20; b.back() = 1; }, RTP_BAD_PADDING},
        {"PCMU", [](Bytes& b) { b[1] = RTP_PT_PCMU; }, RTP_OTHER_PAYLOAD_TYPE},
        {"PCMA with the marker", [](Bytes& b) { b[1] = 0x80 | RTP_PT_PCMA; }, RTP_OTHER_PAYLOAD_TYPE},
        {"one 10 ms frame", [](Bytes& b) { b.resize(22); }, RTP_WRONG_PAYLOAD_SIZE},
        {"a byte too many", [](Bytes& b) { b.push_back(0); }, RTP_WRONG_PAYLOAD_SIZE},
        {"a SID frame added", [](Bytes& b) { b.insert(b.end(), {0, 0}); }, RTP_WRONG_PAYLOAD_SIZE},
    };
    for (const Case& c : cases) {
        Bytes b = Packet();
        c.change(b);
        const Bytes exact(b); // exactly its size, so a read past the end is a read of no valid byte
        EXPECT_EQ(c.expected, Check(exact)) << c.name;
    }
}

Bytes Report(bool block)
{
    RtcpReport r;
    r.ssrc = 7;
    r.rtpTimestamp = 1600;
    r.packetsSent = 50;
    r.octetsSent = 1000;
    r.hasBlock = block;
    r.sourceSsrc = 9;
    r.cumulativeLost = 3;
    // The upper 16 bits count sequence wraps: one wrap, then number 4, read back as 65540.
    r.highestSequence = 65536 + 4;
    Bytes out(RTCP_SR_SIZE + RTCP_REPORT_BLOCK_SIZE);
    out.resize(BuildSenderReport(r, out.data()));
    return out;
}

TEST(Rtcp, SenderReportReadsBackWithAndWithoutItsBlock)
{
    for (bool block : {false, true}) {
        const Bytes b = Report(block);
        // The sender report alone is 8 + 20 = 28 bytes, and a report block adds 24.
        EXPECT_EQ(block ? 52u : 28u, b.size());
        RtcpReport r;
        ASSERT_TRUE(ParseSenderReport(b.data(), b.size(), &r));
        EXPECT_EQ(7u, r.ssrc);
        EXPECT_EQ(1600u, r.rtpTimestamp);
        EXPECT_EQ(50u, r.packetsSent);
        EXPECT_EQ(1000u, r.octetsSent);
        EXPECT_EQ(block, r.hasBlock);
        if (block) {
            EXPECT_EQ(9u, r.sourceSsrc);
            EXPECT_EQ(3u, r.cumulativeLost);
            EXPECT_EQ(65540u, r.highestSequence);
        }
    }
}

TEST(Rtcp, ReportsThatDoNotFitTheirDatagramAreRefused)
{
    struct Case {
        const char* name;
        void (*change)(Bytes&);
    };
    // The starting report has 52 bytes, a count of one block and a length word of 52 / 4 - 1 = 12.
    // A length of 13 would claim 56 bytes, and two blocks would need 76. In the fourth case the
    // length 6 agrees with the 28 bytes, so it is the announced block that does not fit.
    const Case cases[] = {
        {"cut in the sender info", [](Bytes& b) { b.resize(27); }},
        {"length word beyond the datagram", [](Bytes& b) { b[3] = 13; }},
        {"block count beyond the stated length", [](Bytes& b) { b[0] = 0x82; }},
        {"block announced in a report without one", [](Bytes& b) { b.resize(28); b[3] = 6; }},
        {"receiver report type", [](Bytes& b) { b[1] = 201; }},
        {"version 1", [](Bytes& b) { b[0] = 0x41; }},
    };
    for (const Case& c : cases) {
        Bytes b = Report(true);
        c.change(b);
        // After a resize the cut bytes may still lie in b's memory, where a read past the end
        // would go unnoticed.
        const Bytes exact(b);
        RtcpReport r;
        EXPECT_FALSE(ParseSenderReport(exact.data(), exact.size(), &r)) << c.name;
    }
}

} // namespace

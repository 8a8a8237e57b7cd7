// RTP packets (RFC 3550) of one voice stream and the sender reports on the second port: written
// by the engine and checked field by field before anything of them is read.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { RTP_HEADER_SIZE = 12, RTCP_SR_SIZE = 28, RTCP_REPORT_BLOCK_SIZE = 24, RTP_MAX_DATAGRAM = 1500 };

// RTP/AVP payload types (RFC 3551).
enum { RTP_PT_PCMU = 0, RTP_PT_PCMA = 8, RTP_PT_G729 = 18 };

struct RtpPacket {
    uint8_t payloadType = 0;
    bool marker = false;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
    const uint8_t* payload = nullptr; // inside the checked datagram
    size_t payloadSize = 0;
};

enum RtpCheck {
    RTP_ACCEPTED,
    RTP_TOO_SHORT,
    RTP_BAD_VERSION,
    RTP_CSRC_BEYOND_END,
    RTP_EXTENSION_BEYOND_END,
    RTP_BAD_PADDING,
    RTP_OTHER_PAYLOAD_TYPE,
    RTP_WRONG_PAYLOAD_SIZE,
};

// Writes the 12-byte header and the payload into out (room for RTP_HEADER_SIZE + payloadSize);
// returns the datagram's size.
size_t BuildRtp(const RtpPacket& packet, const uint8_t* payload, size_t payloadSize, uint8_t* out);
// Checks a datagram of size bytes as an RTP packet of payload type and payloadSize bytes of
// payload; on RTP_ACCEPTED fills packet.
RtpCheck CheckRtp(const uint8_t* bytes, size_t size, uint8_t payloadType, size_t payloadSize, RtpPacket* packet);

// What a sender report tells: the sender's counts and, with a report block, what it received.
struct RtcpReport {
    uint32_t ssrc = 0;
    uint32_t rtpTimestamp = 0;
    uint32_t packetsSent = 0;
    uint32_t octetsSent = 0;
    bool hasBlock = false;
    uint32_t sourceSsrc = 0;      // the stream the block is about
    uint32_t cumulativeLost = 0;  // 24 bits
    uint32_t highestSequence = 0; // extended
};

// A sender report (payload type 200) with one report block when hasBlock; returns its size.
size_t BuildSenderReport(const RtcpReport& report, uint8_t* out);
// True when bytes hold a whole sender report whose stated length and block count fit in size.
bool ParseSenderReport(const uint8_t* bytes, size_t size, RtcpReport* report);

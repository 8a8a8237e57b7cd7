// RTP and RTCP in network byte order; every length inside a datagram is checked against the
// datagram before it is used.
#include "Rtp.h"

#include <string.h>

namespace {

// Writes and reads RTP packets and RTCP sender reports as plain bytes, keeping no state between
// calls. The builders rely on the caller for a buffer with enough room. The readers walk a
// received datagram from the front, compare each length with the size before stepping over it, and
// write to the result only once the checks have passed.
const uint8_t kVersion = 2;
const uint8_t kSenderReport = 200;

void Put16(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v >> 8);
    at[1] = static_cast<uint8_t>(v);
}

void Put32(uint8_t* at, uint32_t v)
{
    Put16(at, v >> 16);
    Put16(at + 2, v & 0xFFFF);
}

uint32_t Get16(const uint8_t* at) { return static_cast<uint32_t>(at[0]) << 8 | at[1]; }
// Get16 returns 32 bits, so shifting the high half up by 16 loses nothing.
uint32_t Get32(const uint8_t* at) { return Get16(at) << 16 | Get16(at + 2); }

} // namespace

size_t BuildRtp(const RtpPacket& packet, const uint8_t* payload, size_t payloadSize, uint8_t* out)
{
    out[0] = kVersion << 6;
    out[1] = static_cast<uint8_t>((packet.marker ? 0x80 : 0) | (packet.payloadType & 0x7F));
    Put16(out + 2, packet.sequence);
    Put32(out + 4, packet.timestamp);
    Put32(out + 8, packet.ssrc);
    memcpy(out + RTP_HEADER_SIZE, payload, payloadSize);
    return RTP_HEADER_SIZE + payloadSize;
}

RtpCheck CheckRtp(const uint8_t* bytes, size_t size, uint8_t payloadType, size_t payloadSize, RtpPacket* packet)
{
    if (size < RTP_HEADER_SIZE)
        return RTP_TOO_SHORT;
    if (bytes[0] >> 6 != kVersion)
        return RTP_BAD_VERSION;
    // The low four bits count 4-byte CSRC entries: a first byte of 0x82 puts the start at 12 + 8 =
    // 20.
    size_t start = RTP_HEADER_SIZE + 4 * (bytes[0] & 0x0F);
    if (start > size)
        return RTP_CSRC_BEYOND_END;
    if (bytes[0] & 0x10) {
        if (start + 4 > size)
            return RTP_EXTENSION_BEYOND_END;
        // The extension's length counts 32-bit words after its own 4-byte header: a 2 there skips
        // 12 bytes.
        start += 4 + 4 * Get16(bytes + start + 2);
        if (start > size)
            return RTP_EXTENSION_BEYOND_END;
    }
    size_t end = size;
    if (bytes[0] & 0x20) {
        const uint8_t padding = bytes[size - 1];
        // The last byte gives the padding's length, itself included, so 0 is invalid; more than
        // end - start would reach back into the headers.
        if (padding == 0 || padding > end - start)
            return RTP_BAD_PADDING;
        end -= padding;
    }
    if ((bytes[1] & 0x7F) != payloadType)
        return RTP_OTHER_PAYLOAD_TYPE;
    if (end - start != payloadSize)
        return RTP_WRONG_PAYLOAD_SIZE;
    packet->payloadType = bytes[1] & 0x7F;
    packet->marker = (bytes[1] & 0x80) != 0;
    packet->sequence = static_cast<uint16_t>(Get16(bytes + 2));
    packet->timestamp = Get32(bytes + 4);
    packet->ssrc = Get32(bytes + 8);
    // Points into bytes, so the packet is good only as long as the datagram's buffer.
    packet->payload = bytes + start;
    packet->payloadSize = end - start;
    return RTP_ACCEPTED;
}

size_t BuildSenderReport(const RtcpReport& report, uint8_t* out)
{
    const size_t size = RTCP_SR_SIZE + (report.hasBlock ? RTCP_REPORT_BLOCK_SIZE : 0);
    memset(out, 0, size);
    out[0] = static_cast<uint8_t>(kVersion << 6 | (report.hasBlock ? 1 : 0));
    out[1] = kSenderReport;
    // The length field counts 32-bit words less one: 52 bytes with a block give 12, 28 without
    // give 6.
    Put16(out + 2, static_cast<uint32_t>(size / 4 - 1));
    Put32(out + 4, report.ssrc);
    // The wall-clock time (bytes 8 to 15) stays zero: nothing here measures round trips.
    Put32(out + 16, report.rtpTimestamp);
    Put32(out + 20, report.packetsSent);
    Put32(out + 24, report.octetsSent);
    if (report.hasBlock) {
        uint8_t* block = out + RTCP_SR_SIZE;
        Put32(block, report.sourceSsrc);
        Put32(block + 4, report.cumulativeLost & 0xFFFFFF); // fraction lost (byte 4) left at 0
        Put32(block + 8, report.highestSequence);
    }
    return size;
}

bool ParseSenderReport(const uint8_t* bytes, size_t size, RtcpReport* report)
{
    if (size < RTCP_SR_SIZE || bytes[0] >> 6 != kVersion || bytes[1] != kSenderReport)
        return false;
    const size_t stated = 4 * (Get16(bytes + 2) + 1);
    const size_t blocks = bytes[0] & 0x1F;
    // Up to 31 blocks may be claimed, so their room is checked against the stated length; bytes
    // after that length are ignored.
    if (stated > size || RTCP_SR_SIZE + blocks * RTCP_REPORT_BLOCK_SIZE > stated)
        return false;
    report->ssrc = Get32(bytes + 4);
    report->rtpTimestamp = Get32(bytes + 16);
    report->packetsSent = Get32(bytes + 20);
    report->octetsSent = Get32(bytes + 24);
    report->hasBlock = blocks > 0;
    // Only the first block is read; without one the block fields keep their old values.
    if (report->hasBlock) {
        const uint8_t* block = bytes + RTCP_SR_SIZE;
        report->sourceSsrc = Get32(block);
        report->cumulativeLost = Get32(block + 4) & 0xFFFFFF;
        report->highestSequence = Get32(block + 8);
    }
    return true;
}

// The jitter buffer: frames come out in sequence order whatever order they arrived in, a lost
// one is told as missing, late and repeated ones are dropped, right across the sequence wrap.
#include <gtest/gtest.h>

#include <string>

#include "JitterBuffer.h"

namespace {

void Put(CJitterBuffer& b, uint16_t sequence, bool expected = true)
{
    const uint8_t payload[2] = {static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(sequence)};
    EXPECT_EQ(expected, b.Put(sequence, payload, sizeof(payload))) << sequence;
}

// What the next takes give: a frame's sequence number, "-" for missing, "." for empty.
std::string Take(CJitterBuffer& b, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        uint8_t frame[CJitterBuffer::MAX_FRAME];
        size_t size = 0;
        switch (b.Get(frame, &size)) {
        case CJitterBuffer::FRAME: out += std::to_string(frame[0] << 8 | frame[1]) + " "; break;
        case CJitterBuffer::MISSING: out += "- "; break;
        case CJitterBuffer::EMPTY: out += ". "; break;
        }
    }
    return out;
}

TEST(JitterBuffer, WaitsForItsPrefillThenPlaysInOrder)
{
    CJitterBuffer b(2);
    Put(b, 11);
    EXPECT_EQ(". ", Take(b, 1));
    Put(b, 10);
    Put(b, 13);
    Put(b, 12);
    EXPECT_EQ("10 11 12 13 . ", Take(b, 5));
}

TEST(JitterBuffer, LostFrameIsMissingAndALateOneIsDropped)
{
    CJitterBuffer b(2);
    Put(b, 1);
    Put(b, 2);
    Put(b, 4);
    EXPECT_EQ("1 2 - ", Take(b, 3));
    Put(b, 3, false); // its turn has passed
    Put(b, 4, false); // already held
    EXPECT_EQ("4 ", Take(b, 1));
}

TEST(JitterBuffer, RunsAcrossTheSequenceWrap)
{
    CJitterBuffer b(2);
    Put(b, 65534);
    Put(b, 0);
    Put(b, 65535);
    Put(b, 1);
    EXPECT_EQ("65534 65535 0 1 ", Take(b, 4));
}

TEST(JitterBuffer, RunningDryWaitsForThePrefillAgain)
{
    CJitterBuffer b(3);
    Put(b, 5);
    Put(b, 6);
    Put(b, 7);
    EXPECT_EQ("5 6 7 . ", Take(b, 4));
    Put(b, 8);
    Put(b, 9);
    EXPECT_EQ(". ", Take(b, 1));
    Put(b, 10);
    EXPECT_EQ("8 9 10 ", Take(b, 3));
}

TEST(JitterBuffer, SenderThatJumpsFarAheadIsFollowed)
{
    CJitterBuffer b(1);
    Put(b, 100);
    EXPECT_EQ("100 ", Take(b, 1));
    Put(b, 500); // a restarted sender: everything before it is gone
    Put(b, 501);
    EXPECT_EQ("500 501 ", Take(b, 2));
}

TEST(JitterBuffer, FrameLargerThanASlotIsRefused)
{
    CJitterBuffer b(1);
    uint8_t big[CJitterBuffer::MAX_FRAME + 1] = {};
    EXPECT_FALSE(b.Put(1, big, sizeof(big)));
    EXPECT_EQ(0, b.Held());
}

} // namespace

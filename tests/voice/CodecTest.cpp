// G.711 against the recommendation's segment tables, and the G.729 codec on a tone.
#include <gtest/gtest.h>

#include "G711.h"
#include "ToneAnalysis.h"
#include "VoiceCodec.h"

namespace {

// The first and the last output value of each segment, as 16-bit samples.
struct SegmentEnds {
    int first, last;
};
// A segment has sixteen codes, so its ends lie fifteen steps apart: 528 to 1008 is fifteen steps
// of 32. Segments 0 and 1 share the step 16, and from there it doubles.
const SegmentEnds kAlawSegments[8] = {{8, 248},      {264, 504},    {528, 1008},   {1056, 2016},
                                      {2112, 4032},  {4224, 8064},  {8448, 16128}, {16896, 32256}};
// Here the step doubles from the start: 8 in segment 0, 16 in segment 1, 32 in segment 2.
const SegmentEnds kUlawSegments[8] = {{0, 120},      {132, 372},    {396, 876},    {924, 1884},
                                      {1980, 3900},  {4092, 7932},  {8316, 15996}, {16764, 32124}};

TEST(G711, AlawSegmentsDecodeToTheTableValues)
{
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        // Bit 7 set means positive, bits 4 to 6 hold the segment and the low four the step. A-law
        // inverts alternate bits, hence the 0x55: segment 2 starts at 0xA0, sent as 0xF5, and
        // decodes to 528.
        const uint8_t positive = static_cast<uint8_t>(0x80 | s << 4);
        EXPECT_EQ(kAlawSegments[s].first, AlawToLinear(positive ^ 0x55));
        EXPECT_EQ(kAlawSegments[s].last, AlawToLinear((positive | 0x0F) ^ 0x55));
        EXPECT_EQ(-kAlawSegments[s].last, AlawToLinear((s << 4 | 0x0F) ^ 0x55));
    }
}

TEST(G711, UlawSegmentsDecodeToTheTableValues)
{
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        // Mu-law inverts all bits, so a low nibble of F is step 0 and a nibble of 0 is step 15.
        // Segment 2 runs from 0xDF (396) to 0xD0 (876), and 0x50 is -876.
        const uint8_t positive = static_cast<uint8_t>(~(s << 4));
        EXPECT_EQ(kUlawSegments[s].first, UlawToLinear(positive));
        EXPECT_EQ(kUlawSegments[s].last, UlawToLinear(positive & 0xF0));
        EXPECT_EQ(-kUlawSegments[s].last, UlawToLinear(static_cast<uint8_t>(~(0x80 | s << 4 | 0x0F))));
    }
}

TEST(G711, EveryCodeSurvivesEncodingItsOwnValue)
{
    // The loop walks codes, not samples: many samples share one code, so only the decoded values
    // can be expected to come back unchanged.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(code, LinearToAlaw(AlawToLinear(static_cast<uint8_t>(code))));
        // mu-law has two zeros (0x7F and 0xFF); the positive one is the encoder's.
        const int ulaw = LinearToUlaw(UlawToLinear(static_cast<uint8_t>(code)));
        EXPECT_EQ(code == 0x7F ? 0xFF : code, ulaw);
    }
}

TEST(G711, SilenceAndFullScaleHaveTheirWellKnownCodes)
{
    // The A-law codes are 0x80, 0xFF and 0x7F after the 0x55 inversion. -32768 is the edge case,
    // as its magnitude does not fit in 16 bits.
    EXPECT_EQ(0xD5, LinearToAlaw(0));
    EXPECT_EQ(0xAA, LinearToAlaw(32767));
    EXPECT_EQ(0x2A, LinearToAlaw(-32768));
    EXPECT_EQ(0xFF, LinearToUlaw(0));
    EXPECT_EQ(0x80, LinearToUlaw(32767));
    EXPECT_EQ(0x00, LinearToUlaw(-32768));
}

TEST(G711, EncodingNeverRunsBackwards)
{
    int previous = AlawToLinear(LinearToAlaw(-32768));
    // The counter is an int because the last step goes past 32767. Steps of 7 are finer than the
    // smallest A-law step of 16, so no level is jumped over.
    for (int v = -32768; v <= 32767; v += 7) {
        const int a = AlawToLinear(LinearToAlaw(static_cast<int16_t>(v)));
        ASSERT_GE(a, previous) << v;
        previous = a;
    }
}

// Frames of a tone through a codec, the first 200 ms left out while the decoder settles.
std::vector<short> ThroughCodec(int number, double hertz)
{
    // The number must be one that is served, as the pointer is used unchecked. One object handles
    // all 50 frames because G.729 carries state from frame to frame.
    std::unique_ptr<CVoiceCodec> codec = MakeVoiceCodec(number);
    const std::vector<short> tone = MakeTone(hertz, 50 * VOICE_FRAME_SAMPLES);
    std::vector<short> out;
    for (int f = 0; f < 50; ++f) {
        uint8_t bytes[320];
        short pcm[VOICE_FRAME_SAMPLES];
        codec->Encode(tone.data() + f * VOICE_FRAME_SAMPLES, bytes);
        codec->Decode(bytes, pcm);
        if (f >= 10)
            out.insert(out.end(), pcm, pcm + VOICE_FRAME_SAMPLES);
    }
    return out;
}

TEST(VoiceCodecs, ServedCodecsKeepATonesFrequency)
{
    struct {
        int number;
        uint8_t payloadType;
        size_t frameBytes;
    } const cases[] = {{VOICE_CODEC_G711, 8, 160}, {VOICE_CODEC_G729, 18, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        std::unique_ptr<CVoiceCodec> codec = MakeVoiceCodec(c.number);
        ASSERT_TRUE(codec);
        EXPECT_EQ(c.payloadType, codec->PayloadType());
        EXPECT_EQ(c.frameBytes, codec->FrameBytes());
        for (double hertz : {600.0, 1000.0}) {
            double share = 0;
            const std::vector<short> out = ThroughCodec(c.number, hertz);
            EXPECT_NEAR(hertz, StrongestTone(out, &share), 50);
            // A frequency match alone could come from noise with a weak peak, and a match in near
            // silence would mean little, so the tone's share and the level are checked too.
            EXPECT_GT(share, 0.5);
            EXPECT_GT(Rms(out), 2000); // the tone's is 5657
        }
    }
}

TEST(VoiceCodecs, G723AndUnknownNumbersAreNotServed)
{
    EXPECT_FALSE(MakeVoiceCodec(VOICE_CODEC_G723));
    EXPECT_FALSE(MakeVoiceCodec(3));
    EXPECT_FALSE(MakeVoiceCodec(-1));
}

} // namespace

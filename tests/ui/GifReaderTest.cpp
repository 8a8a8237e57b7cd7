// The GIF splitter on crafted data: frames, delays, disposals, rectangles and damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "GifBuilder.h"
#include "GifReader.h"

namespace {

// Checks GifReader on files from GifBuilder and on hand-written bytes. A typical test wraps a
// buffer in a reader, calls ReadHeader, then walks the frames with GetNextGraphicBlock,
// SkipNextGraphicBlock or CountFrames, keeping the buffer alive beside the reader. ThreeFrames is
// the shared sample, and Split turns a file into its list of frames. Tests that cut a file put it
// in an ExactCopy, where a read past the end leaves the allocation. With this palette, header and
// table take 13 + 12 = 25 bytes, an offset several tests build on.
const std::vector<uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Gives an empty list both for a refused header and for a file without frames, so callers check
// the count before they index the result.
std::vector<GifFrameData> Split(const GifBuilder::Bytes& gif)
{
    GifReader reader(gif.data(), gif.size());
    std::vector<GifFrameData> frames;
    if (!reader.ReadHeader())
        return frames;
    GifFrameData frame;
    while (reader.GetNextGraphicBlock(frame))
        frames.push_back(frame);
    return frames;
}

// A heap copy of exactly the given length, so nothing lies behind the data.
struct ExactCopy {
    // Length 0 still allocates one byte, so the reader gets a real pointer with length 0. The
    // source must hold at least length bytes.
    ExactCopy(const GifBuilder::Bytes& gif, size_t length) : data(new unsigned char[length ? length : 1])
    {
        std::memcpy(data.get(), gif.data(), length);
    }
    std::unique_ptr<unsigned char[]> data;
};

// The three frames differ in delay, disposal and rectangle, so a mixed-up field shows. The looping
// extension and the comment stand outside any control and image pair, which lets tests see whether
// they are dropped.
GifBuilder::Bytes ThreeFrames()
{
    return GifBuilder(8, 6, kPalette)
        .Looping()
        .Control(0, 1).Image(0, 0, 8, 6, 0)
        .Comment("between frames")
        .Control(4, 2).Image(2, 1, 3, 4, 1)
        .Control(50, 3).Image(5, 2, 3, 2, 2)
        .Build();
}

} // namespace

TEST(GifReader, SplitsFramesWithDelaysDisposalsAndRectangles)
{
    auto gif = ThreeFrames();
    GifReader reader(gif.data(), gif.size());
    ASSERT_TRUE(reader.ReadHeader());
    EXPECT_EQ(8, reader.ScreenWidth());
    EXPECT_EQ(6, reader.ScreenHeight());
    // The size is in bytes: 4 entries of 3.
    EXPECT_EQ(12u, reader.ColorTableSize());
    EXPECT_EQ(3, reader.CountFrames());

    // Split makes a reader of its own, so the CountFrames call above cannot influence this walk.
    auto frames = Split(gif);
    ASSERT_EQ(3u, frames.size());
    struct Expected { int delay, disposal, left, top, width, height; };
    const Expected expected[] = {{0, 1, 0, 0, 8, 6}, {4, 2, 2, 1, 3, 4}, {50, 3, 5, 2, 3, 2}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].delay, frames[i].delay);
        EXPECT_EQ(expected[i].disposal, frames[i].disposal);
        EXPECT_EQ(expected[i].left, frames[i].left);
        EXPECT_EQ(expected[i].top, frames[i].top);
        EXPECT_EQ(expected[i].width, frames[i].width);
        EXPECT_EQ(expected[i].height, frames[i].height);
    }
}

TEST(GifReader, OneFrameGifKeepsHeaderAndTableAndEndsWithTrailer)
{
    auto gif = ThreeFrames();
    auto frames = Split(gif);
    ASSERT_EQ(3u, frames.size());
    for (const GifFrameData& frame : frames) {
        ASSERT_GT(frame.gif.size(), 13u + 12u);
        // Every split frame must start with the source's own header and table, byte for byte.
        EXPECT_EQ(0, std::memcmp(frame.gif.data(), gif.data(), 13 + 12));
        EXPECT_EQ(0x3B, frame.gif.back());
        // Exactly one frame in it, and nothing that the reader would not take again.
        GifReader again(frame.gif.data(), frame.gif.size());
        ASSERT_TRUE(again.ReadHeader());
        EXPECT_EQ(1, again.CountFrames());
    }
    // The application extension before the first frame is not copied, the comment after the
    // first frame is skipped before the second one's control block.
    EXPECT_EQ(0x21, frames[0].gif[25]);
    // Bytes 0 to 24 are header and table, so 25 holds the introducer and 26 the label. In the
    // source, byte 26 is 0xFF, the application extension; here it must already be the control
    // block.
    EXPECT_EQ(0xF9, frames[0].gif[26]);
    EXPECT_EQ(0xF9, frames[1].gif[26]);
}

TEST(GifReader, BlocksBetweenControlAndImageStayWithTheFrame)
{
    // Nothing in this file lies outside the frame, so the split result must equal the whole input,
    // comment and trailer included.
    auto gif = GifBuilder(4, 4, kPalette).Control(7, 2).Comment("x").Image(0, 0, 4, 4, 1).Build();
    auto frames = Split(gif);
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(7, frames[0].delay);
    EXPECT_EQ(gif.size(), frames[0].gif.size());
    EXPECT_EQ(gif, frames[0].gif);
}

TEST(GifReader, FrameWithoutControlExtensionHasNoDelay)
{
    // The control block follows the first image, so its delay of 20 must go to the second frame
    // and not back to the first.
    auto gif = GifBuilder(4, 4, kPalette).Image(0, 0, 4, 4, 0).Control(20, 0).Image(1, 1, 2, 2, 1).Build();
    auto frames = Split(gif);
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(GIF_NO_DELAY, frames[0].delay);
    EXPECT_EQ(0, frames[0].disposal);
    EXPECT_EQ(20, frames[1].delay);
}

TEST(GifReader, FrameDelays)
{
    struct Case { int delay; unsigned ms; };
    // Delays count hundredths of a second. Those below 5 become 100 ms, while 5 is the first taken
    // as it stands: 5 * 10 = 50. The largest 16-bit delay gives 655350, which needs more than 16
    // bits.
    const Case cases[] = {{GIF_NO_DELAY, 100}, {0, 100}, {4, 100}, {5, 50}, {50, 500}, {65535, 655350}};
    for (const Case& c : cases)
        EXPECT_EQ(c.ms, GifFrameDelayMs(c.delay)) << c.delay;
}

TEST(GifReader, LocalColourTableBelongsToTheImageBlock)
{
    // Image descriptor with a local table of 4 entries (packed 0x81), then data.
    GifBuilder builder(2, 2, {});
    builder.Raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x81});
    builder.Raw(GifBuilder::Bytes(12, 0x55));
    // Code size 2, then a sub-block of 2 bytes holding the 3-bit codes 4 (clear), 1 and 5 (end),
    // then the terminator.
    builder.Raw({2, 2, 0x4C, 0x01, 0});
    auto gif = builder.Build();
    GifReader reader(gif.data(), gif.size());
    ASSERT_TRUE(reader.ReadHeader());
    EXPECT_EQ(0u, reader.ColorTableSize());
    // Without a global table the image starts right at 13. Its length is 10 for the descriptor and
    // 1 for the code size, 12 for the local table, and 4 for the sub-block with its count and
    // terminator.
    EXPECT_EQ(11 + 12 + 4, reader.GetBlockLength(13));
    EXPECT_EQ(1, reader.CountFrames());
}

TEST(GifReader, BlockTypesAndLengths)
{
    // Four extension pairs at offsets 0, 2, 4 and 6, then single bytes from 8 on. The block
    // queries work at a given offset and need no ReadHeader first.
    GifBuilder::Bytes data = {0x21, 0x01, 0x21, 0xF9, 0x21, 0xFE, 0x21, 0xFF, 0x2C, 0x3B, 0x00, 0x21, 0x02, 0x21};
    GifReader reader(data.data(), data.size());
    const GifBlockType types[] = {GIF_BLOCK_PLAIN_TEXT, GIF_BLOCK_CONTROL, GIF_BLOCK_COMMENT, GIF_BLOCK_APPLICATION};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(types[i], reader.GetBlockType(2 * i));
    EXPECT_EQ(GIF_BLOCK_IMAGE, reader.GetBlockType(8));
    EXPECT_EQ(GIF_BLOCK_TRAILER, reader.GetBlockType(9));
    EXPECT_EQ(GIF_BLOCK_UNKNOWN, reader.GetBlockType(10));
    EXPECT_EQ(GIF_BLOCK_UNKNOWN, reader.GetBlockType(11));
    EXPECT_EQ(GIF_BLOCK_UNKNOWN, reader.GetBlockType(13)); // introducer as the last byte
    EXPECT_EQ(GIF_BLOCK_UNKNOWN, reader.GetBlockType(14)); // past the end
    EXPECT_EQ(1, reader.GetBlockLength(9));
    EXPECT_EQ(-1, reader.GetBlockLength(10));

    GifBuilder::Bytes control = {0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00};
    // Starts at 2 so that introducer and label are present; every shorter form of the 8-byte block
    // must give -1, even when just the terminator is missing.
    for (size_t length = 2; length <= control.size(); ++length) {
        ExactCopy copy(control, length);
        GifReader cut(copy.data.get(), length);
        EXPECT_EQ(length == control.size() ? 8 : -1, cut.GetBlockLength(0)) << length;
    }

    GifBuilder::Bytes sub = {3, 'a', 'b', 'c', 1, 'd', 0, 5, 'x'};
    GifReader subs(sub.data(), sub.size());
    // 1 + 3 for the first sub-block, 1 + 1 for the second and 1 for the terminator make 7; the
    // bytes after it do not count.
    EXPECT_EQ(7, subs.GetSubBlocksLength(0));
    EXPECT_EQ(1, subs.GetSubBlocksLength(6));
    EXPECT_EQ(-1, subs.GetSubBlocksLength(7)); // length runs past the end
    // Offset 9 is the size of the data, so there is not even a count byte to read.
    EXPECT_EQ(-1, subs.GetSubBlocksLength(9));
}

TEST(GifReader, HeaderMustBeWhole)
{
    auto gif = ThreeFrames();
    // Lengths up to 12 cut the screen descriptor, 13 to 24 cut the colour table. A refused header
    // must leave no table size behind and no background colour but the default.
    for (size_t length = 0; length < 13 + 12; ++length) {
        ExactCopy copy(gif, length);
        GifReader reader(copy.data.get(), length);
        EXPECT_FALSE(reader.ReadHeader()) << length;
        EXPECT_EQ(0u, reader.ColorTableSize()) << length;
        EXPECT_EQ(0x123456u, reader.BackgroundColor(0x123456)) << length;
    }
    // A table of 256 entries announced, four bytes of it sent, background index 200.
    GifBuilder::Bytes cutTable = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0xC8, 0, 0, 0, 0, 0};
    // The table would need 768 bytes, and entry 200 would start at 13 + 600 = 613 in a buffer of
    // 17, so a colour lookup after the refusal must not touch the data.
    ExactCopy cutCopy(cutTable, cutTable.size());
    GifReader refused(cutCopy.data.get(), cutTable.size());
    EXPECT_FALSE(refused.ReadHeader());
    EXPECT_EQ(0x123456u, refused.BackgroundColor(0x123456));
    // 14 bytes are enough for a header, so the signature alone is the ground for refusal.
    GifBuilder::Bytes notGif = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GifReader(notGif.data(), notGif.size()).ReadHeader());
    EXPECT_FALSE(GifReader::IsGif(notGif.data(), notGif.size()));
    EXPECT_TRUE(GifReader::IsGif(gif.data(), 3));
    EXPECT_FALSE(GifReader(nullptr, 100).ReadHeader());
}

// Every cut of the data gives only the frames that lie wholly before the cut.
TEST(GifReader, TruncatedDataGivesOnlyCompleteFrames)
{
    auto gif = ThreeFrames();
    GifReader whole(gif.data(), gif.size());
    ASSERT_TRUE(whole.ReadHeader());
    std::vector<size_t> frameEnds;
    // Position after each skip is the end of that frame's image: 93, 140 and 165 for this sample.
    // A cut at 92 thus leaves no frame and a cut at 93 leaves one.
    while (whole.SkipNextGraphicBlock())
        frameEnds.push_back(whole.Position());
    ASSERT_EQ(3u, frameEnds.size());

    // Starts at 25, the first length with a whole header and table, so ReadHeader must succeed for
    // each cut.
    for (size_t length = 13 + 12; length <= gif.size(); ++length) {
        ExactCopy copy(gif, length);
        GifReader reader(copy.data.get(), length);
        ASSERT_TRUE(reader.ReadHeader());
        int complete = 0;
        for (size_t end : frameEnds)
            complete += end <= length ? 1 : 0;
        EXPECT_EQ(complete, reader.CountFrames()) << length;
        GifFrameData frame;
        int taken = 0;
        // Runs on the same reader after CountFrames, so it also shows that counting does not use
        // up the frames.
        while (reader.GetNextGraphicBlock(frame))
            ++taken;
        EXPECT_EQ(complete, taken) << length;
        EXPECT_LE(reader.Position(), length);
    }
}

TEST(GifReader, CorruptBlocksEndTheWalk)
{
    struct Case { const char* what; GifBuilder::Bytes tail; int frames; };
    // Each tail follows one good frame, and frames is the number the tail itself should add.
    const Case cases[] = {
        {"unknown block", {0x99}, 0},
        {"unknown extension", {0x21, 0x42, 0}, 0},
        {"trailer first", {0x3B}, 0},
        {"sub-block longer than the data", {0x21, 0xFE, 200, 'a', 'b'}, 0},
        {"control without image", {0x21, 0xF9, 4, 0, 10, 0, 0, 0}, 0},
        {"local table past the end", {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x87, 1, 2, 3}, 0},
        {"image without data terminator", {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GifBuilder builder(2, 2, kPalette);
        builder.Control(10, 0).Image(0, 0, 2, 2, 1);
        // No trailer is added, since its byte would follow the cut tail and could be taken for the
        // missing data.
        auto gif = builder.Raw(c.tail).Build(false);
        ExactCopy copy(gif, gif.size());
        GifReader reader(copy.data.get(), gif.size());
        ASSERT_TRUE(reader.ReadHeader());
        EXPECT_EQ(1 + c.frames, reader.CountFrames());
    }
}

TEST(GifReader, BackgroundIndexBeyondTheTableGivesTheDefault)
{
    const uint32_t fallback = 0xFFFFFF;
    struct Case { std::vector<uint32_t> palette; int index; uint32_t colour; };
    const Case cases[] = {
        {{0x112233, 0x445566}, 1, 0x665544},           // 0x00BBGGRR of 0x445566
        {{0x112233, 0x445566}, 2, fallback},           // two entries only
        {{0x112233, 0x445566, 0x778899}, 3, 0},        // padded to four, the fourth is black
        {{0x112233, 0x445566, 0x778899}, 4, fallback},
        {{}, 0, fallback},                             // no global table
    };
    for (const Case& c : cases) {
        // The builder writes the index unchecked, which is how 2 gets into a file with two
        // colours. Pixel 0 keeps the image itself valid in each case.
        auto gif = GifBuilder(1, 1, c.palette, c.index).Image(0, 0, 1, 1, 0).Build();
        GifReader reader(gif.data(), gif.size());
        ASSERT_TRUE(reader.ReadHeader());
        EXPECT_EQ(c.colour, reader.BackgroundColor(fallback)) << c.index;
    }
}

// The GIF reader and frame splitter on arbitrary bytes: reads stay inside the data, lengths
// promised for a block lie inside it, and every frame split off is a one-frame GIF.
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "GifReader.h"

namespace {

void CheckBlockLengths(const GifReader& reader, size_t size)
{
    for (size_t pos = 0; pos < size; ++pos) {
        long length = reader.GetBlockLength(pos);
        FUZZ_CHECK(length == -1 || (length > 0 && static_cast<size_t>(length) <= size - pos));
        long sub = reader.GetSubBlocksLength(pos);
        FUZZ_CHECK(sub == -1 || (sub > 0 && static_cast<size_t>(sub) <= size - pos));
    }
}

void CheckFrames(GifReader& reader, int frames)
{
    GifFrameData frame;
    int split = 0;
    while (reader.GetNextGraphicBlock(frame)) {
        ++split;
        GifReader single(frame.gif.data(), frame.gif.size());
        FUZZ_CHECK(single.ReadHeader());
        FUZZ_CHECK(single.CountFrames() == 1);
        FUZZ_CHECK(single.ColorTableSize() == reader.ColorTableSize());
    }
    FUZZ_CHECK(split == frames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GifReader reader(data, size);
    bool header = reader.ReadHeader();
    reader.BackgroundColor(0);
    if (!header) {
        FUZZ_CHECK(reader.ColorTableSize() == 0);
        CheckBlockLengths(reader, size);
        return 0;
    }
    if (size <= 4096)
        CheckBlockLengths(reader, size);
    CheckFrames(reader, reader.CountFrames());
    return 0;
}

// GIF block walking and frame splitting, bounded by the data at every step.
#include "GifReader.h"

#include <cstring>

namespace {
// Walks the blocks of a GIF and cuts out each frame as a GIF of its own, without decoding pixels.
// ReadHeader comes first, as it finds the first block and the colour table size that later calls
// use. GetBlockType and GetBlockLength then measure the block at m_pos, SkipNextBlock steps over
// it, and NextGraphicSpan strings such steps together into one frame. When no further frame can be
// completed, m_pos stays where the search began.
const size_t kControlLength = 8;
const size_t kImageFixed = 11;       // descriptor and LZW code size
const size_t kApplicationFixed = 14; // introducer, label, size and 11 bytes of identifier
const size_t kPlainTextFixed = 15;
const size_t kCommentFixed = 2;
}

unsigned GifFrameDelayMs(int delay)
{
    // A delay of 5 gives 50 ms, while 4 and GIF_NO_DELAY (-1) both give 100.
    return delay <= 4 ? 100u : static_cast<unsigned>(delay) * 10u;
}

// The bytes are not copied, so they must outlive the reader. Null data counts as size 0, which
// makes the bounds checks fail before a read.
GifReader::GifReader(const unsigned char* data, size_t size) : m_data(data), m_size(data ? size : 0)
{
}

bool GifReader::IsGif(const unsigned char* data, size_t size)
{
    return data && size >= 3 && std::memcmp(data, "GIF", 3) == 0;
}

size_t GifReader::ColorTableBytes(unsigned char packed)
{
    // The low three bits give the entry count as a power of two: 0x80 means 2 entries or 6 bytes,
    // 0x87 means 256 entries or 768 bytes.
    return (packed & 0x80) ? 3u * (2u << (packed & 7)) : 0u;
}

bool GifReader::ReadHeader()
{
    m_screenWidth = m_screenHeight = 0;
    m_colorTableSize = m_firstBlock = m_pos = 0;
    if (!IsGif(m_data, m_size) || m_size < GIF_HEADER_SIZE)
        return false;
    const size_t colorTableSize = ColorTableBytes(m_data[10]);
    if (m_size - GIF_HEADER_SIZE < colorTableSize)
        return false;
    m_screenWidth = static_cast<int>(Word(6));
    m_screenHeight = static_cast<int>(Word(8));
    m_colorTableSize = colorTableSize;
    m_firstBlock = m_pos = GIF_HEADER_SIZE + m_colorTableSize;
    return true;
}

uint32_t GifReader::BackgroundColor(uint32_t fallback) const
{
    size_t index = m_size >= GIF_HEADER_SIZE ? m_data[11] : 0;
    // Without a table the size is 0 and the fallback is returned; a 768-byte table still holds
    // index 255, as 3 * 255 + 3 = 768.
    if (3 * index + 3 > m_colorTableSize)
        return fallback;
    const unsigned char* rgb = m_data + GIF_HEADER_SIZE + 3 * index;
    return rgb[0] | (rgb[1] << 8) | (static_cast<uint32_t>(rgb[2]) << 16);
}

GifBlockType GifReader::GetBlockType(size_t pos) const
{
    if (pos >= m_size)
        return GIF_BLOCK_UNKNOWN;
    switch (m_data[pos]) {
    case 0x2C:
        return GIF_BLOCK_IMAGE;
    case 0x3B:
        return GIF_BLOCK_TRAILER;
    case 0x21:
        if (pos + 1 >= m_size)
            return GIF_BLOCK_UNKNOWN;
        switch (m_data[pos + 1]) {
        case 0x01:
            return GIF_BLOCK_PLAIN_TEXT;
        case 0xF9:
            return GIF_BLOCK_CONTROL;
        case 0xFE:
            return GIF_BLOCK_COMMENT;
        case 0xFF:
            return GIF_BLOCK_APPLICATION;
        }
        return GIF_BLOCK_UNKNOWN;
    }
    return GIF_BLOCK_UNKNOWN;
}

// Each sub-block is a count byte and that many data bytes, and a zero count ends the chain: 02 AA
// BB 00 gives 4. A count reaching past the data ends the loop and gives -1.
long GifReader::GetSubBlocksLength(size_t pos) const
{
    size_t at = pos;
    while (at < m_size) {
        size_t n = m_data[at];
        at += 1 + n;
        if (n == 0)
            return static_cast<long>(at - pos);
    }
    return -1;
}

long GifReader::GetBlockLength(size_t pos) const
{
    size_t fixed = 0;
    switch (GetBlockType(pos)) {
    case GIF_BLOCK_CONTROL:
        return m_size - pos < kControlLength ? -1 : static_cast<long>(kControlLength);
    case GIF_BLOCK_TRAILER:
        return 1;
    case GIF_BLOCK_UNKNOWN:
        return -1;
    case GIF_BLOCK_APPLICATION:
        fixed = kApplicationFixed;
        break;
    case GIF_BLOCK_COMMENT:
        fixed = kCommentFixed;
        break;
    case GIF_BLOCK_PLAIN_TEXT:
        fixed = kPlainTextFixed;
        break;
    case GIF_BLOCK_IMAGE:
        if (m_size - pos < kImageFixed)
            return -1;
        // Byte 9 of the descriptor tells whether a local colour table follows; with two entries
        // the fixed part is 11 + 6 = 17 bytes.
        fixed = kImageFixed + ColorTableBytes(m_data[pos + 9]);
        break;
    }
    if (m_size - pos < fixed)
        return -1;
    long sub = GetSubBlocksLength(pos + fixed);
    if (sub <= 0)
        return -1;
    return static_cast<long>(fixed) + sub;
}

bool GifReader::SkipNextBlock()
{
    long length = GetBlockLength(m_pos);
    if (length <= 0 || static_cast<size_t>(length) > m_size - m_pos)
        return false;
    m_pos += static_cast<size_t>(length);
    return true;
}

// May return false with m_pos already moved past some blocks; NextGraphicSpan puts it back.
bool GifReader::SkipExtensionsBeforeGraphic()
{
    for (;;) {
        GifBlockType type = GetBlockType(m_pos);
        if (type == GIF_BLOCK_UNKNOWN || type == GIF_BLOCK_TRAILER)
            return false;
        if (type != GIF_BLOCK_APPLICATION && type != GIF_BLOCK_COMMENT)
            return true;
        if (!SkipNextBlock())
            return false;
    }
}

// Finds the next frame: an optional graphic control extension, the blocks after it and the
// image (or plain text) that ends it. The read position moves past the frame only on success.
bool GifReader::NextGraphicSpan(GraphicSpan& span)
{
    size_t start = m_pos;
    if (!SkipExtensionsBeforeGraphic()) {
        m_pos = start;
        return false;
    }
    span = GraphicSpan();
    // The blocks skipped above are left out of the frame; those between a control extension and
    // its image are copied with it.
    span.begin = m_pos;
    if (GetBlockType(m_pos) == GIF_BLOCK_CONTROL && m_size - m_pos >= kControlLength) {
        // Bits 2 to 4 hold the disposal: a packed byte of 0x0D gives 3.
        span.disposal = (m_data[m_pos + 3] >> 2) & 7;
        span.delay = static_cast<int>(Word(m_pos + 4));
    }
    for (;;) {
        GifBlockType type = GetBlockType(m_pos);
        if (type == GIF_BLOCK_UNKNOWN || type == GIF_BLOCK_TRAILER)
            break;
        bool graphic = type == GIF_BLOCK_IMAGE || type == GIF_BLOCK_PLAIN_TEXT;
        size_t blockStart = m_pos;
        if (!SkipNextBlock())
            break;
        if (graphic) {
            // A plain text block ends a frame too, but keeps the zero position and size.
            if (type == GIF_BLOCK_IMAGE) {
                span.left = static_cast<int>(Word(blockStart + 1));
                span.top = static_cast<int>(Word(blockStart + 3));
                span.width = static_cast<int>(Word(blockStart + 5));
                span.height = static_cast<int>(Word(blockStart + 7));
            }
            span.end = m_pos;
            return true;
        }
    }
    m_pos = start;
    return false;
}

bool GifReader::SkipNextGraphicBlock()
{
    GraphicSpan span;
    return NextGraphicSpan(span);
}

bool GifReader::GetNextGraphicBlock(GifFrameData& frame)
{
    GraphicSpan span;
    if (!NextGraphicSpan(span))
        return false;
    size_t head = GIF_HEADER_SIZE + m_colorTableSize;
    size_t body = span.end - span.begin;
    // Header and global table, the frame's blocks and one trailer byte: a head of 781 and a body
    // of 100 make 882 bytes.
    frame.gif.resize(head + body + 1);
    std::memcpy(frame.gif.data(), m_data, head);
    std::memcpy(frame.gif.data() + head, m_data + span.begin, body);
    frame.gif[head + body] = 0x3B;
    static_cast<GifFrameInfo&>(frame) = span;
    return true;
}

int GifReader::CountFrames()
{
    Rewind();
    int count = 0;
    while (SkipNextGraphicBlock())
        ++count;
    Rewind();
    return count;
}

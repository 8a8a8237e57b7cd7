// Reads the blocks of GIF data and takes a multi-frame GIF apart into one-frame GIFs.
// Every read is bounded by the data: damaged data ends the walk, it is never read past.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum GifBlockType {
    GIF_BLOCK_UNKNOWN,
    GIF_BLOCK_PLAIN_TEXT,  // 0x21 0x01
    GIF_BLOCK_CONTROL,     // 0x21 0xF9, graphic control extension
    GIF_BLOCK_COMMENT,     // 0x21 0xFE
    GIF_BLOCK_APPLICATION, // 0x21 0xFF
    GIF_BLOCK_IMAGE,       // 0x2C
    GIF_BLOCK_TRAILER      // 0x3B
};

enum {
    GIF_HEADER_SIZE = 13, // signature, version and logical screen descriptor
    GIF_NO_DELAY = -1     // a frame without a graphic control extension
};

// Where a frame lies on the logical screen, how long it stays and how it is disposed of.
struct GifFrameInfo {
    int width = 0, height = 0;
    int left = 0, top = 0;
    int delay = GIF_NO_DELAY; // hundredths of a second
    int disposal = 0;
};

// One frame taken out of a GIF, as a GIF of its own.
struct GifFrameData : GifFrameInfo {
    std::vector<unsigned char> gif;
};

// How long a frame stays: its delay, but 100 ms for delays of 4 or less and for none.
unsigned GifFrameDelayMs(int delay);

class GifReader {
public:
    GifReader(const unsigned char* data, size_t size);

    static bool IsGif(const unsigned char* data, size_t size); // begins with "GIF"

    // Reads the logical screen descriptor and places the read position on the first block;
    // false when the descriptor or the global colour table is cut off.
    bool ReadHeader();
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }
    size_t ColorTableSize() const { return m_colorTableSize; }
    // The global colour table entry of the background index as 0x00BBGGRR, or fallback when
    // there is no table or the index lies beyond it.
    uint32_t BackgroundColor(uint32_t fallback) const;

    GifBlockType GetBlockType(size_t pos) const;
    long GetSubBlocksLength(size_t pos) const; // with the terminator; -1 when cut off
    long GetBlockLength(size_t pos) const;     // -1 for an unknown or cut-off block

    bool SkipNextBlock();
    bool SkipNextGraphicBlock();
    bool GetNextGraphicBlock(GifFrameData& frame);

    int CountFrames(); // walks from the first block and returns there
    void Rewind() { m_pos = m_firstBlock; }
    size_t Position() const { return m_pos; }

private:
    struct GraphicSpan : GifFrameInfo {
        size_t begin = 0, end = 0;
    };
    bool NextGraphicSpan(GraphicSpan& span);
    bool SkipExtensionsBeforeGraphic();
    unsigned Word(size_t pos) const { return m_data[pos] | (m_data[pos + 1] << 8); }
    static size_t ColorTableBytes(unsigned char packed);

    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_firstBlock = 0;
    size_t m_colorTableSize = 0;
    int m_screenWidth = 0, m_screenHeight = 0;
};

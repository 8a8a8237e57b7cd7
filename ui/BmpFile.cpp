// The layout of a plain BMP file.
#include "BmpFile.h"

namespace {

// Skins are small; the bound keeps every size below in 32 bits.
const uint32_t kMaxSide = 16384;

// Puts the bytes together lowest first, so 01 02 00 00 gives 513. The cast keeps the shift of the
// top byte out of a signed int's sign bit.
uint32_t Read32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

bool ReadPlainBmp(const uint8_t* data, size_t size, BmpLayout& layout)
{
    // The size test comes before the first byte is read, and its 54 bytes cover the fixed header
    // fields read below.
    if (!data || size < BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint8_t* info = data + BMP_FILE_HEADER_SIZE;
    const uint32_t bitsOffset = Read32(data + 10);
    const uint32_t width = Read32(info + 4), height = Read32(info + 8);
    const uint16_t planes = Read16(info + 12), bits = Read16(info + 14);
    const uint32_t compression = Read32(info + 16), coloursUsed = Read32(info + 32);
    if (Read32(info) != BMP_INFO_HEADER_SIZE || planes != 1 || compression != 0 ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    // The height is read unsigned, so the negative height of a top-down file becomes a huge number
    // and fails here.
    if (width == 0 || width > kMaxSide || height == 0 || height > kMaxSide)
        return false;
    // An 8-bit file that gives 0 colours has the full table of 256.
    const uint32_t colours = bits == 8 && coloursUsed == 0 ? 256 : coloursUsed;
    if (colours > 256)
        return false;
    const size_t infoSize = BMP_INFO_HEADER_SIZE + size_t{colours} * 4;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
    const size_t stride = (size_t{width} * bits + 31) / 32 * 4;
    const size_t bitsSize = stride * height;
    // The offset is checked against the size before the subtraction, which would otherwise wrap
    // around.
    if (bitsOffset < BMP_FILE_HEADER_SIZE + infoSize || bitsOffset > size || bitsSize > size - bitsOffset)
        return false;
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    layout.bitsPerPixel = bits;
    layout.infoSize = infoSize;
    layout.bitsOffset = bitsOffset;
    layout.bitsSize = bitsSize;
    return true;
}

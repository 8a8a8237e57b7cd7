// The BMP layout reader on arbitrary bytes: an accepted file's header, colours and rows lie
// inside the data, the rows hold every pixel, and a refusal leaves the layout untouched.
#include <cstddef>
#include <cstdint>

#include "BmpFile.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BmpLayout layout;
    layout.width = -7;
    if (!ReadPlainBmp(data, size, layout)) {
        FUZZ_CHECK(layout.width == -7 && layout.bitsSize == 0);
        return 0;
    }
    FUZZ_CHECK(layout.width > 0 && layout.height > 0);
    FUZZ_CHECK(BMP_FILE_HEADER_SIZE + layout.infoSize <= layout.bitsOffset);
    FUZZ_CHECK(layout.bitsOffset <= size && layout.bitsSize <= size - layout.bitsOffset);
    const size_t rowBytes = (static_cast<size_t>(layout.width) * layout.bitsPerPixel + 7) / 8;
    FUZZ_CHECK(layout.bitsSize >= rowBytes * static_cast<size_t>(layout.height));
    FUZZ_CHECK(layout.bitsSize % 4 == 0);
    // What the loader reads: the last byte of the colours and of the rows.
    volatile uint8_t last = data[BMP_FILE_HEADER_SIZE + layout.infoSize - 1];
    last = data[layout.bitsOffset + layout.bitsSize - 1];
    (void)last;
    return 0;
}

// Where the parts of a plain BMP file lie: the info header with its colour table, and the
// pixel rows. Portable, so that it builds natively for fuzzing; reads never pass the data.
#pragma once
#include <cstddef>
#include <cstdint>

enum {
    BMP_FILE_HEADER_SIZE = 14,
    BMP_INFO_HEADER_SIZE = 40
};

struct BmpLayout {
    int width = 0, height = 0; // height > 0: rows bottom-up
    int bitsPerPixel = 0;
    size_t infoSize = 0;   // the info header and its colour table, from BMP_FILE_HEADER_SIZE on
    size_t bitsOffset = 0; // the rows, each padded to four bytes
    size_t bitsSize = 0;
};

// True for a whole bottom-up BMP of 8, 16, 24 or 32 bits a pixel without compression and with
// a 40-byte info header: the kind the skins are made of. Anything else, and every cut or
// inconsistent file, gives false and leaves layout as it was.
bool ReadPlainBmp(const uint8_t* data, size_t size, BmpLayout& layout);

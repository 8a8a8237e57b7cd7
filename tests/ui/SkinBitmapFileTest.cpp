// Skin bitmap files: the plain ones are made from the file's bytes, and must come out as the
// system's loader makes them; every other file still loads through the system's loader.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BmpFile.h"
#include "SkinDraw.h"
#include "SkinFixtures.h"

namespace {

// A bottom-up BMP of bits per pixel with a palette of paletteSize entries, whose header says
// coloursUsed (0: all a palette of 8 bits holds), and pixel bytes that differ along each row.
std::string MakeBmp(int width, int height, int bits, int paletteSize = 0, int coloursUsed = -1,
                    uint32_t compression = 0)
{
    // Rows are padded to whole groups of four bytes: 13 pixels of 24 bits are 312 bits, (312 + 31)
    // / 32 is 10 groups, so 40 bytes.
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    // 54 is the file header of 14 bytes plus the info header of 40. Each palette entry takes 4
    // more, so 16 entries put the pixels at 118.
    const size_t offset = 54 + size_t(paletteSize) * 4;
    std::string data(offset + stride * height, '\0');
    // memcpy is used because fields such as the one at offset 10 are not aligned for a 32-bit
    // write.
    auto put32 = [&](size_t at, uint32_t v) { memcpy(&data[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { memcpy(&data[at], &v, 2); };
    data[0] = 'B';
    data[1] = 'M';
    // The offsets are those of the BMP headers: 2 file size, 10 start of the pixels, 14 header
    // size, 18 width, 22 height, 26 planes, 28 bits per pixel, 30 compression, 46 colours used.
    // The refusal tests below overwrite the same places.
    put32(2, uint32_t(data.size()));
    put32(10, uint32_t(offset));
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    put16(26, 1);
    put16(28, uint16_t(bits));
    put32(30, compression);
    put32(46, uint32_t(coloursUsed < 0 ? paletteSize : coloursUsed));
    for (int i = 0; i < paletteSize; ++i)
        put32(54 + size_t(i) * 4, uint32_t(RGB(i, 255 - i, i / 2)));
    // The values run from 1 to 250, and neighbours differ, so shifted or swapped bytes show up.
    // With a palette of 16 many of them lie past its end: the first pixel byte, at 118, is 77.
    // Both loaders must then treat such indexes alike.
    for (size_t i = offset; i < data.size(); ++i)
        data[i] = char(1 + (i * 7) % 250);
    return data;
}

// Every pixel of a bitmap as 32-bit colours, top row first.
std::vector<uint32_t> Pixels(HBITMAP bitmap, int width, int height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height asks for the top row first. At 32 bits a row needs no padding, so width *
    // height values hold the whole picture.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> pixels(size_t(width) * height);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, height, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return pixels;
}

BITMAP Info(HBITMAP bitmap)
{
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    return info;
}

// Loads path both ways in both forms and compares what comes out.
void ExpectSameAsSystemLoader(const std::string& path, const char* what)
{
    // The two forms are checked separately, since a section keeps the file's format while a screen
    // bitmap takes the screen's.
    for (bool dibSection : {false, true}) {
        SCOPED_TRACE(std::string(what) + (dibSection ? " as section" : " as screen bitmap"));
        HBITMAP ours = LoadSkinBitmapFile(path.c_str(), dibSection);
        HBITMAP system = (HBITMAP)LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                             LR_LOADFROMFILE | (dibSection ? LR_CREATEDIBSECTION : 0));
        // In this helper ASSERT leaves only the helper; the calling test goes on with its next
        // case.
        ASSERT_TRUE(ours);
        ASSERT_TRUE(system);
        DIBSECTION oursSection = {}, systemSection = {};
        // GetObject fills a whole DIBSECTION only for a section; for a screen bitmap it returns
        // the smaller size of a BITMAP. The returned size therefore tells the two kinds apart.
        const bool oursIsSection = GetObjectA(ours, sizeof oursSection, &oursSection) == sizeof oursSection;
        const bool systemIsSection = GetObjectA(system, sizeof systemSection, &systemSection) == sizeof systemSection;
        EXPECT_EQ(systemIsSection, oursIsSection);
        const BITMAP a = Info(ours), b = Info(system);
        EXPECT_EQ(b.bmWidth, a.bmWidth);
        EXPECT_EQ(b.bmHeight, a.bmHeight);
        EXPECT_EQ(b.bmBitsPixel, a.bmBitsPixel);
        // Both are converted to 32-bit colours first, so only visible pixels are compared and
        // padding bytes do not matter.
        EXPECT_EQ(Pixels(system, b.bmWidth, b.bmHeight), Pixels(ours, a.bmWidth, a.bmHeight));
        DeleteObject(ours);
        DeleteObject(system);
    }
}

} // namespace

TEST(SkinBitmapFile, PlainFilesComeOutAsTheSystemLoaderMakesThem)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"24 bits, odd width", MakeBmp(13, 5, 24)},
        {"32 bits", MakeBmp(6, 4, 32)},
        {"16 bits", MakeBmp(7, 3, 16)},
        {"8 bits, full palette", MakeBmp(9, 4, 8, 256, 0)},
        {"8 bits, 16 colours used", MakeBmp(5, 2, 8, 16)},
    };
    // The full-palette case writes 0 as its number of colours, which at 8 bits means all 256. Each
    // case overwrites the same file, so a picture kept by path from the case before would be
    // caught.
    for (const Case& c : cases) {
        const std::string path = dir.File("plain.bmp");
        WriteWholeFile(path, c.bytes);
        ExpectSameAsSystemLoader(path, c.name);
    }
    // The generated skin, as the windows load it.
    ExpectSameAsSystemLoader(ProgramFolder() + "skin\\login\\login.bmp", "login background");
}

TEST(SkinBitmapFile, OtherKindsStillLoadAndMissingFilesGiveNothing)
{
    TempDir dir;
    const std::string path = dir.File("four.bmp");
    WriteWholeFile(path, MakeBmp(10, 3, 4, 16)); // not a plain kind: the system's loader takes it
    ExpectSameAsSystemLoader(path, "4 bits");
    // A missing file, an empty path and a null path all give a null handle, in whichever form was
    // asked for.
    EXPECT_FALSE(LoadSkinBitmapFile(dir.File("missing.bmp").c_str(), false));
    EXPECT_FALSE(LoadSkinBitmapFile("", true));
    EXPECT_FALSE(LoadSkinBitmapFile(nullptr, true));
}

TEST(BmpFile, ReadsThePartsOfAPlainFile)
{
    const std::string bytes = MakeBmp(13, 5, 24);
    BmpLayout layout;
    ASSERT_TRUE(ReadPlainBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), layout));
    EXPECT_EQ(13, layout.width);
    EXPECT_EQ(5, layout.height);
    EXPECT_EQ(24, layout.bitsPerPixel);
    EXPECT_EQ(40u, layout.infoSize);
    EXPECT_EQ(54u, layout.bitsOffset);
    // The size counts the padding: 5 rows of 40 bytes are 200, not 5 * 39 = 195.
    EXPECT_EQ(5u * 40, layout.bitsSize); // 39 bytes a row, padded to 40

    const std::string palette = MakeBmp(5, 2, 8, 16);
    ASSERT_TRUE(ReadPlainBmp(reinterpret_cast<const uint8_t*>(palette.data()), palette.size(), layout));
    // The info part is the header and its palette together, 40 + 64 = 104 bytes; the 14 bytes of
    // file header before it bring the pixels to 118.
    EXPECT_EQ(40u + 16 * 4, layout.infoSize);
    EXPECT_EQ(54u + 16 * 4, layout.bitsOffset);
}

TEST(BmpFile, RefusesWhatIsNotWholeOrNotPlain)
{
    // Both helpers take the string by value, so each case changes its own copy and the good file
    // stays whole.
    auto with32 = [](std::string b, size_t at, uint32_t v) { memcpy(&b[at], &v, 4); return b; };
    auto with16 = [](std::string b, size_t at, uint16_t v) { memcpy(&b[at], &v, 2); return b; };
    const std::string good = MakeBmp(13, 5, 24);
    // The good file has 54 + 200 = 254 bytes, so the first case lacks just one. The huge width
    // times 24 is a multiple of 2^32: computed in 32 bits, a row would seem to need 0 bytes and
    // fit. With 200 colours the palette would end at 854, far past the pixels' start at 118.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"last row cut", good.substr(0, good.size() - 1)},
        {"header cut", good.substr(0, 53)},
        {"not BM", "XM" + good.substr(2)},
        {"top-down rows", with32(good, 22, uint32_t(-5))},
        {"zero width", with32(good, 18, 0)},
        {"huge width", with32(good, 18, 0x40000000)},
        {"compressed", MakeBmp(13, 5, 24, 0, 0, 1)},
        {"4 bits", MakeBmp(10, 3, 4, 16)},
        {"two planes", with16(good, 26, 2)},
        {"core header", with32(good, 14, 12)},
        {"version 5 header", with32(good, 14, 124)},
        {"rows inside the header", with32(good, 10, 50)},
        {"rows past the end", with32(good, 10, uint32_t(good.size()))},
        {"8 bits, palette past the rows' start", with32(MakeBmp(5, 2, 8, 16), 46, 200)},
        {"more than 256 colours", with32(MakeBmp(5, 2, 8, 16), 46, 257)},
    };
    for (const Case& c : cases) {
        BmpLayout layout;
        // 77 is a mark: after a refusal it must still be there, so a caller's layout keeps its
        // width when the file is not accepted.
        layout.width = 77;
        EXPECT_FALSE(ReadPlainBmp(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), layout)) << c.name;
        EXPECT_EQ(77, layout.width) << c.name;
    }
}

// Magenta-keyed drawing and window shapes from bitmaps.
#include "SkinDraw.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "BmpFile.h"
#include "Gdi.h"

// Loads skin bitmaps, draws them with one colour left out and turns such a bitmap into a region.
// LoadSkinBitmapFile reads the file into memory and builds the bitmap from those bytes when the
// format is plain, leaving the rest to the system's loader. DrawTransparentBitmap stretches the
// whole bitmap to the target rectangle and skips pixels of SKIN_KEY_COLOR. CreateKeyedRegion takes
// its key as a parameter: it reads the pixels, collects runs of the key colour through
// RegionBuilder and subtracts them from a full rectangle. The caller owns the bitmap or region it
// gets back.
void DrawTransparentBitmap(CDC* dc, LPCRECT rect, CBitmap* bitmap)
{
    if (!bitmap || !bitmap->m_hObject)
        return;
    BITMAP info = {};
    bitmap->GetBitmap(&info);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    dc->TransparentBlt(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, &memory, 0, 0,
                       info.bmWidth, info.bmHeight, SKIN_KEY_COLOR);
    memory.SelectObject(old);
}

namespace {

bool ReadWholeFile(LPCSTR path, std::vector<uint8_t>& bytes)
{
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD size = ::GetFileSize(file, &high);
    DWORD read = 0;
    // An empty file or one of 4 GB and more is refused, and a short read counts as failure, so
    // bytes is meaningful only when this returns true.
    bool whole = size != INVALID_FILE_SIZE && high == 0 && size > 0;
    if (whole) {
        bytes.resize(size);
        whole = ::ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
    }
    ::CloseHandle(file);
    return whole;
}

// A plain BMP made straight from the file's bytes, as the system's loader makes it; null for
// any other file. Much cheaper than LoadImage under Wine, and the skins are loaded by the
// dozen while the first windows are made.
HBITMAP LoadPlainBmp(const std::vector<uint8_t>& file, bool dibSection)
{
    BmpLayout layout;
    if (!ReadPlainBmp(file.data(), file.size(), layout))
        return nullptr;
    // The header and colours copied out: in the file they follow 14 bytes, out of alignment.
    std::vector<DWORD> info((layout.infoSize + 3) / 4);
    std::memcpy(info.data(), file.data() + BMP_FILE_HEADER_SIZE, layout.infoSize);
    const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    const uint8_t* bits = file.data() + layout.bitsOffset;
    // A DIB section keeps the file's own pixel format; the other branch converts the pixels to a
    // bitmap compatible with the screen.
    if (dibSection) {
        void* pixels = nullptr;
        HBITMAP section = ::CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (section)
            std::memcpy(pixels, bits, layout.bitsSize);
        return section;
    }
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBitmap(screen, &bmi->bmiHeader, CBM_INIT, bits, bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

} // namespace

HBITMAP LoadSkinBitmapFile(LPCSTR path, bool dibSection)
{
    if (!path || !*path)
        return nullptr;
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file))
        return nullptr;
    // Files that ReadPlainBmp refuses, and plain ones whose bitmap cannot be created, get a second
    // try through LoadImage. A file that cannot be read never gets this far.
    if (HBITMAP plain = LoadPlainBmp(file, dibSection))
        return plain;
    UINT flags = LR_LOADFROMFILE | (dibSection ? LR_CREATEDIBSECTION : 0);
    return static_cast<HBITMAP>(::LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, flags));
}

namespace {

// Joins many one-row rectangles into one region; ExtCreateRegion takes them in batches.
class RegionBuilder {
public:
    explicit RegionBuilder(HRGN target) : m_target(target) {}
    // The last partial batch is joined here, so the target is complete only once the builder is
    // gone, and it must outlive the builder.
    ~RegionBuilder() { Flush(); }

    void Add(int left, int top, int right, int bottom)
    {
        m_rects.push_back(RECT{left, top, right, bottom});
        // 2500 rectangles reach the target as one batch of 2000 and, from the destructor, one of
        // 500.
        if (m_rects.size() == kBatch)
            Flush();
    }

private:
    static constexpr size_t kBatch = 2000;

    void Flush()
    {
        if (m_rects.empty())
            return;
        std::vector<BYTE> data(sizeof(RGNDATAHEADER) + m_rects.size() * sizeof(RECT));
        auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
        header->dwSize = sizeof(RGNDATAHEADER);
        header->iType = RDH_RECTANGLES;
        header->nCount = static_cast<DWORD>(m_rects.size());
        header->nRgnSize = static_cast<DWORD>(m_rects.size() * sizeof(RECT));
        // The bounds start inside out, so the first rectangle replaces all four sides.
        SetRect(&header->rcBound, INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (const RECT& r : m_rects) {
            header->rcBound.left = std::min(header->rcBound.left, r.left);
            header->rcBound.top = std::min(header->rcBound.top, r.top);
            header->rcBound.right = std::max(header->rcBound.right, r.right);
            header->rcBound.bottom = std::max(header->rcBound.bottom, r.bottom);
        }
        std::copy(m_rects.begin(), m_rects.end(), reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER)));
        HRGN part = ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                      reinterpret_cast<const RGNDATA*>(data.data()));
        if (part) {
            ::CombineRgn(m_target, m_target, part, RGN_OR);
            ::DeleteObject(part);
        }
        m_rects.clear();
    }

    HRGN m_target;
    std::vector<RECT> m_rects;
};

// The bitmap's pixels as 32-bit 0x00RRGGBB values, top row first.
bool ReadPixels(HDC dc, HBITMAP bitmap, int width, int height, std::vector<DWORD>& pixels)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height asks for the top row first. At 32 bits a pixel the rows have no padding,
    // so row y starts at y * width.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    return ::GetDIBits(dc, bitmap, 0, height, pixels.data(), &bi, DIB_RGB_COLORS) == height;
}

} // namespace

// When the bitmap cannot be queried or its pixels cannot be read, the result is the full, uncut
// rectangle; it is null only if that rectangle could not be made.
HRGN CreateKeyedRegion(HDC dc, HBITMAP bitmap, int width, int height, COLORREF key)
{
    HRGN region = ::CreateRectRgn(0, 0, width, height);
    BITMAP info = {};
    if (!region || !::GetObjectA(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return region;
    std::vector<DWORD> pixels;
    if (!ReadPixels(dc, bitmap, info.bmWidth, info.bmHeight, pixels))
        return region;

    // DIB pixels are 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
    const DWORD wanted = (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
    // Only the overlap is searched: a 100 x 50 region with an 80 x 50 bitmap keeps its right 20
    // columns whole.
    const int columns = std::min<int>(info.bmWidth, width);
    const int rows = std::min<int>(info.bmHeight, height);
    HRGN keyed = ::CreateRectRgn(0, 0, 0, 0);
    {
        // The braces end the builder, and so flush its last batch, before keyed is subtracted
        // below.
        RegionBuilder cut(keyed);
        for (int y = 0; y < rows; ++y) {
            const DWORD* row = pixels.data() + static_cast<size_t>(y) * info.bmWidth;
            for (int x = 0; x < columns;) {
                if ((row[x] & 0xFFFFFF) != wanted) {
                    ++x;
                    continue;
                }
                int run = x;
                while (run < columns && (row[run] & 0xFFFFFF) == wanted)
                    ++run;
                // The right and bottom edges are exclusive: key pixels at x 3, 4 and 5 of row 7
                // give (3, 7, 6, 8), and the scan goes on at 6.
                cut.Add(x, y, run, y + 1);
                x = run;
            }
        }
    }
    ::CombineRgn(region, region, keyed, RGN_DIFF);
    ::DeleteObject(keyed);
    return region;
}

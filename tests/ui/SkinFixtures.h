// Fixtures of the skin tests: bitmap files written on the fly, an in-memory dialog template,
// pixels read back from device contexts, and a message pump.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "zycommon.h"

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Writes a 24-bit bitmap file whose pixel (x, y) is colour(x, y).
inline void WriteBitmapFile(const std::string& path, int width, int height,
                            const std::function<COLORREF(int x, int y)>& colour)
{
    const int stride = (width * 3 + 3) & ~3;
    std::string data(54 + stride * height, '\0');
    auto put32 = [&](size_t at, DWORD v) { memcpy(&data[at], &v, 4); };
    auto put16 = [&](size_t at, WORD v) { memcpy(&data[at], &v, 2); };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, (DWORD)data.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF c = colour(x, y);
            size_t at = 54 + (size_t)(height - 1 - y) * stride + x * 3;
            data[at] = (char)GetBValue(c);
            data[at + 1] = (char)GetGValue(c);
            data[at + 2] = (char)GetRValue(c);
        }
    WriteWholeFile(path, data);
}

inline void WriteSolidBitmapFile(const std::string& path, int width, int height, COLORREF c)
{
    WriteBitmapFile(path, width, height, [c](int, int) { return c; });
}

// A pop-up dialog template without caption, border or controls, of the size in dialog units.
class DialogTemplate {
public:
    DialogTemplate(short cx, short cy, DWORD style = WS_POPUP)
    {
        m_words.resize((sizeof(DLGTEMPLATE) + 1) / 2 + 3, 0);
        auto* t = reinterpret_cast<DLGTEMPLATE*>(m_words.data());
        t->style = style;
        t->cx = cx;
        t->cy = cy;
    }
    LPCDLGTEMPLATEA Get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(m_words.data()); }

private:
    std::vector<WORD> m_words; // header, then empty menu, class and title
};

// A 32-bit memory bitmap to draw into, pre-filled with one colour.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : m_width(width), m_height(height)
    {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, m_bitmap);
        Fill(fill);
    }
    ~MemoryCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    void Fill(COLORREF c)
    {
        HBRUSH brush = CreateSolidBrush(c);
        RECT r = {0, 0, m_width, m_height};
        FillRect(m_dc, &r, brush);
        DeleteObject(brush);
    }
    HDC Dc() const { return m_dc; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
    // The smallest rectangle holding every pixel that is not background; empty when none.
    RECT Extent(COLORREF background) const
    {
        RECT r = {m_width, m_height, 0, 0};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (At(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    bool Contains(COLORREF c) const
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (At(x, y) == c)
                    return true;
        return false;
    }

private:
    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// The size of text drawn with font (null: the device context's own) on a device context of
// window (null: the screen).
inline SIZE TextExtent(HWND window, HFONT font, const char* text)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

// The program folder, where the generated skin lies, with a trailing backslash.
inline std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    GetAppDir(path, MAX_PATH);
    return path;
}

// Moves a window that a test reads pixels back from above the windows of other tests, which
// share the display.
inline void KeepOnTop(HWND wnd)
{
    SetWindowPos(wnd, HWND_TOPMOST, 900, 40, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// Dispatches every message waiting for this thread.
inline void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The colour of a pixel of a bitmap file, as loaded.
inline COLORREF FilePixel(const std::string& path, int x, int y)
{
    HBITMAP bitmap = (HBITMAP)LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!bitmap)
        return CLR_INVALID;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return c;
}

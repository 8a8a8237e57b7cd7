// Drawing helpers of the skinned windows and controls: magenta-keyed copies of bitmaps and
// window shapes cut from bitmaps.
#pragma once
#include <windows.h>

class CBitmap;
class CDC;

// The transparency and window-shape key of every skin bitmap.
constexpr COLORREF SKIN_KEY_COLOR = RGB(0xFF, 0x00, 0xFF);
// Border and selection colour of edits, combo boxes, menus and the contact list.
constexpr COLORREF SKIN_BORDER_COLOR = 0xE8B392;

// Stretches the whole bitmap into rect, magenta transparent; a bitmap without a handle draws nothing.
void DrawTransparentBitmap(CDC* dc, LPCRECT rect, CBitmap* bitmap);

// Loads a bitmap file: as a device-independent section, or as a bitmap compatible with the
// screen. Null when the file does not load.
HBITMAP LoadSkinBitmapFile(LPCSTR path, bool dibSection);

// The region (0, 0, width, height) less every pixel of the bitmap inside it whose colour is key
// exactly. dc is a device context the bitmap is compatible with; the bitmap must not be
// selected into any device context. Null only when Windows runs out of regions.
HRGN CreateKeyedRegion(HDC dc, HBITMAP bitmap, int width, int height, COLORREF key);

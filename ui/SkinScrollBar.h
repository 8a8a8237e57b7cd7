// The main window's skinned scroll bar: every part of the contact tree's vertical bar is cut
// from one skin bitmap ("sbskin.bmp") in answer to the scroll-bar kit's custom-draw notices.
#pragma once
#include <windows.h>

#include "CoolSb.h"

// The memory device context with "sbskin.bmp" selected, created once by LoadScrollBarSkin and
// kept for the program's lifetime; the source of every part.
extern HDC g_hSkinScrollDC;

// Creates g_hSkinScrollDC with the bitmap file selected (a missing file leaves it empty).
void LoadScrollBarSkin(LPCSTR path);

// One piece of a part: where it goes and the (x, y, width, height) it is stretched from.
struct SkinSlice {
    RECT target;
    RECT source; // left, top, width, height
};
enum { THUMB_SLICE_COUNT = 5 };
// The thumb in five slices: top cap, upper body, grip, lower body, bottom cap.
void SkinThumbSlices(const RECT& thumb, bool pressed, SkinSlice (&out)[THUMB_SLICE_COUNT]);

// Paints one notice of the kit from g_hSkinScrollDC; the result is the notice's answer
// (COOLSB_SKIP_DEFAULT for what it drew or leaves blank, 0 to let the kit draw).
LRESULT DrawSkinScrollBar(const NMCOOLSBCUSTOMDRAW* draw);

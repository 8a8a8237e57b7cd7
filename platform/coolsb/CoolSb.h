// Our scroll-bar kit: it draws a window's scroll bars in the window's non-client area itself,
// asks the parent to paint each part (WM_NOTIFY with code COOLSB_CUSTOMDRAW), tracks the
// mouse on them and sends the window its WM_VSCROLL and WM_HSCROLL. The window's scroll-bar
// calls must reach the kit: CoolSbRedirectScrollCalls routes CWnd's calls through it.
#pragma once
#include <windows.h>

// The custom-draw notice to the parent; lParam is an NMCOOLSBCUSTOMDRAW.
constexpr UINT COOLSB_CUSTOMDRAW = 0xF001;

// Bar codes of the notice (SB_HORZ and SB_VERT keep their values).
enum { COOLSB_BAR_HORZ = SB_HORZ, COOLSB_BAR_VERT = SB_VERT, COOLSB_BAR_CORNER = 3 };
// Item codes: the parts of one bar.
enum {
    COOLSB_ITEM_ARROW_BEFORE = 0, // up or left arrow
    COOLSB_ITEM_ARROW_AFTER = 1,  // down or right arrow
    COOLSB_ITEM_TRACK_BEFORE = 2, // track above (left of) the thumb
    COOLSB_ITEM_TRACK_AFTER = 3,  // track below (right of) the thumb
    COOLSB_ITEM_THUMB = 5,
};
// Draw stages: once per bar, then once per part when the parent answered COOLSB_SKIP_DEFAULT.
enum { COOLSB_STAGE_PREPAINT = 1, COOLSB_STAGE_ITEMPREPAINT = 0x10001 };
enum { COOLSB_STATE_NORMAL = 0, COOLSB_STATE_PRESSED = 1 };
// The parent's answer: it painted (or will paint each part); the kit draws nothing itself.
constexpr LRESULT COOLSB_SKIP_DEFAULT = 4;

struct NMCOOLSBCUSTOMDRAW {
    NMHDR hdr;
    DWORD drawStage;
    HDC hdc;     // the window's device context, window coordinates
    RECT rect;   // the bar (pre-paint) or the part
    UINT item;   // COOLSB_ITEM_*
    UINT state;  // COOLSB_STATE_*
    UINT bar;    // COOLSB_BAR_*
};

enum CoolSbStyle { COOLSB_STYLE_NORMAL, COOLSB_STYLE_FLAT };

// Takes over the bars of a window: the ones its style shows (WS_VSCROLL, WS_HSCROLL) start
// visible, with what the system held for them. False when already attached or not a window.
BOOL CoolSbAttach(HWND window);
BOOL CoolSbDetach(HWND window);
BOOL CoolSbIsAttached(HWND window);
// bar: SB_HORZ, SB_VERT or SB_BOTH. False for a window the kit is not attached to.
BOOL CoolSbSetStyle(HWND window, int bar, CoolSbStyle style);
// arrowLength along the bar, width across it, in pixels.
BOOL CoolSbSetSize(HWND window, int bar, int arrowLength, int width);
BOOL CoolSbSetMinThumbSize(HWND window, int bar, int size);

// From now on CWnd's scroll-bar calls reach the kit for attached windows and the system for
// all others.
void CoolSbRedirectScrollCalls();

// The parts of one bar, laid out along it; an empty rectangle for a part not shown.
struct CoolSbParts {
    RECT arrowBefore, trackBefore, thumb, trackAfter, arrowAfter;
};
// Lays out the bar rectangle for the scroll state (nMin, nMax, nPage, nPos of info).
CoolSbParts CoolSbLayout(const RECT& bar, bool vertical, int arrowLength, int minThumb, const SCROLLINFO& info);
// The scroll position that puts the thumb's leading edge at offset pixels from the track's
// start, clamped to the range.
int CoolSbPosFromThumbOffset(const RECT& bar, bool vertical, int arrowLength, int minThumb, const SCROLLINFO& info,
                             int offset);

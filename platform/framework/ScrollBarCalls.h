// The scroll-bar calls of CWnd, replaceable as one table, so that a scroll-bar kit can take
// them over for the windows whose bars it draws (and pass the others on to the system's).
#pragma once
#include <windows.h>

struct ZyScrollBarCalls {
    BOOL(WINAPI* showScrollBar)(HWND window, int bar, BOOL show);
    int(WINAPI* setScrollInfo)(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
    BOOL(WINAPI* getScrollInfo)(HWND window, int bar, LPSCROLLINFO info);
    int(WINAPI* setScrollPos)(HWND window, int bar, int pos, BOOL redraw);
    int(WINAPI* getScrollPos)(HWND window, int bar);
    BOOL(WINAPI* setScrollRange)(HWND window, int bar, int minPos, int maxPos, BOOL redraw);
    BOOL(WINAPI* getScrollRange)(HWND window, int bar, LPINT minPos, LPINT maxPos);
};

// The Win32 functions themselves.
const ZyScrollBarCalls& ZySystemScrollBarCalls();
// What CWnd calls now.
const ZyScrollBarCalls& ZyScrollBarCallsInUse();
// calls must outlive its use; null puts the system's back.
void ZySetScrollBarCalls(const ZyScrollBarCalls* calls);

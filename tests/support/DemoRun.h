// The message loop of a demo program (screenshots): it runs for a while, then the demo ends.
#pragma once
#include "Wnd.h"

inline void CALLBACK QuitDemo(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(0); }

// Handles the thread's messages until seconds have passed or something quits.
inline void RunDemoFor(UINT seconds)
{
    ::SetTimer(nullptr, 0, seconds * 1000, QuitDemo);
    while (AfxPumpMessage()) {
    }
}

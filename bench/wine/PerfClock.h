// Real time for the figures of the programs run by hand: microseconds on the performance
// counter (never the clock seam, which tests replace).
#pragma once
#include <windows.h>

inline double PerfNowUs()
{
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1e6 / frequency.QuadPart;
}

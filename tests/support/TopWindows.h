// The top-level windows a test opened, found by their titles.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

inline std::string WindowText(HWND window)
{
    char text[2048] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct TopWindowSearch {
    const char* title;
    std::vector<HWND> found;
};

inline BOOL CALLBACK CollectOwnTopWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<TopWindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId() && WindowText(window) == search->title)
        search->found.push_back(window);
    return TRUE;
}

// The top-level windows of this process with that title, front first.
inline std::vector<HWND> OwnTopWindows(const char* title)
{
    TopWindowSearch search = {title, {}};
    EnumWindows(CollectOwnTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A visible top-level window for control tests: it records the clicks its link children post
// and the positions its progress bars send, and pumps the thread's messages on request.
#pragma once
#include "framework.h"

#include <vector>

#include "BmpProgress.h"
#include "SplitterBar.h"

class TestHost : public CWnd {
public:
    // One host for the whole program: under Wine hiding or destroying a shown top-level window
    // waits for the display, so it is made once. Each use starts with empty records.
    static TestHost& Shared()
    {
        static TestHost host;
        host.clicks.clear();
        host.positions.clear();
        host.splitterMoves.clear();
        Pump();
        return host;
    }

    static void Pump()
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }

    // Makes the host the active window again if another program took the foreground.
    bool Activate()
    {
        for (int attempt = 0; attempt < 50 && ::GetActiveWindow() != m_hWnd; ++attempt) {
            ::SetForegroundWindow(m_hWnd);
            ::SetActiveWindow(m_hWnd);
            Pump();
        }
        return ::GetActiveWindow() == m_hWnd;
    }

    // A point of the host's client area in screen coordinates.
    CPoint Screen(int x, int y) const
    {
        CPoint p(x, y);
        ClientToScreen(&p);
        return p;
    }

    std::vector<WPARAM> clicks;       // WM_LBUTTONDOWN received, by wParam
    std::vector<WPARAM> positions;    // WM_PROGRESS_POS received
    std::vector<LPARAM> splitterMoves; // WM_SPLITTER_MOVED received, by lParam

protected:
    TestHost()
    {
        // Topmost and away from where other test programs put their windows, so that the
        // window under a test's pointer is this one even while they run.
        CreateEx(WS_EX_TOPMOST, nullptr, "anim test host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 820, 700, 420,
                 260, nullptr, nullptr);
        Activate();
    }

    void OnLButtonDown(UINT flags, CPoint) { clicks.push_back(flags); }
    LRESULT OnProgressPos(WPARAM pos, LPARAM)
    {
        positions.push_back(pos);
        return 0;
    }
    LRESULT OnSplitterMoved(WPARAM, LPARAM point)
    {
        splitterMoves.push_back(point);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

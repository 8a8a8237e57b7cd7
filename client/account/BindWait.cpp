// The binding windows' nested wait.
#include "BindWait.h"

#include <windows.h>

// Pumps the thread's messages until a condition holds, testing it before each blocking
// GetMessageA, so one that already holds returns at once. Of Wait and WindowGone, whichever comes
// last tells the owner to delete itself.
bool RunNestedWait(const std::function<bool()>& finished)
{
    while (!finished()) {
        MSG msg;
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (got < 0)
            return false;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return true;
}

bool CBindWait::Wait(const int& done)
{
    m_waiting = true;
    RunNestedWait([&] { return done != 0 || m_gone; });
    m_waiting = false;
    // Depends on the window alone: WM_QUIT ends the wait but does not by itself make this true.
    return m_gone;
}

bool CBindWait::WindowGone()
{
    m_gone = true;
    return !m_waiting;
}

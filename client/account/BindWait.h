// The nested wait of the binding windows: the window has sent its request and must have the
// answer before it closes. The loop handles every message of the thread (other windows keep
// working) until the answer came, the window was closed, or the program quits.
#pragma once
#include <windows.h>

#include <functional>

// Runs the loop until finished() holds after a message; false when WM_QUIT ended it, which is
// posted again so that the main loop ends too.
bool RunNestedWait(const std::function<bool()>& finished);

// The part of a binding window that keeps it alive through its wait: the window may be
// destroyed from inside the loop (its close button, the program's exit), but the object is
// deleted only after the loop has ended.
class CBindWait {
public:
    // True while a wait runs (a second OK or "完成" starts none).
    bool IsWaiting() const { return m_waiting; }
    // Waits until done is set or the window is gone. True when the owner is to be deleted
    // now (its window went during the wait); else the owner goes on and closes itself.
    bool Wait(const int& done);
    // From PostNcDestroy: true when the owner may be deleted now; false during a wait.
    bool WindowGone();

private:
    bool m_waiting = false;
    bool m_gone = false;
};

// Opens a new binding window: created from its template without parent, shown and raised;
// nullptr when it cannot be made (a window that was never made deletes itself).
template <class Window>
Window* OpenBindWindow(UINT templateId)
{
    auto* window = new Window;
    if (!window->Create(templateId, nullptr))
        return nullptr;
    window->ShowWindow(SW_SHOW);
    window->BringWindowToTop();
    return window;
}

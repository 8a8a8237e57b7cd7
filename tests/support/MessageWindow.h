// A message-only window of the calling thread that hands its messages to a handler, and a pump
// for the thread's messages while a test waits.
#pragma once
#include <windows.h>

#include <functional>
#include <utility>

class MessageWindow {
public:
    // Returns true, with the result set, for a message it has handled; the rest go to
    // DefWindowProc.
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

    explicit MessageWindow(Handler handler) : m_handler(std::move(handler))
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &MessageWindow::Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZyTestMessageWindow";
        RegisterClassA(&wc); // fails harmlessly once the class is there
        m_hwnd = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                 nullptr);
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~MessageWindow() { DestroyWindow(m_hwnd); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND Handle() const { return m_hwnd; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        LRESULT result = 0;
        if (self && self->m_handler(message, wParam, lParam, result))
            return result;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    Handler m_handler;
    HWND m_hwnd;
};

// Handles the thread's messages until done() holds or ms of real time have passed.
inline bool PumpMessagesUntil(const std::function<bool()>& done, DWORD ms = 5000)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (done())
            return true;
        if (GetTickCount() - start > ms)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Handles the thread's messages for ms of real time.
inline void PumpMessagesFor(DWORD ms)
{
    PumpMessagesUntil([] { return false; }, ms);
}

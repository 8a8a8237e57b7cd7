// A message-only window that records the protocol events delivered to it and releases each
// answer once, as the client's windows do. Its thread pumps it while waiting.
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

#include "Respond.h"
#include "ZyCommands.h"

// A copy of the answer's contents taken before the answer is released, so tests can examine an
// event long after its CRespond has been given back.
struct DeliveredEvent {
    int command;
    bool sent; // delivered by SendMessage (synchronously)
    int errorCode;
    CString errorText;
    zylib::CRespond::TextMap fields;
    unsigned __int64 fromId;
};

class EventWindow {
public:
    EventWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &EventWindow::Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZylibTestEventWindow";
        // A second window in the same process fails to register the name again. The result is
        // ignored because CreateWindowA then finds the class already registered.
        RegisterClassA(&wc);
        m_hwnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // Messages sent during CreateWindowA arrive before this pointer is stored. Proc hands them
        // to DefWindowProcA without touching the pointer.
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~EventWindow() { DestroyWindow(m_hwnd); }

    HWND Handle() const { return m_hwnd; }
    // What the handler returns for synchronously sent events.
    void SetSentResult(LRESULT result) { m_sentResult = result; }

    // Pumps messages until done() holds or ms of real time have passed.
    bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000)
    {
        // The unsigned subtraction below stays correct when the tick count wraps round to zero.
        const DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            // The null window handle takes messages for every window of this thread, and
            // PeekMessageA also lets events sent from other threads through to Proc.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            // Tested after the queue is drained and before the timeout, so even ms = 0 gives one
            // full pass.
            if (done())
                return true;
            if (GetTickCount() - start > ms)
                return false;
            // Sleeps until a message comes, but at most 10 ms, so that a condition which changes
            // without a message is still noticed.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    void PumpFor(DWORD ms)
    {
        PumpUntil([] { return false; }, ms);
    }

    size_t Count(int command) const
    {
        size_t n = 0;
        for (const DeliveredEvent& e : m_events)
            n += e.command == command;
        return n;
    }
    // The pointer leads into m_events and may dangle once another event is recorded. Use it before
    // pumping again.
    const DeliveredEvent* Last(int command) const
    {
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
            if (it->command == command)
                return &*it;
        return nullptr;
    }
    const std::vector<DeliveredEvent>& Events() const { return m_events; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_PROTOCOL_EVENT)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        EventWindow* self = reinterpret_cast<EventWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        zylib::CRespond* answer = reinterpret_cast<zylib::CRespond*>(lParam);
        // True only for a message sent from another thread; a SendMessage from the window's own
        // thread is recorded as not sent.
        const bool sent = InSendMessage() != FALSE;
        // The command is the low 16 bits of wParam; anything above them is dropped, so 0x13007
        // would be recorded as 0x3007.
        DeliveredEvent e{static_cast<int>(wParam & 0xFFFF), sent, answer->m_nErrorCode, answer->m_szErrorText,
                         answer->GetTexts(), answer->m_nFromID};
        // The copy must be stored before Release, after which the answer may no longer exist.
        self->m_events.push_back(e);
        answer->Release();
        return sent ? self->m_sentResult : 0;
    }

    HWND m_hwnd;
    LRESULT m_sentResult = 0;
    std::vector<DeliveredEvent> m_events;
};

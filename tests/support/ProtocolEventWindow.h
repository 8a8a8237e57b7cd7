// A message-only window that records the protocol events delivered to it, shows each answer to
// an optional observer and releases it once, as the client's windows do. Its thread pumps it
// while waiting.
#pragma once
#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include "MessageWindow.h"
#include "Respond.h"
#include "ZyCommands.h"

struct DeliveredEvent {
    int command;
    bool sent; // delivered by SendMessage (synchronously)
    int errorCode;
    CString errorText;
    zylib::CRespond::TextMap fields;
    unsigned __int64 fromId;
    unsigned short sequence;
};

class ProtocolEventWindow {
public:
    HWND Handle() const { return m_window.Handle(); }
    // What the handler returns for synchronously sent events.
    void SetSentResult(LRESULT result) { m_sentResult = result; }
    // Runs for each event, with the whole answer, before it is recorded and released.
    using Observer = std::function<void(int command, const zylib::CRespond& answer)>;
    void SetObserver(Observer observer) { m_observer = std::move(observer); }

    // Pumps messages until done() holds or ms of real time have passed.
    bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) { return PumpMessagesUntil(done, ms); }
    void PumpFor(DWORD ms) { PumpMessagesFor(ms); }

    size_t Count(int command) const
    {
        size_t n = 0;
        for (const DeliveredEvent& e : m_events)
            n += e.command == command;
        return n;
    }
    const DeliveredEvent* Last(int command) const
    {
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
            if (it->command == command)
                return &*it;
        return nullptr;
    }
    const std::vector<DeliveredEvent>& Events() const { return m_events; }

private:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        if (message != WM_PROTOCOL_EVENT)
            return false;
        zylib::CRespond* answer = reinterpret_cast<zylib::CRespond*>(lParam);
        const bool sent = InSendMessage() != FALSE;
        const int command = static_cast<int>(wParam & 0xFFFF);
        if (m_observer)
            m_observer(command, *answer);
        DeliveredEvent e{command, sent, answer->m_nErrorCode, answer->m_szErrorText,
                         answer->GetTexts(), answer->m_nFromID, answer->GetSequence()};
        m_events.push_back(e);
        answer->Release();
        result = sent ? m_sentResult : 0;
        return true;
    }

    LRESULT m_sentResult = 0;
    Observer m_observer;
    std::vector<DeliveredEvent> m_events;
    MessageWindow m_window{[this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        return OnMessage(message, wParam, lParam, result);
    }};
};

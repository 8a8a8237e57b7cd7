// Typed protocol events in message maps. The protocol client delivers answers, pushes and
// transport events as WM_PROTOCOL_EVENT (wParam the command, lParam a referenced answer); a
// window lists the commands it takes between BEGIN_PROTOCOL_EVENTS and END_PROTOCOL_EVENTS:
//
//     BEGIN_MESSAGE_MAP(CDlgLogin, CBitmapDlg)
//         BEGIN_PROTOCOL_EVENTS()
//             ON_PROTOCOL_EVENT(CMD_LOGIN, OnLoginAnswer)      // LRESULT (zylib::CRespond&)
//             ON_TRANSPORT_EVENT(EVT_TRANSPORT_ERROR, OnError) // LRESULT (int code, const char* text)
//         END_PROTOCOL_EVENTS()
//     END_MESSAGE_MAP()
//
// The answer is released exactly once after the handler, whatever it does and also for a
// command the window does not list; a handler keeps an answer only by taking its own reference.
#pragma once
#include <windows.h>

#include "Respond.h"
#include "ZyCommands.h"

template <class W>
struct ZyProtocolRoute {
    using AnswerHandler = LRESULT (W::*)(zylib::CRespond& answer);
    using TransportHandler = LRESULT (W::*)(int errorCode, const char* errorText);
    int command;
    AnswerHandler answer;
    TransportHandler transport;
};

// Holds the delivered reference and drops it when the dispatch ends.
class ZyDeliveredAnswer {
public:
    explicit ZyDeliveredAnswer(LPARAM lParam) : m_answer(reinterpret_cast<zylib::CRespond*>(lParam)) {}
    ~ZyDeliveredAnswer()
    {
        if (m_answer)
            m_answer->Release();
    }
    ZyDeliveredAnswer(const ZyDeliveredAnswer&) = delete;
    ZyDeliveredAnswer& operator=(const ZyDeliveredAnswer&) = delete;
    zylib::CRespond* Get() const { return m_answer; }

private:
    zylib::CRespond* m_answer;
};

template <class W, size_t N>
BOOL ZyDispatchProtocolEvent(W* window, const ZyProtocolRoute<W> (&routes)[N], WPARAM wParam, LPARAM lParam,
                             LRESULT* result)
{
    ZyDeliveredAnswer delivered(lParam);
    *result = 0;
    zylib::CRespond* answer = delivered.Get();
    if (!answer)
        return TRUE;
    const int command = static_cast<int>(wParam & 0xFFFF);
    for (const ZyProtocolRoute<W>& route : routes) {
        if (route.command != command)
            continue;
        if (route.answer)
            *result = (window->*route.answer)(*answer);
        else
            *result = (window->*route.transport)(answer->m_nErrorCode, answer->m_szErrorText);
        break;
    }
    return TRUE;
}

#define BEGIN_PROTOCOL_EVENTS()                                                                    \
    {WM_PROTOCOL_EVENT, 0, 0, 0,                                                                   \
     [](CCmdTarget* zyTarget, UINT, WPARAM wParam, LPARAM lParam, LRESULT* zyResult) -> BOOL {     \
         static const ZyProtocolRoute<ThisClass> zyRoutes[] = {
#define ON_PROTOCOL_EVENT(command, fn) {(command), &ThisClass::fn, nullptr},
#define ON_TRANSPORT_EVENT(command, fn) {(command), nullptr, &ThisClass::fn},
#define END_PROTOCOL_EVENTS()                                                                      \
    };                                                                                             \
    return ZyDispatchProtocolEvent(static_cast<ThisClass*>(zyTarget), zyRoutes, wParam, lParam, zyResult); \
    }},

// IBookProtocol: what the address book needs of the protocol client, so that it can post
// BOOK_SESSION when the session ends. The program implements it over its protocol client.
#pragma once
#include <windows.h>

class IBookProtocol {
public:
    // Delivers the events of command to window as WM_PROTOCOL_EVENT.
    virtual bool Subscribe(int command, HWND window) = 0;
    // Gives back the event (lParam of WM_PROTOCOL_EVENT) that window received.
    virtual void Release(LPARAM event) = 0;

protected:
    ~IBookProtocol() = default;
};

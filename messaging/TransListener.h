// The receiving file window's listener: holds a local TCP port (from 2745 up) whose number the
// accept message announces. Nothing in this system connects to it, so every connection that
// arrives is closed at once.
#pragma once
#include "TransSession.h"

enum { TRANS_LISTEN_FIRST_PORT = 2745, TRANS_LISTEN_LAST_PORT = 32767 };

class CTransListener : public CTransSession {
public:
    explicit CTransListener(const GUID& key);

    // Binds the first free port from firstPort to 32767 and listens; the port, or 0.
    WORD Listen(WORD firstPort);
    WORD BoundPort() const { return m_port; }
    // Takes one waiting connection; INVALID_SOCKET when none waits.
    SOCKET Accept();

    // Listening needs no connect.
    int Connect(int /*index*/) override { return 0; }

private:
    WORD Bind(WORD port);

    WORD m_port = 0;
};

// The demo friend's side of a call: a voice engine of its own that sends a steady tone through
// the relay's two ports, as a caller's client would.
#pragma once
#include <winsock2.h>

#include <vector>

#include "VoiceEngine.h"

class CDemoCallTone {
public:
    enum { TONE_HZ = 800 };

    CDemoCallTone() = default;
    ~CDemoCallTone();
    CDemoCallTone(const CDemoCallTone&) = delete;
    CDemoCallTone& operator=(const CDemoCallTone&) = delete;

    // Starts sending towards the relay's ports p and q on 127.0.0.1; false when no sockets.
    bool Start(unsigned short p, unsigned short q);

private:
    CVoiceEngine m_engine;
    SOCKET m_sockets[2] = {INVALID_SOCKET, INVALID_SOCKET};
    std::vector<short> m_tone;
    bool m_started = false;
};

// The tone goes through the engine's memory device: the service has no sound card either.
#include "DemoCallTone.h"

#include <cmath>

CDemoCallTone::~CDemoCallTone()
{
    if (m_started) {
        m_engine.StopA();
        m_engine.StopB();
    }
    m_engine.Shutdown();
    for (SOCKET s : m_sockets)
        if (s != INVALID_SOCKET)
            closesocket(s);
}

bool CDemoCallTone::Start(unsigned short p, unsigned short q)
{
    m_engine.Initialize();
    for (SOCKET& s : m_sockets) {
        s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
            return false;
    }
    const int rate = 8000;
    m_tone.resize(rate); // one second: a whole number of periods, so the loop has no seam
    for (int i = 0; i < rate; ++i)
        m_tone[i] = static_cast<short>(8000 * std::sin(2 * 3.14159265358979323846 * TONE_HZ * i / rate));
    m_engine.UseMemoryDevice()->SetCapture(m_tone.data(), rate, true);
    m_engine.SetCodec(VOICE_CODEC_G729);
    m_engine.SetSockets(m_sockets[0], m_sockets[1]);
    m_engine.SetupA(4, 20, 0, 0);
    m_engine.SetupB(4, 20, 0, 1, 0, 0);
    m_engine.SetRemote("127.0.0.1", p, q);
    m_engine.StartA(-1);
    m_engine.StartB(-1);
    m_engine.SetVolumeB(-1, 50);
    m_engine.SetVolumeA(-1, 50);
    m_started = true;
    return true;
}

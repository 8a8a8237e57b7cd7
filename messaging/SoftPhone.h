// The phone's audio: one voice engine of zysoftphone.dll and the two local UDP sockets it
// sends and receives on. Main thread only.
#pragma once
#include "CString.h"
#include "UdpPortPair.h"
#include "VoiceEngine.h"

class CSoftPhone {
public:
    // Makes and initialises the engine.
    CSoftPhone();
    virtual ~CSoftPhone();
    CSoftPhone(const CSoftPhone&) = delete;
    CSoftPhone& operator=(const CSoftPhone&) = delete;

    // Opens the local port pair (a, b); b of 0 (its low 16 bits) becomes a + 1. 0 or -1.
    int OpenPorts(unsigned a, unsigned b);
    // Starts a call towards the relay's ports p and q with the codec "G.711", "G.723" or
    // "G.729" (another name sets none) and the microphone's and the playback's volume (0..100).
    // Returns channel, or the engine's channel for a channel that is not 0.
    int StartCall(const char* address, unsigned short p, unsigned short q, int firstVolume, int secondVolume,
                  const char* codec, int channel);
    // Stops a running call and closes the port pair; nothing when no call runs.
    void StopCall();
    bool IsActive() const { return m_active; }
    // What the engine could not do for this call (VOICE_OK for nothing) and its text.
    int GetFailure(CString* text) const;

    CVoiceEngine& Engine() { return *m_engine; }
    const CUdpPortPair& Ports() const { return m_ports; }

private:
    CVoiceEngine* m_engine;
    CUdpPortPair m_ports;
    bool m_active = false;
    int m_channelId = 0;
};

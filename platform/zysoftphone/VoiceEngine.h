// The voice engine of zysoftphone.dll: one call's audio, captured and sent as RTP from the first
// of two UDP sockets, received on it, played back, with a report each second on the second
// socket. The program allocates the object and calls it through the DLL's ordinals.
//
// What the arguments mean here:
// - A is capture and sending, B receiving and playback; a device -1 is the default device.
// - SetVolumeA is the microphone's gain, SetVolumeB the playback's: 0 silent, 50 as it is,
//   100 twice as loud (clipped).
// - SetupA (buffers, frame ms, 0, 0) and SetupB (buffers, frame ms, 0, reports, 0, 0): the device
//   buffers of 20 ms that may be under way (2 to 16), the frame length (only 20 is served) and,
//   for B, whether a report goes out each second.
// - OpenChannel (channel, 0, jitter ms, out id): the playback waits for jitter ms of voice
//   before it starts (at least one frame).
// Nothing the engine cannot do is ever taken as working: GetFailure tells the first failure of
// the call (no device, a refused codec, no sockets) until StopB ends the call.
#pragma once
#include <stdint.h>

class CVoiceEngineCore;

enum VoiceCodecNumber { VOICE_CODEC_G711 = 0, VOICE_CODEC_G723 = 1, VOICE_CODEC_G729 = 2 };

enum VoiceFailure {
    VOICE_OK = 0,
    VOICE_NO_CAPTURE_DEVICE = 1,
    VOICE_NO_PLAYBACK_DEVICE = 2,
    VOICE_CODEC_REFUSED = 3,
    VOICE_BAD_SETUP = 4,
    VOICE_NO_SOCKETS = 5,
    VOICE_BAD_REMOTE = 6,
};

// What went through the engine since its last StartA or StartB.
struct VoiceCounters {
    long framesCaptured;  // frames read from the capture device (silence when it is missing)
    long packetsSent;     // RTP packets sent to the remote's first port
    long packetsReceived; // RTP packets taken into the jitter buffer
    long packetsRefused;  // datagrams on the first socket that were not the call's RTP
    long framesPlayed;    // frames handed to the playback device
    long framesConcealed; // of those, frames that never arrived
    long reportsSent;
    long reportsReceived;
    long reportsRefused;
    long receiveErrors;   // receive errors that did not stop the receiver (WSAECONNRESET)
};

// The test device: capture plays the given samples, playback keeps what it is given; both run at
// 8000 samples a second. Devices -1 and 0 exist, every other number does not.
class CVoiceMemoryDevice {
public:
    // The samples the capture reads, from the start; looped when loop, else silence after them.
    virtual void SetCapture(const short* samples, int count, bool loop) = 0;
    // Moves up to max of the played samples, oldest first, into out; returns how many.
    virtual int TakePlayed(short* out, int max) = 0;
    // The engine's calls so far, one per line ("SetCodec(2)"), and its counters.
    virtual int GetCallLog(char* text, int size) = 0;
    virtual void GetCounters(VoiceCounters* counters) = 0;

protected:
    ~CVoiceMemoryDevice() = default;
};

class CVoiceEngine {
public:
    CVoiceEngine();                                              // 1000
    ~CVoiceEngine();                                             // 1001
    void Initialize();                                           // 1008
    void SetCodec(int codec);                                    // 1011
    void SetupA(int buffers, int frameMs, int, int);             // 1012
    void SetupB(int buffers, int frameMs, int, int reports, int, int); // 1013
    void SetRemote(const char* address, unsigned short p, unsigned short q); // 1014
    void SetLocalPort(unsigned short port);                      // 1015
    void SetSockets(uintptr_t first, uintptr_t second);          // 1016
    void SetVolumeA(int device, int volume);                     // 1018
    void SetVolumeB(int device, int volume);                     // 1019
    int OpenChannel(int channel, int, int jitterMs, int* channelId); // 1025
    void StartA(int device);                                     // 1026
    void StartB(int device);                                     // 1027
    void CloseChannel(int channelId);                            // 1032
    // Both return only once no thread of the engine uses the sockets any more.
    void StopB();                                                // 1033
    void StopA();                                                // 1034
    void Shutdown();                                             // 1035

    // The first failure of the call (VOICE_OK for none) and its text (GBK).
    int GetFailure(char* text, int size) const;                  // 1100
    // From now on this engine's devices are a memory device, owned by the engine.
    CVoiceMemoryDevice* UseMemoryDevice();                       // 1101

private:
    CVoiceEngine(const CVoiceEngine&) = delete;
    CVoiceEngine& operator=(const CVoiceEngine&) = delete;

    CVoiceEngineCore* m_core;
};

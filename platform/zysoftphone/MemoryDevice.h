// The engine's test device: capture reads samples the test gave, playback keeps what it is
// handed; both paced at 8000 samples a second like a sound card.
#pragma once
#include <mutex>
#include <vector>

#include "VoiceDevice.h"
#include "VoiceEngine.h"

class CVoiceEngineCore;

class CMemoryVoiceDevice : public IVoiceDevice, public CVoiceMemoryDevice {
public:
    enum { KEPT_SAMPLES = 60 * 8000 }; // the playback keeps the last minute

    explicit CMemoryVoiceDevice(CVoiceEngineCore* core) : m_core(core) {}

    bool OpenCapture(int device, int buffers, std::string* failure) override;
    bool OpenPlayback(int device, int buffers, std::string* failure) override;
    bool ReadFrame(short* samples, int count, HANDLE stop) override;
    bool WriteFrame(const short* samples, int count, HANDLE stop) override;
    void CloseCapture() override {}
    void ClosePlayback() override {}

    void SetCapture(const short* samples, int count, bool loop) override;
    int TakePlayed(short* out, int max) override;
    int GetCallLog(char* text, int size) override;
    void GetCounters(VoiceCounters* counters) override;

private:
    // Waits until the frame period after *due, then moves *due on; false when stop was set.
    static bool Pace(DWORD* due, bool* started, HANDLE stop);

    CVoiceEngineCore* m_core;
    std::mutex m_lock;
    std::vector<short> m_capture;
    size_t m_captureAt = 0;
    bool m_loop = false;
    std::vector<short> m_played;
    DWORD m_captureDue = 0, m_playDue = 0;
    bool m_captureStarted = false, m_playStarted = false;
};

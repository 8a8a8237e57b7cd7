// The seam between the engine and the sound hardware: a capture side that hands out 20 ms
// frames and a playback side that takes them, each pacing its caller at 8000 samples a second.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

class IVoiceDevice {
public:
    virtual ~IVoiceDevice() = default;
    // device -1: the default one. False with a text (GBK) when it cannot be opened.
    virtual bool OpenCapture(int device, int buffers, std::string* failure) = 0;
    virtual bool OpenPlayback(int device, int buffers, std::string* failure) = 0;
    // Waits for the next frame of count samples; false when stop was set or the device failed.
    virtual bool ReadFrame(short* samples, int count, HANDLE stop) = 0;
    // Hands a frame to the playback, waiting while it holds all it takes.
    virtual bool WriteFrame(const short* samples, int count, HANDLE stop) = 0;
    virtual void CloseCapture() = 0;
    virtual void ClosePlayback() = 0;
};

// waveIn and waveOut, 8000 samples a second, 16-bit mono.
std::unique_ptr<IVoiceDevice> MakeWaveDevice();

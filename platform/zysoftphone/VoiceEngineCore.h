// The inside of CVoiceEngine: its settings, the three threads of a call (capture and sending;
// receiving and reports; playback), the jitter buffer between them, the first failure and a
// log of the calls made to it.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "JitterBuffer.h"
#include "StoppableWorker.h"
#include "VoiceCodec.h"
#include "VoiceDevice.h"
#include "VoiceEngine.h"

class CMemoryVoiceDevice;

class CVoiceEngineCore {
public:
    enum { MAX_LOG_LINES = 256, REPORT_INTERVAL_MS = 1000, RECEIVE_SLICE_MS = 20 };

    CVoiceEngineCore();
    ~CVoiceEngineCore();

    void Initialize();
    void SetCodec(int codec);
    void SetupA(int buffers, int frameMs);
    void SetupB(int buffers, int frameMs, int reports);
    void SetRemote(const char* address, unsigned short p, unsigned short q);
    void SetLocalPort(unsigned short port);
    void SetSockets(uintptr_t first, uintptr_t second);
    void SetVolumeA(int device, int volume);
    void SetVolumeB(int device, int volume);
    int OpenChannel(int channel, int jitterMs, int* channelId);
    void CloseChannel(int channelId);
    void StartA(int device);
    void StartB(int device);
    void StopA();
    void StopB();
    void Shutdown();

    int GetFailure(char* text, int size) const;
    CVoiceMemoryDevice* UseMemoryDevice();
    int GetCallLog(char* text, int size);
    void GetCounters(VoiceCounters* counters);

    // The thread bodies, run by CEngineThread.
    void RunSender(const CWorkerState& state);
    void RunReceiver(const CWorkerState& state);
    void RunPlayback(const CWorkerState& state);

private:
    class CEngineThread;
    typedef void (CVoiceEngineCore::*Body)(const CWorkerState&);

    void Log(const char* format, ...);
    // StopA and StopB without their log line and without ending the call's failure.
    void EndSending();
    void EndReceiving();
    void Fail(int code, const std::string& text);
    bool StartThread(CStoppableWorker& worker, CEngineThread*& thread, Body body);
    static void StopThread(CStoppableWorker& worker, CEngineThread*& thread);
    void SendFrame(CVoiceCodec& codec, const short* pcm);
    void Receive(SOCKET socket, bool media);
    void TakeMedia(const uint8_t* bytes, size_t size);
    void TakeReport(const uint8_t* bytes, size_t size);
    void SendReport();
    bool FromRemote(const sockaddr_in& from, unsigned short port) const;
    IVoiceDevice& Device();

    mutable std::mutex m_lock; // failure, log, counters, jitter buffer, receive state
    int m_failure = VOICE_OK;
    std::string m_failureText;
    std::vector<std::string> m_log;
    VoiceCounters m_counters = {};

    bool m_winsock = false;
    int m_codec = VOICE_CODEC_G711;
    int m_buffersA = 4, m_buffersB = 4;
    bool m_reports = false;
    unsigned long m_remoteAddress = INADDR_NONE; // network order
    unsigned short m_portP = 0, m_portQ = 0;
    unsigned short m_localPort = 0;
    SOCKET m_first = INVALID_SOCKET, m_second = INVALID_SOCKET;
    std::atomic<int> m_volumeA{50}, m_volumeB{50};

    std::unique_ptr<IVoiceDevice> m_device;
    CMemoryVoiceDevice* m_memory = nullptr; // m_device, when it is the memory device
    bool m_captureOpen = false, m_playbackOpen = false;
    std::unique_ptr<CVoiceCodec> m_sendCodec, m_receiveCodec;

    CStoppableWorker m_senderWorker, m_receiverWorker, m_playbackWorker;
    CEngineThread *m_sender = nullptr, *m_receiver = nullptr, *m_playback = nullptr;

    // Sending (the sender thread's own).
    uint32_t m_ssrc;
    uint16_t m_sequence = 0;
    uint32_t m_timestamp = 0;
    std::atomic<uint32_t> m_packetsSent{0}, m_octetsSent{0};
    // Receiving (under m_lock).
    CJitterBuffer m_jitter;
    bool m_heardSource = false;
    uint32_t m_sourceSsrc = 0;
    uint32_t m_highestSequence = 0; // extended with the wraps seen
    DWORD m_lastReport = 0;
};

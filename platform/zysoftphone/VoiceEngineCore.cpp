// The engine's call: settings taken from the wrapper's calls, then one thread captures, codes and
// sends a frame each 20 ms, one receives (RTP on the first socket, reports on the second) and
// sends a report each second, and one plays what the jitter buffer gives.
#include "VoiceEngineCore.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "MemoryDevice.h"
#include "Rtp.h"

namespace {

// 0 silent, 50 as it is, 100 twice as loud.
void ApplyVolume(short* pcm, int count, int volume)
{
    // 50 is the factor one (v * 50 / 50), so the usual setting skips the loop.
    if (volume == 50)
        return;
    for (int i = 0; i < count; ++i) {
        // The product is taken in int, where it cannot overflow: 20000 at volume 100 gives 40000,
        // which the next line cuts to 32767; 1000 at 75 gives 1500.
        const int v = pcm[i] * volume / 50;
        pcm[i] = static_cast<short>(std::max(-32768, std::min(32767, v)));
    }
}

// Keeps the gain within 0 to 100, so ApplyVolume never more than doubles a sample or turns its
// sign.
int ClampVolume(int volume) { return std::max(0, std::min(100, volume)); }

} // namespace

// Ties a worker thread to one of the core's loops. It is itself the CWorkerState the loop
// receives, so the loop asks this object whether it has to stop.
class CVoiceEngineCore::CEngineThread : public CWorkerState {
public:
    CEngineThread(CVoiceEngineCore* core, Body body) : m_core(core), m_body(body) {}

private:
    void Run() override { (m_core->*m_body)(*this); }

    CVoiceEngineCore* m_core;
    // Which loop to run: RunSender, RunReceiver or RunPlayback.
    Body m_body;
};

// The process id is mixed in so that engines made at the same tick in two processes get different
// numbers. It stays the same for the object's life and names this side in both the RTP packets and
// the reports.
CVoiceEngineCore::CVoiceEngineCore() : m_ssrc(GetTickCount() * 2654435761u ^ GetCurrentProcessId()) {}

// The threads work on this object's members, so they must end before the members are destroyed.
CVoiceEngineCore::~CVoiceEngineCore() { Shutdown(); }

// Formats before taking m_lock, and cuts a line at 159 characters. The lock is not recursive, so a
// caller must not hold it.
void CVoiceEngineCore::Log(const char* format, ...)
{
    char line[160];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(m_lock);
    // At 256 lines the oldest one makes room, so the log keeps the latest calls.
    if (m_log.size() == MAX_LOG_LINES)
        m_log.erase(m_log.begin());
    m_log.push_back(line);
}

// Keeps the first failure: a missing device after a refused codec still reads as
// VOICE_CODEC_REFUSED. It takes m_lock, so it must be called without it; the sender thread calls
// it too.
void CVoiceEngineCore::Fail(int code, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_failure == VOICE_OK) {
        m_failure = code;
        m_failureText = text;
    }
}

// Makes the wave device at first use, unless UseMemoryDevice has put another in its place. The
// threads get here only after a successful open, so they find the device already made.
IVoiceDevice& CVoiceEngineCore::Device()
{
    if (!m_device)
        m_device = MakeWaveDevice();
    return *m_device;
}

void CVoiceEngineCore::Initialize()
{
    Log("Initialize()");
    // WSAStartup is counted by Winsock: the flag lets one success be matched by one WSACleanup in
    // Shutdown. A repeated Initialize just clears the failure.
    if (!m_winsock) {
        WSADATA data;
        m_winsock = WSAStartup(MAKEWORD(2, 0), &data) == 0;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_failure = VOICE_OK;
    m_failureText.clear();
}

// Takes effect at the next StartA or StartB, where the codec objects are made; a running thread
// keeps the one it has.
void CVoiceEngineCore::SetCodec(int codec)
{
    Log("SetCodec(%d)", codec);
    if (codec == VOICE_CODEC_G711 || codec == VOICE_CODEC_G729) {
        m_codec = codec;
        return;
    }
    m_codec = -1; // nothing is sent rather than a codec the peer did not ask for
    Fail(VOICE_CODEC_REFUSED, codec == VOICE_CODEC_G723 ? "不支持 G.723 编码" : "不支持的编码");
}

// The buffer count is stored as given and used when StartA opens the device. Another frame length
// is recorded as a failure but not stored, so the frames stay at 20 ms.
void CVoiceEngineCore::SetupA(int buffers, int frameMs)
{
    Log("SetupA(%d,%d)", buffers, frameMs);
    m_buffersA = buffers;
    if (frameMs != VOICE_FRAME_MS)
        Fail(VOICE_BAD_SETUP, "只支持 20 毫秒的语音帧");
}

void CVoiceEngineCore::SetupB(int buffers, int frameMs, int reports)
{
    Log("SetupB(%d,%d,%d)", buffers, frameMs, reports);
    m_buffersB = buffers;
    m_reports = reports != 0;
    if (frameMs != VOICE_FRAME_MS)
        Fail(VOICE_BAD_SETUP, "只支持 20 毫秒的语音帧");
}

void CVoiceEngineCore::SetRemote(const char* address, unsigned short p, unsigned short q)
{
    Log("SetRemote(%s,%u,%u)", address ? address : "", p, q);
    // inet_addr gives the address in network order, as sendto and FromRemote need it, and
    // INADDR_NONE for text it cannot read. The ports stay in host order and are turned by htons
    // where they are used.
    m_remoteAddress = address ? inet_addr(address) : INADDR_NONE;
    m_portP = p;
    m_portQ = q;
    if (m_remoteAddress == INADDR_NONE || m_remoteAddress == INADDR_ANY || p == 0 || q == 0)
        Fail(VOICE_BAD_REMOTE, "对端地址无效");
}

void CVoiceEngineCore::SetLocalPort(unsigned short port)
{
    Log("SetLocalPort(%u)", port);
    m_localPort = port;
}

// The sockets remain the caller's: the engine uses them but does not close them. They must be set
// before StartA and StartB, which refuse to run without both.
void CVoiceEngineCore::SetSockets(uintptr_t first, uintptr_t second)
{
    Log("SetSockets(%d,%d)", static_cast<int>(first), static_cast<int>(second));
    m_first = static_cast<SOCKET>(first);
    m_second = static_cast<SOCKET>(second);
}

void CVoiceEngineCore::SetVolumeA(int device, int volume)
{
    Log("SetVolumeA(%d,%d)", device, volume);
    // Atomic, since the sender reads it for each frame: a change during a call is heard from the
    // next frame on. The device number is only logged.
    m_volumeA = ClampVolume(volume);
}

void CVoiceEngineCore::SetVolumeB(int device, int volume)
{
    Log("SetVolumeB(%d,%d)", device, volume);
    m_volumeB = ClampVolume(volume);
}

int CVoiceEngineCore::OpenChannel(int channel, int jitterMs, int* channelId)
{
    Log("OpenChannel(%d,%d)", channel, jitterMs);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Whole frames, rounded down: 60 ms gives 3, 50 ms gives 2. The lock is needed because the
        // playback thread may be reading the buffer.
        m_jitter.SetPrefill(jitterMs / VOICE_FRAME_MS);
    }
    if (channelId)
        *channelId = channel;
    // The channel number serves as its own id, handed back both ways; channelId may be null.
    return channel;
}

void CVoiceEngineCore::CloseChannel(int channelId) { Log("CloseChannel(%d)", channelId); }

// On failure the reference is given back and the pointer is null again, so a later StopThread
// finds nothing to do.
bool CVoiceEngineCore::StartThread(CStoppableWorker& worker, CEngineThread*& thread, Body body)
{
    thread = new CEngineThread(this, body);
    if (worker.Start(thread))
        return true;
    thread->Release();
    thread = nullptr;
    return false;
}

void CVoiceEngineCore::StopThread(CStoppableWorker& worker, CEngineThread*& thread)
{
    // Null means never started or already stopped, which lets the End methods be called at any
    // time.
    if (!thread)
        return;
    // Every wait of the threads is cut into slices of at most 100 ms, so this ends.
    while (!worker.Stop())
        continue;
    // Released only after Stop has reported the end, as the thread runs on this very object until
    // then.
    thread->Release();
    thread = nullptr;
}

void CVoiceEngineCore::StartA(int device)
{
    Log("StartA(%d)", device);
    // The old sender must be gone before its codec, its device and the counts below are replaced.
    EndSending();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_counters.framesCaptured = m_counters.packetsSent = 0;
    }
    // The receiver thread may be reading these for a report at this moment, hence their atomic
    // type.
    m_packetsSent = m_octetsSent = 0;
    if (m_first == INVALID_SOCKET || m_second == INVALID_SOCKET) {
        Fail(VOICE_NO_SOCKETS, "没有可用的语音端口");
        return;
    }
    if (m_codec < 0)
        return; // the refused codec is the failure already told
    // The codec and the capture state must be in place before the thread starts, because RunSender
    // reads them without a lock.
    m_sendCodec = MakeVoiceCodec(m_codec);
    std::string failure;
    m_captureOpen = Device().OpenCapture(device, m_buffersA, &failure);
    if (!m_captureOpen)
        Fail(VOICE_NO_CAPTURE_DEVICE, failure); // silence goes out, so the relay still knows this side
    StartThread(m_senderWorker, m_sender, &CVoiceEngineCore::RunSender);
}

void CVoiceEngineCore::StartB(int device)
{
    Log("StartB(%d)", device);
    // Ends the receiver and the playback first, so the codec they share can be replaced.
    EndReceiving();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The sender may already be running, so its two counts are carried over while the
        // receiving ones start from zero.
        const VoiceCounters sent = m_counters;
        m_counters = VoiceCounters();
        m_counters.framesCaptured = sent.framesCaptured;
        m_counters.packetsSent = sent.packetsSent;
        m_jitter.Clear();
        // Forgets the previous source, so the first accepted packet of this call may bring a new
        // SSRC.
        m_heardSource = false;
        m_highestSequence = 0;
        // Counts from now, so the first report goes out a full interval after the start.
        m_lastReport = GetTickCount();
    }
    if (m_first == INVALID_SOCKET || m_second == INVALID_SOCKET) {
        Fail(VOICE_NO_SOCKETS, "没有可用的语音端口");
        return;
    }
    // The receiver reads the codec: it is made before the thread starts (none for a refused one).
    m_receiveCodec = MakeVoiceCodec(m_codec);
    // Runs even without a codec: TakeMedia then refuses the voice packets, while reports are still
    // sent and taken.
    StartThread(m_receiverWorker, m_receiver, &CVoiceEngineCore::RunReceiver);
    if (!m_receiveCodec)
        return;
    std::string failure;
    // Reached only with a codec, which RunPlayback uses unchecked. Packets that arrive while the
    // device opens wait in the jitter buffer.
    m_playbackOpen = Device().OpenPlayback(device, m_buffersB, &failure);
    if (m_playbackOpen)
        StartThread(m_playbackWorker, m_playback, &CVoiceEngineCore::RunPlayback);
    else
        Fail(VOICE_NO_PLAYBACK_DEVICE, failure);
}

// The thread ends before the device closes, because it may be inside ReadFrame using the device's
// buffers. A second call finds no thread and no open device and does nothing.
void CVoiceEngineCore::EndSending()
{
    StopThread(m_senderWorker, m_sender);
    if (m_captureOpen)
        Device().CloseCapture();
    m_captureOpen = false;
}

// Same order as in EndSending: the playback thread must have left WriteFrame before its device is
// closed.
void CVoiceEngineCore::EndReceiving()
{
    StopThread(m_playbackWorker, m_playback);
    StopThread(m_receiverWorker, m_receiver);
    if (m_playbackOpen)
        Device().ClosePlayback();
    m_playbackOpen = false;
}

// Leaves the failure as it is, so it can still be read until StopB.
void CVoiceEngineCore::StopA()
{
    Log("StopA()");
    EndSending();
}

void CVoiceEngineCore::StopB()
{
    Log("StopB()");
    EndReceiving();
    std::lock_guard<std::mutex> lock(m_lock);
    m_failure = VOICE_OK; // the call is over: the next one tells its own
    m_failureText.clear();
}

// The threads use the sockets, so they end before WSACleanup. The flag keeps a second call, such
// as the destructor's, from cleaning up twice.
void CVoiceEngineCore::Shutdown()
{
    EndSending();
    EndReceiving();
    if (m_winsock) {
        Log("Shutdown()");
        WSACleanup();
        m_winsock = false;
    }
}

int CVoiceEngineCore::GetFailure(char* text, int size) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A text longer than the buffer is cut and still ends in a zero; the code is returned even
    // without a buffer.
    if (text && size > 0)
        snprintf(text, static_cast<size_t>(size), "%s", m_failureText.c_str());
    return m_failure;
}

CVoiceMemoryDevice* CVoiceEngineCore::UseMemoryDevice()
{
    // Both directions end first, since reset below destroys the device their threads work on.
    EndSending();
    EndReceiving();
    if (!m_memory) {
        // m_device owns the object; m_memory is a second pointer to it, so a repeated call returns
        // the same device.
        m_memory = new CMemoryVoiceDevice(this);
        m_device.reset(m_memory);
    }
    return m_memory;
}

int CVoiceEngineCore::GetCallLog(char* text, int size)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::string all;
    for (const std::string& line : m_log)
        all += line + "\n";
    if (text && size > 0)
        snprintf(text, static_cast<size_t>(size), "%s", all.c_str());
    // The full length without the closing zero, even when text was null or too short, so a caller
    // can ask for the size first.
    return static_cast<int>(all.size());
}

void CVoiceEngineCore::GetCounters(VoiceCounters* counters)
{
    std::lock_guard<std::mutex> lock(m_lock);
    *counters = m_counters;
}

// Each round makes one frame. ReadFrame paces the loop while the device works, a wait of one frame
// length does so afterwards, and packets go out in both cases.
void CVoiceEngineCore::RunSender(const CWorkerState& state)
{
    short pcm[VOICE_FRAME_SAMPLES];
    bool capturing = m_captureOpen;
    while (!state.StopRequested()) {
        if (capturing) {
            if (!Device().ReadFrame(pcm, VOICE_FRAME_SAMPLES, state.StopEvent())) {
                // ReadFrame returns false for a stop as well as for a broken device; only the
                // latter is a failure to record.
                if (!state.StopRequested()) {
                    capturing = false; // the device failed: silence from now on
                    Fail(VOICE_NO_CAPTURE_DEVICE, "录音设备已停止工作");
                }
                continue;
            }
        } else {
            if (state.WaitForStop(VOICE_FRAME_MS))
                break;
            memset(pcm, 0, sizeof(pcm));
        }
        ApplyVolume(pcm, VOICE_FRAME_SAMPLES, m_volumeA);
        SendFrame(*m_sendCodec, pcm);
    }
}

// Codes one frame, wraps it as RTP and sends it from the first socket. The sequence and the
// timestamp move on even when sendto fails, so the peer sees a gap rather than a shifted clock.
void CVoiceEngineCore::SendFrame(CVoiceCodec& codec, const short* pcm)
{
    uint8_t payload[CJitterBuffer::MAX_FRAME];
    codec.Encode(pcm, payload);
    RtpPacket packet;
    packet.payloadType = codec.PayloadType();
    packet.marker = m_sequence == 0;
    // Wraps from 65535 to 0. StartA does not reset it, so a restarted sender continues the
    // numbering under the same SSRC.
    packet.sequence = m_sequence++;
    packet.timestamp = m_timestamp;
    packet.ssrc = m_ssrc;
    // RTP time counts samples: 20 ms at 8000 a second is 160, so the packets carry 0, 160, 320 and
    // so on.
    m_timestamp += VOICE_FRAME_SAMPLES;
    uint8_t datagram[RTP_HEADER_SIZE + CJitterBuffer::MAX_FRAME];
    const size_t size = BuildRtp(packet, payload, codec.FrameBytes(), datagram);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = m_remoteAddress;
    to.sin_port = htons(m_portP);
    const bool sent = sendto(m_first, reinterpret_cast<const char*>(datagram), static_cast<int>(size), 0,
                             reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == static_cast<int>(size);
    if (sent) {
        ++m_packetsSent;
        // Payload bytes without the RTP header, as a sender report counts them.
        m_octetsSent += static_cast<uint32_t>(codec.FrameBytes());
    }
    // Taken only after sendto, so the other threads do not wait behind the network call.
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_counters.framesCaptured;
    if (sent)
        ++m_counters.packetsSent;
}

void CVoiceEngineCore::RunReceiver(const CWorkerState& state)
{
    while (!state.StopRequested()) {
        fd_set readable;
        // select overwrites the set with the sockets that are ready, so it is filled anew each
        // round.
        FD_ZERO(&readable);
        FD_SET(m_first, &readable);
        FD_SET(m_second, &readable);
        // In microseconds: 20 * 1000 is 20 ms, the longest a stop request or a due report waits
        // here.
        timeval slice = {0, RECEIVE_SLICE_MS * 1000};
        const int ready = select(0, &readable, nullptr, nullptr, &slice);
        if (ready == SOCKET_ERROR) {
            // A failing select returns at once; this wait keeps the loop from spinning.
            state.WaitForStop(RECEIVE_SLICE_MS);
            continue;
        }
        if (ready > 0 && FD_ISSET(m_first, &readable))
            Receive(m_first, true);
        if (ready > 0 && FD_ISSET(m_second, &readable))
            Receive(m_second, false);
        // The unsigned difference holds across the tick counter's wrap: from 0xFFFFFF00 to 0x300
        // it gives 1024, so a report is due.
        if (m_reports && GetTickCount() - m_lastReport >= REPORT_INTERVAL_MS)
            SendReport();
    }
}

bool CVoiceEngineCore::FromRemote(const sockaddr_in& from, unsigned short port) const
{
    // Both the address and the source port must match, compared in network order.
    return from.sin_addr.s_addr == m_remoteAddress && from.sin_port == htons(port);
}

void CVoiceEngineCore::Receive(SOCKET socket, bool media)
{
    uint8_t datagram[RTP_MAX_DATAGRAM];
    sockaddr_in from = {};
    int length = sizeof(from);
    // Winsock also returns SOCKET_ERROR for a datagram larger than the buffer, so such a one
    // counts as a receive error.
    const int n = recvfrom(socket, reinterpret_cast<char*>(datagram), sizeof(datagram), 0,
                           reinterpret_cast<sockaddr*>(&from), &length);
    if (n == SOCKET_ERROR) {
        // WSAECONNRESET: an earlier send met a closed port; the socket itself still works.
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_counters.receiveErrors;
        return;
    }
    const bool fromRelay = FromRemote(from, media ? m_portP : m_portQ);
    if (media && fromRelay)
        TakeMedia(datagram, static_cast<size_t>(n));
    else if (!media && fromRelay)
        TakeReport(datagram, static_cast<size_t>(n));
    else {
        std::lock_guard<std::mutex> lock(m_lock);
        ++(media ? m_counters.packetsRefused : m_counters.reportsRefused);
    }
}

// Takes a packet that has the codec's payload type and frame size. The first one accepted fixes
// the SSRC, and packets from another are refused until the next StartB.
void CVoiceEngineCore::TakeMedia(const uint8_t* bytes, size_t size)
{
    RtpPacket packet;
    const bool ours = m_receiveCodec &&
                      CheckRtp(bytes, size, m_receiveCodec->PayloadType(), m_receiveCodec->FrameBytes(), &packet) == RTP_ACCEPTED;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!ours || (m_heardSource && packet.ssrc != m_sourceSsrc)) {
        ++m_counters.packetsRefused;
        return;
    }
    if (!m_heardSource) {
        m_heardSource = true;
        m_sourceSsrc = packet.ssrc;
        m_highestSequence = packet.sequence;
    }
    // The signed 16-bit distance tells newer from late across the wrap: after 65535, packet 0 is 1
    // ahead and the extended number becomes 65536; packet 10 after 12 gives -2 and leaves it
    // alone.
    const int ahead = static_cast<int16_t>(static_cast<uint16_t>(packet.sequence - static_cast<uint16_t>(m_highestSequence)));
    if (ahead > 0)
        m_highestSequence += static_cast<uint32_t>(ahead);
    if (m_jitter.Put(packet.sequence, packet.payload, packet.payloadSize))
        ++m_counters.packetsReceived;
    else
        ++m_counters.packetsRefused;
}

void CVoiceEngineCore::TakeReport(const uint8_t* bytes, size_t size)
{
    RtcpReport report;
    const bool ok = ParseSenderReport(bytes, size, &report);
    std::lock_guard<std::mutex> lock(m_lock);
    ++(ok ? m_counters.reportsReceived : m_counters.reportsRefused);
}

void CVoiceEngineCore::SendReport()
{
    RtcpReport report;
    report.ssrc = m_ssrc;
    report.packetsSent = m_packetsSent;
    report.octetsSent = m_octetsSent;
    {
        // Copies the receive state in one go, then lets the lock go before the report is built and
        // sent.
        std::lock_guard<std::mutex> lock(m_lock);
        // Set before the send, so a failed report waits for the next interval instead of being
        // tried again each slice.
        m_lastReport = GetTickCount();
        // Until a source has been heard there is nothing to report on, so the block is left out.
        report.hasBlock = m_heardSource;
        report.sourceSsrc = m_sourceSsrc;
        report.highestSequence = m_highestSequence;
        // The loss reported is the number of frames the playback had to conceal.
        report.cumulativeLost = static_cast<uint32_t>(std::max<long>(0, m_counters.framesConcealed));
    }
    uint8_t datagram[RTCP_SR_SIZE + RTCP_REPORT_BLOCK_SIZE];
    const size_t size = BuildSenderReport(report, datagram);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = m_remoteAddress;
    to.sin_port = htons(m_portQ);
    const bool sent = sendto(m_second, reinterpret_cast<const char*>(datagram), static_cast<int>(size), 0,
                             reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == static_cast<int>(size);
    std::lock_guard<std::mutex> lock(m_lock);
    if (sent)
        ++m_counters.reportsSent;
}

void CVoiceEngineCore::RunPlayback(const CWorkerState& state)
{
    short pcm[VOICE_FRAME_SAMPLES];
    uint8_t frame[CJitterBuffer::MAX_FRAME];
    while (!state.StopRequested()) {
        size_t size = 0;
        CJitterBuffer::Take take;
        {
            // Held just for the buffer and the counters; decoding and the device wait run without
            // it, so the receiver can go on storing packets.
            std::lock_guard<std::mutex> lock(m_lock);
            take = m_jitter.Get(frame, &size);
            if (take != CJitterBuffer::EMPTY)
                ++m_counters.framesPlayed;
            if (take == CJitterBuffer::MISSING)
                ++m_counters.framesConcealed;
        }
        // A stored frame is decoded, a lost one is filled in by the codec, and an empty buffer
        // gives silence that counts neither as played nor as concealed.
        if (take == CJitterBuffer::FRAME)
            m_receiveCodec->Decode(frame, pcm);
        else if (take == CJitterBuffer::MISSING)
            m_receiveCodec->Conceal(pcm);
        else
            memset(pcm, 0, sizeof(pcm));
        ApplyVolume(pcm, VOICE_FRAME_SAMPLES, m_volumeB);
        // Waits while the device is full, which paces this loop; the stop event cuts the wait
        // short.
        Device().WriteFrame(pcm, VOICE_FRAME_SAMPLES, state.StopEvent());
    }
}

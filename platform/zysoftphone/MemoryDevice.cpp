// The memory device: devices -1 and 0 exist; the others fail to open as a missing card does.
#include "MemoryDevice.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "VoiceCodec.h"
#include "VoiceEngineCore.h"

namespace {

// Plays the part of a sound card with two sample stores: ReadFrame consumes the one SetCapture
// filled, WriteFrame appends to the one TakePlayed drains. Both wait in Pace first, each on its
// own due time, and only then take the lock that guards the stores, so a test can get at them
// while a frame waits. Opening a side restarts its pacing but keeps its samples.
bool DeviceExists(int device) { return device == -1 || device == 0; }

std::string MissingDevice(const char* what, int device)
{
    char text[96];
    snprintf(text, sizeof(text), "无法打开%s(设备 %d 不存在)", what, device);
    return text;
}

} // namespace

bool CMemoryVoiceDevice::OpenCapture(int device, int, std::string* failure)
{
    if (!DeviceExists(device)) {
        *failure = MissingDevice("录音设备", device);
        return false;
    }
    m_captureStarted = false;
    return true;
}

bool CMemoryVoiceDevice::OpenPlayback(int device, int, std::string* failure)
{
    if (!DeviceExists(device)) {
        *failure = MissingDevice("放音设备", device);
        return false;
    }
    m_playStarted = false;
    return true;
}

bool CMemoryVoiceDevice::Pace(DWORD* due, bool* started, HANDLE stop)
{
    const DWORD now = GetTickCount();
    // Up to 200 ms of lag is caught up by frames that do not wait; beyond that the schedule
    // restarts at now.
    if (!*started || static_cast<long>(now - *due) > 10 * VOICE_FRAME_MS) {
        *due = now; // the first frame, or far behind: the clock starts again
        *started = true;
    }
    // A due time of 1000 read at 1005 gives -5: no wait, and the next frame is due at 1020, not
    // 1025, so lateness does not add up.
    const long wait = static_cast<long>(*due - now);
    if (wait > 0 && WaitForSingleObject(stop, static_cast<DWORD>(wait)) == WAIT_OBJECT_0)
        return false;
    *due += VOICE_FRAME_MS;
    // A late frame skipped the wait above, so stop is looked at here as well.
    return WaitForSingleObject(stop, 0) != WAIT_OBJECT_0;
}

bool CMemoryVoiceDevice::ReadFrame(short* samples, int count, HANDLE stop)
{
    if (!Pace(&m_captureDue, &m_captureStarted, stop))
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    for (int i = 0; i < count; ++i) {
        if (m_captureAt >= m_capture.size() && m_loop)
            m_captureAt = 0;
        // Past the end of a recording that does not loop, the rest of the frame is silence.
        samples[i] = m_captureAt < m_capture.size() ? m_capture[m_captureAt++] : 0;
    }
    return true;
}

bool CMemoryVoiceDevice::WriteFrame(const short* samples, int count, HANDLE stop)
{
    if (!Pace(&m_playDue, &m_playStarted, stop))
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    m_played.insert(m_played.end(), samples, samples + count);
    if (m_played.size() > KEPT_SAMPLES)
        m_played.erase(m_played.begin(), m_played.end() - KEPT_SAMPLES);
    return true;
}

void CMemoryVoiceDevice::SetCapture(const short* samples, int count, bool loop)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_capture.assign(samples, samples + std::max(count, 0));
    m_captureAt = 0;
    m_loop = loop && count > 0;
}

int CMemoryVoiceDevice::TakePlayed(short* out, int max)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A negative max counts as 0, so nothing is taken.
    const int n = static_cast<int>(std::min<size_t>(m_played.size(), static_cast<size_t>(std::max(max, 0))));
    std::copy(m_played.begin(), m_played.begin() + n, out);
    m_played.erase(m_played.begin(), m_played.begin() + n);
    return n;
}

int CMemoryVoiceDevice::GetCallLog(char* text, int size) { return m_core->GetCallLog(text, size); }

void CMemoryVoiceDevice::GetCounters(VoiceCounters* counters) { m_core->GetCounters(counters); }

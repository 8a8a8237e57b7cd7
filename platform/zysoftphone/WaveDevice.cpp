// The sound card through waveIn and waveOut: a ring of 20 ms buffers on each side, signalled
// through an event as each one is done.
#include "VoiceDevice.h"

#include <mmsystem.h>
#include <stdio.h>

#include <vector>

#include "VoiceCodec.h"

namespace {

// Runs voice through a ring of buffers per direction, shared between the caller and the driver.
// Opening makes the ring and its event, and the driver marks a buffer done and signals the event
// when it has filled or played it. ReadFrame and WriteFrame wait for the buffer whose turn it is,
// copy one frame, hand the buffer back and step on. Closing takes the buffers back from the driver
// before their memory is freed. A null handle means that side is closed.
enum { MIN_BUFFERS = 2, MAX_BUFFERS = 16 };

int ClampBuffers(int buffers) { return buffers < MIN_BUFFERS ? MIN_BUFFERS : buffers > MAX_BUFFERS ? MAX_BUFFERS : buffers; }

WAVEFORMATEX VoiceFormat()
{
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = VOICE_SAMPLE_RATE;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    // Two bytes a sample, one channel: 8000 samples make 16000 bytes a second.
    format.nAvgBytesPerSec = VOICE_SAMPLE_RATE * 2;
    return format;
}

// A negative number picks WAVE_MAPPER, which lets Windows choose the default device.
UINT DeviceId(int device) { return device < 0 ? WAVE_MAPPER : static_cast<UINT>(device); }

std::string OpenFailure(const char* what, int device, MMRESULT result)
{
    char text[128];
    snprintf(text, sizeof(text), "无法打开%s(设备 %d, 错误 %u)", what, device, static_cast<unsigned>(result));
    return text;
}

// The buffers of one side and the event that tells when one is done.
struct WaveRing {
    // The driver keeps pointers to these headers and to the samples in data, so neither vector may
    // change size while the device is open.
    std::vector<WAVEHDR> headers;
    std::vector<std::vector<short>> data;
    HANDLE done = nullptr;
    // The buffer whose turn it is. The driver finishes buffers in the order they were queued, so
    // stepping round the ring keeps the frames in order.
    size_t next = 0;

    void Make(int buffers)
    {
        headers.assign(ClampBuffers(buffers), WAVEHDR());
        data.assign(headers.size(), std::vector<short>(VOICE_FRAME_SAMPLES));
        for (size_t i = 0; i < headers.size(); ++i) {
            headers[i].lpData = reinterpret_cast<LPSTR>(data[i].data());
            headers[i].dwBufferLength = VOICE_FRAME_SAMPLES * sizeof(short);
        }
        // Auto-reset and not signalled at first; one event serves the whole ring.
        done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        next = 0;
    }
    // Waits until the next buffer is done or stop is set.
    bool WaitNext(HANDLE stop)
    {
        // The flag decides, not the event: opening the device signals it too, and several finished
        // buffers may leave a single signal. The 100 ms limit has the flag looked at again in any
        // case.
        while (!(headers[next].dwFlags & WHDR_DONE)) {
            const HANDLE handles[2] = {stop, done};
            // stop stands first in the array, so it wins when both handles are signalled.
            if (WaitForMultipleObjects(2, handles, FALSE, 100) == WAIT_OBJECT_0)
                return false;
        }
        return true;
    }
    // Must come after the driver has let go of the buffers, or after an open that failed.
    void Free()
    {
        if (done)
            CloseHandle(done);
        done = nullptr;
        headers.clear();
        data.clear();
    }
};

class CWaveDevice : public IVoiceDevice {
public:
    ~CWaveDevice() override
    {
        CloseCapture();
        ClosePlayback();
    }

    bool OpenCapture(int device, int buffers, std::string* failure) override
    {
        m_in.Make(buffers);
        WAVEFORMATEX format = VoiceFormat();
        const MMRESULT result = waveInOpen(&m_waveIn, DeviceId(device), &format, reinterpret_cast<DWORD_PTR>(m_in.done), 0,
                                           CALLBACK_EVENT);
        if (result != MMSYSERR_NOERROR) {
            // Null tells ReadFrame and CloseCapture that nothing is open.
            m_waveIn = nullptr;
            m_in.Free();
            *failure = OpenFailure("录音设备", device, result);
            return false;
        }
        // The whole ring is queued before waveInStart, so recording has room from its first
        // sample.
        for (WAVEHDR& header : m_in.headers) {
            waveInPrepareHeader(m_waveIn, &header, sizeof(header));
            waveInAddBuffer(m_waveIn, &header, sizeof(header));
        }
        waveInStart(m_waveIn);
        return true;
    }

    bool OpenPlayback(int device, int buffers, std::string* failure) override
    {
        m_out.Make(buffers);
        WAVEFORMATEX format = VoiceFormat();
        const MMRESULT result = waveOutOpen(&m_waveOut, DeviceId(device), &format, reinterpret_cast<DWORD_PTR>(m_out.done), 0,
                                            CALLBACK_EVENT);
        if (result != MMSYSERR_NOERROR) {
            m_waveOut = nullptr;
            m_out.Free();
            *failure = OpenFailure("放音设备", device, result);
            return false;
        }
        // Buffers marked done count as free: with 4 of them, the first four WriteFrame calls
        // return without waiting, 80 ms of voice, and the fifth waits for the first to be played.
        for (WAVEHDR& header : m_out.headers) {
            waveOutPrepareHeader(m_waveOut, &header, sizeof(header));
            header.dwFlags |= WHDR_DONE; // free to be filled
        }
        return true;
    }

    bool ReadFrame(short* samples, int count, HANDLE stop) override
    {
        if (!m_waveIn || !m_in.WaitNext(stop))
            return false;
        WAVEHDR& header = m_in.headers[m_in.next];
        // Bytes to samples: 320 recorded bytes are 160. A buffer that came back short is filled up
        // with silence.
        const int got = static_cast<int>(header.dwBytesRecorded / sizeof(short));
        for (int i = 0; i < count; ++i)
            samples[i] = i < got ? m_in.data[m_in.next][i] : 0;
        // Cleared before the buffer is queued again; a flag left from this round would make the
        // next one read old samples.
        header.dwFlags &= ~WHDR_DONE;
        waveInAddBuffer(m_waveIn, &header, sizeof(header));
        m_in.next = (m_in.next + 1) % m_in.headers.size();
        return true;
    }

    bool WriteFrame(const short* samples, int count, HANDLE stop) override
    {
        if (!m_waveOut || !m_out.WaitNext(stop))
            return false;
        WAVEHDR& header = m_out.headers[m_out.next];
        std::vector<short>& data = m_out.data[m_out.next];
        // The header's length stays at one full frame, so a shorter input is padded with silence
        // and a longer one cut.
        for (int i = 0; i < VOICE_FRAME_SAMPLES; ++i)
            data[i] = i < count ? samples[i] : 0;
        header.dwFlags &= ~WHDR_DONE;
        waveOutWrite(m_waveOut, &header, sizeof(header));
        m_out.next = (m_out.next + 1) % m_out.headers.size();
        return true;
    }

    void CloseCapture() override
    {
        if (!m_waveIn)
            return;
        // Reset makes the driver return its pending buffers. Only then can the headers be
        // unprepared, and with no buffer left in the queue the device can be closed.
        waveInReset(m_waveIn);
        for (WAVEHDR& header : m_in.headers)
            waveInUnprepareHeader(m_waveIn, &header, sizeof(header));
        waveInClose(m_waveIn);
        m_waveIn = nullptr;
        m_in.Free();
    }

    void ClosePlayback() override
    {
        if (!m_waveOut)
            return;
        // Drops what has not been played yet and returns the buffers, so closing does not wait for
        // the rest of the voice.
        waveOutReset(m_waveOut);
        for (WAVEHDR& header : m_out.headers)
            waveOutUnprepareHeader(m_waveOut, &header, sizeof(header));
        waveOutClose(m_waveOut);
        m_waveOut = nullptr;
        m_out.Free();
    }

private:
    HWAVEIN m_waveIn = nullptr;
    HWAVEOUT m_waveOut = nullptr;
    WaveRing m_in, m_out;
};

} // namespace

std::unique_ptr<IVoiceDevice> MakeWaveDevice() { return std::unique_ptr<IVoiceDevice>(new CWaveDevice); }

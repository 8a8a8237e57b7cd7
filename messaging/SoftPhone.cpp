// The wrapper's calls to the engine, in the order the engine expects them.
#include "SoftPhone.h"

#include <string.h>

#include "CString.h"

namespace {

// Takes one voice engine through its calls. OpenPorts comes before StartCall, which hands the
// pair's sockets and first port to the engine, sets the codec and volumes and starts both halves.
// StopCall undoes this and closes the pair, so the next call needs OpenPorts again. m_active and
// m_channelId record what there is to undo.
int ClampVolume(int volume) { return volume < 0 ? 0 : volume > 100 ? 100 : volume; }

// The engine's number of a codec name, compared exactly; -1 for another name.
int CodecNumber(const char* name)
{
    // The position in this array is the number passed to SetCodec ("G.729" gives 2), so the order
    // must not change.
    static const char* const kNames[] = {"G.711", "G.723", "G.729"};
    for (int i = 0; i < 3; ++i)
        if (name && strcmp(name, kNames[i]) == 0)
            return i;
    return -1;
}

} // namespace

CSoftPhone::CSoftPhone() : m_engine(new CVoiceEngine)
{
    m_engine->Initialize();
}

CSoftPhone::~CSoftPhone()
{
    m_engine->Shutdown();
    delete m_engine;
}

int CSoftPhone::OpenPorts(unsigned a, unsigned b)
{
    // Only the low 16 bits are tested, so 0x10000 counts as 0 too; with a = 5000, b becomes 5001.
    if ((b & 0xFFFF) == 0)
        b = a + 1;
    return m_ports.Open(a, b);
}

int CSoftPhone::StartCall(const char* address, unsigned short p, unsigned short q, int firstVolume, int secondVolume,
                          const char* codec, int channel)
{
    if (m_active)
        StopCall();
    firstVolume = ClampVolume(firstVolume);
    secondVolume = ClampVolume(secondVolume);
    const int number = CodecNumber(codec);
    if (number >= 0)
        m_engine->SetCodec(number);
    m_engine->SetSockets(m_ports.First(), m_ports.Second());
    m_engine->SetupA(4, 20, 0, 0);
    m_engine->SetLocalPort(m_ports.FirstPort());
    m_engine->SetupB(4, 20, 0, 1, 0, 0);
    m_engine->SetRemote(address, p, q);
    m_engine->StartA(-1);
    m_engine->StartB(-1);
    m_engine->SetVolumeB(-1, secondVolume);
    m_engine->SetVolumeA(-1, firstVolume);
    int result = channel;
    if (channel != 0)
        result = m_engine->OpenChannel(channel, 0, 50, &m_channelId);
    // Set whatever OpenChannel returned, so that StopCall still stops both halves and closes the
    // ports after a failed channel.
    m_active = true;
    return result;
}

void CSoftPhone::StopCall()
{
    if (!m_active)
        return;
    if (m_channelId > 0) {
        m_engine->CloseChannel(m_channelId);
        // Without this reset, a later call with channel 0, which opens none, would close the old
        // id again.
        m_channelId = 0;
    }
    m_engine->StopA();
    m_engine->StopB();
    m_ports.Close();
    m_active = false;
}

int CSoftPhone::GetFailure(CString* text) const
{
    char buffer[256] = "";
    const int failure = m_engine->GetFailure(buffer, sizeof(buffer));
    if (text)
        *text = buffer;
    return failure;
}

// zysoftphone.dll on loopback: two engines with memory devices carry a tone each way, datagrams
// from anyone but the remote's ports are refused, reports go out each second, and what cannot
// work (a missing device, G.723) is told and never taken as working.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackSocket.h"
#include "Rtp.h"
#include "ToneAnalysis.h"
#include "VoiceEngine.h"

namespace {

// A UDP socket on 127.0.0.1 at a port of the system's choice.
struct UdpSocket {
    SOCKET s = INVALID_SOCKET;
    unsigned short port = 0;

    UdpSocket() { s = OpenLoopbackSocket(SOCK_DGRAM, port); }
    ~UdpSocket() { closesocket(s); }
    void SendTo(unsigned short to, const uint8_t* bytes, size_t size) const
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(to);
        sendto(s, reinterpret_cast<const char*>(bytes), static_cast<int>(size), 0, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    }
    // The next datagram within ms, or an empty one.
    std::vector<uint8_t> Receive(int ms) const
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        timeval t = {ms / 1000, (ms % 1000) * 1000};
        std::vector<uint8_t> out(RTP_MAX_DATAGRAM);
        if (select(0, &readable, nullptr, nullptr, &t) != 1)
            return {};
        const int n = recv(s, reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()), 0);
        out.resize(n > 0 ? n : 0);
        return out;
    }
};

VoiceCounters Counters(CVoiceMemoryDevice* device)
{
    VoiceCounters c;
    device->GetCounters(&c);
    return c;
}

// Waits (at most 10 s) until what pred reads holds.
template <typename Pred> bool WaitFor(Pred pred)
{
    for (int i = 0; i < 1000; ++i) {
        if (pred())
            return true;
        Sleep(10);
    }
    return pred();
}

class VoiceEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 0), &data);
    }
    void TearDown() override { WSACleanup(); }

    // The wrapper's order of calls, towards the remote's ports p and q.
    static void StartCall(CVoiceEngine& engine, const UdpSocket& first, const UdpSocket& second, unsigned short p,
                          unsigned short q, int codec, int device = -1)
    {
        engine.SetCodec(codec);
        engine.SetSockets(first.s, second.s);
        engine.SetupA(4, 20, 0, 0);
        engine.SetLocalPort(first.port);
        engine.SetupB(4, 20, 0, 1, 0, 0);
        engine.SetRemote("127.0.0.1", p, q);
        engine.StartA(device);
        engine.StartB(device);
        engine.SetVolumeB(-1, 50);
        engine.SetVolumeA(-1, 50);
    }
};

// A second of what was played, once the voice has come through.
std::vector<short> PlayedSecond(CVoiceMemoryDevice* device)
{
    std::vector<short> all;
    WaitFor([&] {
        std::vector<short> chunk(8000);
        chunk.resize(device->TakePlayed(chunk.data(), 8000));
        all.insert(all.end(), chunk.begin(), chunk.end());
        return all.size() >= 16000 && Counters(device).packetsReceived > 60;
    });
    return std::vector<short>(all.end() - std::min<size_t>(all.size(), 8000), all.end());
}

TEST_F(VoiceEngineTest, ToneAtEachSideArrivesDecodedAtTheOther)
{
    for (int codec : {VOICE_CODEC_G729, VOICE_CODEC_G711}) {
        SCOPED_TRACE(codec);
        UdpSocket a1, a2, b1, b2;
        CVoiceEngine a, b;
        a.Initialize();
        b.Initialize();
        CVoiceMemoryDevice* da = a.UseMemoryDevice();
        CVoiceMemoryDevice* db = b.UseMemoryDevice();
        const std::vector<short> toneA = MakeTone(500, 8000), toneB = MakeTone(1250, 8000);
        da->SetCapture(toneA.data(), static_cast<int>(toneA.size()), true);
        db->SetCapture(toneB.data(), static_cast<int>(toneB.size()), true);
        StartCall(a, a1, a2, b1.port, b2.port, codec);
        StartCall(b, b1, b2, a1.port, a2.port, codec);

        double share = 0;
        // Tolerance: the grid's 25 Hz and the codec's colouring, within 50 Hz; the tone holds
        // more than half of the energy on the grid.
        EXPECT_NEAR(1250, StrongestTone(PlayedSecond(da), &share), 50);
        EXPECT_GT(share, 0.5);
        EXPECT_NEAR(500, StrongestTone(PlayedSecond(db), &share), 50);
        EXPECT_GT(share, 0.5);
        EXPECT_TRUE(WaitFor([&] { return Counters(da).reportsReceived > 0 && Counters(db).reportsReceived > 0; }));
        char text[64];
        EXPECT_EQ(VOICE_OK, a.GetFailure(text, sizeof(text))) << text;
        a.StopA();
        a.StopB();
        b.StopA();
        b.StopB();
        EXPECT_EQ(0, Counters(da).packetsRefused);
    }
}

TEST_F(VoiceEngineTest, SendsRtpToPAndAReportEachSecondToQ)
{
    UdpSocket first, second, p, q;
    CVoiceEngine engine;
    engine.Initialize();
    engine.UseMemoryDevice();
    StartCall(engine, first, second, p.port, q.port, VOICE_CODEC_G729);
    RtpPacket packets[2];
    std::vector<uint8_t> datagrams[2];
    for (int i = 0; i < 2; ++i) {
        datagrams[i] = p.Receive(2000);
        ASSERT_EQ(RTP_ACCEPTED, CheckRtp(datagrams[i].data(), datagrams[i].size(), RTP_PT_G729, 20, &packets[i]));
    }
    EXPECT_EQ(static_cast<uint16_t>(packets[0].sequence + 1), packets[1].sequence);
    EXPECT_EQ(packets[0].timestamp + 160, packets[1].timestamp);
    EXPECT_EQ(packets[0].ssrc, packets[1].ssrc);

    const std::vector<uint8_t> report = q.Receive(3000);
    RtcpReport r;
    ASSERT_TRUE(ParseSenderReport(report.data(), report.size(), &r));
    EXPECT_EQ(packets[0].ssrc, r.ssrc);
    EXPECT_GT(r.packetsSent, 0u);
    engine.StopA();
    engine.StopB();
}

TEST_F(VoiceEngineTest, DatagramsNotFromTheRemotesPortsAreRefused)
{
    UdpSocket first, second, p, q, stranger;
    CVoiceEngine engine;
    engine.Initialize();
    CVoiceMemoryDevice* device = engine.UseMemoryDevice();
    StartCall(engine, first, second, p.port, q.port, VOICE_CODEC_G729);

    RtpPacket packet;
    packet.payloadType = RTP_PT_G729;
    uint8_t payload[20] = {}, datagram[64];
    const size_t size = BuildRtp(packet, payload, 20, datagram);
    RtcpReport report;
    uint8_t reportBytes[64];
    const size_t reportSize = BuildSenderReport(report, reportBytes);

    stranger.SendTo(first.port, datagram, size);         // RTP from elsewhere
    q.SendTo(first.port, datagram, size);                // RTP from the report port
    stranger.SendTo(second.port, reportBytes, reportSize);
    const uint8_t garbage[3] = {1, 2, 3};
    p.SendTo(first.port, garbage, sizeof(garbage));      // from p, but no RTP
    ASSERT_TRUE(WaitFor([&] { return Counters(device).packetsRefused == 3 && Counters(device).reportsRefused == 1; }));
    p.SendTo(first.port, datagram, size);
    q.SendTo(second.port, reportBytes, reportSize);
    EXPECT_TRUE(WaitFor([&] { return Counters(device).packetsReceived == 1 && Counters(device).reportsReceived == 1; }));
    engine.StopA();
    engine.StopB();
}

TEST_F(VoiceEngineTest, AfterStopBNoThreadOfTheEngineReadsTheSockets)
{
    UdpSocket first, second, p, q;
    CVoiceEngine engine;
    engine.Initialize();
    engine.UseMemoryDevice();
    StartCall(engine, first, second, p.port, q.port, VOICE_CODEC_G711);
    engine.StopA();
    engine.StopB();
    const uint8_t bytes[4] = {9, 9, 9, 9};
    p.SendTo(first.port, bytes, sizeof(bytes));
    q.SendTo(second.port, bytes, sizeof(bytes));
    // Had a receiver outlived StopB, it would have taken these.
    EXPECT_EQ(4u, first.Receive(2000).size());
    EXPECT_EQ(4u, second.Receive(2000).size());
}

TEST_F(VoiceEngineTest, MissingDeviceIsToldAndSilenceStillGoesOut)
{
    UdpSocket first, second, p, q;
    CVoiceEngine engine;
    engine.Initialize();
    CVoiceMemoryDevice* device = engine.UseMemoryDevice();
    StartCall(engine, first, second, p.port, q.port, VOICE_CODEC_G729, 7);
    char text[128] = {};
    EXPECT_EQ(VOICE_NO_CAPTURE_DEVICE, engine.GetFailure(text, sizeof(text)));
    EXPECT_NE(nullptr, strstr(text, "录音设备(设备 7 不存在)")) << text;
    // The relay learns this side from what it sends, so a call without a device still connects.
    EXPECT_FALSE(p.Receive(2000).empty());
    EXPECT_EQ(0, Counters(device).framesPlayed);
    engine.StopA();
    engine.StopB();
    EXPECT_EQ(VOICE_OK, engine.GetFailure(text, sizeof(text))); // told for the call it belonged to
}

TEST_F(VoiceEngineTest, G723IsRefusedAndNothingIsSent)
{
    UdpSocket first, second, p, q;
    CVoiceEngine engine;
    engine.Initialize();
    engine.UseMemoryDevice();
    StartCall(engine, first, second, p.port, q.port, VOICE_CODEC_G723);
    char text[128] = {};
    EXPECT_EQ(VOICE_CODEC_REFUSED, engine.GetFailure(text, sizeof(text)));
    EXPECT_STREQ("不支持 G.723 编码", text);
    EXPECT_TRUE(p.Receive(300).empty());
    engine.StopA();
    engine.StopB();
}

TEST_F(VoiceEngineTest, WaveDeviceThatDoesNotExistIsTold)
{
    UdpSocket first, second, p, q;
    CVoiceEngine engine;
    engine.Initialize();
    StartCall(engine, first, second, p.port, q.port, VOICE_CODEC_G711, 250);
    char text[128] = {};
    EXPECT_EQ(VOICE_NO_CAPTURE_DEVICE, engine.GetFailure(text, sizeof(text)));
    EXPECT_NE(nullptr, strstr(text, "无法打开录音设备(设备 250")) << text;
    engine.StopA();
    engine.StopB();
}

} // namespace

// voice_bench.exe: the voice engine's figures. The codecs' time per 20 ms frame (encode and
// decode) beside G.711's table look-ups, and the delay from capture to playback between two
// engines through the local service's relay (memory devices, real time). Figures as the bench
// command reads them; the details on stderr.
#include <winsock2.h>

#include <stdio.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PerfClock.h"
#include "RelayWire.h"
#include "ServiceRelay.h"
#include "ToneAnalysis.h"
#include "VoiceCodec.h"
#include "VoiceEngine.h"

namespace {

const int kFrames = 2000;

// Microseconds per frame to encode and decode one frame of a tone.
double CodecUsPerFrame(int number)
{
    std::unique_ptr<CVoiceCodec> codec = MakeVoiceCodec(number);
    const std::vector<short> tone = MakeTone(1000, VOICE_FRAME_SAMPLES * 50);
    uint8_t bytes[320];
    short pcm[VOICE_FRAME_SAMPLES];
    const double start = PerfNowUs();
    for (int f = 0; f < kFrames; ++f) {
        codec->Encode(tone.data() + (f % 50) * VOICE_FRAME_SAMPLES, bytes);
        codec->Decode(bytes, pcm);
    }
    return (PerfNowUs() - start) / kFrames;
}

struct Udp {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    Udp()
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    }
    ~Udp() { closesocket(s); }
};

void StartEngine(CVoiceEngine& engine, const Udp& first, const Udp& second, unsigned short p, unsigned short q)
{
    engine.Initialize();
    engine.SetCodec(VOICE_CODEC_G729);
    engine.SetSockets(first.s, second.s);
    engine.SetupA(4, 20, 0, 0);
    engine.SetupB(4, 20, 0, 1, 0, 0);
    engine.SetRemote("127.0.0.1", p, q);
    engine.StartA(-1);
    engine.StartB(-1);
}

// Milliseconds from a burst entering A's capture to its first loud sample leaving B's playback,
// each of rounds bursts; empty when the relay gave no call.
std::vector<double> CallDelaysMs(int rounds)
{
    CServiceRelay relay;
    if (!relay.Start())
        return {};
    RelayTicket ticket;
    ticket.mode = RELAY_CALL;
    ticket.asker = 1;
    ticket.peer = 2;
    const unsigned key = relay.Issue(ticket);
    RelaySocket a(relay.Port()), b(relay.Port());
    a.Send(TransRequest(RELAY_CALL, 1, 2, key));
    b.Send(TransRequest(RELAY_CALL, 2, 1, key));
    const std::string reply = a.Receive(24);
    b.Receive(24);
    if (reply.size() != 24)
        return {};
    const unsigned short p = static_cast<unsigned short>(GetBig(reply, 20, 2)), q = static_cast<unsigned short>(GetBig(reply, 22, 2));
    Udp a1, a2, b1, b2;
    CVoiceEngine sender, receiver;
    CVoiceMemoryDevice* capture = sender.UseMemoryDevice();
    CVoiceMemoryDevice* playback = receiver.UseMemoryDevice();
    StartEngine(sender, a1, a2, p, q);
    StartEngine(receiver, b1, b2, p, q);
    const std::vector<short> burst = MakeTone(1000, 1600, 12000);
    std::vector<double> delays;
    std::vector<short> chunk(8000);
    Sleep(500); // both sides known to the relay, the jitter buffer filled with silence
    for (int r = 0; r < rounds; ++r) {
        while (playback->TakePlayed(chunk.data(), 8000) > 0)
            continue;
        capture->SetCapture(burst.data(), static_cast<int>(burst.size()), false);
        const double start = PerfNowUs();
        bool heard = false;
        while (!heard && PerfNowUs() - start < 2e6) {
            const int n = playback->TakePlayed(chunk.data(), 8000);
            for (int i = 0; i < n && !heard; ++i)
                if (std::abs(chunk[i]) > 3000) {
                    // The samples after this one were played later still; count back to it.
                    delays.push_back((PerfNowUs() - start) / 1000 - (n - i) / 8.0);
                    heard = true;
                }
            Sleep(2);
        }
        Sleep(300);
    }
    sender.StopA();
    sender.StopB();
    receiver.StopA();
    receiver.StopB();
    relay.Stop();
    return delays;
}

} // namespace

int main(int argc, char** argv)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
    const int rounds = argc > 1 ? atoi(argv[1]) : 20;
    const double g729 = CodecUsPerFrame(VOICE_CODEC_G729), g711 = CodecUsPerFrame(VOICE_CODEC_G711);
    fprintf(stderr, "codec per 20 ms frame (encode + decode): G.729 %.1f us, G.711 %.1f us\n", g729, g711);
    std::vector<double> delays = CallDelaysMs(rounds);
    std::sort(delays.begin(), delays.end());
    const double median = delays.empty() ? 0 : delays[delays.size() / 2];
    const double worst = delays.empty() ? 0 : delays.back();
    fprintf(stderr, "capture to playback via the relay: %u of %d bursts heard, median %.1f ms, max %.1f ms\n",
            static_cast<unsigned>(delays.size()), rounds, median, worst);
    printf("{\"benchmarks\": [\n");
    printf("  {\"name\": \"voice_codec/g729/1\", \"items_per_second\": %.1f, \"us_per_frame\": %.2f},\n", 1e6 / g729, g729);
    printf("  {\"name\": \"voice_codec/g711/1\", \"items_per_second\": %.1f, \"us_per_frame\": %.2f},\n", 1e6 / g711, g711);
    printf("  {\"name\": \"voice_delay/relay/1\", \"items_per_second\": %.3f, \"median_ms\": %.1f, \"max_ms\": %.1f}\n",
           median > 0 ? 1000 / median : 0, median, worst);
    printf("]}\n");
    WSACleanup();
    return 0;
}

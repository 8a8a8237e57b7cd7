// Whole calls through the local service and its relay: the test's phone (10001) and the other
// user's phone in a program of its own (10000), each with a tone as its microphone, and calls to
// the demo friend (10002), whom the service plays with a steady tone.
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "PhoneFixture.h"
#include "DemoCallTone.h"
#include "DemoFriend.h"
#include "ToneAnalysis.h"
#include "TransManager.h"

namespace {

constexpr unsigned __int64 kDemoFriend = DEMO_FRIEND_UID;
const double kOwnTone = 500, kPeerTone = 1250;

// phone_peer.exe, driven through its standard input and read line by line from its output.
class PhonePeer {
public:
    bool Start(unsigned short loginPort)
    {
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        HANDLE outRead, outWrite, inRead;
        if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&inRead, &m_in, &inherit, 0))
            return false;
        SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_in, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup = {sizeof(startup)};
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inRead;
        startup.hStdOutput = outWrite;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        char command[128];
        snprintf(command, sizeof command, "phone_peer.exe %u 10000 demo123 %.0f", loginPort, kPeerTone);
        const bool started =
            CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &m_process) != FALSE;
        CloseHandle(outWrite);
        CloseHandle(inRead);
        m_reader = std::thread([this, outRead] {
            std::string line;
            char c;
            DWORD n;
            while (ReadFile(outRead, &c, 1, &n, nullptr) && n == 1) {
                if (c != '\n') {
                    line += c;
                    continue;
                }
                std::lock_guard<std::mutex> lock(m_lock);
                m_lines.push_back(line);
                line.clear();
            }
            CloseHandle(outRead);
        });
        return started;
    }
    ~PhonePeer()
    {
        Send("quit");
        if (m_process.hProcess) {
            if (WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0)
                TerminateProcess(m_process.hProcess, 1); // a test program that hangs, not the client
            CloseHandle(m_process.hProcess);
            CloseHandle(m_process.hThread);
        }
        CloseHandle(m_in);
        if (m_reader.joinable())
            m_reader.join();
    }
    void Send(const std::string& line)
    {
        const std::string text = line + "\n";
        DWORD n;
        WriteFile(m_in, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    }
    // Pumps this thread's messages until the peer printed a line starting with prefix (at most
    // 15 s); the line, or an empty text.
    std::string WaitFor(const std::string& prefix)
    {
        std::string found;
        PumpMessagesUntil(
            [&] {
                std::lock_guard<std::mutex> lock(m_lock);
                while (!m_lines.empty()) {
                    const std::string line = m_lines.front();
                    m_lines.pop_front();
                    if (line.compare(0, prefix.size(), prefix) == 0) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            15000);
        return found;
    }

private:
    PROCESS_INFORMATION m_process = {};
    HANDLE m_in = nullptr;
    std::thread m_reader;
    std::mutex m_lock;
    std::deque<std::string> m_lines;
};

class PhoneCallTest : public PhoneFixture {
protected:
    void SetUp() override
    {
        AddDemoFriend(session.Service());
        PhoneFixture::SetUp();
    }
    // The phone on the memory device, with its own tone.
    CVoiceMemoryDevice* UseTone(double hertz)
    {
        CVoiceMemoryDevice* device = phone->SoftPhone().Engine().UseMemoryDevice();
        m_tone = MakeTone(hertz, 8000);
        device->SetCapture(m_tone.data(), static_cast<int>(m_tone.size()), true);
        return device;
    }
    // The strongest tone of a second the phone played once voice came through.
    double HeardTone(CVoiceMemoryDevice* device, double* share)
    {
        std::vector<short> played;
        PumpMessagesUntil(
            [&] {
                std::vector<short> chunk(8000);
                chunk.resize(device->TakePlayed(chunk.data(), 8000));
                played.insert(played.end(), chunk.begin(), chunk.end());
                VoiceCounters c;
                device->GetCounters(&c);
                return played.size() >= 16000 && c.packetsReceived > 60;
            },
            15000);
        played.erase(played.begin(), played.end() - std::min<size_t>(played.size(), 8000));
        return StrongestTone(played, share);
    }
    bool WaitForRelayToClose()
    {
        return PumpMessagesUntil([&] { return session.Service().Relay().OpenConnections() == 0; }, 10000);
    }

    std::vector<short> m_tone;
};

// Tolerance of the tones: within 50 Hz (the 25 Hz grid and G.729's colouring), and more than
// half of the energy on the grid.
TEST_F(PhoneCallTest, TonesCrossBothWaysAndEitherSideHangsUp)
{
    for (bool weHangUp : {true, false}) {
        SCOPED_TRACE(weHangUp ? "the test's phone hangs up" : "the other user hangs up");
        PhonePeer peer;
        ASSERT_TRUE(peer.Start(session.Service().LoginPort()));
        ASSERT_FALSE(peer.WaitFor("signed-in").empty());
        CVoiceMemoryDevice* device = UseTone(kOwnTone);
        phone->CallUser(kOther);
        ASSERT_FALSE(peer.WaitFor("state 5").empty());
        peer.Send("accept");
        ASSERT_TRUE(WaitForState(PHONE_TALKING, 15000));
        EXPECT_EQ("与[10000]通话中...", phone->GetNumberText());
        ASSERT_FALSE(peer.WaitFor("state 12").empty());

        double share = 0;
        EXPECT_NEAR(kPeerTone, HeardTone(device, &share), 50);
        EXPECT_GT(share, 0.5);
        peer.Send("heard");
        const std::string heard = peer.WaitFor("heard ");
        double peerHeard = 0, peerShare = 0;
        ASSERT_EQ(2, sscanf(heard.c_str(), "heard %lf %lf", &peerHeard, &peerShare)) << heard;
        EXPECT_NEAR(kOwnTone, peerHeard, 50);
        EXPECT_GT(peerShare, 0.5);

        if (weHangUp) {
            phone->OnBtnHangUp();
            // Ended and reset at its next tick (the two may fall between two of its lines).
            EXPECT_FALSE(peer.WaitFor("state 0 对方停止通话...").empty());
        } else {
            peer.Send("hangup");
            ASSERT_TRUE(WaitForState(PHONE_ENDED, 15000));
            EXPECT_EQ("对方停止通话...", phone->GetNumberText());
        }
        ASSERT_TRUE(PumpMessagesUntil([&] { return phone->GetState() == PHONE_IDLE; }, 2000)); // the next tick
        EXPECT_EQ(INVALID_SOCKET, phone->SoftPhone().Ports().First());
        EXPECT_EQ(INVALID_SOCKET, phone->SoftPhone().Ports().Second());
        EXPECT_TRUE(WaitForRelayToClose());
    }
}

TEST_F(PhoneCallTest, DemoFriendAnswersWithItsTone)
{
    CVoiceMemoryDevice* device = UseTone(kOwnTone);
    phone->CallUser(kDemoFriend);
    ASSERT_TRUE(WaitForState(PHONE_TALKING, 15000));
    double share = 0;
    EXPECT_NEAR(CDemoCallTone::TONE_HZ, HeardTone(device, &share), 50);
    EXPECT_GT(share, 0.5);
    phone->OnBtnHangUp();
    Tick();
    EXPECT_EQ(PHONE_IDLE, phone->GetState());
    EXPECT_TRUE(WaitForRelayToClose());
}

// A machine without a sound device (as here) still completes the call; the status says so.
TEST_F(PhoneCallTest, CallWithoutASoundDeviceStaysConnectedAndSaysSo)
{
    phone->CallUser(kDemoFriend);
    ASSERT_TRUE(WaitForState(PHONE_TALKING, 15000));
    CString failure;
    if (phone->SoftPhone().GetFailure(&failure) == VOICE_OK)
        GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ("音频设备不可用...", phone->GetNumberText()) << failure.GetString();
    PumpMessagesFor(1000);
    EXPECT_EQ(PHONE_TALKING, phone->GetState());
    phone->OnBtnHangUp();
}

TEST_F(PhoneCallTest, NoFreeLocalPortPairEndsTheCall)
{
    // The relay's ports are known only once it has answered: the test ticks the phone itself
    // and holds the first port of every pair the phone would try before the tick that opens them.
    phone->KillTimer(IDT_PHONE_TICK);
    phone->CallUser(kDemoFriend);
    ASSERT_TRUE(WaitForState(PHONE_CONNECTING, 15000));
    TransStats stats = {};
    ASSERT_TRUE(PumpMessagesUntil(
        [&] { return g_transManager.GetStats(phone->GetCallGuid(), &stats) >= 0 && (stats.state & TRANS_STATE_MASK) == TRANS_DATA; },
        15000));
    WORD p = 0, q = 0;
    g_transManager.GetPhonePorts(phone->GetCallGuid(), &p, &q);
    const unsigned c = 2u * p;
    std::vector<SOCKET> held;
    for (unsigned port : {c, c + 1, c + 3, c + 5}) {
        held.push_back(socket(AF_INET, SOCK_DGRAM, 0));
        EXPECT_EQ(0, CUdpPortPair::Bind(held.back(), static_cast<unsigned short>(port))) << port;
    }
    Tick();
    EXPECT_EQ(PHONE_ENDED, phone->GetState());
    EXPECT_EQ("资源申请失败...", phone->GetNumberText());
    for (SOCKET s : held)
        closesocket(s);
}

} // namespace

// CSoftPhone and CUdpPortPair: the engine's calls in their order (read from the engine's own
// log through its memory device), volumes and codec names as they reach the engine, and the
// local port pair's binds.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoftPhone.h"

namespace {

// A local port nobody holds just now (bound, read back, released).
unsigned short FreePort()
{
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    int length = sizeof(a);
    // The address is all zero but for its family, so the port asked for is 0 and the system picks
    // a free one, which getsockname then reports.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    closesocket(s);
    return ntohs(a.sin_port);
}

unsigned short BoundPort(SOCKET s)
{
    sockaddr_in a = {};
    int length = sizeof(a);
    // getsockname fails on a socket that was never bound, so 0 stands for "not bound" in the port
    // tests.
    return getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0 ? ntohs(a.sin_port) : 0;
}

class SoftPhoneTest : public ::testing::Test {
protected:
    // The device comes from the phone's engine, so m_phone has to be declared before m_device:
    // members are initialized in the order of their declaration.
    SoftPhoneTest() : m_device(m_phone.Engine().UseMemoryDevice()) {}

    // The engine's calls since the last look, one a line.
    std::vector<std::string> NewCalls()
    {
        // The first call, without a buffer, only asks for the length; the extra byte is for the
        // terminating zero.
        std::vector<char> text(m_device->GetCallLog(nullptr, 0) + 1);
        m_device->GetCallLog(text.data(), static_cast<int>(text.size()));
        std::vector<std::string> lines;
        std::string all(text.data()), line;
        for (char c : all) {
            if (c != '\n')
                line += c;
            else
                lines.push_back(line), line.clear();
        }
        // Skips the lines already returned. The min keeps the start within the list if the log
        // should ever be shorter than at the last look.
        std::vector<std::string> fresh(lines.begin() + static_cast<long>(std::min(m_seen, lines.size())), lines.end());
        m_seen = lines.size();
        return fresh;
    }

    CSoftPhone m_phone;
    CVoiceMemoryDevice* m_device;
    size_t m_seen = 0;
};

TEST_F(SoftPhoneTest, StartAndStopCallTheEngineInItsOrder)
{
    // This look also uses up the line logged by the phone's construction, so the later lists begin
    // with StartCall.
    EXPECT_EQ(std::vector<std::string>{"Initialize()"}, NewCalls());
    const unsigned short port = FreePort();
    ASSERT_EQ(0, m_phone.OpenPorts(port, 0));
    const int first = static_cast<int>(m_phone.Ports().First()), second = static_cast<int>(m_phone.Ports().Second());
    EXPECT_EQ(0, m_phone.StartCall("127.0.0.1", 4000, 4001, 50, 90, "G.729", 0));
    // Codec and sockets are set before the streams start, and the volumes come after both starts.
    // Of the arguments 50 and 90, the first ends up in SetVolumeA and the second in SetVolumeB.
    const std::vector<std::string> expected = {
        "SetCodec(2)", "SetSockets(" + std::to_string(first) + "," + std::to_string(second) + ")",
        "SetupA(4,20)", "SetLocalPort(" + std::to_string(port) + ")", "SetupB(4,20,1)",
        "SetRemote(127.0.0.1,4000,4001)", "StartA(-1)", "StartB(-1)", "SetVolumeB(-1,90)", "SetVolumeA(-1,50)"};
    EXPECT_EQ(expected, NewCalls());
    EXPECT_TRUE(m_phone.IsActive());

    m_phone.StopCall();
    EXPECT_EQ((std::vector<std::string>{"StopA()", "StopB()"}), NewCalls());
    // Stopping closes the port pair as well, so a new call needs OpenPorts again.
    EXPECT_EQ(INVALID_SOCKET, m_phone.Ports().First());
    EXPECT_EQ(INVALID_SOCKET, m_phone.Ports().Second());
    m_phone.StopCall(); // the second stop reaches the engine no more
    EXPECT_TRUE(NewCalls().empty());
}

TEST_F(SoftPhoneTest, VolumesAreClampedToTheEnginesRange)
{
    m_phone.OpenPorts(FreePort(), 0);
    NewCalls();
    // 150 lies above the range and becomes 100, and -5 lies below it and becomes 0.
    m_phone.StartCall("127.0.0.1", 4000, 4001, 150, -5, "G.711", 0);
    const std::vector<std::string> calls = NewCalls();
    // With a known codec a start on channel 0 makes ten calls, the two volumes last, at indexes 8
    // and 9. The ASSERT guards that indexing.
    ASSERT_EQ(10u, calls.size());
    EXPECT_EQ("SetVolumeB(-1,0)", calls[8]);
    EXPECT_EQ("SetVolumeA(-1,100)", calls[9]);
    m_phone.StopCall();
}

TEST_F(SoftPhoneTest, OnlyTheExactCodecNamesSetACodec)
{
    const struct {
        const char* name;
        const char* call; // null: no SetCodec
    } cases[] = {{"G.711", "SetCodec(0)"}, {"G.723", "SetCodec(1)"}, {"G.729", "SetCodec(2)"},
                 {"g.729", nullptr},       {"G.7290", nullptr},      {"G.72", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round opens the ports anew, because the StopCall at its end closes them.
        m_phone.OpenPorts(FreePort(), 0);
        NewCalls();
        // An unknown name doesn't stop the call: SetCodec is left out and SetSockets moves up to
        // first place. The comparison is by case and by whole name.
        m_phone.StartCall("127.0.0.1", 4000, 4001, 50, 90, c.name, 0);
        const std::vector<std::string> calls = NewCalls();
        ASSERT_FALSE(calls.empty());
        if (c.call)
            EXPECT_EQ(c.call, calls[0]);
        else
            EXPECT_EQ(0u, calls[0].find("SetSockets("));
        m_phone.StopCall();
    }
}

TEST_F(SoftPhoneTest, ChannelOtherThanZeroIsOpenedAndClosedWithTheCall)
{
    m_phone.OpenPorts(FreePort(), 0);
    NewCalls();
    // The return value is the channel, here 3 and 0 in the plain call. The channel is opened last,
    // with the first of the two volumes.
    EXPECT_EQ(3, m_phone.StartCall("127.0.0.1", 4000, 4001, 50, 90, "G.729", 3));
    EXPECT_EQ("OpenChannel(3,50)", NewCalls().back());
    m_phone.StopCall();
    // The channel is closed before the two streams are stopped.
    EXPECT_EQ((std::vector<std::string>{"CloseChannel(3)", "StopA()", "StopB()"}), NewCalls());
}

TEST_F(SoftPhoneTest, CallStartedOverARunningOneStopsItFirst)
{
    m_phone.OpenPorts(FreePort(), 0);
    m_phone.StartCall("127.0.0.1", 4000, 4001, 50, 90, "G.729", 0);
    NewCalls();
    m_phone.StartCall("127.0.0.1", 4002, 4003, 50, 90, "G.729", 0);
    const std::vector<std::string> calls = NewCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ("StopA()", calls[0]);
    EXPECT_EQ("StopB()", calls[1]);
    // Index 2 is the codec of the new call. INVALID_SOCKET prints as -1, so the second call runs
    // without sockets unless the caller opens the ports again.
    EXPECT_EQ("SetSockets(-1,-1)", calls[3]); // the stop closed the pair
    m_phone.StopCall();
}

TEST(UdpPortPair, OneLocalPortTwiceFailsAndLeavesNoSocketOpen)
{
    CSoftPhone phone;
    const unsigned short port = FreePort();
    // The first socket gets the port and the second is refused it, which fails the pair as a whole
    // and must close the first socket too.
    EXPECT_EQ(-1, phone.OpenPorts(port, port));
    EXPECT_EQ(INVALID_SOCKET, phone.Ports().First());
    EXPECT_EQ(INVALID_SOCKET, phone.Ports().Second());
    // Nothing of the failed pair holds the port.
    CUdpPortPair again;
    EXPECT_EQ(0, again.Open(port, 0x10000 | FreePort()));
}

TEST(UdpPortPair, SecondPortZeroBecomesTheNextPort)
{
    CSoftPhone phone;
    const unsigned short port = FreePort();
    ASSERT_EQ(0, phone.OpenPorts(port, 0));
    EXPECT_EQ(port, BoundPort(phone.Ports().First()));
    EXPECT_EQ(port + 1, BoundPort(phone.Ports().Second()));
    EXPECT_EQ(port, phone.Ports().FirstPort());
    EXPECT_EQ(port + 1, phone.Ports().SecondPort());
}

TEST(UdpPortPair, PortsAreTakenAsSixteenBitsAndFirstPortZeroBindsNothing)
{
    CUdpPortPair pair;
    const unsigned short port = FreePort();
    // The bits above the sixteenth fall away: 0x20000 + port and 0x30000 + port + 1 bind port and
    // port + 1.
    ASSERT_EQ(0, pair.Open(0x20000u + port, 0x30000u + port + 1));
    EXPECT_EQ(port, BoundPort(pair.First()));
    EXPECT_EQ(port + 1, BoundPort(pair.Second()));
    // 0x10000 has sixteen low bits of zero, so it counts as first port 0. The sockets are made but
    // neither is bound, not even the second with its 5000. The earlier pair is replaced.
    ASSERT_EQ(0, pair.Open(0x10000u, 5000));
    EXPECT_NE(INVALID_SOCKET, pair.First());
    EXPECT_EQ(0, BoundPort(pair.First()));
    EXPECT_EQ(0, BoundPort(pair.Second()));
}

TEST(UdpPortPair, BindTellsAMissingSocketFromARefusedBind)
{
    CUdpPortPair holder;
    const unsigned short port = FreePort();
    ASSERT_EQ(0, holder.Open(port, port + 1));
    // -10 means there was no socket to bind, and -20 that the system refused the port, here
    // because holder has it.
    EXPECT_EQ(-10, CUdpPortPair::Bind(INVALID_SOCKET, port));
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_EQ(-20, CUdpPortPair::Bind(s, port));
    // The refused bind leaves the socket usable, and port 0 is accepted on it.
    EXPECT_EQ(0, CUdpPortPair::Bind(s, 0));
    closesocket(s);
}

} // namespace

// The relay alone: pairing by session key and user ids, forwarding both ways, what it closes,
// and the UDP ports of a call.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "FakeClock.h"
#include "RelayWire.h"
#include "ServiceRelay.h"
#include "TestService.h"

namespace {

const unsigned long long kA = 10000, kB = 10001;

// Makes content that repeats only after 2048 bytes, so lost, doubled or swapped blocks of other
// lengths are noticed. With seed 7 the first values are 0, 17, 33 and 50.
std::string Pattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + seed) >> 3);
    return s;
}

} // namespace

class RelayTest : public ::testing::Test {
protected:
    // Declared before the relay, so it is in place when the relay is built and goes away after it.
    FakeClock clock; // the relay's waits run on it
    void SetUp() override { ASSERT_TRUE(relay.Start()); }
    // Issues a key for a session that A asked for with B as the peer. Each side then names itself
    // first and the other second: A sends kA, kB and B sends kB, kA.
    unsigned Ticket(int mode)
    {
        RelayTicket t;
        t.mode = mode;
        t.asker = kA;
        t.peer = kB;
        return relay.Issue(t);
    }

    CServiceRelay relay;
};

TEST_F(RelayTest, PairsTwoConnectionsAndForwardsAMegabyteBothWays)
{
    const unsigned key = Ticket(RELAY_FILE);
    RelaySocket a(relay.Port()), b(relay.Port());
    ASSERT_TRUE(a.Connected() && b.Connected());
    const std::string early = "before the reply";
    // Content follows the request in the same send, before B is there. The relay has to keep it
    // and pass it on once the two are paired.
    ASSERT_TRUE(a.Send(TransRequest(RELAY_FILE, kA, kB, key) + early));
    ASSERT_TRUE(b.Send(TransRequest(RELAY_FILE, kB, kA, key)));
    for (RelaySocket* s : {&a, &b}) {
        const std::string reply = s->Receive(TRANS_REPLY_SIZE);
        ASSERT_EQ(20u, reply.size());
        EXPECT_EQ("TS", reply.substr(0, 2));
        // Numbers in the reply are big-endian; the four bytes at offset 8 give its whole length.
        EXPECT_EQ(20u, GetBig(reply, 8, 4));
        EXPECT_EQ(1u, GetBig(reply, 16, 2)); // the mode
        EXPECT_EQ(0, ReplyStatus(reply));
    }
    // The early bytes have to reach B ahead of everything sent later.
    EXPECT_EQ(early, b.Receive(early.size()));

    const std::string forth = Pattern(1 << 20, 7), back = Pattern(300000, 3);
    // Both sides send on threads of their own while this one reads. A blocking send of a megabyte
    // with nobody reading could fill the buffers on the way and stall the test.
    std::thread sender([&] { a.Send(forth); });
    std::thread answerer([&] { b.Send(back); });
    const std::string atB = b.Receive(forth.size());
    const std::string atA = a.Receive(back.size());
    sender.join();
    answerer.join();
    EXPECT_TRUE(atB == forth) << atB.size();
    EXPECT_TRUE(atA == back) << atA.size();
    EXPECT_EQ(1u, relay.PairedSessions());
}

TEST_F(RelayTest, ConnectionsThatNoSessionAskedForAreClosed)
{
    // One valid ticket serves the whole test. That it still pairs at the end shows that the
    // refused connections did not use it up.
    const unsigned key = Ticket(RELAY_FILE);
    const struct { const char* what; std::string request; } unasked[] = {
        {"unknown key", TransRequest(RELAY_FILE, kA, kB, key + 1)},
        {"other users", TransRequest(RELAY_FILE, kA, 10005, key)},
        {"the asker as its own peer", TransRequest(RELAY_FILE, kA, kA, key)},
        {"another mode", TransRequest(RELAY_CALL, kA, kB, key)},
        {"not a request", TransRequest(RELAY_FILE, kA, kB, key, "XX")},
    };
    for (const auto& u : unasked) {
        RelaySocket s(relay.Port());
        ASSERT_TRUE(s.Send(u.request));
        EXPECT_TRUE(s.ClosedByRelay()) << u.what;
    }
    // One connection per side: a second A is closed, the first stays waiting.
    RelaySocket first(relay.Port()), second(relay.Port());
    ASSERT_TRUE(first.Send(TransRequest(RELAY_FILE, kA, kB, key)));
    ASSERT_TRUE(second.Send(TransRequest(RELAY_FILE, kA, kB, key)));
    EXPECT_TRUE(second.ClosedByRelay());
    RelaySocket b(relay.Port());
    ASSERT_TRUE(b.Send(TransRequest(RELAY_FILE, kB, kA, key)));
    // Both sides get a reply, so the second A neither replaced the first nor spoiled its place.
    EXPECT_EQ(20u, first.Receive(20).size());
    EXPECT_EQ(20u, b.Receive(20).size());
}

TEST_F(RelayTest, AKeyServesOneTransfer)
{
    const unsigned key = Ticket(RELAY_FILE);
    {
        RelaySocket a(relay.Port()), b(relay.Port());
        ASSERT_TRUE(a.Send(TransRequest(RELAY_FILE, kA, kB, key)));
        ASSERT_TRUE(b.Send(TransRequest(RELAY_FILE, kB, kA, key)));
        // A reply to A means that the pairing took place before the two sockets close.
        ASSERT_EQ(20u, a.Receive(20).size());
    } // both close
    // Waits until both connections are gone, so that the next one is refused for its spent key and
    // not because its side is still taken.
    ASSERT_TRUE(CTestService::WaitFor([&] { return relay.OpenConnections() == 0; }));
    RelaySocket again(relay.Port());
    ASSERT_TRUE(again.Send(TransRequest(RELAY_FILE, kA, kB, key)));
    EXPECT_TRUE(again.ClosedByRelay());
}

TEST_F(RelayTest, AnUnpairedConnectionIsClosedWhenThePeerNeverComes)
{
    const unsigned key = Ticket(RELAY_FILE);
    RelaySocket a(relay.Port());
    ASSERT_TRUE(a.Send(TransRequest(RELAY_FILE, kA, kB, key)));
    // The relay must have noted A as waiting before the clock moves; otherwise the wait would be
    // measured from the later time.
    ASSERT_TRUE(CTestService::WaitFor([&] { return relay.WaitingForPeer() == 1; }));
    // Stops one second short of the limit; the 2000 added later end one second past it.
    clock.Advance(CServiceRelay::PAIR_WAIT_MS - 1000);
    const long reads = clock.Reads();
    // The first new read might belong to a check already under way; with the second, the relay has
    // gone round at least once at the advanced time.
    ASSERT_TRUE(CTestService::WaitFor([&] { return clock.Reads() >= reads + 2; })); // the relay has looked
    EXPECT_EQ(1u, relay.OpenConnections());
    clock.Advance(2000);
    EXPECT_TRUE(a.ClosedByRelay());
    EXPECT_EQ(0u, relay.WaitingForPeer());
}

// The side that did not hang up hears the hang-up's signal before its relay connection ends.
TEST_F(RelayTest, TheOtherSideOfACallIsClosedAfterTheGrace)
{
    // With a grace of 0 the other side is closed without moving the clock; with the full grace it
    // has to stay open until that time has passed.
    for (unsigned grace : {0u, static_cast<unsigned>(CServiceRelay::CALL_GRACE_MS)}) {
        SCOPED_TRACE(grace);
        relay.SetCallGrace(grace);
        const unsigned key = Ticket(RELAY_CALL);
        // Held by pointer so that A can hang up in the middle of the test while B stays connected.
        std::unique_ptr<RelaySocket> a(new RelaySocket(relay.Port()));
        RelaySocket b(relay.Port());
        ASSERT_TRUE(a->Send(TransRequest(RELAY_CALL, kA, kB, key)));
        ASSERT_TRUE(b.Send(TransRequest(RELAY_CALL, kB, kA, key)));
        ASSERT_EQ(24u, a->Receive(TRANS_REPLY_WITH_VALUE_SIZE).size());
        ASSERT_EQ(24u, b.Receive(TRANS_REPLY_WITH_VALUE_SIZE).size());
        a.reset();
        if (grace > 0) {
            // The clock may move only after the relay has noticed the hang-up, since the grace
            // counts from there.
            ASSERT_TRUE(CTestService::WaitFor([&] { return relay.OpenConnections() == 1; }));
            const long reads = clock.Reads();
            ASSERT_TRUE(CTestService::WaitFor([&] { return clock.Reads() >= reads + 2; })); // the relay has looked
            EXPECT_EQ(1u, relay.OpenConnections());
            clock.Advance(grace);
        }
        EXPECT_TRUE(b.ClosedByRelay());
        EXPECT_TRUE(CTestService::WaitFor([&] { return relay.OpenConnections() == 0; }));
    }
}

TEST_F(RelayTest, ACallGetsTwoUdpPortsThatCarryDatagramsBetweenTheCallers)
{
    const unsigned key = Ticket(RELAY_CALL);
    RelaySocket a(relay.Port()), b(relay.Port());
    ASSERT_TRUE(a.Send(TransRequest(RELAY_CALL, kA, kB, key)));
    ASSERT_TRUE(b.Send(TransRequest(RELAY_CALL, kB, kA, key)));
    const std::string ra = a.Receive(TRANS_REPLY_WITH_VALUE_SIZE), rb = b.Receive(TRANS_REPLY_WITH_VALUE_SIZE);
    ASSERT_EQ(24u, ra.size());
    // The replies are the same byte for byte, so both callers are given the same two ports.
    ASSERT_EQ(ra, rb);
    EXPECT_EQ(0, ReplyStatus(ra));
    // The four bytes after the common reply hold two 16-bit ports, at offsets 20 and 22.
    const unsigned short p = static_cast<unsigned short>(GetBig(ra, 20, 2)), q = static_cast<unsigned short>(GetBig(ra, 22, 2));
    ASSERT_NE(0, p);
    ASSERT_NE(0, q);
    EXPECT_NE(p, q);

    // Leaves the local port at 0, so the system picks a different free one for each caller. The
    // timeout of three seconds turns a lost datagram into a failed check instead of a hang.
    auto udp = [] {
        SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
        DWORD timeout = 3000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        return s;
    };
    auto sendTo = [](SOCKET s, unsigned short port, const char* text) {
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        sendto(s, text, static_cast<int>(strlen(text)), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    };
    // A timeout or an error gives an empty string, which then fails the comparison.
    auto receive = [](SOCKET s) {
        char buffer[64];
        const int n = recv(s, buffer, sizeof(buffer), 0);
        return n > 0 ? std::string(buffer, n) : std::string();
    };
    for (unsigned short port : {p, q}) {
        // New sockets for each port, so the relay has to learn the callers on the second port as
        // well.
        SOCKET ua = udp(), ub = udp();
        // Nobody else is known on this port yet, so this datagram goes nowhere. If it did reach B,
        // B's first receive would return it instead of "a again".
        sendTo(ua, port, "a speaks first"); // the relay learns the callers as they speak
        sendTo(ub, port, "b answers");
        EXPECT_EQ("b answers", receive(ua)) << port;
        sendTo(ua, port, "a again");
        EXPECT_EQ("a again", receive(ub)) << port;
        closesocket(ua);
        closesocket(ub);
    }
}

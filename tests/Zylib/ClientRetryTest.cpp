// Logging in again, time-outs, resends and their clock, and a login through a lossy network.
#include <gtest/gtest.h>

#include <set>

#include "ClientFixture.h"
#include "ZyErrors.h"

namespace {

// A request whose answer a test scripts (or leaves out).
bool SendBookUploaded(CZyClient& client)
{
    // The && chain stops at the first setter that fails, so a half-filled request is not sent and
    // the caller gets false.
    CRequest request;
    return request.SetCommand(CMD_BOOK_UPLOADED) && request.SetUint16(FIELD_TYPE, 3) &&
           request.SetUint64(FIELD_UID, kDemoUid) && client.Send(request);
}

// Includes resends. A resend keeps the sequence number of its request, so equal entries are one
// request sent again and different entries are different requests.
std::vector<unsigned short> SequencesOf(const CTestService& service, unsigned short command)
{
    std::vector<unsigned short> sequences;
    for (const ServiceRequest& r : service.Requests())
        if (r.command == command)
            sequences.push_back(r.sequence);
    return sequences;
}

} // namespace

// One client goes through all the offsets, each time with a refused login and then a good one.
// From the second pass on, the refused login therefore starts from a link that is already online.
TEST_F(ClientTest, LoginAfterAFailedLoginIsAnsweredOnItsFirstServerRequest)
{
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, m_window.Handle()));
    // Clock time since the failed login, and real time to meet the worker at another point of
    // its wait.
    const struct { unsigned clockMs; DWORD realMs; } offsets[] = {
        {0, 0}, {0, 120}, {0, 330}, {7000, 0}, {7000, 180}, {30000, 60}, {30000, 290},
    };
    for (const auto& o : offsets) {
        // Answers add up over the passes, so the counts are relative: the refused login brings one
        // more and the good login a second.
        const size_t answers = m_window.Count(CMD_LOGIN);
        ASSERT_TRUE(SendLogin(*m_client, "wrong"));
        ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_LOGIN) == answers + 1; }));
        // After a refusal the link stays at LINK_ASSIGNED, yet the next login is still expected to
        // ask for a server again, as the last check of the loop shows.
        ASSERT_EQ(LINK_ASSIGNED, m_client->m_nLinkState);
        if (o.clockMs)
            Advance(o.clockMs);
        // Sleep passes real time only; the injected clock, and so the client's timers, stand
        // still.
        Sleep(o.realMs);

        // Taken after the refused login, so that its own server request is not counted among those
        // of the good one.
        const size_t serverRequests = m_service.Count(CMD_GET_SERVER);
        ASSERT_TRUE(SendLogin(*m_client));
        // The clock stands still: only an answer to the first server request can sign in.
        ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_LOGIN) == answers + 2; }, 3000))
            << o.clockMs << " ms on the clock, " << o.realMs << " ms real";
        EXPECT_EQ("0", m_window.Last(CMD_LOGIN)->fields.at(FIELD_RETCODE));
        EXPECT_EQ(LINK_ONLINE, m_client->m_nLinkState);
        EXPECT_EQ(serverRequests + 1, m_service.Count(CMD_GET_SERVER)) << o.clockMs << " " << o.realMs;
    }
}

TEST_F(ClientTest, LateServerAnswerAfterTheTimeOutSignsNobodyIn)
{
    m_service.SetHoldAnswers(true);
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, m_window.Handle()));
    ASSERT_TRUE(m_client->Subscribe(EVT_TRANSPORT_ERROR, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    // Steps of 7 s pass the 20 s limit on the third, at 21 s, and four are allowed.
    ASSERT_TRUE(AdvanceUntil(7000, [&] { return m_window.Count(EVT_TRANSPORT_ERROR) == 1; }, 4));
    EXPECT_EQ(ERR_CONNECT_TIMEOUT, m_window.Last(EVT_TRANSPORT_ERROR)->errorCode);

    m_service.SetHoldAnswers(false);
    m_service.ReleaseHeldAnswers(); // the last one reaches the client's current socket
    // Gives the worker a whole pass to act on the late answer. Without it the zero counts below
    // could hold merely because nothing had been handled yet.
    Advance(7000);
    EXPECT_EQ(0u, m_service.Count(CMD_LOGIN));
    EXPECT_EQ(0u, m_window.Count(CMD_LOGIN));
    EXPECT_EQ(LINK_OFFLINE, m_client->m_nLinkState);
    EXPECT_EQ(0u, m_service.SignedInUser());
}

// The second login comes while the first still waits for its server. Both server requests get
// answers, but only the newer login may follow, with its own password.
TEST_F(ClientTest, NewLoginReplacesTheHeldOne)
{
    m_service.SetHoldAnswers(true);
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client, "first"));
    ASSERT_TRUE(SendLogin(*m_client, "demo123"));
    // Waiting for two held answers makes sure that both server requests arrived before either is
    // answered, which is the case under test.
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.HeldCount() == 2; }));
    m_service.SetHoldAnswers(false);
    m_service.ReleaseHeldAnswers();
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_LOGIN) == 1; }));
    // Leaves time for a second login to turn up, so that the exact count below means something.
    m_window.PumpFor(200);
    ASSERT_EQ(1u, m_service.Count(CMD_LOGIN));
    for (const ServiceRequest& r : m_service.Requests()) {
        if (r.command == CMD_LOGIN) {
            EXPECT_EQ("demo123", r.fields.at(FIELD_USERPWD));
        }
    }
    EXPECT_EQ(LINK_ONLINE, m_client->m_nLinkState);
}

TEST_F(ClientTest, OrdinaryRequestIsSentSixTimesThenForgotten)
{
    // Returning false leaves the request without an answer, so the client's resend timer keeps
    // running.
    m_service.SetHandler(CMD_BOOK_UPLOADED, [](const ServiceRequest&, ServiceFields&) { return false; });
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(SendBookUploaded(*m_client));
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_BOOK_UPLOADED) == 1; }));
    // With one step allowed, each resend must follow a single advance of 6 s. The first send and
    // five resends make six.
    for (size_t sends = 2; sends <= 6; ++sends) // at 6, 12, 18, 24 and 30 s
        ASSERT_TRUE(AdvanceUntil(6000, [&] { return m_service.Count(CMD_BOOK_UPLOADED) == sends; }, 1)) << sends;
    // Another 18 s would be enough for three more resends, and none may come.
    for (int i = 0; i < 3; ++i)
        Advance(6000);
    EXPECT_EQ(6u, m_service.Count(CMD_BOOK_UPLOADED));
    const std::vector<unsigned short> all = SequencesOf(m_service, CMD_BOOK_UPLOADED);
    // A single distinct number shows that all six were the same request and not new ones.
    EXPECT_EQ(1u, std::set<unsigned short>(all.begin(), all.end()).size());
    std::set<unsigned short> ports;
    for (const ServiceRequest& r : m_service.Requests())
        if (r.command == CMD_BOOK_UPLOADED)
            ports.insert(r.from.sin_port);
    EXPECT_EQ(1u, ports.size()); // only a server request changes the socket
    EXPECT_EQ(LINK_ONLINE, m_client->m_nLinkState);
}

// Two equal requests are open, and both an acknowledgement and an answer arrive for the first. The
// first of the two ends its resends; the other must still be delivered, but must not end the
// resends of the second request.
TEST_F(ClientTest, OnlyTheFirstOfAnAnswerAndAnAcknowledgementEndsTheResends)
{
    m_service.SetHandler(CMD_BOOK_UPLOADED, [](const ServiceRequest&, ServiceFields&) {
        return false; // the test answers
    });
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(m_client->Subscribe(CMD_BOOK_UPLOADED, m_window.Handle()));
    ASSERT_TRUE(SendBookUploaded(*m_client));
    ASSERT_TRUE(SendBookUploaded(*m_client));
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_BOOK_UPLOADED) == 2; }));
    const unsigned short first = SequencesOf(m_service, CMD_BOOK_UPLOADED)[0];

    // Both pushes carry the first request's sequence number, which is what ties them to it. The
    // acknowledgement goes out first, so the answer finds that request already settled.
    ASSERT_NE(0, m_service.Push(CMD_ACK, {}, 0, first));
    ASSERT_NE(0, m_service.Push(CMD_BOOK_UPLOADED, {{FIELD_RETCODE, "0"}}, 0, first));
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_BOOK_UPLOADED) == 1; }));

    // After 6 s one resend is due. A total of 4 would mean that the first request was still
    // waiting, and a total of 2 that the second was wrongly ended.
    ASSERT_TRUE(AdvanceUntil(6000, [&] { return m_service.Count(CMD_BOOK_UPLOADED) == 3; }, 1));
    m_window.PumpFor(100);
    const std::vector<unsigned short> sequences = SequencesOf(m_service, CMD_BOOK_UPLOADED);
    ASSERT_EQ(3u, sequences.size()); // the second request alone goes again
    EXPECT_NE(first, sequences[2]);
}

TEST_F(ClientTest, SettingTheCalendarClockBackStallsNoTimer)
{
    m_service.SetDropLoginServer(true);
    ASSERT_TRUE(m_client->Subscribe(EVT_TRANSPORT_ERROR, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_GET_SERVER) == 1; }));
    // A timer measured by the calendar would now have an extra hour to wait. The resend at 6 s and
    // the time-out after 20 s must come as if nothing had happened.
    m_clock.JumpCalendar(-3600 * 1000LL);
    ASSERT_TRUE(AdvanceUntil(6000, [&] { return m_service.Count(CMD_GET_SERVER) == 2; }, 1));
    // 6 s have passed, so the third step of 5 s reaches 21 s and crosses the limit.
    ASSERT_TRUE(AdvanceUntil(5000, [&] { return m_window.Count(EVT_TRANSPORT_ERROR) == 1; }, 4));
    EXPECT_EQ(ERR_CONNECT_TIMEOUT, m_window.Last(EVT_TRANSPORT_ERROR)->errorCode);
}

TEST_F(ClientTest, SettingTheCalendarClockForwardKeepsTheLinkUp)
{
    ASSERT_TRUE(m_client->Subscribe(EVT_OFFLINE, m_window.Handle()));
    ASSERT_TRUE(LogIn());
    // Three hours is far beyond the longest timer of 120 s, so a client that measured silence by
    // the calendar would take the link for dead.
    m_clock.JumpCalendar(3 * 3600 * 1000LL);
    Advance(1000);
    EXPECT_EQ(0u, m_window.Count(EVT_OFFLINE));
    EXPECT_EQ(LINK_ONLINE, m_client->m_nLinkState);
    EXPECT_EQ(0u, m_service.Count(CMD_KEEPALIVE)); // not due for another 19 s
    // The second already passed and these 19 make 20 s, when the keepalive is due.
    ASSERT_TRUE(AdvanceUntil(19000, [&] { return m_service.Count(CMD_KEEPALIVE) == 1; }, 1));
}

// Each seed needs its own service, window and client, so the test builds them itself instead of
// using ClientTest, and repeats that fixture's way of stepping the clock and its final check for
// leaked answers.
TEST(ClientLoss, LoginGoesThroughThirtyPercentLossBothWays)
{
    FakeClock clock;
    // Each seed is one repeatable run of losses on a service of its own, losing datagrams both
    // ways. (Of seeds 1 to 40, 7, 11 and 31 lose the first four server requests or their
    // answers, and the connect times out at 20 s, as it should.)
    for (unsigned seed : {1u, 2u, 3u, 5u, 6u, 19u, 27u, 30u}) {
        CTestService service;
        service.AddAccount(kDemoUid, "demo123", "演示用户");
        ASSERT_TRUE(service.Start("command.xml")) << service.LastError();
        service.SetLoss(30, seed);
        ProtocolEventWindow window;
        std::unique_ptr<CZyClient> client(new CZyClient);
        ASSERT_TRUE(client->AddLoginServer("127.0.0.1", service.LoginPort()));
        ASSERT_TRUE(client->Subscribe(CMD_LOGIN, window.Handle()));
        ASSERT_TRUE(SendLogin(*client));
        bool online = false;
        for (int step = 0; step < 20 && !online; ++step) { // a minute in 3 s steps
            online = window.PumpUntil([&] { return window.Count(CMD_LOGIN) == 1; }, 50);
            if (!online) {
                const long reads = clock.Reads();
                clock.Advance(3000);
                // Two more reads of the clock mean that the worker has made a whole pass at the
                // new time, so no step is skipped on a slow machine.
                window.PumpUntil([&] { return clock.Reads() >= reads + 2; }, 10000);
            }
        }
        ASSERT_TRUE(online) << "seed " << seed;
        EXPECT_EQ("0", window.Last(CMD_LOGIN)->fields.at(FIELD_RETCODE)) << seed;
        EXPECT_EQ(LINK_ONLINE, client->m_nLinkState) << seed;
        // Proves that datagrams were really lost in both directions; otherwise a run without
        // losses would pass too.
        EXPECT_GT(service.LostReceived(), 0u) << seed;
        EXPECT_GT(service.LostSent(), 0u) << seed;
        // The client goes first, so nothing new is queued, and the window then releases the events
        // still waiting. Answers left in the queue would be counted as alive at the end.
        client.reset();
        window.PumpFor(20);
    }
    EXPECT_EQ(0, zylib::CRespond::LiveCount());
}

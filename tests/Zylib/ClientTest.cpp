// The protocol client's login road, pushes, subscriptions and events against the local test
// service.
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "ClientCore.h"
#include "ClientFixture.h"
#include "FieldCodec.h"
#include "KeyValueRecord.h"
#include "ZyErrors.h"

using zylib::CRespond;

// One login makes two requests. The login takes sequence 10001 when it is handed to Send, the
// server request it sets off takes 10002, and yet 10002 leaves first: the login waits until that
// answer names the server to send it to.
TEST_F(ClientTest, LoginRoadHoldsTheLoginUntilTheAssignedServerIsKnown)
{
    ASSERT_TRUE(LogIn());
    const DeliveredEvent* answer = m_window.Last(CMD_LOGIN);
    // False means the answer was posted to the window; the recommended-upgrade test below shows
    // the other road, where the worker sends it and waits for the window's result.
    EXPECT_FALSE(answer->sent);
    EXPECT_EQ("0", answer->fields.at("retcode"));
    EXPECT_EQ("10000", answer->fields.at("uid"));
    EXPECT_EQ(LINK_ONLINE, m_client->m_nLinkState);
    EXPECT_EQ(kDemoUid, m_client->GetUserID());

    std::vector<ServiceRequest> requests = m_service.Requests();
    // A fatal assertion, since the lines below index the first two entries.
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ(CMD_GET_SERVER, requests[0].command);
    EXPECT_EQ(ServiceRequest::LOGIN_SERVER, requests[0].server);
    EXPECT_EQ("1", requests[0].fields.at("clientver"));
    EXPECT_EQ(10002, requests[0].sequence);
    EXPECT_EQ(CMD_LOGIN, requests[1].command);
    EXPECT_EQ(ServiceRequest::ASSIGNED_SERVER, requests[1].server); // re-keyed with the passcode
    EXPECT_EQ(10001, requests[1].sequence);                         // the sequence Send gave it
    EXPECT_EQ("10000", requests[1].fields.at("userid"));
    EXPECT_EQ("demo123", requests[1].fields.at("userpwd"));
}

// The server request succeeds before the password is refused, so the link stops at the state that
// step reached and does not fall back to offline. The user id stays 0 because the login was not
// accepted.
TEST_F(ClientTest, FailedLoginLeavesTheLinkAssigned)
{
    // The subscription comes before the login, or the answer could arrive while no window is
    // entered for it.
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client, "wrong"));
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_LOGIN) == 1; }));
    EXPECT_EQ("12291", m_window.Last(CMD_LOGIN)->fields.at("retcode")); // 0x3003
    EXPECT_EQ(LINK_ASSIGNED, m_client->m_nLinkState);
    EXPECT_EQ(0u, m_client->GetUserID());
}

// On the fake clock the request goes out at 0, 6, 12 and 18 s, and the connect is given up once 20
// s have passed.
TEST_F(ClientTest, UnansweredServerRequestIsResentFromFreshSocketsUntilTheConnectTimesOut)
{
    m_service.SetDropLoginServer(true);
    ASSERT_TRUE(m_client->Subscribe(EVT_TRANSPORT_ERROR, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    // The first request has to be out before the clock is moved, so that the 6 s steps are counted
    // from it.
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_GET_SERVER) == 1; }));
    for (size_t sends = 2; sends <= 4; ++sends) // at 6, 12 and 18 s
        ASSERT_TRUE(AdvanceUntil(6000, [&] { return m_service.Count(CMD_GET_SERVER) == sends; }, 2)) << sends;
    // Sets drop duplicates, so for four requests the sizes tell directly whether a value changed
    // between sends: four ports, but one sequence.
    std::set<unsigned short> ports, sequences;
    for (const ServiceRequest& r : m_service.Requests()) {
        ports.insert(r.from.sin_port);
        sequences.insert(r.sequence);
    }
    EXPECT_EQ(4u, ports.size());     // a fresh socket per send
    EXPECT_EQ(1u, sequences.size()); // the same datagram each time

    // The clock stands at 18 s after the fourth send. A step of 3 s takes it to 21 s, past the
    // limit but short of the next resend at 24 s.
    ASSERT_TRUE(AdvanceUntil(3000, [&] { return m_window.Count(EVT_TRANSPORT_ERROR) == 1; }, 2)); // past 20 s
    const DeliveredEvent* timeout = m_window.Last(EVT_TRANSPORT_ERROR);
    EXPECT_EQ(ERR_CONNECT_TIMEOUT, timeout->errorCode);
    EXPECT_EQ("连接服务端[127.0.0.1:" + std::to_string(m_service.LoginPort()) + "]超时", std::string(timeout->errorText));
    EXPECT_EQ(LINK_OFFLINE, m_client->m_nLinkState);

    // Another 18 s would be enough for three more resends if the timer were still running.
    for (int i = 0; i < 3; ++i) // the time-out ended the connect: nothing more goes out for it
        Advance(6000);
    EXPECT_EQ(4u, m_service.Count(CMD_GET_SERVER));
    EXPECT_EQ(1u, m_window.Count(EVT_TRANSPORT_ERROR));
    EXPECT_EQ(0u, m_service.Count(CMD_LOGIN));
}

TEST_F(ClientTest, PushesAreAcknowledgedAndOnlyTheAssignedServerIsHeard)
{
    // The login gives the client an assigned server, the address that senders are compared with.
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(m_client->Subscribe(CMD_FRIEND_STATUS, m_window.Handle()));

    // A forged push from another address, then the real one.
    SOCKET rogue = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in client = m_service.ClientAddress();
    // The service's own builder makes this datagram, but it leaves through an unrelated socket. If
    // the client took it, a second status push with zyuid 666 would be counted below.
    std::vector<uint8_t> forged = m_service.BuildDatagram(CMD_FRIEND_STATUS, 77, kDemoUid, {{"zyuid", "666"}}, false);
    sendto(rogue, reinterpret_cast<const char*>(forged.data()), static_cast<int>(forged.size()), 0,
           reinterpret_cast<sockaddr*>(&client), sizeof(client));
    closesocket(rogue);
    const unsigned short sequence = m_service.Push(CMD_FRIEND_STATUS, {{"zyuid", "20000"}, {"status", "1"}}, 20000);
    ASSERT_NE(0, sequence);

    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_FRIEND_STATUS) == 1; }));
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_ACK) == 1; }));
    // The extra time lets a late delivery show itself, so a count of 1 means the forged push was
    // dropped and not merely slow.
    m_window.PumpFor(300);
    EXPECT_EQ(1u, m_window.Count(CMD_FRIEND_STATUS));
    const DeliveredEvent* push = m_window.Last(CMD_FRIEND_STATUS);
    EXPECT_EQ("20000", push->fields.at("zyuid"));
    EXPECT_EQ(20000u, push->fromId);
    // The loop would pass with no acknowledgement at all, so the wait above and the count below
    // are needed to show that there is exactly one.
    for (const ServiceRequest& r : m_service.Requests()) {
        if (r.command == CMD_ACK) {
            EXPECT_EQ(sequence, r.sequence);
            EXPECT_EQ(kDemoUid, r.toId);   // repeats the push's to-id
            EXPECT_EQ(kDemoUid, r.fromId); // our own id
        }
    }
    EXPECT_EQ(1u, m_service.Count(CMD_ACK));
}

// The silence is measured from what the server sends. The client's own keep-alives go on leaving
// every 20 s and do not put off the offline event.
TEST_F(ClientTest, KeepAliveEveryTwentySecondsAndOfflineAfterTwoMinutesOfSilence)
{
    ASSERT_TRUE(m_client->Subscribe(EVT_OFFLINE, m_window.Handle()));
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(AdvanceUntil(20000, [&] { return m_service.Count(CMD_KEEPALIVE) == 1; }, 2));
    for (const ServiceRequest& r : m_service.Requests()) {
        if (r.command == CMD_KEEPALIVE) {
            EXPECT_EQ("10000", r.fields.at("zyuid"));
        }
    }
    m_window.PumpFor(300);
    EXPECT_EQ(LINK_ONLINE, m_client->m_nLinkState);

    // The service still records what reaches the assigned server but stops answering, so the
    // keep-alives can be counted while the client hears nothing.
    m_service.SetDropAssignedServer(true);
    ASSERT_TRUE(AdvanceUntil(20000, [&] { return m_window.Count(EVT_OFFLINE) == 1; }, 10));
    EXPECT_EQ(ERR_NO_KEEPALIVE, m_window.Last(EVT_OFFLINE)->errorCode);
    EXPECT_EQ(LINK_OFFLINE, m_client->m_nLinkState);
    // One keep-alive went out before the silence and 120 / 20 = 6 fall within it, which makes 7.
    // It is a lower bound because a further one may leave in the step that ends the link.
    EXPECT_GE(m_service.Count(CMD_KEEPALIVE), 7u); // one every 20 s through the silence
}

// The server answer reaches the window, but the login stays held. The connect therefore never
// completes and ends through the ordinary 20 s time-out.
TEST_F(ClientTest, MandatoryUpgradeNeverSendsTheLogin)
{
    m_service.SetUpgradeType(1);
    ASSERT_TRUE(m_client->Subscribe(CMD_GET_SERVER, m_window.Handle()));
    ASSERT_TRUE(m_client->Subscribe(EVT_TRANSPORT_ERROR, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_GET_SERVER) == 1; }));
    // Posted, not sent: unlike with upgrade type 0, the worker does not wait for the window to
    // decide.
    EXPECT_FALSE(m_window.Last(CMD_GET_SERVER)->sent);
    EXPECT_EQ("1", m_window.Last(CMD_GET_SERVER)->fields.at("upgradetype"));
    // Steps of 7 s reach 21 s with the third one, so four leave room for the 20 s limit to pass.
    ASSERT_TRUE(AdvanceUntil(7000, [&] { return m_window.Count(EVT_TRANSPORT_ERROR) == 1; }, 4));
    EXPECT_EQ(ERR_CONNECT_TIMEOUT, m_window.Last(EVT_TRANSPORT_ERROR)->errorCode);
    EXPECT_EQ(0u, m_service.Count(CMD_LOGIN));
}

// For upgrade type 0 the worker sends the answer to the window and waits, because the window's
// result decides whether the held login goes out: 0 lets it go, 1 cancels it.
TEST_F(ClientTest, RecommendedUpgradeIsHandedOverSynchronously)
{
    m_service.SetUpgradeType(0);
    ASSERT_TRUE(m_client->Subscribe(CMD_GET_SERVER, m_window.Handle()));
    // Set before the login starts, since the worker asks for the result in the middle of it.
    m_window.SetSentResult(0); // the user declined: go on
    ASSERT_TRUE(LogIn());
    ASSERT_EQ(1u, m_window.Count(CMD_GET_SERVER));
    EXPECT_TRUE(m_window.Last(CMD_GET_SERVER)->sent);
    EXPECT_EQ(LINK_ONLINE, m_client->m_nLinkState);
}

TEST_F(ClientTest, RecommendedUpgradeTakenCancelsTheLoginAndTheSubscription)
{
    m_service.SetUpgradeType(0);
    ASSERT_TRUE(m_client->Subscribe(CMD_GET_SERVER, m_window.Handle()));
    m_window.SetSentResult(1); // took the upgrade
    ASSERT_TRUE(SendLogin(*m_client));
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_GET_SERVER) == 1; }));
    // Gives a login that was wrongly let through the time to reach the service before the count is
    // taken.
    m_window.PumpFor(500);
    EXPECT_EQ(0u, m_service.Count(CMD_LOGIN));

    ASSERT_TRUE(SendLogin(*m_client)); // the subscription is gone
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_GET_SERVER) == 2; }));
    // The service has seen two server requests by now. The window's count staying at 1 shows that
    // taking the upgrade also removed its entry for this command.
    m_window.PumpFor(500);
    EXPECT_EQ(1u, m_window.Count(CMD_GET_SERVER));
}

// The worker blocks in SendMessage until this thread handles the message, while the destructor
// waits for the worker. If the destructor did not answer sent messages as it waits, the two would
// wait for each other for ever.
TEST_F(ClientTest, DestroyingTheClientDuringASynchronousDeliveryDoesNotHang)
{
    m_service.SetUpgradeType(0);
    // Holding the answer lets the test choose the moment of delivery, so the worker is inside its
    // call when the client is destroyed.
    m_service.SetHoldAnswers(true);
    ASSERT_TRUE(m_client->Subscribe(CMD_GET_SERVER, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.HeldCount() == 1; }));
    m_service.ReleaseHeldAnswers();
    // A plain Sleep, not a pump: pumping would answer the worker's message and the situation under
    // test would be over before the reset.
    Sleep(50);
    const DWORD start = GetTickCount();
    m_client.reset(); // answers the worker's SendMessage while waiting for it
    // Unsigned subtraction gives the right time even if the tick count wraps between the two
    // readings.
    EXPECT_LT(GetTickCount() - start, 3000u);
}

// An entry is a pair of command and window. Entering the same pair again adds nothing, while
// CMD_ANY is an entry of its own, so a window entered under both CMD_ANY and CMD_LOGIN gets the
// login answer twice.
TEST_F(ClientTest, SubscriptionsDeliverOncePerEntryWithOwnReferences)
{
    ProtocolEventWindow other;
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, m_window.Handle()));
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, m_window.Handle())); // replaces the first
    ASSERT_TRUE(m_client->Subscribe(CMD_ANY, other.Handle()));
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, other.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    // Both windows belong to this thread, so pumping through one of them also serves the other.
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_LOGIN) == 1 && other.Count(CMD_LOGIN) == 2; }));
    m_window.PumpFor(200);
    EXPECT_EQ(1u, m_window.Count(CMD_LOGIN));
    EXPECT_EQ(2u, other.Count(CMD_LOGIN));
    EXPECT_EQ(1u, other.Count(CMD_GET_SERVER)); // CMD_ANY sees everything

    // A null window is refused in both directions, and the text tells a failed subscription from a
    // failed cancellation.
    EXPECT_FALSE(m_client->Subscribe(CMD_LOGIN, nullptr));
    EXPECT_EQ(ERR_SUBSCRIBE_WINDOW, m_client->m_nErrorCode);
    EXPECT_STREQ("订阅窗口无效", m_client->m_szErrorText);
    EXPECT_FALSE(m_client->Unsubscribe(CMD_LOGIN, nullptr));
    EXPECT_STREQ("取消订阅窗口无效", m_client->m_szErrorText);

    // Unsubscribed from both entries, the other window hears nothing more; the first still does.
    ASSERT_TRUE(m_client->Unsubscribe(CMD_ANY, other.Handle()));
    ASSERT_TRUE(m_client->Unsubscribe(CMD_LOGIN, other.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_LOGIN) == 2; }));
    m_window.PumpFor(200);
    // These are still the counts from the first login, although the second one has reached the
    // first window.
    EXPECT_EQ(2u, other.Count(CMD_LOGIN));
    EXPECT_EQ(1u, other.Count(CMD_GET_SERVER));
}

// A login server counts as a duplicate when name and port both match, with the case of the name
// ignored. The same name on another port is a new entry.
TEST(ClientSetup, LoginServersSequenceAndVersion)
{
    CZyClient client;
    EXPECT_TRUE(client.AddLoginServer("login.example", 1876));
    EXPECT_FALSE(client.AddLoginServer("LOGIN.Example", 1876));
    EXPECT_EQ(ERR_SERVER_DUPLICATE, client.m_nErrorCode);
    EXPECT_TRUE(client.AddLoginServer("login.example", 1877));
    EXPECT_FALSE(client.AddLoginServer(std::string(256, 'h').c_str(), 1876));
    EXPECT_EQ(ERR_SERVER_NAME_TOO_LONG, client.m_nErrorCode);
    EXPECT_TRUE(client.AddLoginServer(std::string(255, 'h').c_str(), 1876));
    // Five additions were tried and two refused, the duplicate and the 256-character name. The two
    // ports of login.example and the 255-character name remain.
    EXPECT_EQ(3u, client.GetLoginServers().size());

    // Twenty digits go in and the first nineteen are kept.
    EXPECT_STREQ("1234567890123456789", client.SetClientVersion("12345678901234567890"));
    EXPECT_EQ(10001, client.NextSequence());
    // The loop uses up 10002 to 65533, so the next call gives the last number of the range and the
    // one after it starts again at 10001. The range matters to acknowledgements: a push numbered
    // inside it can be taken for an answer to one of our requests.
    for (int i = 10002; i < 65534; ++i)
        client.NextSequence();
    EXPECT_EQ(65534, client.NextSequence());
    EXPECT_EQ(10001, client.NextSequence());

    CRequest none;
    EXPECT_FALSE(client.Send(none));
    EXPECT_EQ(ERR_COMMAND_UNDEFINED, client.m_nErrorCode);
    EXPECT_STREQ("请求命令字未定义", client.m_szErrorText);
    EXPECT_EQ(LINK_OFFLINE, client.GetStatus());
}

// The packet's to-id is taken from the touid field when the command has one, and the argument of
// Send does not override it.
TEST_F(ClientTest, TouidFieldAddressesThePacketWhateverToIdSendIsGiven)
{
    ASSERT_TRUE(LogIn());
    const struct { unsigned short command; unsigned __int64 touid; } cases[] = {
        {CMD_USER_MESSAGE, 20000}, {CMD_RELAY_SESSION, 30000}};
    for (const auto& c : cases) {
        // A new request per case, so that fields set for one command cannot carry over into the
        // other.
        CRequest request;
        ASSERT_TRUE(request.SetCommand(c.command));
        ASSERT_TRUE(request.SetUint16(FIELD_TYPE, 1));
        ASSERT_TRUE(request.SetUint64(FIELD_TOUID, c.touid));
        ASSERT_TRUE(request.SetUint64(FIELD_FROMUID, kDemoUid));
        if (c.command == CMD_USER_MESSAGE) {
            ASSERT_TRUE(request.SetUint16(FIELD_SUBTYPE, 0));
            ASSERT_TRUE(request.SetString(FIELD_MESSAGE, "你好"));
        } else {
            ASSERT_TRUE(request.SetString(FIELD_GUID, "00112233445566778899AABBCCDDEEFF"));
        }
        // The 0 is the to-id argument under test; if it won over the field, the service would see
        // 0 instead of 20000 or 30000.
        ASSERT_TRUE(m_client->Send(request, 0)) << m_client->m_szErrorText;
        ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(c.command) == 1; })) << c.command;
        for (const ServiceRequest& r : m_service.Requests()) {
            if (r.command == c.command) {
                EXPECT_EQ(c.touid, r.toId) << c.command;
                EXPECT_EQ(kDemoUid, r.fromId) << c.command;
            }
        }
    }
}

TEST_F(ClientTest, UndefinedCommandFailsAndSendsNothing)
{
    ASSERT_TRUE(LogIn());
    // Counted after the login, which has already left requests of its own in the list.
    const size_t before = m_service.Requests().size();
    CRequest request;
    EXPECT_FALSE(request.SetCommand(0x7777));
    EXPECT_EQ(ERR_COMMAND_UNDEFINED, request.m_nErrorCode);
    // The refused SetCommand left the request without a command, so Send fails with the same code
    // before anything is put on the wire.
    EXPECT_FALSE(m_client->Send(request, 0));
    EXPECT_EQ(ERR_COMMAND_UNDEFINED, m_client->m_nErrorCode);
    m_window.PumpFor(300);
    EXPECT_EQ(before, m_service.Requests().size());
}

TEST_F(ClientTest, CataloguePushesReachTheirSubscribers)
{
    ASSERT_TRUE(LogIn());
    // The commands in this table must differ from one another, because the loop waits for a count
    // of exactly 1. The number of rows is also the number of acknowledgements expected at the end,
    // so a new row needs that 8 raised.
    const struct { unsigned short command; const char* field; const char* value; } pushes[] = {
        {CMD_FRIEND_REQUEST, FIELD_MESSAGE, "加个好友"},
        {CMD_FRIEND_STATUS, FIELD_STATUS, "2"},
        {CMD_ADD_FRIEND_RESULT, FIELD_FRIENDUID, "20001"},
        {CMD_SYSTEM_NOTICE, FIELD_SENDTIME, "2005-09-18"},
        {CMD_SERVICE_MESSAGE, FIELD_MSGTITLE, "通知"},
        {CMD_USER_MESSAGE, FIELD_MESSAGE, "hello"},
        {CMD_SMS_RECEIVED, FIELD_PHONENUM, "13800000000"},
        {CMD_SMS_REPORT, FIELD_RESULT, "1"},
    };
    for (const auto& p : pushes) {
        ASSERT_TRUE(m_client->Subscribe(p.command, m_window.Handle()));
        ASSERT_NE(0, m_service.Push(p.command, {{p.field, p.value}}));
        ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(p.command) == 1; })) << std::hex << p.command;
        EXPECT_EQ(p.value, m_window.Last(p.command)->fields.at(p.field)) << std::hex << p.command;
    }
    EXPECT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_ACK) == 8; }));
}

TEST(ClientEvents, LoginWithoutServerAndGoingOfflineAreReportedAsEvents)
{
    // Declared before the client so that clock and window outlive it; the inner scope destroys the
    // client first.
    FakeClock clock;
    ProtocolEventWindow window;
    {
        CZyClient client;
        ASSERT_TRUE(client.Subscribe(EVT_TRANSPORT_ERROR, window.Handle()));
        ASSERT_TRUE(client.Subscribe(EVT_OFFLINE, window.Handle()));
        // Send returns true because the login was taken and held. What goes wrong later on its way
        // out is reported through the transport error event, not through the return value.
        EXPECT_TRUE(SendLogin(client)); // held; the missing server is reported, not hidden
        ASSERT_TRUE(window.PumpUntil([&] { return window.Count(EVT_TRANSPORT_ERROR) == 1; }));
        EXPECT_EQ(ERR_NO_LOGIN_SERVER, window.Last(EVT_TRANSPORT_ERROR)->errorCode);

        ASSERT_TRUE(client.AddLoginServer("127.0.0.1", 0)); // nothing can be sent there
        EXPECT_TRUE(SendLogin(client));
        ASSERT_TRUE(window.PumpUntil([&] { return window.Count(EVT_TRANSPORT_ERROR) == 2; }));
        EXPECT_EQ(ERR_SEND, window.Last(EVT_TRANSPORT_ERROR)->errorCode);

        EXPECT_TRUE(client.GoOffline());
        ASSERT_TRUE(window.PumpUntil([&] { return window.Count(EVT_OFFLINE) == 1; }));
        EXPECT_EQ(ERR_USER_OFFLINE, window.Last(EVT_OFFLINE)->errorCode);
        EXPECT_EQ("用户主动离线", window.Last(EVT_OFFLINE)->errorText);
        EXPECT_EQ(LINK_OFFLINE, client.m_nLinkState);
    }
    // Answers posted before the client went may still be in the queue. Pumping lets the window
    // release them, so the live count can be checked for references that nobody gave back.
    window.PumpFor(50);
    EXPECT_EQ(0, CRespond::LiveCount());
}

// Counts the worker's waits that the sockets' readiness event ended (it waits on its wake
// event and on that one).
class ReadinessCountingClock : public FakeClock {
public:
    DWORD Wait(DWORD count, const HANDLE* handles, DWORD ms) override
    {
        const DWORD result = FakeClock::Wait(count, handles, ms);
        // Index 1 is the readiness event. A wait ended by the wake event returns index 0, and a
        // time-out returns neither, so both are left out.
        if (count == 2 && result == WAIT_OBJECT_0 + 1)
            ++readinessWakes;
        return result;
    }
    // Atomic because the worker's thread counts while the test's thread reads.
    std::atomic<long> readinessWakes{0};
};

// Lets the worker end its wait in progress by the time-out and start the next pass.
void LetTheWorkerPass(FakeClock& clock, ProtocolEventWindow& window)
{
    // The reads are noted before the clock moves. Noted afterwards, they could already include the
    // pass that the advance set off, and the wait below would look for reads that do not come.
    const long reads = clock.Reads();
    clock.Advance(CClientCore::PASS_MS);
    ASSERT_TRUE(window.PumpUntil([&] { return clock.Reads() >= reads + 2; }, 10000));
}

TEST(ClientWorker, OnlyADatagramThatComesWakesTheWorker)
{
    ReadinessCountingClock clock;
    CTestService service;
    service.AddAccount(kDemoUid, "demo123", "演示用户");
    ASSERT_TRUE(service.Start("command.xml")) << service.LastError();
    ProtocolEventWindow window;
    {
        CZyClient client;
        ASSERT_TRUE(client.AddLoginServer("127.0.0.1", service.LoginPort()));
        ASSERT_TRUE(client.Subscribe(CMD_LOGIN, window.Handle()));
        ASSERT_TRUE(SendLogin(client));
        ASSERT_TRUE(window.PumpUntil([&] { return window.Count(CMD_LOGIN) == 1; }));
        // One more pass after the login gives a leftover readiness signal the chance to end a wait
        // and be counted.
        LetTheWorkerPass(clock, window);
        // The server's answer and the login answer, once each: a receive leaves no readiness
        // behind that ends the next wait for nothing.
        EXPECT_EQ(2, clock.readinessWakes);

        service.SetDropAssignedServer(true); // nothing comes back from now on
        // If sending signalled readiness, these three keep-alives would push the count above 2.
        for (int i = 0; i < 3; ++i) {
            CRequest keepAlive;
            ASSERT_TRUE(keepAlive.SetCommand(CMD_KEEPALIVE) && keepAlive.SetUint64("zyuid", kDemoUid));
            ASSERT_TRUE(client.Send(keepAlive));
        }
        ASSERT_TRUE(CTestService::WaitFor([&] { return service.Count(CMD_KEEPALIVE) == 3; }));
        LetTheWorkerPass(clock, window);
        EXPECT_EQ(2, clock.readinessWakes); // sends of our own wake nobody
    }
    window.PumpFor(50);
    service.Stop();
    EXPECT_EQ(0, CRespond::LiveCount());
}

// Numbers from 10001 to 65534 belong to the client's own requests, so a push with such a number is
// taken for an answer and not acknowledged. 57 lies below the range and 20000 inside it. User
// messages are exempt from this rule.
TEST_F(ClientTest, PushesAreAcknowledgedByTheirSequenceAndUserMessagesAlways)
{
    ASSERT_TRUE(LogIn());
    // command, sequence, whether the client acknowledges it
    const struct { unsigned short command; unsigned short sequence; bool acknowledged; } cases[] = {
        {CMD_FRIEND_STATUS, 57, true},      // a push of the service
        {CMD_FRIEND_STATUS, 20000, false},  // numbered as an answer to our request
        {CMD_USER_MESSAGE, 58, true},
        {CMD_USER_MESSAGE, 20001, true},    // a user message is acknowledged whatever its number
        {CMD_USER_MESSAGE, 65534, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(m_client->Subscribe(c.command, m_window.Handle()));
        // Commands come up more than once in the table, so a case waits for one delivery more than
        // there was before. Subscribing again does no harm, as it replaces the earlier entry.
        const size_t delivered = m_window.Count(c.command);
        ASSERT_EQ(c.sequence, m_service.Push(c.command, {{FIELD_MESSAGE, "hi"}}, 0, c.sequence));
        // The push is delivered in every case, including the one that is not acknowledged.
        ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(c.command) == delivered + 1; })) << c.sequence;
        // Matching on the sequence keeps the acknowledgements of earlier cases out of the count;
        // for this the sequences in the table must differ.
        auto acks = [&] {
            size_t n = 0;
            for (const ServiceRequest& r : m_service.Requests())
                n += r.command == CMD_ACK && r.sequence == c.sequence;
            return n;
        };
        // An expected acknowledgement ends its wait as soon as it comes, whereas its absence can
        // be shown only by watching for the full 300 ms.
        if (c.acknowledged)
            EXPECT_TRUE(CTestService::WaitFor([&] { return acks() == 1; }, 2000)) << c.sequence;
        else
            EXPECT_FALSE(CTestService::WaitFor([&] { return acks() != 0; }, 300)) << c.sequence;
    }
}

TEST(ClientDelivery, AWindowThatIsGoneNeverTakesAnAnswerAndLosesItsSubscription)
{
    CErrorInfo error;
    CClientCore* core = new CClientCore(error);
    HWND gone;
    {
        ProtocolEventWindow window;
        // The handle is kept past the end of this scope, where the window is destroyed, so the
        // core is left with a handle to a window that no longer exists.
        gone = window.Handle();
    }
    // Posting and sending are separate roads, and both must notice that the window is gone, drop
    // its entry and release the answer.
    for (bool post : {true, false}) {
        // Entered anew in each turn, since the failed delivery of the turn before removed the
        // entry. Subscribe accepts the dead handle; it is found out at delivery.
        ASSERT_TRUE(core->Subscribe(CMD_SERVICE_MESSAGE, gone, error));
        EXPECT_FALSE(core->Notify(CMD_SERVICE_MESSAGE, CRespond::Create(), post)) << post;
        EXPECT_FALSE(core->IsSubscribed(CMD_SERVICE_MESSAGE, gone)) << post;
        EXPECT_EQ(0, CRespond::LiveCount()) << "the reference added for the window stayed, post " << post;
    }
    core->Shutdown();
}

// With upgrade type 0 the window's result decides about the login. A window that is gone gives no
// result, and that is not read as consent: the login stays unsent and the link remains assigned.
TEST_F(ClientTest, RecommendedUpgradeForAMainWindowThatIsGoneSendsNoLogin)
{
    m_service.SetUpgradeType(0);
    {
        ProtocolEventWindow mainWindow;
        ASSERT_TRUE(m_client->Subscribe(CMD_GET_SERVER, mainWindow.Handle()));
    }
    ASSERT_TRUE(SendLogin(*m_client));
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_GET_SERVER) == 1; }));
    m_window.PumpFor(300);
    EXPECT_EQ(0u, m_service.Count(CMD_LOGIN));
    EXPECT_EQ(LINK_ASSIGNED, m_client->m_nLinkState);
}

TEST(ClientEvents, SendingBeforeAnyLoginReportsThatThereIsNoSocket)
{
    FakeClock clock;
    ProtocolEventWindow window;
    {
        CZyClient client;
        ASSERT_TRUE(client.Subscribe(EVT_TRANSPORT_ERROR, window.Handle()));
        CRequest request;
        ASSERT_TRUE(request.SetCommand(CMD_FRIEND_STATES));
        ASSERT_TRUE(request.SetUint16(FIELD_TYPE, 2));
        ASSERT_TRUE(request.SetUint64(FIELD_ZYUID, 10000));
        // A stale error is planted on purpose. The event must carry 10038, the error of this send,
        // and not the code that happened to be left on the thread.
        WSASetLastError(WSAEWOULDBLOCK); // whatever an earlier call left
        EXPECT_TRUE(client.Send(request));
        ASSERT_TRUE(window.PumpUntil([&] { return window.Count(EVT_TRANSPORT_ERROR) == 1; }));
        EXPECT_EQ(ERR_SEND, window.Last(EVT_TRANSPORT_ERROR)->errorCode);
        EXPECT_EQ("发送信息失败[10038]", window.Last(EVT_TRANSPORT_ERROR)->errorText); // WSAENOTSOCK
    }
    window.PumpFor(50);
}

TEST_F(ClientTest, ClientsShareTheDefinitionsSafely)
{
    // A copy loads the definitions again while this client's worker decodes with them.
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(m_client->Subscribe(CMD_SERVICE_MESSAGE, m_window.Handle()));
    std::unique_ptr<CZyClient> copy(new CZyClient(*m_client));
    // Pushes and reloads alternate, so the worker is likely to be decoding while the shared
    // definitions are being replaced.
    for (int i = 0; i < 20; ++i) {
        ASSERT_NE(0, m_service.Push(CMD_SERVICE_MESSAGE, {{FIELD_MSGTITLE, "t"}, {FIELD_MSG, Decimal(i)}}));
        ASSERT_TRUE(copy->ReloadCommands()) << copy->m_szErrorText;
    }
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_SERVICE_MESSAGE) == 20; }));
    // The twenty pushes are the last events in the list: with 23 events, i = 0 reads index 3 and i
    // = 19 reads index 22. Comparing by position also checks that they came in order.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Decimal(i), m_window.Events()[m_window.Events().size() - 20 + i].fields.at(FIELD_MSG));

    // Whichever client goes first, the other keeps working definitions.
    m_client.reset();
    CRequest request;
    // Requests look commands up in the shared definitions, so this fails if destroying the first
    // client took them away.
    ASSERT_TRUE(request.SetCommand(CMD_LOGIN));
    ProtocolEventWindow window;
    ASSERT_TRUE(copy->Subscribe(CMD_LOGIN, window.Handle()));
    // No login server was added to the copy, so this login also shows that it took over the first
    // client's list.
    ASSERT_TRUE(SendLogin(*copy));
    ASSERT_TRUE(window.PumpUntil([&] { return window.Count(CMD_LOGIN) == 1; }));
    EXPECT_EQ(LINK_ONLINE, copy->m_nLinkState);
}

TEST_F(ClientTest, ServiceAnswersAreWhatTheLibraryWouldWrite)
{
    // Record keys go out sorted, as the library's serialiser writes them.
    CString written, reserialised;
    // Set before the login, and it copies the bytes while the answer is being delivered, because
    // the record belongs to the answer.
    m_window.SetObserver([&](int command, const CRespond& answer) {
        const CKeyValueRecord* info = command == CMD_LOGIN ? answer.GetGroup(FIELD_USERINFO) : nullptr;
        if (!info)
            return;
        written = CString(info->GetData(), info->GetLength());
        CKeyValueRecord copy;
        // Builds the record again from its entries and lets the library write it; equal bytes mean
        // the service used the same order and format.
        for (const auto& e : info->Entries())
            copy.Set(e.first, e.second);
        copy.Serialize();
        reserialised = CString(copy.GetData(), copy.GetLength());
    });
    ASSERT_TRUE(LogIn());
    // Without this the comparison would also pass if the observer had never run, with two empty
    // strings.
    ASSERT_FALSE(written.IsEmpty());
    EXPECT_EQ(reserialised, written);

    // Its refusals have texts in the definitions.
    char text[128];
    for (int code : {SERVICE_LOGIN_BAD_PASSWORD, SERVICE_LOGIN_NO_SUCH_USER}) {
        EXPECT_TRUE(m_client->GetRetcodeText(code, text, sizeof(text))) << code;
        EXPECT_NE('\0', text[0]) << code;
    }
}

// The protocol client against the local test service on 127.0.0.1, with the injected clock
// for the 5 s, 20 s and 120 s timers.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ProtocolEventWindow.h"
#include "FakeClock.h"
#include "Request.h"
#include "TestService.h"
#include "UdpSession.h"
#include "ZyClient.h"
#include "ZyErrors.h"

using zylib::CRespond;

namespace {

const unsigned __int64 kDemoUid = 10000;

bool SendLogin(CZyClient& client, const char* password = "demo123")
{
    CRequest login;
    return login.SetCommand(CMD_LOGIN) && login.SetUint8("usertype", 1) && login.SetString("userid", "10000") &&
           login.SetString("userpwd", password) && client.Send(login);
}

} // namespace

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_service.AddAccount(kDemoUid, "demo123", "演示用户");
        ASSERT_TRUE(m_service.Start("command.xml")) << m_service.LastError();
        m_client.reset(new CZyClient);
        ASSERT_EQ(0, m_client->m_nErrorCode) << m_client->m_szErrorText;
        ASSERT_TRUE(m_client->AddLoginServer("127.0.0.1", m_service.LoginPort()));
    }
    void TearDown() override
    {
        m_client.reset();
        m_window.PumpFor(50); // events still queued are released by the handler
        m_service.Stop();
        EXPECT_EQ(0, CRespond::LiveCount()) << "an answer was leaked or released twice";
    }

    // Advances the clock in steps of ms until done() holds, pumping the window between steps.
    bool AdvanceUntil(unsigned ms, const std::function<bool()>& done, int maxSteps = 40)
    {
        for (int i = 0; i < maxSteps; ++i) {
            if (m_window.PumpUntil(done, 400))
                return true;
            // Advance again only once the worker has read the clock twice since (a whole
            // pass saw the new time): a busy machine must not skip a pass's work.
            const long reads = m_clock.Reads();
            m_clock.Advance(ms);
            if (!m_window.PumpUntil([&] { return done() || m_clock.Reads() >= reads + 2; }, 10000))
                return false;
        }
        return m_window.PumpUntil(done, 2000);
    }

    bool LogIn()
    {
        return m_client->Subscribe(CMD_LOGIN, m_window.Handle()) && SendLogin(*m_client) &&
               m_window.PumpUntil([&] { return m_window.Count(CMD_LOGIN) == 1; });
    }

    FakeClock m_clock;
    CTestService m_service;
    ProtocolEventWindow m_window;
    std::unique_ptr<CZyClient> m_client;
};

TEST_F(ClientTest, LoginRoadHoldsTheLoginUntilTheAssignedServerIsKnown)
{
    ASSERT_TRUE(LogIn());
    const DeliveredEvent* answer = m_window.Last(CMD_LOGIN);
    EXPECT_FALSE(answer->sent);
    EXPECT_EQ("0", answer->fields.at("retcode"));
    EXPECT_EQ("10000", answer->fields.at("uid"));
    EXPECT_EQ(LINK_ONLINE, m_client->m_nLinkState);
    EXPECT_EQ(kDemoUid, m_client->GetUserID());

    std::vector<ServiceRequest> requests = m_service.Requests();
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

TEST_F(ClientTest, FailedLoginLeavesTheLinkAssigned)
{
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client, "wrong"));
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_LOGIN) == 1; }));
    EXPECT_EQ("12291", m_window.Last(CMD_LOGIN)->fields.at("retcode")); // 0x3003
    EXPECT_EQ(LINK_ASSIGNED, m_client->m_nLinkState);
    EXPECT_EQ(0u, m_client->GetUserID());
}

TEST_F(ClientTest, UnansweredServerRequestIsResentFromFreshSocketsThenTimesOut)
{
    m_service.SetDropLoginServer(true);
    ASSERT_TRUE(m_client->Subscribe(EVT_TRANSPORT_ERROR, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_GET_SERVER) == 1; }));
    for (size_t sends = 2; sends <= 6; ++sends)
        ASSERT_TRUE(AdvanceUntil(6000, [&] { return m_service.Count(CMD_GET_SERVER) == sends; }, 2)) << sends;
    std::set<unsigned short> ports, sequences;
    for (const ServiceRequest& r : m_service.Requests()) {
        ports.insert(r.from.sin_port);
        sequences.insert(r.sequence);
    }
    EXPECT_EQ(6u, ports.size());     // a fresh socket per pass
    EXPECT_EQ(1u, sequences.size()); // the same datagram each time

    ASSERT_EQ(1u, m_window.Count(EVT_TRANSPORT_ERROR));
    const DeliveredEvent* timeout = m_window.Last(EVT_TRANSPORT_ERROR);
    EXPECT_EQ(ERR_CONNECT_TIMEOUT, timeout->errorCode);
    EXPECT_EQ("连接服务端[127.0.0.1:" + std::to_string(m_service.LoginPort()) + "]超时", std::string(timeout->errorText));
    EXPECT_EQ(LINK_OFFLINE, m_client->m_nLinkState);

    for (int i = 0; i < 3; ++i) { // given up after the sixth send
        m_clock.Advance(6000);
        m_window.PumpFor(500);
    }
    EXPECT_EQ(6u, m_service.Count(CMD_GET_SERVER));
    EXPECT_EQ(1u, m_window.Count(EVT_TRANSPORT_ERROR));
    EXPECT_EQ(0u, m_service.Count(CMD_LOGIN));
}

TEST_F(ClientTest, PushesAreAcknowledgedAndOnlyTheAssignedServerIsHeard)
{
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(m_client->Subscribe(CMD_FRIEND_STATUS, m_window.Handle()));

    // A forged push from another address, then the real one.
    SOCKET rogue = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in client = m_service.ClientAddress();
    std::vector<uint8_t> forged = m_service.BuildDatagram(CMD_FRIEND_STATUS, 77, kDemoUid, {{"zyuid", "666"}}, false);
    sendto(rogue, reinterpret_cast<const char*>(forged.data()), static_cast<int>(forged.size()), 0,
           reinterpret_cast<sockaddr*>(&client), sizeof(client));
    closesocket(rogue);
    const unsigned short sequence = m_service.Push(CMD_FRIEND_STATUS, {{"zyuid", "20000"}, {"status", "1"}}, 20000);
    ASSERT_NE(0, sequence);

    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_FRIEND_STATUS) == 1; }));
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_ACK) == 1; }));
    m_window.PumpFor(300);
    EXPECT_EQ(1u, m_window.Count(CMD_FRIEND_STATUS));
    const DeliveredEvent* push = m_window.Last(CMD_FRIEND_STATUS);
    EXPECT_EQ("20000", push->fields.at("zyuid"));
    EXPECT_EQ(20000u, push->fromId);
    for (const ServiceRequest& r : m_service.Requests()) {
        if (r.command == CMD_ACK) {
            EXPECT_EQ(sequence, r.sequence);
            EXPECT_EQ(kDemoUid, r.toId);   // repeats the push's to-id
            EXPECT_EQ(kDemoUid, r.fromId); // our own id
        }
    }
    EXPECT_EQ(1u, m_service.Count(CMD_ACK));
}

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

    m_service.SetDropAssignedServer(true);
    ASSERT_TRUE(AdvanceUntil(20000, [&] { return m_window.Count(EVT_OFFLINE) == 1; }, 10));
    EXPECT_EQ(ERR_NO_KEEPALIVE, m_window.Last(EVT_OFFLINE)->errorCode);
    EXPECT_EQ(LINK_OFFLINE, m_client->m_nLinkState);
    EXPECT_GE(m_service.Count(CMD_KEEPALIVE), 7u); // one every 20 s through the silence
}

TEST_F(ClientTest, MandatoryUpgradeNeverSendsTheLogin)
{
    m_service.SetUpgradeType(1);
    ASSERT_TRUE(m_client->Subscribe(CMD_GET_SERVER, m_window.Handle()));
    ASSERT_TRUE(m_client->Subscribe(EVT_TRANSPORT_ERROR, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_GET_SERVER) == 1; }));
    EXPECT_FALSE(m_window.Last(CMD_GET_SERVER)->sent);
    EXPECT_EQ("1", m_window.Last(CMD_GET_SERVER)->fields.at("upgradetype"));
    ASSERT_TRUE(AdvanceUntil(7000, [&] { return m_window.Count(EVT_TRANSPORT_ERROR) == 1; }, 4));
    EXPECT_EQ(ERR_CONNECT_TIMEOUT, m_window.Last(EVT_TRANSPORT_ERROR)->errorCode);
    EXPECT_EQ(0u, m_service.Count(CMD_LOGIN));
}

TEST_F(ClientTest, RecommendedUpgradeIsHandedOverSynchronously)
{
    m_service.SetUpgradeType(0);
    ASSERT_TRUE(m_client->Subscribe(CMD_GET_SERVER, m_window.Handle()));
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
    m_window.PumpFor(500);
    EXPECT_EQ(0u, m_service.Count(CMD_LOGIN));

    ASSERT_TRUE(SendLogin(*m_client)); // the subscription is gone
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.Count(CMD_GET_SERVER) == 2; }));
    m_window.PumpFor(500);
    EXPECT_EQ(1u, m_window.Count(CMD_GET_SERVER));
}

TEST_F(ClientTest, DestroyingTheClientDuringASynchronousDeliveryDoesNotHang)
{
    m_service.SetUpgradeType(0);
    m_service.SetHoldAnswers(true);
    ASSERT_TRUE(m_client->Subscribe(CMD_GET_SERVER, m_window.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    ASSERT_TRUE(CTestService::WaitFor([&] { return m_service.HeldCount() == 1; }));
    m_service.ReleaseHeldAnswers();
    Sleep(50);
    const DWORD start = GetTickCount();
    m_client.reset(); // answers the worker's SendMessage while waiting for it
    EXPECT_LT(GetTickCount() - start, 3000u);
}

TEST_F(ClientTest, SubscriptionsDeliverOncePerEntryWithOwnReferences)
{
    ProtocolEventWindow other;
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, m_window.Handle()));
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, m_window.Handle())); // replaces the first
    ASSERT_TRUE(m_client->Subscribe(CMD_ANY, other.Handle()));
    ASSERT_TRUE(m_client->Subscribe(CMD_LOGIN, other.Handle()));
    ASSERT_TRUE(SendLogin(*m_client));
    ASSERT_TRUE(m_window.PumpUntil([&] { return m_window.Count(CMD_LOGIN) == 1 && other.Count(CMD_LOGIN) == 2; }));
    m_window.PumpFor(200);
    EXPECT_EQ(1u, m_window.Count(CMD_LOGIN));
    EXPECT_EQ(2u, other.Count(CMD_LOGIN));
    EXPECT_EQ(1u, other.Count(CMD_GET_SERVER)); // CMD_ANY sees everything

    EXPECT_FALSE(m_client->Subscribe(CMD_LOGIN, nullptr));
    EXPECT_EQ(ERR_SUBSCRIBE_WINDOW, m_client->m_nErrorCode);
    EXPECT_STREQ("订阅窗口无效", m_client->m_szErrorText);
    EXPECT_FALSE(m_client->Unsubscribe(CMD_LOGIN, nullptr));
    EXPECT_STREQ("取消订阅窗口无效", m_client->m_szErrorText);
    ASSERT_TRUE(m_client->Unsubscribe(CMD_ANY, other.Handle()));
    ASSERT_TRUE(m_client->Unsubscribe(CMD_LOGIN, other.Handle()));
}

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
    EXPECT_EQ(3u, client.GetLoginServers().size());

    EXPECT_STREQ("1234567890123456789", client.SetClientVersion("12345678901234567890"));
    EXPECT_EQ(10001, client.NextSequence());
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

TEST_F(ClientTest, TouidFieldAddressesThePacketWhateverToIdSendIsGiven)
{
    ASSERT_TRUE(LogIn());
    const struct { unsigned short command; unsigned __int64 touid; } cases[] = {
        {CMD_USER_MESSAGE, 20000}, {CMD_RELAY_SESSION, 30000}};
    for (const auto& c : cases) {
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
    const size_t before = m_service.Requests().size();
    CRequest request;
    EXPECT_FALSE(request.SetCommand(0x7777));
    EXPECT_EQ(ERR_COMMAND_UNDEFINED, request.m_nErrorCode);
    EXPECT_FALSE(m_client->Send(request, 0));
    EXPECT_EQ(ERR_COMMAND_UNDEFINED, m_client->m_nErrorCode);
    m_window.PumpFor(300);
    EXPECT_EQ(before, m_service.Requests().size());
}

TEST_F(ClientTest, CataloguePushesReachTheirSubscribers)
{
    ASSERT_TRUE(LogIn());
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
    FakeClock clock;
    ProtocolEventWindow window;
    {
        CZyClient client;
        ASSERT_TRUE(client.Subscribe(EVT_TRANSPORT_ERROR, window.Handle()));
        ASSERT_TRUE(client.Subscribe(EVT_OFFLINE, window.Handle()));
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
    window.PumpFor(50);
    EXPECT_EQ(0, CRespond::LiveCount());
}

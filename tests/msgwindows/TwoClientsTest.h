// Two signed-in clients through the local service on 127.0.0.1: the client of the session
// (10001, whose windows are under test) and a library client (10000); the demo friend (10002)
// is played by the service. What reaches the own client is recorded in own, where the router
// would pass it on.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "DemoFriend.h"
#include "MessageWindow.h"
#include "ServiceAccounts.h"
#include "ServiceClient.h"
#include "SignedInSession.h"
#include "TempDir.h"
#include "ZYGlobals.h"
#include "ZyClient.h"

class TwoClientsTest : public ::testing::Test {
protected:
    static constexpr unsigned __int64 kOwn = SignedInSession::kUid, kPeer = 10000, kDemo = DEMO_FRIEND_UID;

    void SetUp() override
    {
        CTestService& service = session.Service();
        AddDemoFriend(service);
        service.AddAccount(kPeer, "demo123", "演示用户");
        service.MakeFriends(kOwn, kPeer);
        service.MakeFriends(kOwn, kDemo);
        ASSERT_TRUE(service.SetDataFolder(serviceData.Dir().c_str()));
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(session.SignIn());
        g_pZyClient->Subscribe(CMD_USER_MESSAGE, own.Handle());
        peer = std::make_unique<ServiceClient>(service);
        ASSERT_TRUE(peer->SignIn(kPeer, "demo123"));
    }

    void TearDown() override
    {
        if (g_pZyClient)
            g_pZyClient->Unsubscribe(CMD_USER_MESSAGE, own.Handle());
    }

    static bool PumpUntil(const std::function<bool()>& done, DWORD ms = 20000) { return PumpMessagesUntil(done, ms); }
    static CString LastText(const ProtocolEventWindow& window) { return window.Last(CMD_USER_MESSAGE)->fields.at(FIELD_MESSAGE); }

    TempDir serviceData;
    SignedInSession session;
    ProtocolEventWindow own;
    std::unique_ptr<ServiceClient> peer;
};

// The local service in-process with three accounts: 10000 and 10001, friends of each other and
// of the demo friend 10002 whom the service plays, and 10003, a friend of nobody.
#pragma once
#include <gtest/gtest.h>

#include <list>

#include "DemoFriend.h"
#include "Respond.h"
#include "ServiceClient.h"
#include "TempDir.h"
#include "TestService.h"

const unsigned __int64 kUserA = 10000, kUserB = 10001, kDemo = DEMO_FRIEND_UID, kLoner = 10003;

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.AddAccount(kUserA, "demo123", "演示用户");
        service.AddAccount(kUserB, "test456", "测试用户");
        service.AddAccount(kLoner, "loner", "路人");
        AddDemoFriend(service);
        service.MakeFriends(kUserA, kUserB);
        service.MakeFriends(kUserA, kDemo);
        service.MakeFriends(kUserB, kDemo, "同事");
        ASSERT_TRUE(service.SetDataFolder(data.Dir().c_str()));
        ASSERT_TRUE(service.Start("command.xml")) << service.LastError();
    }
    void TearDown() override
    {
        // Every worker stops before any client goes: the first client deleted takes the
        // library's command table with it.
        for (ServiceClient& c : clients)
            c.Client().StopThread();
        clients.clear();
        PumpMessagesFor(50); // events still queued are released by their windows
        service.Stop();
        EXPECT_EQ(0, zylib::CRespond::LiveCount()) << "an answer was leaked or released twice";
    }

    ServiceClient& NewClient()
    {
        clients.emplace_back(service);
        return clients.back();
    }
    ServiceClient& SignedIn(unsigned __int64 uid)
    {
        ServiceClient& c = NewClient();
        EXPECT_TRUE(c.SignIn(uid, uid == kUserA ? "demo123" : uid == kUserB ? "test456" : "loner")) << uid;
        return c;
    }

    TempDir data;
    CTestService service;
    std::list<ServiceClient> clients;
};

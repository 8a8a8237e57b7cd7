// The demo friend of the local service's account file, for tests and demos that start a
// service of their own: 10002 "测试好友", played by the service (always online, it answers
// messages, files and calls).
#pragma once
#include "TestService.h"

constexpr unsigned __int64 DEMO_FRIEND_UID = 10002;

inline void AddDemoFriend(CTestService& service)
{
    ServiceAccount demo;
    demo.uid = DEMO_FRIEND_UID;
    demo.password = "test789";
    demo.nickname = "测试好友";
    demo.played = true;
    service.AddAccount(demo);
}

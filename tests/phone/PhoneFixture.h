// The phone window of a signed-in client (10001) with the message router in front of it, the
// local service, and a second user (10000) as a library client of the test.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "DlgMsgDispatch.h"
#include "DlgPhone.h"
#include "FakeClock.h"
#include "MessageWindow.h"
#include "PhoneHost.h"
#include "ServiceClient.h"
#include "SignedInSession.h"
#include "resource.h"

constexpr unsigned __int64 kOwn = SignedInSession::kUid; // 10001
constexpr unsigned __int64 kOther = 10000;
constexpr unsigned __int64 kThird = 10003;

class PhoneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTestService& service = session.Service();
        service.AddAccount(kOther, "demo123", "演示用户");
        service.AddAccount(kThird, "third789", "第三用户");
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(session.SignIn()) << session.Error();
        ASSERT_TRUE(router.Create());
        phone.reset(new CDlgPhone(&host.notices));
        ASSERT_TRUE(phone->Create(IDD_PHONE, nullptr));
        host.phone = phone.get();
    }
    void TearDown() override
    {
        host.phone = nullptr;
        if (phone && phone->GetSafeHwnd())
            phone->DestroyWindow();
        phone.reset();
    }

    // The other user signed in; its window records what reaches it.
    ServiceClient& Other()
    {
        if (!other) {
            other.reset(new ServiceClient(session.Service()));
            EXPECT_TRUE(other->SignIn(kOther, "demo123"));
        }
        return *other;
    }
    bool WaitForState(int state, DWORD ms = 5000)
    {
        return PumpMessagesUntil([&] { return phone->GetState() == state; }, ms);
    }
    // One step of the phone's 400 ms tick.
    void Tick() { phone->OnTimer(IDT_PHONE_TICK); }
    // The last call signal the other user received, and its count.
    size_t SignalsAtOther() { return other ? other->Window().Count(CMD_USER_MESSAGE) : 0; }
    bool WaitForSignalAtOther(size_t before)
    {
        return other->Window().PumpUntil([&] { return SignalsAtOther() > before; });
    }
    std::string LastSignalAtOther(const char* field) { return other->Window().Last(CMD_USER_MESSAGE)->fields.at(field).GetString(); }

    FakeClock clock;
    SignedInSession session;
    PhoneHost host;
    CDlgMsgDispatch router{host};
    std::unique_ptr<CDlgPhone> phone;
    std::unique_ptr<ServiceClient> other;
};

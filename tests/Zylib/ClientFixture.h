// The protocol client against the local test service on 127.0.0.1, with the injected clock
// driving the 5 s, 20 s and 120 s timers.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FakeClock.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "TestService.h"
#include "ZyClient.h"

const unsigned __int64 kDemoUid = 10000;

inline bool SendLogin(CZyClient& client, const char* password = "demo123")
{
    CRequest login;
    return login.SetCommand(CMD_LOGIN) && login.SetUint8("usertype", 1) && login.SetString("userid", "10000") &&
           login.SetString("userpwd", password) && client.Send(login);
}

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
        EXPECT_EQ(0, zylib::CRespond::LiveCount()) << "an answer was leaked or released twice";
    }

    // Advances the clock in steps of ms until done() holds, pumping the window between steps.
    bool AdvanceUntil(unsigned ms, const std::function<bool()>& done, int maxSteps = 40)
    {
        for (int i = 0; i < maxSteps; ++i) {
            if (m_window.PumpUntil(done, 100))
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

    // Advances the clock once and lets the worker and the window finish what that set off.
    void Advance(unsigned ms)
    {
        const long reads = m_clock.Reads();
        m_clock.Advance(ms);
        m_window.PumpUntil([&] { return m_clock.Reads() >= reads + 2; }, 10000);
        m_window.PumpFor(100);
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


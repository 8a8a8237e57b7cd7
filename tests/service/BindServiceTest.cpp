// Binding a QQ or MSN account at the local service, as the friend-list import does: the
// answers from the shipped accounts (own account, wrong password, another user's account, an
// account nobody has) with the type echoed; a scripted answer, and unbinding with the own password.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ServiceClient.h"
#include "TestService.h"

namespace {

const unsigned __int64 kTestUser = 10001;

class BindServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.LoadAccounts("testservice_accounts.txt")) << service.LastError();
        ASSERT_TRUE(service.Start("command.xml")) << service.LastError();
        client = std::make_unique<ServiceClient>(service); // after the start: its login port
        client->Subscribe(CMD_BIND_ACCOUNT);
        ASSERT_TRUE(client->SignIn(kTestUser, "test456"));
    }
    void TearDown() override
    {
        if (client)
            client->Client().StopThread();
        PumpMessagesFor(50);
        service.Stop();
    }
    // Sends a binding and gives its sequence (0 when it could not be sent).
    unsigned short Bind(int type, int subtype, const char* account, const char* password)
    {
        CRequest r;
        unsigned short sequence = 0;
        const bool sent = r.SetCommand(CMD_BIND_ACCOUNT) && r.SetUint16(FIELD_TYPE, static_cast<unsigned short>(type)) &&
                          r.SetUint8(FIELD_SUBTYPE, static_cast<unsigned char>(subtype)) &&
                          r.SetUint64(FIELD_ZYUID, kTestUser) && r.SetString(FIELD_USERNAME, account) &&
                          r.SetString(FIELD_PASSWORD, password) && client->Client().Send(r, 0, &sequence);
        return sent ? sequence : 0;
    }

    CTestService service;
    std::unique_ptr<ServiceClient> client;
};

TEST_F(BindServiceTest, QqAndMsnAccountsAreAnsweredFromTheDataFileWithTheTypeEchoed)
{
    struct Case {
        int type;
        const char* account;
        const char* password;
        int retcode;
    } cases[] = {
        {4, "123450001", "testqq", 0},           // the user's own QQ
        {4, "123450001", "wrong", 0x3003},
        {4, "123450000", "demoqq", 0x9003},      // the demo user's
        {4, "98765432", "anything", 0},          // nobody's
        {5, "TEST@msn.example", "testmsn", 0},   // MSN accounts in any case
        {5, "test@msn.example", "testqq", 0x3003},
        {5, "demo@msn.example", "demomsn", 0x9003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.password);
        const size_t before = client->EventsOf(CMD_BIND_ACCOUNT).size();
        const unsigned short sequence = Bind(c.type, 1, c.account, c.password);
        ASSERT_NE(0, sequence);
        ASSERT_TRUE(client->WaitFor(CMD_BIND_ACCOUNT, before + 1));
        const DeliveredEvent answer = client->EventsOf(CMD_BIND_ACCOUNT).back();
        EXPECT_EQ(sequence, answer.sequence);
        EXPECT_EQ(c.retcode, atoi(answer.fields.at(FIELD_RETCODE)));
        EXPECT_EQ(c.type, atoi(answer.fields.at(FIELD_TYPE)));
    }
}

TEST_F(BindServiceTest, AScriptedRetcodeWinsAndAnUnbindNeedsTheOwnPassword)
{
    service.SetBindRetcode(5, 0x1234);
    struct Case {
        int type, subtype;
        const char* account;
        const char* password;
        int retcode;
    } cases[] = {
        {5, 1, "test@msn.example", "testmsn", 0x1234},
        {4, 2, "123450001", "testqq", 0x3003}, // the QQ password is not the user's own
        {4, 2, "123450001", "test456", 0},
        {4, 2, "123450001", "test456", 5},     // no longer bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.password);
        const size_t before = client->EventsOf(CMD_BIND_ACCOUNT).size();
        const unsigned short sequence = Bind(c.type, c.subtype, c.account, c.password);
        ASSERT_NE(0, sequence);
        ASSERT_TRUE(client->WaitFor(CMD_BIND_ACCOUNT, before + 1));
        const DeliveredEvent answer = client->EventsOf(CMD_BIND_ACCOUNT).back();
        EXPECT_EQ(sequence, answer.sequence);
        EXPECT_EQ(c.retcode, atoi(answer.fields.at(FIELD_RETCODE)));
    }
    EXPECT_EQ(CString(), service.BoundAccount(kTestUser, 4));
}

} // namespace

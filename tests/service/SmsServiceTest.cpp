// SMS through the local service: the answer and the delivery report to the sender, the demo
// mobile's reply, an SMS between two users by their mobile numbers, the scripted results and
// the requests the service refuses.
#include <string>

#include "ServiceFixture.h"

namespace {

// Written without a country code; the sender's number arrives at the receiver with "86" put in
// front.
const char kMobileA[] = "13900000000", kMobileB[] = "13900000001";

class SmsServiceTest : public ServiceFixture {
protected:
    // The base class has already started the service with plain accounts. The users are added
    // again under the same ids, now with a mobile number, and with the same passwords, because
    // SignedIn signs in with those.
    void SetUp() override
    {
        ServiceFixture::SetUp();
        for (auto user : {std::make_pair(kUserA, kMobileA), std::make_pair(kUserB, kMobileB)}) {
            ServiceAccount account;
            account.uid = user.first;
            account.password = user.first == kUserA ? "demo123" : "test456";
            account.nickname = "用户";
            account.mobiles.push_back(user.second);
            service.AddAccount(account);
        }
    }
    // Reads the last event of a command through the pointer from Last, so the test must first have
    // made sure that such an event has arrived.
    static CString Field(ServiceClient& c, int command, const char* name) { return c.Window().Last(command)->fields.at(name); }
};

TEST_F(SmsServiceTest, DemoMobileRepliesWithTheTextAndOneCharacterAfterAReport)
{
    ServiceClient& a = SignedIn(kUserA);
    ASSERT_TRUE(a.SendSms(SERVICE_DEMO_MOBILE, "测试用户: 你好（ZY短信,可直接回复）"));
    // The received SMS is the last of the three events, so waiting for it also covers the answer
    // and the report that are read below.
    ASSERT_TRUE(a.WaitFor(CMD_SMS_RECEIVED, 1));
    EXPECT_EQ("0", Field(a, CMD_SEND_SMS, FIELD_RESULT));
    EXPECT_EQ(SERVICE_DEMO_MOBILE, Field(a, CMD_SMS_REPORT, FIELD_PHONENUM));
    EXPECT_EQ("0", Field(a, CMD_SMS_REPORT, FIELD_RESULT));
    EXPECT_EQ(CString("86") + SERVICE_DEMO_MOBILE, Field(a, CMD_SMS_RECEIVED, FIELD_PHONENUM));
    EXPECT_EQ("测试用户: 你好（ZY短信,可直接回复）。", Field(a, CMD_SMS_RECEIVED, FIELD_MSG));
}

TEST_F(SmsServiceTest, SmsToAUsersMobileReachesThatUserFromTheSendersMobile)
{
    ServiceClient& a = SignedIn(kUserA);
    ServiceClient& b = SignedIn(kUserB);
    ASSERT_TRUE(a.SendSms(kMobileB, "晚上见"));
    ASSERT_TRUE(b.WaitFor(CMD_SMS_RECEIVED, 1));
    EXPECT_EQ(CString("86") + kMobileA, Field(b, CMD_SMS_RECEIVED, FIELD_PHONENUM));
    EXPECT_EQ("晚上见。", Field(b, CMD_SMS_RECEIVED, FIELD_MSG));
    ASSERT_TRUE(a.WaitFor(CMD_SMS_REPORT, 1));
    // The report names the number as the sender typed it, without the "86" that the receiver sees
    // before the sender's number.
    EXPECT_EQ(kMobileB, Field(a, CMD_SMS_REPORT, FIELD_PHONENUM));
    EXPECT_EQ(0u, a.Window().Count(CMD_SMS_RECEIVED));
}

TEST_F(SmsServiceTest, ScriptedResultsRefuseOrFailTheSms)
{
    ServiceClient& a = SignedIn(kUserA);
    service.SetSmsResult(kUserA, 0x6002);
    ASSERT_TRUE(a.SendSms(SERVICE_DEMO_MOBILE, "一"));
    ASSERT_TRUE(a.WaitFor(CMD_SEND_SMS, 1));
    // The field is compared as decimal text: 0x6002 is "24578".
    EXPECT_EQ(std::to_string(0x6002), Field(a, CMD_SEND_SMS, FIELD_RESULT).GetString());

    // The request itself is now accepted with 0, and 7 becomes the result in the delivery report,
    // so refusal and failed delivery are tested apart.
    service.SetSmsResult(kUserA, 0, 7);
    ASSERT_TRUE(a.SendSms(SERVICE_DEMO_MOBILE, "二"));
    ASSERT_TRUE(a.WaitFor(CMD_SMS_REPORT, 1));
    EXPECT_EQ("7", Field(a, CMD_SMS_REPORT, FIELD_RESULT));
    EXPECT_EQ(1u, a.Window().Count(CMD_SMS_REPORT)); // the refused one had no report
    EXPECT_EQ(0u, a.Window().Count(CMD_SMS_RECEIVED)); // a failed one reaches nobody
}

// A refused request gets no answer at all, so the test proves the silence by counting the answers
// once a valid request has run its full course.
TEST_F(SmsServiceTest, RequestsWithBadFieldsAreNotAnswered)
{
    ServiceClient& a = SignedIn(kUserA);
    const struct {
        const char* name;
        const char* number;
        const char* text;
        int msglen;
        unsigned __int64 from;
    } refused[] = {
        {"another sender", SERVICE_DEMO_MOBILE, "一", -1, kUserB},
        {"empty number", "", "一", -1, 0},
        {"number with a sign", "+8613800000002", "一", -1, 0},
        {"msglen in characters", SERVICE_DEMO_MOBILE, "你好", 2, 0},
    };
    // The first row names B as sender. The last gives 2 as the length, the number of characters,
    // while SendSms by default sends GetLength of the text, which is larger for these two.
    for (const auto& r : refused)
        ASSERT_TRUE(a.SendSms(r.number, r.text, r.msglen, r.from)) << r.name;
    ASSERT_TRUE(a.SendSms(SERVICE_DEMO_MOBILE, "你好")); // answered after the refused ones
    ASSERT_TRUE(a.WaitFor(CMD_SMS_RECEIVED, 1));
    EXPECT_EQ(1u, a.Window().Count(CMD_SEND_SMS));
    EXPECT_EQ(1u, a.Window().Count(CMD_SMS_REPORT));
    // The service received all five requests, four refused and one valid, so the single answer
    // above is not due to requests that never left the client.
    EXPECT_EQ(5u, service.Count(CMD_SEND_SMS));
}

} // namespace

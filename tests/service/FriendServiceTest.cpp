// Finding users and friend requests at the local service: the search by each account kind of
// the shipped accounts, a request that waits for the target's sign-in and its agreement, the
// refusals, replies that are not the asked user's, and the demo stranger who agrees.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>

#include "KeyValueRecord.h"
#include "Respond.h"
#include "ServiceClient.h"
#include "TestService.h"

namespace {

// Of the shipped accounts: 10000 and 10001 are friends, 10009 the stranger the service plays.
const unsigned __int64 kDemoUser = 10000, kTestUser = 10001, kStranger = 10009, kAsker = 10003, kAsked = 10004;
// These travel as decimal text: 0x4006 arrives as "16390", which Result turns back into a number.
const int kAccepted = 0, kAlreadyFriends = 0x4001, kSelf = 0x4002, kUnknown = 0x4003, kRefused = 0x4006;

// Runs clients against a local service inside the test process. Each test signs in the users it
// needs; their events are read from each client's window, and the cards that come with them from
// the two maps filled by the observer.
class FriendServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.LoadAccounts("testservice_accounts.txt")) << service.LastError();
        // These two start without friends, so a request between them is not answered with
        // kAlreadyFriends. They get no gender or area here, which is why their cards read
        // "0|0860000".
        service.AddAccount(kAsker, "asker", "请求者");
        service.AddAccount(kAsked, "asked", "被请求者");
        ASSERT_TRUE(service.Start("command.xml")) << service.LastError();
    }
    void TearDown() override
    {
        // The order matters. The client threads stop first so that they bring nothing new, the
        // clients go, the pump works off messages still queued, and the service stops last. Only
        // then can no answer object be expected to be alive.
        for (ServiceClient& c : clients)
            c.Client().StopThread();
        clients.clear();
        PumpMessagesFor(50);
        service.Stop();
        EXPECT_EQ(0, zylib::CRespond::LiveCount());
    }
    // Adds one more client at each call and returns it signed in. The reference stays valid until
    // TearDown.
    ServiceClient& SignedIn(unsigned __int64 uid, const char* password)
    {
        clients.emplace_back(service);
        ServiceClient& c = clients.back();
        // Subscribed before the sign-in, because a waiting friend request is pushed as soon as its
        // target signs in and would otherwise be missed. CMD_ADD_FRIEND is not among these; a test
        // that needs it subscribes itself.
        for (int command : {CMD_QUERY_USER, CMD_FRIEND_REQUEST, CMD_ADD_FRIEND_RESULT})
            c.Subscribe(command);
        // Cards are taken here because the events kept by the window are read by field only. uid
        // is captured by value, as the observer outlives this call, and it names the user who
        // received the card, not the one described.
        c.Window().SetObserver([this, uid](int, const zylib::CRespond& answer) {
            // A card may come in either group. An answer with neither leaves the previous card in
            // the map, so lastCard says something only after an answer known to carry one.
            for (const char* group : {FIELD_USERINFO, FIELD_FRIENDBASICINFO})
                if (const CKeyValueRecord* card = answer.GetGroup(group))
                    lastCard[uid] = std::string(card->Get("nikename")) + "|" + card->Get("gender").GetString() + "|" +
                                    card->Get("area").GetString();
            if (const CKeyValueRecord* comm = answer.GetGroup(FIELD_CARDCOMMINFO))
                lastMail[uid] = comm->Get("email1").GetString();
        });
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed sign-in is
        // recorded and the test goes on.
        EXPECT_TRUE(c.SignIn(uid, password)) << uid;
        return c;
    }
    static int Result(const DeliveredEvent& e) { return atoi(e.fields.at(FIELD_RESULT)); }

    CTestService service;
    // A list keeps its elements in place when it grows; a vector could move them and break the
    // references SignedIn has returned. The maps below are destroyed before this list, so TearDown
    // has to empty it while the observers can still write to them.
    std::list<ServiceClient> clients;
    // Of the last answer or push to each user with a card: "nikename|gender|area", and "email1".
    std::map<unsigned __int64, std::string> lastCard, lastMail;
};

TEST_F(FriendServiceTest, SearchFindsOneUserByEachAccountKindWithItsCardAndPresence)
{
    ServiceClient& asker = SignedIn(kAsker, "asker");
    // Signed in only to be found with status "1". The demo user is not, and shows "0"; the
    // stranger shows "1" without a client, because the service plays that user.
    SignedIn(kTestUser, "test456");
    const struct {
        int kind;
        const char* text;
        unsigned __int64 found; // 0: nobody
        const char* status;
        const char* card; // "nikename|gender|area" of "userinfo"
    } cases[] = {
        {0, "10001", kTestUser, "1", "测试用户|2|0010908"},
        {4, "123450000", kDemoUser, "0", "演示用户|1|0010104"},
        {5, "Stranger@MSN.example", kStranger, "1", "热心路人|1|0011901"},
        {3, "test@zy.example", kTestUser, "1", "测试用户|2|0010908"},
        {0, "99999", 0, nullptr, nullptr},
        {4, "12345000", 0, nullptr, nullptr}, // a part of a number
        {3, "", 0, nullptr, nullptr},
        {7, "10001", 0, nullptr, nullptr},    // no such kind
    };
    for (const auto& c : cases) {
        const size_t before = asker.Window().Count(CMD_QUERY_USER);
        ASSERT_TRUE(asker.QueryUser(c.kind, c.text));
        ASSERT_TRUE(asker.WaitFor(CMD_QUERY_USER, before + 1)) << c.text;
        const DeliveredEvent& answer = *asker.Window().Last(CMD_QUERY_USER);
        // The type in the answer is "3" for every row, found or not, so it does not echo the kind
        // that was searched.
        EXPECT_EQ("3", answer.fields.at(FIELD_TYPE)) << c.text;
        if (!c.found) {
            EXPECT_NE("0", answer.fields.at(FIELD_RETCODE)) << c.text;
            // Must skip the card check: after a search that finds nobody, lastCard still holds the
            // person found before.
            continue;
        }
        EXPECT_EQ("0", answer.fields.at(FIELD_RETCODE)) << c.text;
        EXPECT_EQ(Decimal(c.found), answer.fields.at(FIELD_FRDZYUID)) << c.text;
        EXPECT_EQ(c.status, answer.fields.at(FIELD_FRDSTATUS)) << c.text;
        EXPECT_EQ(c.card, lastCard[kAsker]) << c.text;
    }
}

TEST_F(FriendServiceTest, ARequestWaitsForTheTargetsSignInAndAnAgreementMakesFriendsBothWays)
{
    ServiceClient& asker = SignedIn(kAsker, "asker");
    // This command's answer only says that the request was taken. The target's decision comes
    // later and separately, as CMD_ADD_FRIEND_RESULT.
    asker.Subscribe(CMD_ADD_FRIEND);
    // The target has no client yet, so the service has to keep the request until the sign-in
    // below.
    ASSERT_TRUE(asker.AddFriend(kAsked, "我是请求者"));
    ASSERT_TRUE(asker.WaitFor(CMD_ADD_FRIEND, 1));
    EXPECT_EQ("0", asker.Window().Last(CMD_ADD_FRIEND)->fields.at(FIELD_RETCODE));

    ServiceClient& asked = SignedIn(kAsked, "asked");
    ASSERT_TRUE(asked.WaitFor(CMD_FRIEND_REQUEST, 1));
    const DeliveredEvent request = *asked.Window().Last(CMD_FRIEND_REQUEST);
    EXPECT_EQ(Decimal(kAsker), request.fields.at(FIELD_FRDZYUID));
    EXPECT_EQ("我是请求者", request.fields.at(FIELD_MESSAGE));
    EXPECT_EQ("1", request.fields.at(FIELD_TYPE)) << "the requester's presence";
    EXPECT_EQ("请求者|0|0860000", lastCard[kAsked]);
    EXPECT_EQ("10003@zy.example", lastMail[kAsked]);
    // Read as unsigned, since a token may be above the range of a signed int.
    const unsigned token = static_cast<unsigned>(strtoul(request.fields.at(FIELD_TOKEN), nullptr, 10));
    ASSERT_NE(0u, token);

    unsigned short sequence = 0;
    {
        // Built by hand instead of through AnswerFriendRequest, because the test needs the
        // sequence number that Send gives out.
        CRequest reply;
        // A result of 1 agrees and 0 refuses. FIELD_ZYUID is the user who answers, FIELD_FRDZYUID
        // the one who asked.
        ASSERT_TRUE(reply.SetCommand(CMD_FRIEND_REQUEST) && reply.SetUint16(FIELD_TYPE, 0) &&
                    reply.SetUint16(FIELD_RESULT, 1) && reply.SetUint32(FIELD_TOKEN, token) &&
                    reply.SetUint64(FIELD_ZYUID, kAsked) && reply.SetUint64(FIELD_FRDZYUID, kAsker) &&
                    asked.Client().Send(reply, 0, &sequence));
    }
    ASSERT_TRUE(asker.WaitFor(CMD_ADD_FRIEND_RESULT, 1));
    const DeliveredEvent& result = *asker.Window().Last(CMD_ADD_FRIEND_RESULT);
    EXPECT_EQ(kAccepted, Result(result));
    EXPECT_EQ(Decimal(kAsked), result.fields.at(FIELD_FRIENDUID));
    EXPECT_EQ("1", result.fields.at(FIELD_TYPE));
    EXPECT_EQ("被请求者|0|0860000", lastCard[kAsker]);

    // The reply's own answer carries its sequence and no requester.
    ASSERT_TRUE(asked.WaitFor(CMD_FRIEND_REQUEST, 2));
    const DeliveredEvent& own = *asked.Window().Last(CMD_FRIEND_REQUEST);
    EXPECT_EQ(sequence, own.sequence);
    EXPECT_EQ("0", own.fields.at(FIELD_FRDZYUID));

    // Friends now: presence flows both ways.
    ASSERT_TRUE(asked.WaitFor(CMD_FRIEND_STATUS, 1));
    EXPECT_EQ(Decimal(kAsker), asked.Window().Last(CMD_FRIEND_STATUS)->fields.at(FIELD_ZYUID));
    ASSERT_TRUE(asked.SetStatus(2));
    ASSERT_TRUE(asker.WaitFor(CMD_FRIEND_STATUS, 1));
    EXPECT_EQ(Decimal(kAsked), asker.Window().Last(CMD_FRIEND_STATUS)->fields.at(FIELD_ZYUID));
    EXPECT_EQ("2", asker.Window().Last(CMD_FRIEND_STATUS)->fields.at(FIELD_STATUS));

    // Spent: the same token again is refused, and the asker hears nothing more.
    ASSERT_TRUE(asked.AnswerFriendRequest(token, kAsker, 1));
    asked.Window().PumpFor(300);
    // Still the push and the answer to the first reply: a spent token gets no answer at all.
    EXPECT_EQ(2u, asked.Window().Count(CMD_FRIEND_REQUEST));
    EXPECT_EQ(1u, asker.Window().Count(CMD_ADD_FRIEND_RESULT));
}

TEST_F(FriendServiceTest, RefusalsAndRepliesThatAreNotTheAskedUsersOwn)
{
    ServiceClient& asker = SignedIn(kAsker, "asker");
    ServiceClient& asked = SignedIn(kAsked, "asked");
    ServiceClient& demo = SignedIn(kDemoUser, "demo123");
    const struct {
        ServiceClient* from;
        unsigned __int64 to;
        // The demo and test users are friends in the shipped accounts, which gives the third row
        // its result.
        int result;
    } refusals[] = {{&asker, kAsker, kSelf}, {&asker, 99999, kUnknown}, {&demo, kTestUser, kAlreadyFriends}};
    for (const auto& r : refusals) {
        // Two of the three rows come from the same client, so its second wait has to be for one
        // event more than it already has.
        const size_t before = r.from->Window().Count(CMD_ADD_FRIEND_RESULT);
        ASSERT_TRUE(r.from->AddFriend(r.to, ""));
        ASSERT_TRUE(r.from->WaitFor(CMD_ADD_FRIEND_RESULT, before + 1)) << r.to;
        EXPECT_EQ(r.result, Result(*r.from->Window().Last(CMD_ADD_FRIEND_RESULT))) << r.to;
    }
    EXPECT_EQ(0u, asked.Window().Count(CMD_FRIEND_REQUEST));

    ASSERT_TRUE(asker.AddFriend(kAsked, "加我"));
    ASSERT_TRUE(asked.WaitFor(CMD_FRIEND_REQUEST, 1));
    const unsigned token =
        static_cast<unsigned>(strtoul(asked.Window().Last(CMD_FRIEND_REQUEST)->fields.at(FIELD_TOKEN), nullptr, 10));
    // Each of these three replies has one thing wrong: the sender, the token or the requester.
    // None may be answered, reach the asker or use up the token.
    ASSERT_TRUE(demo.AnswerFriendRequest(token, kAsker, 1));     // not the asked user
    ASSERT_TRUE(asked.AnswerFriendRequest(token + 1, kAsker, 1)); // no such token
    ASSERT_TRUE(asked.AnswerFriendRequest(token, kDemoUser, 1));  // not the requester
    demo.Window().PumpFor(300);
    EXPECT_EQ(0u, demo.Window().Count(CMD_FRIEND_REQUEST));
    EXPECT_EQ(1u, asked.Window().Count(CMD_FRIEND_REQUEST));
    EXPECT_EQ(2u, asker.Window().Count(CMD_ADD_FRIEND_RESULT)) << "only the two refusals before";

    // The token still works after the three wrong replies, this time with 0 to refuse.
    ASSERT_TRUE(asked.AnswerFriendRequest(token, kAsker, 0));
    // The third result follows the two refusals from the start of the test.
    ASSERT_TRUE(asker.WaitFor(CMD_ADD_FRIEND_RESULT, 3));
    EXPECT_EQ(kRefused, Result(*asker.Window().Last(CMD_ADD_FRIEND_RESULT)));
    ASSERT_TRUE(asker.AddFriend(kAsked, "再加一次"));
    // The count of 3 is made of the first push, the answer to the refusal and the new push.
    ASSERT_TRUE(asked.WaitFor(CMD_FRIEND_REQUEST, 3)) << "a refusal makes no friends: the request is pushed again";
}

TEST_F(FriendServiceTest, TheDemoStrangerAgreesAtOnce)
{
    ServiceClient& demo = SignedIn(kDemoUser, "demo123");
    // No client signs in as the stranger; the agreement comes from the service alone.
    ASSERT_TRUE(demo.AddFriend(kStranger, "你好"));
    ASSERT_TRUE(demo.WaitFor(CMD_ADD_FRIEND_RESULT, 1));
    const DeliveredEvent& result = *demo.Window().Last(CMD_ADD_FRIEND_RESULT);
    EXPECT_EQ(kAccepted, Result(result));
    EXPECT_EQ(Decimal(kStranger), result.fields.at(FIELD_FRIENDUID));
    EXPECT_EQ("1", result.fields.at(FIELD_TYPE));
    EXPECT_EQ("热心路人|1|0011901", lastCard[kDemoUser]);

    // Asking again shows that the friendship was stored and not merely reported.
    ASSERT_TRUE(demo.AddFriend(kStranger, "又是我"));
    ASSERT_TRUE(demo.WaitFor(CMD_ADD_FRIEND_RESULT, 2));
    EXPECT_EQ(kAlreadyFriends, Result(*demo.Window().Last(CMD_ADD_FRIEND_RESULT)));
}

} // namespace

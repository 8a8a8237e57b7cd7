// Several users against the local service: presence, sign-out and silence, a second sign-in,
// chat texts between users and to someone offline, who may speak for whom, the demo friend's
// echo and relay sessions answered to both users.
#include <map>
#include <string>

#include "FakeClock.h"
#include "KeyValueRecord.h"
#include "ServiceFixture.h"

namespace {

// The friends' presence of a CMD_FRIEND_STATES answer: 9-byte entries, big-endian user id.
std::map<unsigned __int64, int> ReadFriendsList(const zylib::CRespond& answer)
{
    // Walks the group's raw bytes in strides of nine, eight for the id and one for the state.
    // Without the group the map stays empty; an id that occurs twice keeps its later state.
    std::map<unsigned __int64, int> states;
    const CKeyValueRecord* list = answer.GetGroup(FIELD_FRIENDSLIST);
    const unsigned char* p = list ? reinterpret_cast<const unsigned char*>(list->GetData()) : nullptr;
    // The bound drops a trailing partial entry: of 20 bytes, the entries at 0 and 9 are read, and
    // the loop ends at 18 because 27 exceeds the length.
    for (int at = 0; list && at + 9 <= list->GetLength(); at += 9) {
        unsigned __int64 uid = 0;
        // High byte first: an id ending in the bytes 27 10 (hex), with zeros before them, gives
        // 0x27 << 8 | 0x10 = 10000, which is kUserA.
        for (int i = 0; i < 8; ++i)
            uid = uid << 8 | p[at + i];
        states[uid] = p[at + 8];
    }
    return states;
}

// Looks through all events recorded for the window, not just the last. That serves both uses here:
// waiting for a status to turn up, and showing that a status such as "0" did not come at any
// point.
bool HasStatus(const ServiceClient& c, unsigned __int64 uid, const char* status)
{
    for (const DeliveredEvent& e : c.EventsOf(CMD_FRIEND_STATUS))
        if (e.fields.at(FIELD_ZYUID) == Decimal(uid) && e.fields.at(FIELD_STATUS) == status)
            return true;
    return false;
}

} // namespace

class PresenceTest : public ServiceFixture {};

TEST_F(PresenceTest, FriendsSeeEachOtherComeAndGo)
{
    ServiceClient& a = SignedIn(kUserA);
    ServiceClient& b = NewClient();
    std::map<unsigned __int64, int> states;
    // The friends list is a group inside the answer, so it is decoded from the answer itself while
    // the observer runs; the test then compares the decoded map.
    b.Window().SetObserver([&](int command, const zylib::CRespond& answer) {
        if (command == CMD_FRIEND_STATES)
            states = ReadFriendsList(answer);
    });
    // B signs in after A is online, so A has to learn of it from a status event and not from any
    // list it asked for.
    ASSERT_TRUE(b.SignIn(kUserB, "test456"));
    ASSERT_TRUE(a.Window().PumpUntil([&] { return HasStatus(a, kUserB, "1"); }));

    ASSERT_TRUE(b.AskFriendStates());
    ASSERT_TRUE(b.WaitFor(CMD_FRIEND_STATES, 1));
    EXPECT_EQ("0", b.Window().Last(CMD_FRIEND_STATES)->fields.at(FIELD_RETCODE));
    EXPECT_EQ((std::map<unsigned __int64, int>{{kUserA, 1}, {kDemo, 1}}), states); // the demo friend is always there

    // Status 2 has to reach the friend as it was set. Status 0 is what a friend sees when somebody
    // is offline, and StatusOf confirms that the service holds the same view.
    ASSERT_TRUE(b.SetStatus(2));
    ASSERT_TRUE(a.Window().PumpUntil([&] { return HasStatus(a, kUserB, "2"); }));
    ASSERT_TRUE(b.SetStatus(0));
    ASSERT_TRUE(a.Window().PumpUntil([&] { return HasStatus(a, kUserB, "0"); }));
    EXPECT_EQ(0, service.StatusOf(kUserB));
    EXPECT_EQ(1, service.StatusOf(kUserA));
}

TEST_F(PresenceTest, NobodySpeaksForAnother)
{
    ServiceClient& a = SignedIn(kUserA);
    SignedIn(kUserB);
    // Starts with a dummy entry so that the later check for an empty map proves something: the
    // observer must have run and replaced it with an empty list. A map that started empty would
    // pass without any answer.
    std::map<unsigned __int64, int> states{{0, 0}};
    a.Window().SetObserver([&](int command, const zylib::CRespond& answer) {
        if (command == CMD_FRIEND_STATES)
            states = ReadFriendsList(answer);
    });
    // Both requests are built by hand, since AskFriendStates and SetStatus of the client put its
    // own id into the field.
    CRequest others;
    ASSERT_TRUE(others.SetCommand(CMD_FRIEND_STATES) && others.SetUint64(FIELD_ZYUID, kUserB));
    ASSERT_TRUE(a.Client().Send(others));
    CRequest status;
    ASSERT_TRUE(status.SetCommand(CMD_SET_STATUS) && status.SetUint64(FIELD_UID, kUserB) && status.SetUint8(FIELD_STATUS, 0));
    ASSERT_TRUE(a.Client().Send(status));
    ASSERT_TRUE(a.WaitFor(CMD_FRIEND_STATES, 1));
    EXPECT_EQ("5", a.Window().Last(CMD_FRIEND_STATES)->fields.at(FIELD_RETCODE));
    EXPECT_TRUE(states.empty());
    // The forged status change has no answer to wait for, so the test gives a wrong sign-out 200
    // ms to show itself before it checks the service and A's events.
    a.Window().PumpFor(200);
    EXPECT_EQ(1, service.StatusOf(kUserB)) << "A signed B out";
    EXPECT_FALSE(HasStatus(a, kUserB, "0"));
}

TEST_F(PresenceTest, SilentUserIsSeenOfflineWithinTheKeepAliveLimit)
{
    FakeClock clock;
    ServiceClient& a = SignedIn(kUserA);
    ServiceClient& b = SignedIn(kUserB);
    ASSERT_TRUE(a.Window().PumpUntil([&] { return HasStatus(a, kUserB, "1"); }));
    b.Vanish();
    unsigned silence = 0;
    // Each round adds 20 s of fake time. The cap ends the loop after ten rounds if B is not
    // reported offline, so a failure shows in the expectations below and not as a hang.
    while (!HasStatus(a, kUserB, "0") && silence < 200000) {
        // A keeps alive every 20 s; wait for each of its keep-alives before the next step.
        const size_t keepAlives = service.CountFrom(kUserA, CMD_KEEPALIVE);
        clock.Advance(20000);
        silence += 20000;
        // If the clock ran on before A's keep-alive was counted, A would fall silent as well, and
        // the test could no longer tell the silent user from the live one.
        ASSERT_TRUE(a.Window().PumpUntil([&] { return service.CountFrom(kUserA, CMD_KEEPALIVE) > keepAlives; }));
        // The result is left unchecked on purpose: in the earlier rounds no status is due, and the
        // loop condition looks again.
        a.Window().PumpUntil([&] { return HasStatus(a, kUserB, "0"); }, 100);
    }
    EXPECT_TRUE(HasStatus(a, kUserB, "0"));
    // In steps of 20000 only 140000 satisfies both bounds: B must still pass as online after six
    // steps and be seen offline at the seventh.
    EXPECT_GT(silence, 120000u);
    EXPECT_LE(silence, 140000u);
    EXPECT_EQ(1, service.StatusOf(kUserA)) << "A kept alive";
    EXPECT_EQ(LINK_ONLINE, a.Client().m_nLinkState.load());
}

TEST_F(PresenceTest, SecondSignInEndsTheFirstSession)
{
    ServiceClient& first = SignedIn(kUserA);
    ServiceClient& b = SignedIn(kUserB);
    ServiceClient& second = SignedIn(kUserA);
    ASSERT_TRUE(first.WaitFor(CMD_SIGNED_IN_ELSEWHERE, 1));
    EXPECT_EQ(Decimal(kUserA), first.Window().Last(CMD_SIGNED_IN_ELSEWHERE)->fields.at(FIELD_UID));
    EXPECT_EQ(0u, second.Window().Count(CMD_SIGNED_IN_ELSEWHERE));
    // Three clients have signed in, but two of them as the same user, so the service counts two
    // users.
    EXPECT_EQ(2u, service.OnlineCount());
    EXPECT_FALSE(HasStatus(b, kUserA, "0")) << "A never went offline";

    // The ended session no longer speaks for A; the new one does.
    ASSERT_TRUE(first.SendMessage(kUserB, "from the old session"));
    ASSERT_TRUE(second.SendMessage(kUserB, "from the new session"));
    ASSERT_TRUE(b.WaitFor(CMD_USER_MESSAGE, 1));
    // The two texts travel over different connections, so the old session's one could still come
    // second. The extra 300 ms give it time to arrive and break the exact count.
    b.Window().PumpFor(300);
    ASSERT_EQ(1u, b.Window().Count(CMD_USER_MESSAGE));
    EXPECT_EQ("from the new session", b.Window().Last(CMD_USER_MESSAGE)->fields.at(FIELD_MESSAGE));
}

class MessageTest : public ServiceFixture {};

TEST_F(MessageTest, ChatTextsArriveOnceInOrderWithTheSender)
{
    ServiceClient& a = SignedIn(kUserA);
    ServiceClient& b = SignedIn(kUserB);
    const char* texts[] = {"你好", "second", "third line", "4", "最后一条"};
    for (const char* text : texts)
        ASSERT_TRUE(a.SendMessage(kUserB, text));
    ASSERT_TRUE(b.WaitFor(CMD_USER_MESSAGE, 5));
    // Pumping on after the fifth text gives a duplicate the time to arrive; without it the count
    // of five would prove little.
    b.Window().PumpFor(300);
    const std::vector<DeliveredEvent> got = b.EventsOf(CMD_USER_MESSAGE);
    ASSERT_EQ(5u, got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(texts[i], got[i].fields.at(FIELD_MESSAGE));
        EXPECT_EQ(Decimal(kUserA), got[i].fields.at(FIELD_FROMUID));
        EXPECT_EQ(Decimal(kUserB), got[i].fields.at(FIELD_TOUID));
        // The sender is checked twice, in the message's own field and in the id that the event
        // carries beside its fields.
        EXPECT_EQ(kUserA, got[i].fromId);
    }
    EXPECT_EQ(0u, a.Window().Count(CMD_USER_MESSAGE)) << "the sender hears only an acknowledgement";
    EXPECT_EQ(0u, a.Window().Count(EVT_TRANSPORT_ERROR)) << "a send failed while the worker acknowledged";
}

TEST_F(MessageTest, ChatTextsToAnOfflineUserArriveAtItsNextSignIn)
{
    ServiceClient& a = SignedIn(kUserA);
    ASSERT_TRUE(a.SendMessage(kUserB, "while you were away"));
    ASSERT_TRUE(a.SendMessage(kUserB, "and again"));
    ASSERT_TRUE(a.SendMessage(kUserB, "guid:00000000000000000000000000000001\r\n", 2, 0)); // a call: not kept
    // The service must have counted all three messages before B signs in. Otherwise a text could
    // reach B live, and the test would pass without anything having been stored.
    ASSERT_TRUE(CTestService::WaitFor([&] { return service.Count(CMD_USER_MESSAGE) == 3; }));
    a.Window().PumpFor(200);

    ServiceClient& b = SignedIn(kUserB);
    ASSERT_TRUE(b.WaitFor(CMD_USER_MESSAGE, 2));
    b.Window().PumpFor(300);
    const std::vector<DeliveredEvent> got = b.EventsOf(CMD_USER_MESSAGE);
    // Two of the three messages come: the third, sent with type 2, was dropped while B was
    // offline.
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("while you were away", got[0].fields.at(FIELD_MESSAGE));
    EXPECT_EQ("and again", got[1].fields.at(FIELD_MESSAGE));
    EXPECT_EQ(Decimal(kUserA), got[1].fields.at(FIELD_FROMUID));

    // Delivered once: a later sign-in brings nothing again.
    ServiceClient& again = SignedIn(kUserB);
    again.Window().PumpFor(300);
    EXPECT_EQ(0u, again.Window().Count(CMD_USER_MESSAGE));
}

TEST_F(MessageTest, MessagesThatAreNotTheSendersOwnAreRefused)
{
    ServiceClient& a = SignedIn(kUserA);
    ServiceClient& b = SignedIn(kUserB);
    // A zero in from makes SendMessage use A's own id, so the last three rows differ from a valid
    // message in the receiver or the type alone.
    const struct { unsigned __int64 to, from; int type; } refused[] = {
        {kUserA, kUserB, 0},  // as B, to A: A must not speak for B
        {kUserB, kLoner, 0},  // as someone else
        {99999, 0, 0},        // to nobody
        {kUserA, 0, 0},       // to oneself
        {kUserB, 0, 7},       // of no known type
    };
    for (const auto& r : refused)
        ASSERT_TRUE(a.SendMessage(r.to, "forged", r.type, 0, r.from));
    // Sent last by the same client: the wait has something certain to end on, and a forged text
    // that got through would raise the count above one.
    ASSERT_TRUE(a.SendMessage(kUserB, "genuine"));
    ASSERT_TRUE(b.WaitFor(CMD_USER_MESSAGE, 1));
    b.Window().PumpFor(300);
    EXPECT_EQ(1u, b.Window().Count(CMD_USER_MESSAGE));
    EXPECT_EQ("genuine", b.Window().Last(CMD_USER_MESSAGE)->fields.at(FIELD_MESSAGE));
    EXPECT_EQ(0u, a.Window().Count(CMD_USER_MESSAGE));
}

TEST_F(MessageTest, TheDemoFriendEchoesAText)
{
    ServiceClient& a = SignedIn(kUserA);
    ASSERT_TRUE(a.SendMessage(kDemo, "测试好友，你好！"));
    ASSERT_TRUE(a.WaitFor(CMD_USER_MESSAGE, 1));
    const DeliveredEvent* echo = a.Window().Last(CMD_USER_MESSAGE);
    EXPECT_EQ("测试好友，你好！", echo->fields.at(FIELD_MESSAGE));
    EXPECT_EQ(Decimal(kDemo), echo->fields.at(FIELD_FROMUID));
    EXPECT_EQ("0", echo->fields.at(FIELD_TYPE));
    EXPECT_EQ(kDemo, echo->fromId);
}

TEST_F(MessageTest, TheDemoFriendAsksForAFileWhenATextNamesOne)
{
    ServiceClient& a = SignedIn(kUserA);
    ASSERT_TRUE(a.SendMessage(kDemo, "给我发个文件"));
    // Two messages are awaited and the later one is examined: type 1 with subtype 3 is the request
    // for a file, whereas the echo of a text has type 0.
    ASSERT_TRUE(a.WaitFor(CMD_USER_MESSAGE, 2));
    const DeliveredEvent* ask = a.Window().Last(CMD_USER_MESSAGE);
    EXPECT_EQ("1", ask->fields.at(FIELD_TYPE));
    EXPECT_EQ("3", ask->fields.at(FIELD_SUBTYPE));
    EXPECT_EQ(Decimal(kDemo), ask->fields.at(FIELD_FROMUID));
}

class RelaySessionTest : public ServiceFixture {};

TEST_F(RelaySessionTest, AnswerGoesToTheAskerAndItsPeer)
{
    ServiceClient& a = SignedIn(kUserA);
    ServiceClient& b = SignedIn(kUserB);
    const char guid[] = "0102030405060708090A0B0C0D0E0F10";
    ASSERT_TRUE(a.AskRelay(1, kUserB, guid));
    ASSERT_TRUE(a.WaitFor(CMD_RELAY_SESSION, 1));
    ASSERT_TRUE(b.WaitFor(CMD_RELAY_SESSION, 1));
    const DeliveredEvent* mine = a.Window().Last(CMD_RELAY_SESSION);
    const DeliveredEvent* theirs = b.Window().Last(CMD_RELAY_SESSION);
    // Both sides must be told the same type, key, address, port and guid, or they could not meet
    // in one session at the relay.
    for (const char* field : {FIELD_TYPE, FIELD_SESSIONKEY, FIELD_IP, FIELD_PORT, FIELD_GUID})
        EXPECT_EQ(mine->fields.at(field), theirs->fields.at(field)) << field;
    EXPECT_EQ("1", mine->fields.at(FIELD_TYPE));
    EXPECT_EQ(guid, mine->fields.at(FIELD_GUID));
    // The address is sent as one number with the first octet highest: 127 * 16777216 + 1 =
    // 2130706433.
    EXPECT_EQ("2130706433", mine->fields.at(FIELD_IP)); // 127.0.0.1
    EXPECT_EQ(Decimal(service.RelayPort()), mine->fields.at(FIELD_PORT));
    EXPECT_NE("0", mine->fields.at(FIELD_SESSIONKEY));
    EXPECT_EQ(kUserA, theirs->fromId);

    // Refused: for another user, a bad guid, a peer offline, a book with a peer.
    ASSERT_TRUE(a.AskRelay(1, kUserB, guid, kUserB));
    ASSERT_TRUE(a.AskRelay(1, kUserB, "not-a-guid"));
    ASSERT_TRUE(a.AskRelay(2, kLoner, guid));
    ASSERT_TRUE(a.AskRelay(3, kUserB, guid));
    // A valid request closes the series with another guid and type 2. Its answer brings both
    // counts to two; an answer to any refused request would push a count higher.
    ASSERT_TRUE(a.AskRelay(2, kUserB, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"));
    ASSERT_TRUE(b.WaitFor(CMD_RELAY_SESSION, 2));
    a.Window().PumpFor(300);
    EXPECT_EQ(2u, a.Window().Count(CMD_RELAY_SESSION));
    EXPECT_EQ(2u, b.Window().Count(CMD_RELAY_SESSION));
    // Of the requests naming B after the first answer, only the valid one has type 2, so this
    // tells its answer from one to a refused request.
    EXPECT_EQ("2", b.Window().Last(CMD_RELAY_SESSION)->fields.at(FIELD_TYPE));
}

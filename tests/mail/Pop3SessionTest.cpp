// The POP3 session against dovecot on loopback (counts, ids, passwords) and against a scripted
// peer for the replies a real server does not give.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "Pop3Session.h"
#include "ScriptedPop3Peer.h"
#include "TestMailbox.h"
#include "WebMail.h"

namespace {
// Sends the server names of a test to loopback ports; the port asked must stay 110.
class LoopbackNames {
public:
    // The hook keeps its own copy of ports, so the caller may pass a temporary map.
    explicit LoopbackNames(std::map<std::string, unsigned short> ports)
        : m_scope(ZyPop3ResolveHook(), [ports](const char* server, unsigned short port, sockaddr_in* address) {
              auto it = ports.find(server);
              // A name that is not listed, or a port other than 110, fails to resolve, which the
              // session reports as POP3_NO_SERVER.
              if (it == ports.end() || port != 110)
                  return false;
              address->sin_family = AF_INET;
              address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
              address->sin_port = htons(it->second);
              return true;
          })
    {
    }

private:
    // Holds the hook, so a LoopbackNames has to live through every Login that relies on it.
    ZySeamScope<ZyPop3ResolveSeam> m_scope;
};

struct Listed {
    int result;
    std::vector<std::string> ids;
};

// Logs in and reads the listing whatever the result was, so that a failed login that left messages
// behind would show up in ids.
Listed Count(CPop3Session& session, const char* user, const char* password, const std::atomic<bool>* run = nullptr)
{
    Listed listed{session.Login("pop.test", 110, user, password, 1, 1, run), {}};
    for (int i = 0; i < session.GetCount(); ++i) {
        char id[1024], text[1024];
        session.GetMessageInfo(i, id, text, sizeof id);
        listed.ids.push_back(id);
    }
    return listed;
}

class DovecotSession : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a missing server gives one
    // clear message.
    void SetUp() override { ASSERT_NE(0, m_mailbox.Port()) << "the dovecot fixture is not running"; }
    TestMailbox m_mailbox;
    CPop3Session m_session;
};
} // namespace

TEST_F(DovecotSession, RightPasswordCountsTheMailboxAndWrongPasswordFails)
{
    LoopbackNames names({{"pop.test", m_mailbox.Port()}});
    const std::string user = m_mailbox.AddUser("secret");
    for (const char* subject : {"one", "two", "three"})
        ASSERT_TRUE(m_mailbox.Deliver(user, subject));

    Listed listed = Count(m_session, user.c_str(), "secret");
    EXPECT_EQ(POP3_OK, listed.result);
    EXPECT_EQ(3u, listed.ids.size());
    // A set drops duplicates, so its size stays 3 only if no two ids are equal.
    EXPECT_EQ(3u, std::set<std::string>(listed.ids.begin(), listed.ids.end()).size()) << "ids are unique";

    // Differs from the right password only in the case of one letter. The session still holds
    // three messages from the login before, which is what makes the count of 0 below mean
    // something.
    EXPECT_EQ(POP3_BAD_LOGIN, m_session.Login("pop.test", 110, user.c_str(), "Secret", 1, 1, nullptr));
    EXPECT_EQ(0, m_session.GetCount()) << "a failed login keeps no earlier listing";
}

TEST_F(DovecotSession, IdsStayTheSameAcrossLoginsAndNewMailAddsOne)
{
    LoopbackNames names({{"pop.test", m_mailbox.Port()}});
    const std::string user = m_mailbox.AddUser("pw");
    ASSERT_TRUE(m_mailbox.Deliver(user, "first"));
    ASSERT_TRUE(m_mailbox.Deliver(user, "second"));
    const Listed before = Count(m_session, user.c_str(), "pw");
    ASSERT_EQ(POP3_OK, before.result);
    ASSERT_EQ(2u, before.ids.size());

    const Listed again = Count(m_session, user.c_str(), "pw");
    EXPECT_EQ(before.ids, again.ids);

    ASSERT_TRUE(m_mailbox.Deliver(user, "third"));
    const Listed after = Count(m_session, user.c_str(), "pw");
    ASSERT_EQ(3u, after.ids.size());
    // Old messages keep their places and the new one comes last, so ids can be compared by index.
    EXPECT_EQ(before.ids[0], after.ids[0]);
    EXPECT_EQ(before.ids[1], after.ids[1]);
    EXPECT_NE(before.ids[0], after.ids[2]);
    EXPECT_NE(before.ids[1], after.ids[2]);

    char id[1024], text[1024];
    // Indexes start at 0 and POP3 message numbers at 1, so index 2 is message 3.
    m_session.GetMessageInfo(2, id, text, sizeof id);
    EXPECT_EQ(after.ids[2], id);
    EXPECT_EQ('3', text[0]) << "the text starts with the message's number: " << text;
}

TEST_F(DovecotSession, AnEmptyMailboxCountsZeroAndAnUnknownNameReachesNoServer)
{
    LoopbackNames names({{"pop.test", m_mailbox.Port()}});
    const std::string user = m_mailbox.AddUser("pw");
    // An empty mailbox is a success with a count of 0, not an error.
    EXPECT_EQ(POP3_OK, m_session.Login("pop.test", 110, user.c_str(), "pw", 1, 1, nullptr));
    EXPECT_EQ(0, m_session.GetCount());
    EXPECT_EQ(POP3_NO_SERVER, m_session.Login("elsewhere.test", 110, user.c_str(), "pw", 1, 1, nullptr));
}

// Replies of a scripted peer: greeting, USER, PASS, STAT, UIDL, LIST, QUIT.
namespace {
const std::string kGreeting = "+OK ready\r\n";
const std::string kOk = "+OK\r\n";
// Two messages of 300 octets in all. kUidl2 and kList2 agree with it, two ids and 100 + 200
// octets; a change to one of the three needs the others changed too.
const std::string kStat2 = "+OK 2 300\r\n";
const std::string kUidl2 = "+OK\r\n1 aaa\r\n2 bbb\r\n.\r\n";
const std::string kList2 = "+OK\r\n1 100\r\n2 200\r\n.\r\n";

struct ReplyCase {
    const char* name;
    // In the order the session asks for them. A row ends at the reply that decides its result, so
    // the last one given is the one under test.
    std::vector<std::string> replies;
    int expected;
};

// The line limit is 512 bytes with its CR LF: 4 for "+OK " + 506 + 2 is 512 and passes, one more x
// makes 513 and fails. The id rows start from kStat2, which promises two messages, and break one
// thing each: length, characters, number, count or order. The refusal rows show that only USER and
// PASS give POP3_BAD_LOGIN, while "-ERR" elsewhere before QUIT gives POP3_REFUSED. By the time of
// QUIT the listing is complete, so its refusal no longer matters.
const ReplyCase kReplyCases[] = {
    {"good", {kGreeting, kOk, kOk, kStat2, kUidl2, kList2, "+OK bye\r\n"}, POP3_OK},
    {"quit refused still counts", {kGreeting, kOk, kOk, kStat2, kUidl2, kList2, "-ERR\r\n"}, POP3_OK},
    // Bounds.
    {"line of 513 bytes", {"+OK " + std::string(507, 'x') + "\r\n"}, POP3_BAD_REPLY},
    {"line without an end", {"+OK " + std::string(600, 'x')}, POP3_BAD_REPLY},
    {"line of 512 bytes is fine", {"+OK " + std::string(506, 'x') + "\r\n", kOk, kOk, kStat2, kUidl2, kList2, kOk}, POP3_OK},
    {"id of 71 characters", {kGreeting, kOk, kOk, kStat2, "+OK\r\n1 " + std::string(71, 'a') + "\r\n2 b\r\n.\r\n"}, POP3_BAD_REPLY},
    {"id with a control byte", {kGreeting, kOk, kOk, kStat2, "+OK\r\n1 a\x01z\r\n2 b\r\n.\r\n"}, POP3_BAD_REPLY},
    {"id with a high byte", {kGreeting, kOk, kOk, kStat2, "+OK\r\n1 a\xB0z\r\n2 b\r\n.\r\n"}, POP3_BAD_REPLY},
    {"empty id", {kGreeting, kOk, kOk, kStat2, "+OK\r\n1 \r\n2 b\r\n.\r\n"}, POP3_BAD_REPLY},
    {"number beyond STAT", {kGreeting, kOk, kOk, kStat2, "+OK\r\n1 a\r\n3 b\r\n.\r\n"}, POP3_BAD_REPLY},
    {"fewer ids than STAT", {kGreeting, kOk, kOk, kStat2, "+OK\r\n1 a\r\n.\r\n"}, POP3_BAD_REPLY},
    {"more ids than STAT", {kGreeting, kOk, kOk, kStat2, "+OK\r\n1 a\r\n2 b\r\n3 c\r\n.\r\n"}, POP3_BAD_REPLY},
    {"ids out of order", {kGreeting, kOk, kOk, kStat2, "+OK\r\n2 b\r\n1 a\r\n.\r\n"}, POP3_BAD_REPLY},
    {"sizes disagree with STAT", {kGreeting, kOk, kOk, kStat2, kUidl2, "+OK\r\n1 100\r\n.\r\n"}, POP3_BAD_REPLY},
    {"size not a number", {kGreeting, kOk, kOk, kStat2, kUidl2, "+OK\r\n1 100\r\n2 2x\r\n.\r\n"}, POP3_BAD_REPLY},
    {"STAT over the listing cap", {kGreeting, kOk, kOk, "+OK 50001 9\r\n"}, POP3_BAD_REPLY},
    {"STAT not numbers", {kGreeting, kOk, kOk, "+OK two 300\r\n"}, POP3_BAD_REPLY},
    {"STAT without octets", {kGreeting, kOk, kOk, "+OK 2\r\n"}, POP3_BAD_REPLY},
    {"not a status line", {"* OK hello\r\n"}, POP3_BAD_REPLY},
    // Cut short.
    {"closed before the greeting", {}, POP3_LINK_LOST},
    {"closed inside STAT", {kGreeting, kOk, kOk, "+OK 2 3"}, POP3_LINK_LOST},
    {"closed inside the listing", {kGreeting, kOk, kOk, kStat2, "+OK\r\n1 aaa\r\n"}, POP3_LINK_LOST},
    // "-ERR" at each step.
    {"greeting refused", {"-ERR busy\r\n"}, POP3_REFUSED},
    {"USER refused", {kGreeting, "-ERR no such user\r\n"}, POP3_BAD_LOGIN},
    {"PASS refused", {kGreeting, kOk, "-ERR wrong\r\n"}, POP3_BAD_LOGIN},
    {"STAT refused", {kGreeting, kOk, kOk, "-ERR\r\n"}, POP3_REFUSED},
    {"UIDL refused", {kGreeting, kOk, kOk, kStat2, "-ERR no UIDL\r\n"}, POP3_REFUSED},
    {"LIST refused", {kGreeting, kOk, kOk, kStat2, kUidl2, "-ERR\r\n"}, POP3_REFUSED},
};
} // namespace

class Pop3Replies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(Pop3Replies, AreCheckedBeforeTheyCount)
{
    const ReplyCase& c = GetParam();
    ScriptedPop3Peer peer(c.replies);
    LoopbackNames names({{"pop.test", peer.Port()}});
    CPop3Session session;
    const Listed listed = Count(session, "user", "pw");
    EXPECT_EQ(c.expected, listed.result);
    // Every row expected to succeed uses kUidl2, so these two ids hold for all of them. In the
    // others nothing may be left, not even when UIDL was good and LIST then failed.
    if (c.expected == POP3_OK)
        EXPECT_EQ((std::vector<std::string>{"aaa", "bbb"}), listed.ids);
    else
        EXPECT_TRUE(listed.ids.empty());
}

// gtest allows only letters, digits and underscores in a test name and wants each one unique, so
// two rows must not differ in spaces or punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, Pop3Replies, ::testing::ValuesIn(kReplyCases),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) {
                             std::string name;
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(Pop3Session, SendsTheCommandsInOrderAndNoLineBreakOfTheCaller)
{
    // Seven replies: the greeting, which no command asks for, and one for each of the six
    // commands.
    ScriptedPop3Peer peer({kGreeting, kOk, kOk, kStat2, kUidl2, kList2, kOk});
    LoopbackNames names({{"pop.test", peer.Port()}});
    CPop3Session session;
    ASSERT_EQ(POP3_OK, session.Login("pop.test", 110, "alice", "s3cret", 1, 1, nullptr));
    EXPECT_EQ((std::vector<std::string>{"USER alice", "PASS s3cret", "STAT", "UIDL", "LIST", "QUIT"}), peer.Received());

    // Sent as it stands, this password would end the PASS line early and add a DELE command, so
    // the session has to refuse it as an argument. An empty user is refused in the same way.
    EXPECT_EQ(POP3_BAD_ARGUMENT, session.Login("pop.test", 110, "alice", "pw\r\nDELE 1", 1, 1, nullptr));
    EXPECT_EQ(POP3_BAD_ARGUMENT, session.Login("pop.test", 110, "", "pw", 1, 1, nullptr));
}

TEST(Pop3Session, ClearingTheRunFlagEndsAWaitOnASilentPeer)
{
    ScriptedPop3Peer peer({""}, true); // accepts, then says nothing
    LoopbackNames names({{"pop.test", peer.Port()}});
    CPop3Session session;
    std::atomic<bool> run{true};
    std::thread stopper([&] {
        // Waits for the connection first, so that the flag is cleared while the session waits for
        // the greeting and not before it has connected.
        while (!peer.Accepted())
            Sleep(10);
        run = false;
    });
    // Without the flag this would wait for the 30 s reply limit and end as a lost link.
    EXPECT_EQ(POP3_STOPPED, session.Login("pop.test", 110, "user", "pw", 1, 1, &run));
    // The thread uses run and peer by reference, and destroying a std::thread that has not been
    // joined ends the program.
    stopper.join();
}

TEST(Pop3Session, MessageInfoOutsideTheListingIsEmptyAndLongIdsAreCut)
{
    // The longest id that is accepted; the table above shows 71 characters refused.
    const std::string id70(70, 'i');
    ScriptedPop3Peer peer({kGreeting, kOk, kOk, "+OK 1 5\r\n", "+OK\r\n1 " + id70 + "\r\n.\r\n", "+OK\r\n1 5\r\n.\r\n", kOk});
    LoopbackNames names({{"pop.test", peer.Port()}});
    CPop3Session session;
    ASSERT_EQ(POP3_OK, session.Login("pop.test", 110, "user", "pw", 1, 1, nullptr));
    // Filled beforehand, so that a call which left the buffers alone would be noticed.
    char id[1024] = "x", text[1024] = "x";
    // With one message only index 0 is valid: these are below it, just past the end and far
    // beyond.
    for (int index : {-1, 1, 1000}) {
        session.GetMessageInfo(index, id, text, sizeof id);
        EXPECT_STREQ("", id) << index;
        EXPECT_STREQ("", text) << index;
    }
    char small[8];
    // The one size applies to both buffers: the id is cut to 7 characters and a terminator, while
    // "1 5", the message number and its octets, fits whole.
    session.GetMessageInfo(0, small, text, sizeof small);
    EXPECT_STREQ("iiiiiii", small);
    EXPECT_STREQ("1 5", text);
}

TEST(WebMail, OpensOnlyWebAddressesAndNeverCarriesThePassword)
{
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme is matched without regard to case, and a host has to follow it. Paths, other
    // schemes and an address with a space are refused.
    const Case cases[] = {
        {"http://mail.example.com/", true}, {"HTTPS://mail.example.com/login?x=1", true},
        {"file:///C:/Windows/notepad.exe", false}, {"C:\\Windows\\notepad.exe", false},
        {"http://", false}, {"http://a b", false}, {"", false}, {"mailto:a@b", false},
    };
    std::vector<std::string> opened;
    ZySeamScope<ZyShellExecuteSeam> shell(ZyShellExecuteHook(), [&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
        opened.push_back(file);
        return reinterpret_cast<HINSTANCE>(42);
    });
    for (const Case& c : cases) {
        char out[4095] = "";
        const bool made = WebMailLogin(1, c.url, "", "me@example.com", "secret", out, sizeof out, "", "", "", "");
        EXPECT_EQ(c.opens, made) << c.url;
        if (made) {
            // The password is passed in, but the address that comes out must not contain it, since
            // that address is what gets opened.
            EXPECT_EQ(nullptr, strstr(out, "secret"));
            EXPECT_TRUE(WebMailOpen(out, 1));
        }
        // WebMailOpen is also given the raw address, so it has to refuse bad ones by itself. The
        // two good addresses are thus opened twice each, which makes the 4 below.
        EXPECT_EQ(c.opens, WebMailOpen(c.url, 1)) << c.url;
    }
    EXPECT_EQ(4u, opened.size()) << "each good address twice, nothing else";
    char tiny[8];
    // The address has 24 characters and the buffer 8 bytes: the call fails instead of giving back
    // a cut address.
    EXPECT_FALSE(WebMailLogin(1, "http://mail.example.com/", "", "", "", tiny, sizeof tiny, "", "", "", ""));
}

// The QQ and MSN gateway stand-ins: login through the sink from a thread of the gateway,
// as a script file says.
#include <gtest/gtest.h>

#include "MSNGateClient.h"
#include "QQGateClient.h"
#include "TempDir.h"

#include <string.h>
#include <mutex>
#include <string>
#include <vector>

// A field added, removed or retyped stops the build here, before code that relies on the layout
// can misread a record. In the 280 bytes of a contact, name has to begin at byte 4 and qqNumber at
// byte 136.
static_assert(sizeof(GateContact) == 280, "record size");
static_assert(offsetof(GateContact, name) == 4 && offsetof(GateContact, qqNumber) == 136, "record layout");
static_assert(sizeof(CQQGateClient) == 1212 && sizeof(CMSNGateClient) == 1660, "client blocks");

namespace {

// The slot of a virtual function: the Itanium ABI keeps 1 + its offset in the table.
template <typename F> int SlotOf(F member)
{
    // A pointer to a member function takes two words here, and the first describes the virtual
    // function. With 8-byte pointers slot 2 is stored as 17, and (17 - 1) / 8 gives 2 again.
    ptrdiff_t raw[sizeof(F) / sizeof(ptrdiff_t)];
    // Copying the bytes is the permitted way to look inside a member pointer; the language has no
    // cast from it to an integer.
    memcpy(raw, &member, sizeof(raw));
    return static_cast<int>((raw[0] - 1) / static_cast<ptrdiff_t>(sizeof(void*)));
}

// The gateway's thread calls in while the test waits. Writes to the lists happen under m_lock and
// m_done tells the test to go on. The tests read the lists without the lock, but after deleting
// the client, when its thread has ended.
class RecordingSink : public IGatewaySink {
public:
    explicit RecordingSink(CGateClient** client) : m_client(client)
    {
        // Manual reset, initially unset: once set it stays set, so a wait that begins after the
        // callback still succeeds.
        m_done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~RecordingSink() { CloseHandle(m_done); }

    bool OnLogin(int failed, int) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        logins.push_back(failed);
        threads.push_back(GetCurrentThreadId());
        // m_lock is still held here and std::mutex is not recursive, so this relies on Logout not
        // calling back into the sink on this thread.
        if (logoutOnLogin)
            (*m_client)->Logout();
        // After a refusal or a logout no list follows that could end the wait, so it ends here. A
        // plain good login leaves the event unset for the list or the chats to set.
        if (failed || logoutOnLogin)
            SetEvent(m_done);
        return true;
    }
    // The list is circular with head as a marker that holds no contact: the walk starts at
    // head->next and stops on reaching head again, so an empty list adds nothing. Contacts are
    // copied, so the nodes need not outlive the call.
    bool OnGotContactList(const GateContactNode* head, int) override
    {
        {
            // The inner block releases the lock before Logout is called below.
            std::lock_guard<std::mutex> hold(m_lock);
            for (const GateContactNode* n = head->next; n != head; n = n->next)
                friends.push_back(n->contact);
            ++lists;
        }
        (*m_client)->Logout();  // as the fetch threads do, from inside the callback
        SetEvent(m_done);
        return true;
    }
    bool OnGatewayChat(const GateChatRecord* record) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        chats.push_back(*record);
        // With chatsWanted left at 0 this cannot match, since the size is at least 1 after the
        // push; chats then do not end the wait.
        if (chats.size() == chatsWanted)
            SetEvent(m_done);
        return true;
    }
    // False means that the time ran out. The default limit keeps a gateway that never answers from
    // hanging the test run.
    bool WaitDone(DWORD ms = 10000) { return WaitForSingleObject(m_done, ms) == WAIT_OBJECT_0; }

    std::mutex m_lock;
    std::vector<int> logins;
    std::vector<DWORD> threads;
    std::vector<GateContact> friends;
    int lists = 0;
    // Set before Login, because the callback reads it on the gateway's thread.
    bool logoutOnLogin = false;
    std::vector<GateChatRecord> chats;
    size_t chatsWanted = 0; // done when this many chats came

private:
    CGateClient** m_client;
    HANDLE m_done;
};

// One gateway client of type C with a recording sink, as a fetch thread uses it.
template <typename C> struct GateRun {
    C* client = new C;
    // Members are initialised in this order, so base already holds the client when the sink
    // receives its address. The sink goes through base, which End leaves unchanged.
    CGateClient* base = client;
    RecordingSink sink{&base};

    GateRun() { client->SetSink(&sink); }
    // The destructor's body runs before the members go, so the client and its thread end while the
    // sink is still alive.
    ~GateRun() { End(); }
    bool Login(const GateContact& own, const char* password) { return client->Login(&own, password); }
    // Deleting the client waits for its thread, so nothing arrives afterwards.
    void End()
    {
        // Deleting a null pointer does nothing, so the destructor may call End again after a test
        // has done so.
        delete client;
        client = nullptr;
    }
};

class GatewayTest : public ::testing::Test {
protected:
    // Tests call this before they create the client, so the file and the variable are in place
    // whenever the gateway looks for them.
    void Script(const char* variable, const std::string& text)
    {
        std::string path = dir.File("gate.script");
        WriteWholeFile(path, text);
        SetEnvironmentVariableA(variable, path.c_str());
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a variable left set would send later
        // tests to this test's script.
        SetEnvironmentVariableA("ZY_QQGATE_SCRIPT", nullptr);
        SetEnvironmentVariableA("ZY_MSNGATE_SCRIPT", nullptr);
    }

    static GateContact QqOwn(int number)
    {
        GateContact own = {};
        own.qqNumber = number;
        return own;
    }

    TempDir dir;
};

} // namespace

// Slots count from 0 in order of declaration. A virtual function inserted or moved shifts those
// behind it, and a caller that goes by slot would then reach the wrong function.
TEST(GatewayLayout, VirtualSlotsAreWhereTheClientCallsThem)
{
    EXPECT_EQ(1, SlotOf(&CGateClient::Login));
    EXPECT_EQ(2, SlotOf(&CGateClient::Logout));
    EXPECT_EQ(19, SlotOf(&CGateClient::SetSink));
    EXPECT_EQ(0, SlotOf(&IGatewaySink::OnLogin));
    EXPECT_EQ(1, SlotOf(&IGatewaySink::OnGotContactList));
    EXPECT_EQ(3, SlotOf(&IGatewaySink::OnGatewayChat));
    EXPECT_EQ(12, SlotOf(&IGatewaySink::OnEvent12));
}

TEST_F(GatewayTest, QqLoginSucceedsAndDeliversTheFriendListFromItsOwnThread)
{
    // The line starting with # is a remark. The password line makes the login depend on the
    // password given, so it has to equal the one passed to Login below.
    Script("ZY_QQGATE_SCRIPT", "# two friends\nlogin ok\npassword pw\nfriend 10001 张三\nfriend 3000000000 李 四\n");
    GateRun<CQQGateClient> run;
    ASSERT_TRUE(run.Login(QqOwn(123456), "pw"));
    ASSERT_TRUE(run.sink.WaitDone());
    run.End();
    RecordingSink& sink = run.sink;

    EXPECT_EQ(std::vector<int>{0}, sink.logins);
    ASSERT_EQ(1u, sink.threads.size());
    EXPECT_NE(GetCurrentThreadId(), sink.threads[0]);
    EXPECT_EQ(1, sink.lists);
    ASSERT_EQ(2u, sink.friends.size());
    EXPECT_EQ(10001, sink.friends[0].qqNumber);
    EXPECT_STREQ("张三", sink.friends[0].name);
    // The number is too large for an int, whose maximum is 2147483647. It is kept as the same 32
    // bits, read as 3000000000 - 4294967296 = -1294967296, so the expected value is cast the same
    // way.
    EXPECT_EQ(static_cast<int>(3000000000u), sink.friends[1].qqNumber);
    // The name runs to the end of the script line, so a space inside it is kept.
    EXPECT_STREQ("李 四", sink.friends[1].name);
}

TEST_F(GatewayTest, MsnLoginDeliversAccounts)
{
    Script("ZY_MSNGATE_SCRIPT", "login ok\nfriend amy@hotmail.com Amy\nfriend bob@msn.com\n");
    GateRun<CMSNGateClient> run;
    GateContact own = {};
    strcpy(own.msnAccount, "me@hotmail.com");
    ASSERT_TRUE(run.Login(own, "x"));
    ASSERT_TRUE(run.sink.WaitDone());
    run.End();
    RecordingSink& sink = run.sink;

    EXPECT_EQ(std::vector<int>{0}, sink.logins);
    ASSERT_EQ(2u, sink.friends.size());
    EXPECT_STREQ("amy@hotmail.com", sink.friends[0].msnAccount);
    EXPECT_STREQ("Amy", sink.friends[0].name);
    EXPECT_STREQ("bob@msn.com", sink.friends[1].msnAccount);
    // A friend line without a name gives an empty name and still counts as a friend.
    EXPECT_STREQ("", sink.friends[1].name);
}

TEST_F(GatewayTest, FailedLoginsAnswerFailedAndSendNoList)
{
    struct Case {
        const char* script;
        const char* password;
    } cases[] = {
        {"login fail\nfriend 1 A\n", "pw"},
        {"login ok\npassword right\nfriend 1 A\n", "wrong"},
        {nullptr, "pw"},  // no script file at all
    };
    for (const Case& c : cases) {
        if (c.script)
            Script("ZY_QQGATE_SCRIPT", c.script);
        else
            SetEnvironmentVariableA("ZY_QQGATE_SCRIPT", dir.File("missing.script").c_str());
        GateRun<CQQGateClient> run;
        // Login returns true even in these cases: it reports that the attempt began. The refusal
        // comes later through OnLogin, with failed set to 1.
        ASSERT_TRUE(run.Login(QqOwn(1), c.password));
        ASSERT_TRUE(run.sink.WaitDone());
        run.End();
        EXPECT_EQ(std::vector<int>{1}, run.sink.logins) << (c.script ? c.script : "no script");
        EXPECT_EQ(0, run.sink.lists);
    }
}

TEST_F(GatewayTest, SilentGatewayNeverAnswersAndStopsWhenDeleted)
{
    Script("ZY_QQGATE_SCRIPT", "delay 20\nlogin silent\nfriend 1 A\n");
    GateRun<CQQGateClient> run;
    ASSERT_TRUE(run.Login(QqOwn(1), "pw"));
    // Well past the scripted delay: an answer would have come by now.
    EXPECT_FALSE(run.sink.WaitDone(1000));
    run.End();
    EXPECT_TRUE(run.sink.logins.empty());
    EXPECT_EQ(0, run.sink.lists);
}

TEST_F(GatewayTest, LogoutEndsTheSessionBeforeTheList)
{
    // The script does have a friend, so the missing list below is due to the logout and not to an
    // empty script.
    Script("ZY_QQGATE_SCRIPT", "login ok\nfriend 1 A\n");
    GateRun<CQQGateClient> run;
    run.sink.logoutOnLogin = true;
    ASSERT_TRUE(run.Login(QqOwn(1), "pw"));
    ASSERT_TRUE(run.sink.WaitDone());
    run.End();
    EXPECT_EQ(std::vector<int>{0}, run.sink.logins);
    EXPECT_EQ(0, run.sink.lists);
}

TEST_F(GatewayTest, LoginWithoutSinkOrTwiceIsRefused)
{
    Script("ZY_QQGATE_SCRIPT", "login silent\n");
    CQQGateClient* client = new CQQGateClient;
    GateContact own = QqOwn(1);
    EXPECT_FALSE(client->Login(&own, "pw")) << "no sink";
    CGateClient* base = client;
    RecordingSink sink(&base);
    client->SetSink(&sink);
    // The refused call without a sink did not use up the client's one login, so this one is
    // accepted.
    EXPECT_TRUE(client->Login(&own, "pw"));
    EXPECT_FALSE(client->Login(&own, "pw")) << "one login per client";
    // Deleting waits for the thread, so it has to happen before sink goes out of scope.
    delete client;
}

TEST_F(GatewayTest, ScriptedChatsComeAfterTheLoginInOrderWithTheirKinds)
{
    // nolist matters here: the recording sink logs out when a list arrives, which would end the
    // session and the wait before the chats came.
    Script("ZY_QQGATE_SCRIPT", "login ok\nnolist\nchat 1 3000000000 老王\nchat 0 amy@hotmail.com Amy\nchat 7 42\n");
    GateRun<CQQGateClient> run;
    run.sink.chatsWanted = 3;
    ASSERT_TRUE(run.Login(QqOwn(1), "pw"));
    ASSERT_TRUE(run.sink.WaitDone());
    run.End();
    const std::vector<GateChatRecord>& chats = run.sink.chats;
    ASSERT_EQ(3u, chats.size());
    EXPECT_EQ(GATE_CHAT_QQ, chats[0].kind);
    EXPECT_EQ(static_cast<int>(3000000000u), chats[0].peer.qqNumber);
    EXPECT_STREQ("老王", chats[0].peer.name);
    EXPECT_EQ(GATE_CHAT_MSN, chats[1].kind);
    EXPECT_STREQ("amy@hotmail.com", chats[1].peer.msnAccount);
    // A kind other than the two named ones is handed on as it is, and its peer text lands in
    // msnAccount, even when it is a number.
    EXPECT_EQ(7, chats[2].kind);
    EXPECT_STREQ("42", chats[2].peer.msnAccount);
    EXPECT_EQ(std::vector<int>{0}, run.sink.logins);
    EXPECT_EQ(0, run.sink.lists);
}

TEST_F(GatewayTest, RefusedLoginSendsNoChat)
{
    Script("ZY_MSNGATE_SCRIPT", "login fail\nchat 0 amy@hotmail.com Amy\n");
    GateRun<CMSNGateClient> run;
    GateContact own = {};
    ASSERT_TRUE(run.Login(own, "pw"));
    ASSERT_TRUE(run.sink.WaitDone());
    run.End();
    EXPECT_TRUE(run.sink.chats.empty());
}

// The friend-list fetch threads against the QQ and MSN gateway stand-ins, and the reading of
// the gateway's records.
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "GateRecords.h"
#include "GetUserListThread.h"
#include "MessageWindow.h"
#include "TempDir.h"

#include <string.h>
#include <string>
#include <vector>

namespace {

// One WM_USERLIST_RESULT message, copied out so that it outlives the message's own data. The list
// is filled for USERLIST_LIST; the other kinds may bring a text.
struct Result {
    WPARAM kind;
    std::string text;
    std::vector<GateContact> list;
};

// Atomic because a fetch may be freed on its own thread while the test reads the count. SetUp sets
// it back to zero.
std::atomic<int> g_freed{0};

// A fetch whose freeing is counted, and whose gateway client can be held back.
template <typename Base> class CountedFetch : public Base {
public:
    // Without a hold handle the fetch runs straight through.
    CountedFetch(const char* account, const char* password, HANDLE hold = nullptr)
        : Base(account, password), m_hold(hold)
    {
    }

protected:
    // Protected, so a test can't delete a fetch itself: it is freed through Stop, or by its thread
    // when that outlives Stop.
    ~CountedFetch() override { ++g_freed; }
    CGateClient* CreateGateClient() override
    {
        // This runs on the fetch's thread. Waiting here keeps the thread busy before it has a
        // client, for longer than Stop is willing to wait.
        if (m_hold)
            WaitForSingleObject(m_hold, INFINITE);
        return Base::CreateGateClient();
    }

private:
    // Not owned: the test closes it, and only once the thread is past the wait.
    HANDLE m_hold;
};

class UserListFetchTest : public ::testing::Test {
protected:
    void SetUp() override { g_freed = 0; }
    void TearDown() override
    {
        // The variables belong to the whole process, so a script left set would reach later tests.
        SetEnvironmentVariableA("ZY_QQGATE_SCRIPT", nullptr);
        SetEnvironmentVariableA("ZY_MSNGATE_SCRIPT", nullptr);
    }
    // Call it before Begin, so the gateway finds its script when the fetch starts. Each call
    // overwrites the same file.
    void Script(const char* variable, const std::string& text)
    {
        std::string path = dir.File("gate.script");
        WriteWholeFile(path, text);
        SetEnvironmentVariableA(variable, path.c_str());
    }
    // The window is set before Start, so even the first result has somewhere to go. EXPECT is used
    // because gtest's ASSERT macros need a function returning void.
    template <typename F> F* Begin(F* fetch)
    {
        fetch->SetNotifyWnd(window.Handle());
        EXPECT_TRUE(fetch->Start());
        return fetch;
    }
    // Waits for a list or a failure.
    bool WaitForEnd()
    {
        return PumpMessagesUntil([this] {
            // An info message is only progress, so the wait goes on until the newest result is of
            // another kind.
            return !results.empty() && results.back().kind != USERLIST_INFO;
        });
    }

    TempDir dir;
    std::vector<Result> results;
    // Declared after results, so it is destroyed first and its handler can't reach a dead vector.
    MessageWindow window{[this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
        if (message != WM_USERLIST_RESULT)
            return false;
        Result r{wParam, {}, {}};
        // The kind tells what lParam points to: a contact list for USERLIST_LIST, otherwise a
        // text, which may be null.
        if (wParam == USERLIST_LIST)
            r.list = *reinterpret_cast<GateContactList*>(lParam);
        else if (lParam)
            r.text = reinterpret_cast<const char*>(lParam);
        // The receiver owns the data and frees it once, after the copies above are made.
        FreeUserListResult(wParam, lParam);
        results.push_back(r);
        return true;
    }};
};

TEST_F(UserListFetchTest, QqFetchTellsTheLoginThenPostsTheListInTheGatewaysOrder)
{
    Script("ZY_QQGATE_SCRIPT", "login ok\npassword pw\nfriend 10001 张三\nfriend 3000000000 李四\n");
    CQQGetUserList* fetch = Begin(new CountedFetch<CQQGetUserList>("123456", "pw"));
    ASSERT_TRUE(WaitForEnd());

    ASSERT_EQ(2u, results.size());
    EXPECT_EQ(USERLIST_INFO, results[0].kind);
    EXPECT_EQ("QQ:登录成功", results[0].text);
    ASSERT_EQ(USERLIST_LIST, results[1].kind);
    ASSERT_EQ(2u, results[1].list.size());
    EXPECT_EQ("张三", std::string(GateContactName(results[1].list[0]).GetString()));
    EXPECT_EQ("10001", std::string(GateContactQqNumber(results[1].list[0]).GetString()));
    // The number is read as a signed 32-bit value: 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ("-1294967296", std::string(GateContactQqNumber(results[1].list[1]).GetString()));
    // Stop gives up the object, so the pointer is dead afterwards; here the count is already 1
    // when it returns.
    fetch->Stop();
    EXPECT_EQ(1, g_freed);
}

TEST_F(UserListFetchTest, MsnFetchWithNoFriendsPostsAnEmptyList)
{
    Script("ZY_MSNGATE_SCRIPT", "login ok\n");
    CMSNGetUserList* fetch = Begin(new CMSNGetUserList("me@example.com", "pw"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ("MSN:登录成功", results[0].text);
    ASSERT_EQ(USERLIST_LIST, results.back().kind);
    // No friends is still a success: it ends with a list, not with a failure.
    EXPECT_TRUE(results.back().list.empty());
    fetch->Stop();
}

TEST_F(UserListFetchTest, RefusedLoginPostsTheGatewaysTextAndNoList)
{
    struct Case {
        const char* variable;
        bool qq;
        const char* expected;
    } cases[] = {{"ZY_QQGATE_SCRIPT", true, "QQ:登录失败"}, {"ZY_MSNGATE_SCRIPT", false, "MSN:登录失败"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // WaitForEnd looks at the newest result, so the first case's failure would end the second
        // wait at once.
        results.clear();
        // The friend line would give a list if the wrong password were let through.
        Script(c.variable, "login ok\npassword right\nfriend 1 x\n");
        // The cast gives both branches of the conditional the same pointer type.
        CGetUserListThread* fetch = c.qq ? static_cast<CGetUserListThread*>(Begin(new CQQGetUserList("1", "wrong")))
                                         : Begin(new CMSNGetUserList("a@b.c", "wrong"));
        ASSERT_TRUE(WaitForEnd());
        ASSERT_EQ(1u, results.size());
        EXPECT_EQ(USERLIST_FAILED, results[0].kind);
        EXPECT_EQ(c.expected, results[0].text);
        fetch->Stop();
    }
}

TEST_F(UserListFetchTest, SilentGatewayTimesOutAfter180SecondsOnTheClock)
{
    Script("ZY_QQGATE_SCRIPT", "login silent\n");
    // The fake clock is in place before the fetch starts, so the time-out is measured on it from
    // the beginning.
    FakeClock clock;
    CQQGetUserList* fetch = Begin(new CQQGetUserList("1", "pw"));
    PumpMessagesFor(600); // past the start delay: the login has been called
    // 179999 ms is one short of the limit; the later Advance(1) reaches 180000. Pumping in real
    // time between them gives the thread a chance to end too early.
    clock.Advance(179999);
    PumpMessagesFor(400);
    EXPECT_TRUE(results.empty());
    clock.Advance(1);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ("取数据超时", results[0].text);
    fetch->Stop();
}

TEST_F(UserListFetchTest, StopMidFetchPostsNothingAndFreesOnce)
{
    Script("ZY_MSNGATE_SCRIPT", "login silent\n");
    CMSNGetUserList* fetch = Begin(new CountedFetch<CMSNGetUserList>("a@b.c", "pw"));
    // Gives the thread time to get into the silent login, so that Stop interrupts a fetch under
    // way.
    PumpMessagesFor(400);
    fetch->Stop();
    EXPECT_EQ(1, g_freed);
    // Keeps pumping after the stop to catch a message that comes late.
    PumpMessagesFor(300);
    EXPECT_TRUE(results.empty());
}

TEST_F(UserListFetchTest, FetchOutlivingTheStopWaitEndsAloneAndPostsNothing)
{
    Script("ZY_QQGATE_SCRIPT", "login ok\nfriend 1 x\n");
    // A manual-reset event, not signalled at first, so the thread stays held until SetEvent.
    HANDLE hold = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CQQGetUserList* fetch = Begin(new CountedFetch<CQQGetUserList>("1", "pw", hold));
    PumpMessagesFor(300); // the thread now waits in CreateGateClient
    fetch->Stop();        // gives up after its wait; the thread keeps the object
    EXPECT_EQ(0, g_freed);
    SetEvent(hold);
    // Once released, the thread frees the object by itself, so the test must not touch fetch after
    // Stop.
    EXPECT_TRUE(PumpMessagesUntil([] { return g_freed == 1; }));
    // More pumping would show a late result or a second freeing.
    PumpMessagesFor(300);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(1, g_freed);
    CloseHandle(hold);
}

TEST_F(UserListFetchTest, FetchWhoseWindowIsGoneEndsAndIsFreedOnce)
{
    Script("ZY_QQGATE_SCRIPT", "login ok\nfriend 1 x\n");
    MessageWindow* gone = new MessageWindow([](UINT, WPARAM, LPARAM, LRESULT&) { return false; });
    CQQGetUserList* fetch = new CountedFetch<CQQGetUserList>("1", "pw");
    fetch->SetNotifyWnd(gone->Handle());
    fetch->SetNotifyWnd(nullptr); // ignored
    // The window goes before Start, so the fetch runs with a handle that is already dead.
    delete gone;
    ASSERT_TRUE(fetch->Start());
    PumpMessagesFor(1000);
    // Stop is still called after the thread has had time to finish, and the object is freed once,
    // not twice.
    fetch->Stop();
    EXPECT_EQ(1, g_freed);
}

} // namespace

TEST(GateRecords, TextsAreReadWithinTheirBytesAndCutAtAWholeCharacter)
{
    GateContact c;
    // No field has a terminating zero, so the readers must stop at the field's size.
    memset(&c, 'a', sizeof(c));
    c.name[130] = '\xD5'; // a lead byte whose trail would be outside the name
    c.name[131] = '\xC5';
    // The name has 132 bytes. The two-byte character in the last two, 130 and 131, fits whole and
    // is kept.
    EXPECT_EQ(std::string(130, 'a') + "\xD5\xC5", GateContactName(c).GetString());
    c.name[131] = 'a';
    c.name[130] = 'a';
    c.name[131] = '\xD5';
    // Now the lead byte is the last byte and its trail would be byte 132, so it is dropped and 131
    // bytes remain.
    EXPECT_EQ(std::string(131, 'a'), GateContactName(c).GetString());
    // An account may fill all 128 bytes of its field; a zero inside it ends the text sooner.
    EXPECT_EQ(std::string(128, 'a'), GateContactMsnAccount(c).GetString());
    c.msnAccount[3] = '\0';
    EXPECT_EQ("aaa", std::string(GateContactMsnAccount(c).GetString()));
}

TEST(GateRecords, OwnRecordsHoldOnlyTheAccount)
{
    struct Case {
        const char* number;
        // The larger numbers don't fit a signed 32-bit integer and must keep all their bits. An
        // empty number gives 0.
        unsigned expected;
    } cases[] = {{"123456", 123456u}, {"4294967295", 4294967295u}, {"3000000000", 3000000000u}, {"", 0u}};
    for (const Case& c : cases) {
        GateContact own = MakeOwnQqContact(c.number);
        unsigned value;
        // Copying the bytes compares the bits as unsigned, whatever type the field has.
        memcpy(&value, &own.qqNumber, sizeof(value));
        EXPECT_EQ(c.expected, value) << c.number;
        EXPECT_EQ(0, own.name[0]);
    }
    std::string longAccount(200, 'm');
    GateContact msn = MakeOwnMsnContact(longAccount.c_str());
    // 200 characters are cut to 127, which leaves the last of the 128 bytes for the terminating
    // zero.
    EXPECT_EQ(std::string(127, 'm'), msn.msnAccount);
    EXPECT_EQ(0, msn.reserved1[0]);
}

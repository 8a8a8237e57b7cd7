// The bound-mailbox checker on a fake POP3 session and a stepped wait: which servers a pass
// tries, what it counts and posts, how long it waits, and how it stops.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>

#include "ContactDb.h"
#include "MailChecker.h"
#include "MessageWindow.h"
#include "TempDir.h"

namespace {
struct FakeMessage {
    std::string id, text;
};

// The servers and the mailbox the fake sessions see, and what the thread did, in order.
struct FakeWorld {
    // Held for events, and by FakeSession::Login while it reads upServers and messages. The tests
    // change those two without it, which works because they do so only before a start, after a
    // stop, or while the checker is held in its wait.
    std::mutex lock;
    std::set<std::string> upServers;
    std::vector<FakeMessage> messages;
    std::vector<std::string> events; // "login <server> <user> <password>" or "step"
    // Counts on across passes and restarts; a table test sets it back to 0 for each row.
    std::atomic<int> steps{0};
    std::atomic<int> holdAt{0};      // the step at which the wait holds until the run flag clears
    std::atomic<bool> holding{false};

    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back(event);
    }
    // Gives a copy of the logins as "server user password", with the six characters of "login "
    // cut off.
    std::vector<std::string> Logins()
    {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<std::string> logins;
        for (const std::string& e : events)
            if (e.compare(0, 6, "login ") == 0)
                logins.push_back(e.substr(6));
        return logins;
    }
    // Steps between the first pass and the second (a pass: logins with no step between them).
    int StepsBetweenPasses()
    {
        std::lock_guard<std::mutex> hold(lock);
        int passes = 0, steps = 0;
        bool inPass = false;
        for (const std::string& e : events) {
            if (e == "step") {
                inPass = false;
                // Adds 1 only while exactly one pass has begun. For login, login, step, step,
                // login the two logins are one pass, steps reaches 2, and the last login opens
                // pass 2 and returns 2.
                steps += passes == 1;
            } else if (!inPass) {
                inPass = true;
                if (++passes == 2)
                    return steps;
            }
        }
        // No second pass was recorded, so the caller must run the checker past its first wait
        // before asking.
        return -1;
    }
};

class FakeSession : public IMailSession {
public:
    explicit FakeSession(FakeWorld& world) : m_world(world) {}
    int Login(const char* server, unsigned short port, const char* user, const char* password,
              const std::atomic<bool>* run) override
    {
        EXPECT_EQ(110, port);
        EXPECT_NE(nullptr, run);
        // Recorded before the lock is taken, because Add locks the same non-recursive mutex. It
        // also comes before the upServers check, so failed tries are listed too.
        m_world.Add(std::string("login ") + server + " " + user + " " + password);
        std::lock_guard<std::mutex> hold(m_world.lock);
        m_listing.clear();
        if (!m_world.upServers.count(server))
            return 1;
        // A copy taken at login: a message added to the world later is seen only after the next
        // login.
        m_listing = m_world.messages;
        return 0;
    }
    int GetCount() override { return static_cast<int>(m_listing.size()); }
    void GetMessageInfo(int index, char* id, char* text, int size) override
    {
        ASSERT_EQ(1024, size);
        // lstrcpynA cuts to size - 1 characters and always ends the string.
        lstrcpynA(id, m_listing.at(index).id.c_str(), size);
        lstrcpynA(text, m_listing.at(index).text.c_str(), size);
    }

private:
    FakeWorld& m_world;
    std::vector<FakeMessage> m_listing;
};

MailRecord Record(std::map<CString, CString> entries) { return entries; }

class MailCheckerTest : public ::testing::Test {
protected:
    MailCheckerTest()
        : m_sessions(ZyMailSessionHook(), [this] { return std::unique_ptr<IMailSession>(new FakeSession(m_world)); }),
          m_waits(ZyMailWaitHook(), [this](DWORD ms, const std::atomic<bool>& run) {
              // The checker waits in slices of 500 ms. None is slept here, so a wait of 60 s is
              // just 120 quick calls.
              EXPECT_EQ(500u, ms);
              m_world.Add("step");
              const int step = ++m_world.steps;
              // Ends when a stop clears the run flag, or when the test moves holdAt to a later
              // step.
              while (run && step == m_world.holdAt) {
                  m_world.holding = true;
                  Sleep(1);
              }
              m_world.holding = false;
          }),
          m_shell(ZyShellExecuteHook(), [this](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
              m_opened.push_back(file);
              // ShellExecute reports success by a value above 32.
              return reinterpret_cast<HINSTANCE>(42);
          }),
          m_window([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
              if (message != WM_NEW_MAIL)
                  return false;
              // The count is sent in both parameters of the message.
              EXPECT_EQ(wParam, static_cast<WPARAM>(lParam));
              m_posted.push_back(static_cast<int>(wParam));
              return true;
          })
    {
    }

    void SetUp() override
    {
        m_book.SetBaseDir(m_dir.Dir().c_str());
        // Configure hands this book to the checker, and the seen marks of the mail ids are kept in
        // it, so it is opened for a user before any test body runs.
        ASSERT_TRUE(m_book.SetUser("10001", "pw") && m_book.Open());
    }

    // Runs the checker until its wait holds at step, handling the posts meanwhile.
    void RunUntilStep(int step)
    {
        // Moving holdAt releases an earlier hold and sets the next one, so step must be greater
        // than the steps already taken; a step that has passed would never hold.
        m_world.holdAt = step;
        ASSERT_TRUE(PumpMessagesUntil([this, step] { return m_world.holding && m_world.steps == step; }))
            << "steps so far: " << m_world.steps;
    }
    // Gives a post still on its way, or one that should not have come, 50 ms to reach m_posted.
    void Settle() { PumpMessagesFor(50); }

    bool Configure(const char* address, const MailRecord& record, const char* password = "pw")
    {
        // Set on every call, so a test that wants another window has to set it after Configure.
        m_checker.SetNotifyWnd(m_window.Handle());
        return m_checker.Configure(&m_book, address, password, &record);
    }

    FakeWorld m_world;
    ZySeamScope<ZyMailSessionSeam> m_sessions;
    ZySeamScope<ZyMailWaitSeam> m_waits;
    ZySeamScope<ZyShellExecuteSeam> m_shell;
    std::vector<std::string> m_opened;
    std::vector<int> m_posted;
    MessageWindow m_window;
    TempDir m_dir;
    CContactDb m_book{0};
    // Declared last and so destroyed first, while the world, the hooks, the window and the book it
    // works with still exist.
    CMailChecker m_checker;
};

const MailRecord kPop3AndWeb = {{"ET", "0"}, {"PS", "pop.mail.test"}, {"WU", "http://mail.test/box"}};
} // namespace

// Which servers a pass tries, in order, and with which user.
TEST_F(MailCheckerTest, ServerListTable)
{
    struct Case {
        const char* name;
        const char* ps;
        const char* address;
        std::set<std::string> up;
        // What Configure returns. A false does not keep the checker from starting: "nobody" leads
        // to no login, while "@mail.test" is still tried with an empty user, hence the two spaces
        // in its expected login.
        bool configured;
        std::vector<std::string> logins;
    };
    const Case cases[] = {
        {"empty piece skipped, first down", "a.test,,b.test", "me@x.test", {"b.test"}, true,
         {"a.test me pw", "b.test me pw"}},
        {"first that logs in is the only one read", "a.test,b.test", "me@x.test", {"a.test", "b.test"}, true,
         {"a.test me pw"}},
        {"no PS: the part after @", "", "box@mail.test", {"mail.test"}, true, {"mail.test box pw"}},
        {"only commas", ",,", "me@x.test", {}, true, {}},
        {"no @ in the address", "a.test", "nobody", {"a.test"}, false, {}},
        {"nothing before @", "", "@mail.test", {"mail.test"}, false, {"mail.test  pw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorld& w = m_world;
        w.events.clear();
        // Makes step 1 the first wait of this row, so that exactly one pass has run when the wait
        // holds.
        w.steps = 0;
        w.upServers = c.up;
        EXPECT_EQ(c.configured, Configure(c.address, Record({{"ET", "1"}, {"PS", c.ps}})));
        ASSERT_TRUE(m_checker.Start());
        RunUntilStep(1);
        EXPECT_TRUE(m_checker.Stop());
        EXPECT_EQ(c.logins, w.Logins());
    }
}

// Which of POP3 checking and web mail "ET" turns on.
TEST_F(MailCheckerTest, MailTypeTable)
{
    struct Case {
        const char* et;
        bool starts;
        bool opensWebMail;
    };
    const Case cases[] = {{"0", true, true}, {"1", true, false}, {"2", false, true}, {"3", false, false},
                          {"", true, true}, {"-1", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ET=") + c.et);
        // A new checker for each row, since web mail once enabled stays enabled and would leak
        // into the rows after it.
        CMailChecker checker;
        MailRecord record = {{"PS", "pop.test"}, {"WU", "https://mail.test/"}};
        // The row with an empty string leaves the key out altogether, and a missing ET acts like
        // "0": both kinds are on.
        if (*c.et)
            record["ET"] = c.et;
        checker.Configure(&m_book, "me@mail.test", "pw", &record);
        EXPECT_EQ(c.starts, checker.Start());
        EXPECT_EQ(c.starts, checker.Stop());
        m_opened.clear();
        // Returns 0 even when web mail is off, so only m_opened tells whether an address was
        // opened.
        EXPECT_EQ(0, checker.OpenWebMail());
        EXPECT_EQ(c.opensWebMail ? 1u : 0u, m_opened.size());
    }
}

TEST_F(MailCheckerTest, NoRecordChangesNothingAndWebMailOnceEnabledStays)
{
    EXPECT_FALSE(m_checker.GetConfig().webMailEnabled);
    EXPECT_TRUE(m_checker.GetConfig().pop3Enabled);
    // ET 2 turns web mail on and POP3 off; ET 1 on the next line turns POP3 back on but leaves web
    // mail as it was.
    Configure("me@mail.test", {{"ET", "2"}, {"WU", "http://mail.test/"}});
    Configure("me@mail.test", {{"ET", "1"}, {"WU", "http://mail.test/"}});
    EXPECT_TRUE(m_checker.GetConfig().webMailEnabled);
    EXPECT_TRUE(m_checker.GetConfig().pop3Enabled);
    EXPECT_TRUE(m_checker.Configure(&m_book, "me@mail.test", "pw", nullptr));
    EXPECT_EQ(MAIL_TYPE_POP3, m_checker.GetConfig().mailType);
    Configure("me@mail.test", {{"ET", "0"}, {"WU", "file:///C:/x.exe"}});
    EXPECT_EQ(-1, m_checker.OpenWebMail()) << "only web addresses open";
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(MailCheckerTest, CountsUnseenMessagesOncePostsZeroAfterWebMailAndNeverCountsAnEmptyId)
{
    m_world.upServers = {"pop.mail.test"};
    // Six messages, less the two marked seen below and the one with an empty id, leave 3 to count.
    m_world.messages = {{"id1", "1 10"}, {"id2", "2 20"}, {"id3", "3 30"}, {"", "4 40"}, {"id5", "5 50"}, {"id6", "6 60"}};
    ASSERT_TRUE(m_book.MarkMailSeen("id2", "") && m_book.MarkMailSeen("id5", ""));
    ASSERT_TRUE(Configure("me@mail.test", kPop3AndWeb));
    ASSERT_TRUE(m_checker.Start());

    // A wait after a read is 120 steps, so pass n + 1 is done at step 120n + 1: 121 for the second
    // pass, 241 for the third, 361 for the fourth.
    RunUntilStep(121); // the first pass, its wait, the second pass
    Settle();
    EXPECT_EQ(std::vector<int>{3}, m_posted) << "3 once: the second pass finds the same and posts nothing";

    EXPECT_EQ(0, m_checker.OpenWebMail());
    EXPECT_EQ(std::vector<std::string>{"http://mail.test/box"}, m_opened);
    // The third pass finds the count fallen from 3 to 0, and that change is posted as well.
    RunUntilStep(241);
    Settle();
    EXPECT_EQ((std::vector<int>{3, 0}), m_posted);
    for (const char* id : {"id1", "id3", "id6"})
        EXPECT_TRUE(m_book.IsMailSeen(id)) << id;
    EXPECT_FALSE(m_book.IsMailSeen(""));

    // Added while the checker is held at step 241, so the fourth pass is the first to see it.
    m_world.messages.push_back({"id7", "7 70"});
    RunUntilStep(361);
    Settle();
    EXPECT_EQ((std::vector<int>{3, 0, 1}), m_posted) << "marked mail is never counted again";
    EXPECT_TRUE(m_checker.Stop());
}

TEST_F(MailCheckerTest, AFailedPostIsRepeatedAfterTheNextPass)
{
    m_world.upServers = {"pop.mail.test"};
    m_world.messages = {{"a", ""}, {"b", ""}, {"c", ""}};
    ASSERT_TRUE(Configure("me@mail.test", kPop3AndWeb));
    // Comes after Configure, which has just set the real window.
    m_checker.SetNotifyWnd(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0))); // no such window
    ASSERT_TRUE(m_checker.Start());
    RunUntilStep(5);
    // The failed post must not be remembered as posted; otherwise the next pass would find 3
    // again, see no change and stay silent.
    EXPECT_EQ(0, m_checker.GetLastPostedCount());
    m_checker.SetNotifyWnd(m_window.Handle());
    // 120 steps end the first wait, so step 125 lies in the second one and the repeated post has
    // been made.
    RunUntilStep(125);
    Settle();
    EXPECT_EQ(std::vector<int>{3}, m_posted);
    EXPECT_EQ(3, m_checker.GetLastPostedCount());
}

TEST_F(MailCheckerTest, WaitsSixtySecondsAfterAReadAndTenAfterFailedLogins)
{
    struct Case {
        const char* name;
        std::set<std::string> up;
        int steps;
        int interval;
    };
    // In steps of 500 ms, 120 make 60 s and 20 make 10 s. In the first row a.test is down and
    // b.test is up: one successful login is enough for the long wait.
    const Case cases[] = {{"read", {"b.test"}, 120, 60}, {"every login failed", {}, 20, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_world.events.clear();
        m_world.steps = 0;
        m_world.upServers = c.up;
        Configure("me@mail.test", Record({{"ET", "1"}, {"PS", "a.test,b.test"}}));
        m_checker.SetInterval(300); // a pass sets its own
        ASSERT_TRUE(m_checker.Start());
        // The extra step is the first of the second wait, so the second pass that
        // StepsBetweenPasses looks for has been recorded.
        RunUntilStep(c.steps + 1);
        EXPECT_EQ(c.interval, m_checker.GetInterval());
        EXPECT_TRUE(m_checker.Stop());
        EXPECT_EQ(c.steps, m_world.StepsBetweenPasses());
    }
}

TEST_F(MailCheckerTest, StopEndsAWaitAtItsNextStep)
{
    m_world.upServers = {"pop.mail.test"};
    ASSERT_TRUE(Configure("me@mail.test", kPop3AndWeb));
    EXPECT_FALSE(m_checker.Stop()) << "nothing runs yet";
    ASSERT_TRUE(m_checker.Start());
    RunUntilStep(7);
    EXPECT_TRUE(m_checker.Stop());
    EXPECT_EQ(7, m_world.steps) << "no step after the stop";
    EXPECT_EQ(1u, m_world.Logins().size());
    EXPECT_FALSE(m_checker.IsRunning());
    EXPECT_FALSE(m_checker.Stop());

    ASSERT_TRUE(m_checker.Start()) << "a stopped checker starts again";
    // Steps go on from 7, so 8 is the first wait of the new run: a restart begins with a pass and
    // does not finish the old wait.
    RunUntilStep(8);
    EXPECT_EQ(2u, m_world.Logins().size());
}

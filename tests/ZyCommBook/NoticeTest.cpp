// Change notices, batches and writes from several threads at once.
#include "BookFixture.h"
#include "ZyCommands.h"

#include <algorithm>
#include <string>
#include <thread>

using Notices = std::vector<std::pair<int, LPARAM>>;

// Checks which notices a change in the book posts, when and to which windows, and that the work of
// several threads on one book stays apart. A window registers for codes, the test changes the
// book, and Take empties the queue, so a comparison covers what was posted since the last Take.
// During a batch notices are held back until the outermost EndTransaction, which posts them after
// a commit and drops them after a rollback. The last test goes the other way: a fake protocol
// client's events go into the book, which turns those that end the session into notices.
TEST_F(BookFixture, EachChangePostsItsCodeAndValue)
{
    NoticeWindow w;
    book.RegisterNotifyWindow(BOOK_ALL_CODES, w.Handle());

    int id = Add({{NIKENAME, "A"}, {ZYUID, "80001"}}, 1);
    EXPECT_EQ((Notices{{BOOK_CONTACT_ADDED, id}}), w.Take());

    book.ClearUpdate();
    book.SetUpdateField(COMPANY, "ZY");
    book.UpdateByKey(Text(id), 1);
    EXPECT_EQ((Notices{{BOOK_CONTACT_CHANGED, id}}), w.Take());

    // The code depends on the columns that were filled: presence by itself is posted as a status
    // change, whereas COMPANY above counts as a change of the contact.
    book.ClearUpdate();
    book.SetUpdateField(ZYSTATUS, "1");
    book.UpdateByKey(Text(id), 1);
    EXPECT_EQ((Notices{{BOOK_CONTACT_STATUS, id}}), w.Take()) << "presence only";

    // The call takes a user id, but the notice carries the contact id.
    book.SetPresence("80001", 2);
    EXPECT_EQ((Notices{{BOOK_CONTACT_STATUS, id}}), w.Take());

    int g = book.AddGroup("G", 0, 0, 1, 1);
    EXPECT_EQ((Notices{{BOOK_GROUP_ADDED, g}}), w.Take());
    book.RenameGroup(g, "H", 1, 1);
    EXPECT_EQ((Notices{{BOOK_GROUP_CHANGED, g}}), w.Take());
    book.DeleteGroup(g, 1, 1);
    EXPECT_EQ((Notices{{BOOK_GROUP_DELETED, g}}), w.Take());

    book.DeleteContact(Text(id), 1, 1);
    EXPECT_EQ((Notices{{BOOK_CONTACT_DELETED, id}}), w.Take());

    book.NotifySession(0);
    EXPECT_EQ((Notices{{BOOK_SESSION, 0}}), w.Take());
}

// The window all registers for every code and then again for one of them, and status registers
// three times for the same code. Both must still get a single copy of a notice, so registrations
// have to be merged for each window.
TEST_F(BookFixture, WindowGetsOneNoticePerChangeHoweverOftenItRegistered)
{
    NoticeWindow all, status;
    book.RegisterNotifyWindow(BOOK_ALL_CODES, all.Handle());
    book.RegisterNotifyWindow(BOOK_CONTACT_STATUS, all.Handle());
    for (int i = 0; i < 3; ++i)
        book.RegisterNotifyWindow(BOOK_CONTACT_STATUS, status.Handle());

    int id = Add({{NIKENAME, "A"}, {ZYUID, "80001"}}, 1);
    book.SetPresence("80001", 1);

    EXPECT_EQ((Notices{{BOOK_CONTACT_ADDED, id}, {BOOK_CONTACT_STATUS, id}}), all.Take());
    EXPECT_EQ((Notices{{BOOK_CONTACT_STATUS, id}}), status.Take()) << "only its code, once";

    // One call ends both registrations of this window. If the one for BOOK_CONTACT_STATUS stayed
    // behind, the next presence change would still arrive.
    book.UnregisterNotifyWindow(all.Handle());
    book.SetPresence("80001", 0);
    EXPECT_TRUE(all.Take().empty());
}

// One notice stands for the whole batch and carries the id of the first contact added. A receiver
// can hand that id to SelectContactsFrom to get the new contacts.
TEST_F(BookFixture, BatchPostsOneNoticeAfterCommit)
{
    NoticeWindow w;
    book.RegisterNotifyWindow(BOOK_ALL_CODES, w.Handle());
    ASSERT_TRUE(book.BeginTransaction());
    int first = Add({{NIKENAME, "A"}});
    Add({{NIKENAME, "B"}});
    EXPECT_TRUE(w.Take().empty()) << "nothing before the commit";
    ASSERT_TRUE(book.EndTransaction(1));
    EXPECT_EQ((Notices{{BOOK_BATCH_ADDED, first}}), w.Take());

    // Deletes without a notice of their own are announced by the next batch end.
    CString a = Text(first);
    ASSERT_TRUE(book.DeleteContact(a, 0, 1));
    EXPECT_TRUE(w.Take().empty());
    // Even a batch without any work of its own passes on the pending delete. The value 0 names no
    // single group or contact.
    book.BeginTransaction();
    book.EndTransaction(1);
    EXPECT_EQ((Notices{{BOOK_GROUP_CHANGED, 0}}), w.Take());
}

TEST_F(BookFixture, FailedTransactionLeavesNothing)
{
    NoticeWindow w;
    book.RegisterNotifyWindow(BOOK_ALL_CODES, w.Handle());
    int kept = Add({{NIKENAME, "kept"}});
    w.Take();

    ASSERT_TRUE(book.BeginTransaction());
    ASSERT_TRUE(book.BeginTransaction()) << "nested";
    Add({{NIKENAME, "A"}}, 1);
    book.AddGroup("G", 0, 0, 1, 1);
    book.ClearUpdate();
    book.SetUpdateField(NIKENAME, "changed");
    book.UpdateByKey(Text(kept), 1);
    // Transactions nest, and the outermost end decides. This call returns true, yet the contact,
    // the group and the new name are all undone by the end that follows.
    EXPECT_TRUE(book.EndTransaction(1)) << "inner end commits nothing yet";
    // Returns false because nothing was committed, even though the caller asked for the rollback.
    EXPECT_FALSE(book.EndTransaction(0));

    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContacts(rs));
    EXPECT_EQ((std::vector<CString>{"kept"}), NamesOf(rs));
    EXPECT_FALSE(book.SelectGroups(rs, -1));
    EXPECT_TRUE(w.Take().empty()) << "no notice of what was rolled back";

    // The book works normally afterwards.
    int next = Add({{NIKENAME, "after"}}, 1);
    EXPECT_EQ((Notices{{BOOK_CONTACT_ADDED, next}}), w.Take());
}

// A commit that cannot get its lock has to end like a rollback: the result is false, the contact
// is gone and its notice is dropped. Posting before the commit was certain would announce a
// contact that does not exist.
TEST_F(BookFixture, CommitThatFailsRollsBackAndReportsFailure)
{
    NoticeWindow w;
    book.RegisterNotifyWindow(BOOK_ALL_CODES, w.Handle());
    ASSERT_TRUE(book.BeginTransaction());
    Add({{NIKENAME, "A"}}, 1);

    // Another reader of the working file keeps the commit from getting its lock.
    CSqlDb reader;
    ASSERT_TRUE(reader.Open(dir.File("10001\\Data\\CommBook.work").c_str(), true));
    ASSERT_TRUE(reader.Exec("BEGIN"));
    // BEGIN alone takes no lock in SQLite. The first read does, and the open transaction keeps it,
    // so this step is what holds up the commit.
    CSqlStmt read(reader.Handle(), "SELECT count(*) FROM contacts");
    ASSERT_TRUE(read.Step());

    EXPECT_FALSE(book.EndTransaction(1));
    reader.Exec("COMMIT");
    CDbRecordset rs;
    EXPECT_FALSE(book.SelectContacts(rs));
    EXPECT_FALSE(rs.QueryFailed());
    EXPECT_TRUE(w.Take().empty());
}

TEST_F(BookFixture, NoticesGoToWindowsOfOtherThreads)
{
    DWORD threadId = 0;
    HWND target = nullptr;
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::vector<std::pair<int, LPARAM>> got;
    std::thread receiver([&] {
        // Windows delivers posted messages to the thread that created the window, so the window
        // has to be made in here and not by the test thread.
        NoticeWindow w;
        target = w.Handle();
        threadId = GetCurrentThreadId();
        // Set after target and threadId are written, so the test thread can read both once its
        // wait returns.
        SetEvent(ready);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            if (msg.message == WM_BOOK_CHANGED)
                got.emplace_back(static_cast<int>(msg.wParam), msg.lParam);
    });
    WaitForSingleObject(ready, 5000);
    book.RegisterNotifyWindow(BOOK_CONTACT_ADDED, target);
    int id = Add({{NIKENAME, "A"}}, 1);
    // Gives the receiver time to take the notice before WM_QUIT makes GetMessage return 0 and ends
    // its loop.
    Sleep(50);
    PostThreadMessageA(threadId, WM_QUIT, 0, 0);
    // The receiver fills got without a lock, so it may be read only after the join.
    receiver.join();
    CloseHandle(ready);
    EXPECT_EQ((Notices{{BOOK_CONTACT_ADDED, id}}), got);
}

// The columns being filled belong to the calling thread, and so does the last new id. That lets
// both writers use one book without a lock of their own around clear, set and insert.
TEST_F(BookFixture, TwoThreadsFillingAtOnceNeverMixFields)
{
    const int kRounds = 150;
    auto writer = [&](const char* tag) {
        for (int i = 0; i < kRounds; ++i) {
            CString name, mobile;
            name.Format("%s%d", tag, i);
            mobile.Format("%s-mobile-%d", tag, i);
            book.ClearNew();
            book.SetNewField(NIKENAME, name);
            // Gives way in the middle of a record, so that the other thread is likely to fill its
            // own columns now. With one buffer for both, a row could get the name of A and the
            // mobile number of B.
            SwitchToThread();
            book.SetNewField(MOBILE1, mobile);
            book.InsertNew(0, 1, 1);
            // The other thread may have inserted since InsertNew. If this returned its id, the
            // update below would change the wrong contact.
            int id = book.GetLastNewId();
            book.ClearUpdate();
            book.SetUpdateField(COMPANY, tag);
            SwitchToThread();
            book.SetUpdateField(EMAIL1, name + "@mail");
            book.UpdateByKey(Text(id), 0);
        }
    };
    std::thread a(writer, "A"), b(writer, "B");
    a.join();
    b.join();

    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContacts(rs));
    EXPECT_EQ(2 * kRounds, rs.GetRecordCount());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        CString name = rs.GetField(NIKENAME);
        // The name is the tag followed by the round, so it tells what the other columns must hold:
        // A17 goes with A-mobile-17, the company A and A17@mail.
        CString tag = name.Left(1);
        ASSERT_TRUE(tag == "A" || tag == "B") << name;
        EXPECT_EQ(tag + "-mobile-" + name.Mid(1), rs.GetField(MOBILE1));
        EXPECT_EQ(tag, rs.GetField(COMPANY));
        EXPECT_EQ(name + "@mail", rs.GetField(EMAIL1));
    }
}

namespace {

// A manual-reset event that the threads of one test signal each other with.
class Signal {
public:
    // Manual reset means that the event stays set, so a Wait that comes after Set returns at once
    // and the threads may arrive in either order.
    Signal() : m_event(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Signal() { CloseHandle(m_event); }
    void Set() { SetEvent(m_event); }
    // Returns false when the time runs out, so a thread whose partner does not signal goes on
    // after ten seconds by default.
    bool Wait(DWORD ms = 10000) { return WaitForSingleObject(m_event, ms) == WAIT_OBJECT_0; }

private:
    HANDLE m_event;
};

} // namespace

// Open is called again on a book in use while another thread stands between two fields. It must
// leave that thread's columns alone, and the insert afterwards has to land in the reopened book.
TEST_F(BookFixture, OpenOnAnotherThreadKeepsThisThreadsHalfFilledFields)
{
    Signal filled, reopened;
    std::thread filler([&] {
        book.ClearNew();
        book.SetNewField(NIKENAME, "half");
        filled.Set();
        reopened.Wait();
        book.SetNewField(MOBILE1, "13900000000");
        EXPECT_TRUE(book.InsertNew(0, 1, 1));
    });
    ASSERT_TRUE(filled.Wait());
    EXPECT_TRUE(book.Open());
    reopened.Set();
    filler.join();
    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContacts(rs));
    EXPECT_EQ("half", rs.GetField(NIKENAME));
    EXPECT_EQ("13900000000", rs.GetField(MOBILE1));
}

// A batch keeps the book to its own thread from BeginTransaction to EndTransaction, and calls of
// other threads wait until it is over.
TEST_F(BookFixture, BatchOfOneThreadIsNeverCutOrJoinedByAnotherThread)
{
    // With a rollback, foreign work that had joined the batch would vanish along with it. With a
    // commit, a reopen could cut the batch in two, and a joined insert would lose the notice of
    // its own.
    struct Case {
        const char* other;  // what another thread does while the batch is open
        int commit;
    } cases[] = {{"open", 1}, {"open", 0}, {"insert", 1}, {"insert", 0}, {"batch", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.other) + (c.commit ? " commit" : " roll back"));
        ASSERT_TRUE(book.Open());
        // Empties the book left by the case before. Each pass deletes the first contact found, and
        // the loop ends when the select returns false for want of rows.
        for (CDbRecordset rs; book.SelectContacts(rs);)
            book.DeleteContact(rs.GetField(IDKEY), 0, 1);
        NoticeWindow w;
        book.RegisterNotifyWindow(BOOK_ALL_CODES, w.Handle());

        // inBatch tells that the batch is open before the other thread starts, and go keeps it
        // open until that thread has had its chance to get in between.
        Signal inBatch, go, otherDone;
        int firstOfBatch = 0, otherId = 0;
        bool batchResult = false, otherResult = false;
        std::thread batch([&] {
            book.BeginTransaction();
            firstOfBatch = Add({{NIKENAME, "batch1"}});
            inBatch.Set();
            go.Wait();
            Add({{NIKENAME, "batch2"}});
            batchResult = book.EndTransaction(c.commit);
        });
        ASSERT_TRUE(inBatch.Wait());
        std::thread other([&] {
            if (std::string(c.other) == "open") {
                otherResult = book.Open();
            } else if (std::string(c.other) == "insert") {
                otherId = Add({{NIKENAME, "other"}}, 1);
                otherResult = otherId > 0;
            } else {
                otherResult = book.BeginTransaction();
                otherId = Add({{NIKENAME, "other"}});
                otherResult = book.EndTransaction(1) && otherResult;
            }
            otherDone.Set();
        });
        // The other thread waits for the batch; if it did not, it would be done by now.
        otherDone.Wait(300);
        go.Set();
        batch.join();
        other.join();

        EXPECT_EQ(c.commit != 0, batchResult);
        EXPECT_TRUE(otherResult);
        std::vector<CString> expected;
        if (c.commit)
            expected = {"batch1", "batch2"};
        // Last in the list, because its insert can run only after the batch has ended.
        if (otherId)
            expected.push_back("other");
        CDbRecordset rs;
        book.SelectContacts(rs);
        EXPECT_EQ(expected, NamesOf(rs));
        Notices notices = w.Take(), want;
        if (c.commit)
            want.push_back({BOOK_BATCH_ADDED, firstOfBatch});
        if (std::string(c.other) == "insert")
            want.push_back({BOOK_CONTACT_ADDED, otherId});
        if (std::string(c.other) == "batch")
            want.push_back({BOOK_BATCH_ADDED, otherId});
        // The two threads post their notices from calls of their own, so the test does not rely on
        // the order and sorts both lists.
        std::sort(notices.begin(), notices.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(want, notices) << "notices only of committed work";
    }
}

namespace {

// The protocol client as the book sees it: the subscriptions it got and the events given back.
class FakeProtocol : public IBookProtocol {
public:
    bool Subscribe(int command, HWND window) override
    {
        subscribed.emplace_back(command, window);
        return true;
    }
    void Release(LPARAM event) override { released.push_back(event); }

    std::vector<std::pair<int, HWND>> subscribed;
    std::vector<LPARAM> released;
};

} // namespace

TEST_F(BookFixture, EventsThatEndTheSessionPostBookSession)
{
    NoticeWindow w;
    book.RegisterNotifyWindow(BOOK_SESSION, w.Handle());
    FakeProtocol client;
    book.SetProtocolClient(&client);
    book.SetProtocolClient(&client);  // every login connects the book again
    ASSERT_EQ(3u, client.subscribed.size()) << "subscribed once";
    // The subscriptions all name one window, which belongs to the book and not to the test.
    // Sending a message to it plays the part of an event from the client.
    HWND watcher = client.subscribed[0].second;
    ASSERT_TRUE(IsWindow(watcher));
    std::vector<int> codes;
    for (const auto& s : client.subscribed) {
        EXPECT_EQ(watcher, s.second);
        codes.push_back(s.first);
    }
    // The order of subscribing does not matter, so the codes are sorted; the expected list
    // therefore has to stand in ascending order of the values.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ((std::vector<int>{CMD_SIGNED_IN_ELSEWHERE, EVT_TRANSPORT_ERROR, EVT_OFFLINE}), codes);

    // The value of the notice gives the reason: 0 for a sign-in elsewhere, 1 for offline, 2 for a
    // transport error. CMD_LOGIN does not end the session, so it posts nothing, but its event has
    // to be released all the same.
    struct Case {
        WPARAM code;
        Notices posted;
    } cases[] = {
        {CMD_SIGNED_IN_ELSEWHERE, {{BOOK_SESSION, 0}}},
        {EVT_OFFLINE, {{BOOK_SESSION, 1}}},
        {0x10000 | EVT_TRANSPORT_ERROR, {{BOOK_SESSION, 2}}},  // the low 16 bits count
        {CMD_LOGIN, {}},
    };
    LPARAM event = 100;
    for (const Case& c : cases) {
        // SendMessage returns after the window has handled the event, so notice and release can be
        // checked at once. The growing event value keeps a release from being taken for an earlier
        // one.
        SendMessageA(watcher, WM_PROTOCOL_EVENT, c.code, ++event);
        EXPECT_EQ(c.posted, w.Take()) << c.code;
        ASSERT_FALSE(client.released.empty());
        EXPECT_EQ(event, client.released.back()) << "every event is given back";
    }
    // One release for each of the four cases, so no event was given back twice.
    EXPECT_EQ(4u, client.released.size());
}

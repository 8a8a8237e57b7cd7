// Change notices, batches and writes from several threads at once.
#include "BookFixture.h"

#include <thread>

using Notices = std::vector<std::pair<int, LPARAM>>;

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

    book.ClearUpdate();
    book.SetUpdateField(ZYSTATUS, "1");
    book.UpdateByKey(Text(id), 1);
    EXPECT_EQ((Notices{{BOOK_CONTACT_STATUS, id}}), w.Take()) << "presence only";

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

    book.UnregisterNotifyWindow(all.Handle());
    book.SetPresence("80001", 0);
    EXPECT_TRUE(all.Take().empty());
}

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
    EXPECT_TRUE(book.EndTransaction(1)) << "inner end commits nothing yet";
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
        NoticeWindow w;
        target = w.Handle();
        threadId = GetCurrentThreadId();
        SetEvent(ready);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            if (msg.message == WM_BOOK_CHANGED)
                got.emplace_back(static_cast<int>(msg.wParam), msg.lParam);
    });
    WaitForSingleObject(ready, 5000);
    book.RegisterNotifyWindow(BOOK_CONTACT_ADDED, target);
    int id = Add({{NIKENAME, "A"}}, 1);
    Sleep(50);
    PostThreadMessageA(threadId, WM_QUIT, 0, 0);
    receiver.join();
    CloseHandle(ready);
    EXPECT_EQ((Notices{{BOOK_CONTACT_ADDED, id}}), got);
}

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
            SwitchToThread();
            book.SetNewField(MOBILE1, mobile);
            book.InsertNew(0, 1, 1);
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
        CString tag = name.Left(1);
        ASSERT_TRUE(tag == "A" || tag == "B") << name;
        EXPECT_EQ(tag + "-mobile-" + name.Mid(1), rs.GetField(MOBILE1));
        EXPECT_EQ(tag, rs.GetField(COMPANY));
        EXPECT_EQ(name + "@mail", rs.GetField(EMAIL1));
    }
}

// The assistant's window on the test's thread: its match rules, its search for a duplicate,
// its suggestions and the queue of its tips.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AssistantFixture.h"
#include "DlgAITip.h"
#include "MessageWindow.h"

namespace {

// Fills a scratch book, sends the assistant the messages or calls that a book change, a timer or a
// user's answer would bring, and reads three traces: the notices its host recorded, the tips still
// queued and the counters in the tip store. A checked contact is compared with the rest of the
// book; a duplicate without conflicting fields is merged at once, a conflicting one becomes a
// queued question. Only the front question is announced, and an answer removes it and brings up
// the next. Timers do not fire by themselves here, so each test sets the order of events.
struct MatchCase {
    const char* a;
    const char* b;
    // 0 is no match, 1 the same text apart from the case of ASCII letters, 2 merely similar;
    // FindDuplicate treats 1 and 2 differently.
    int names;   // NamesMatch
    int numbers; // NumbersMatch
};

TEST(AssistantRules, NamesAndNumbers)
{
    // Lengths count bytes, two to a Chinese character: 张三 has 4 and matches as a prefix of 张三丰, 张
    // has 2 and does not. For numbers only a shared end counts, and the shorter text may stand on
    // either side: 1234567 with its 7 digits passes, 345678 with 6 passes as a name only.
    const MatchCase cases[] = {
        {"张三", "张三", 1, 1},
        {"Alex", "aLEX", 1, 1},
        {"张三", "三张", 2, 0},         // the other order
        {"令狐冲", "冲令狐", 2, 0},
        {"张三丰", "张三", 2, 0},       // a prefix of at least 4 bytes
        {"张", "张三", 0, 0},           // too short a prefix
        {"馬", "駌", 0, 0},             // trail bytes 0x52 and 0x72 are no letters
        {"a馬", "A駌", 0, 0},
        {"", "张三", 0, 0},             // an empty side matches nothing
        // a number's end needs 7 digits, a name's 4 bytes
        {"13812345678", "12345678", 2, 2},  // a mobile kept as its last 8 digits
        {"1234567", "13801234567", 2, 2},
        {"345678", "13812345678", 2, 0},
        {"1", "13800000001", 0, 0},
        {"13812345678", "13812345679", 0, 0},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(c.names, CAIWnd::NamesMatch(c.a, c.b)) << c.a << " / " << c.b;
        EXPECT_EQ(c.numbers, CAIWnd::NumbersMatch(c.a, c.b)) << c.a << " / " << c.b;
    }
    EXPECT_EQ(1, CAIWnd::AccountsMatch("Li@Example.COM", "li@example.com"));
    EXPECT_EQ(0, CAIWnd::AccountsMatch("li@example.com", "li@example.net"));
}

class AssistantWindowTest : public AssistantFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it opens the book that the assistant works on through its
        // host.
        AssistantFixture::SetUp();
        assistant = std::make_unique<CAIWnd>(aiHost, DrivenTiming());
        ASSERT_TRUE(assistant->CreateHidden());
    }
    void TearDown() override
    {
        // The assistant has to go before the base closes the book it still refers to.
        assistant.reset();
        AssistantFixture::TearDown();
    }
    void ClearBook()
    {
        CDbRecordset rs;
        if (book.SelectContacts(rs))
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
                book.DeleteContact(rs.GetField(IDKEY), 0);
    }
    // Two contacts found by their QQ number whose e-mail addresses conflict.
    void AddConflictingPair(const char* qq, const char* first, const char* second, int* a, int* b)
    {
        *a = Add({{NIKENAME, first}, {QQ1, qq}, {EMAIL1, "a@example.com"}});
        *b = Add({{NIKENAME, second}, {QQ1, qq}, {EMAIL1, "b@example.com"}});
    }

    std::unique_ptr<CAIWnd> assistant;
};

TEST_F(AssistantWindowTest, ItsWindowAndHiddenPanel)
{
    // The title is enough to find the window, hidden or not.
    EXPECT_EQ(assistant->m_hWnd, FindWindowA(nullptr, CAIWnd::WINDOW_TITLE));
    EXPECT_FALSE(assistant->IsWindowVisible());
    ASSERT_NE(nullptr, assistant->GetTipPanel());
    CRect panel;
    assistant->GetTipPanel()->GetWindowRect(&panel);
    EXPECT_EQ(CRect(2000, 2000, 2200, 2200), panel);
    EXPECT_FALSE(assistant->GetTipPanel()->IsWindowVisible());
}

struct DuplicateCase {
    const char* what;
    std::vector<std::vector<std::pair<int, const char*>>> records;  // the last one is checked
    int expected;  // index into records, -1 for none
};

TEST_F(AssistantWindowTest, FindDuplicateByTheFirstRuleThatFinds)
{
    // In the first case record 0 shares the QQ number and record 1 the name; 1 is expected because
    // names are compared over the whole book before numbers are. In the second, record 1 is
    // identical and beats the similar records on both sides of it. In the third, records 0 and 1
    // are both merely similar, and the later one is taken.
    const DuplicateCase cases[] = {
        {"a name before a QQ number", {{{QQ1, "123"}}, {{NIKENAME, "张三"}}, {{NIKENAME, "张三"}, {QQ1, "123"}}}, 1},
        {"identical wins at once", {{{NIKENAME, "张三丰"}}, {{NIKENAME, "张三"}}, {{NIKENAME, "三张"}}, {{NIKENAME, "张三"}}}, 1},
        {"else the last the same", {{{NIKENAME, "张三丰"}}, {{NIKENAME, "三张"}}, {{NIKENAME, "李四"}}, {{NIKENAME, "张三"}}}, 1},
        {"QQ without case", {{{QQ2, "AbC123"}}, {{QQ1, "abc123"}}}, 0},
        {"MSN or e-mail in any slot", {{{EMAIL2, "Li@Example.com"}}, {{MSN1, "li@example.com"}}}, 0},
        {"馬 and 駌 differ", {{{NIKENAME, "馬"}}, {{NIKENAME, "駌"}}}, -1},
        {"a mobile as its last 8 digits", {{{MOBILE2, "12345678"}}, {{MOBILE1, "13812345678"}}}, 0},
        {"a short suffix is no number", {{{MOBILE1, "13800000001"}}, {{MOBILE1, "1"}}}, -1},
        {"nothing to compare", {{{NIKENAME, "张三"}}, {{COMPANY, "ZY"}}}, -1},
    };
    for (const DuplicateCase& c : cases) {
        // The cases share one book, so records left from an earlier case could be found as
        // duplicates.
        ClearBook();
        std::vector<int> ids;
        for (const auto& record : c.records)
            ids.push_back(Add(record));
        // FindDuplicate returns a contact id, with 0 for none, so the index is turned into the id
        // that Add gave.
        const int expected = c.expected < 0 ? 0 : ids[c.expected];
        // The checked record is in the book too and must not be found as its own duplicate, which
        // the cases expecting none would show.
        EXPECT_EQ(expected, assistant->FindDuplicate(ids.back())) << c.what;
    }
}

struct TidyCase {
    int longNames;
    int ungrouped;
    const char* expected;  // null: no suggestion
};

TEST_F(AssistantWindowTest, TidySuggestionsByShareOfTheBook)
{
    // Contacts outside the ungrouped share need a real group, since group 0 counts as none.
    const int group = book.AddGroup("朋友", 0, 0, 0, 1);
    // With ten contacts each one is 10% of the book: 4 long names bring the rename tip and 3 do
    // not, 6 ungrouped bring the group tip and 5 do not.
    const TidyCase cases[] = {
        {4, 0, AI_RENAME_TEXT},  // 40% long names
        {3, 6, AI_GROUP_TEXT},   // 30% are not enough; 60% without a group
        {3, 5, nullptr},
    };
    for (const TidyCase& c : cases) {
        ClearBook();
        for (int i = 0; i < 10; ++i)
            Add({{NIKENAME, i < c.longNames ? "欧阳娜娜" : "张三"}, {GROUPNO, i < c.ungrouped ? "0" : Text(group).GetString()}});
        // A host and window of its own keep notices and queued tips of one case out of the next.
        RecordingAssistantHost host(&book);
        CAIWnd wnd(host, DrivenTiming());
        ASSERT_TRUE(wnd.CreateHidden());
        wnd.SuggestTidy();
        const std::vector<std::string> expected = c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
        EXPECT_EQ(expected, host.Notices()) << c.longNames << " long, " << c.ungrouped << " ungrouped";
    }
}

TEST_F(AssistantWindowTest, AnEmptyBookOpensTheImportWizardAtOnce)
{
    // The message is sent by hand because the timer's interval is set to the maximum.
    SendMessageA(assistant->m_hWnd, WM_TIMER, IDT_AI_IMPORT_TIP, 0);
    EXPECT_NE(nullptr, FindWindowA(nullptr, CDlgImportWizard::WINDOW_TITLE));
    // An import tip counts as used as soon as it opens the wizard, with no answer from the user.
    EXPECT_EQ(1, TipStat(AI_TIP_IMPORT, "used"));
    EXPECT_TRUE(aiHost.Notices().empty()) << "no notice for an import";
    EXPECT_TRUE(assistant->Tips().empty());
    // The timer counts once, whoever sends its message.
    DestroyWindow(FindWindowA(nullptr, CDlgImportWizard::WINDOW_TITLE));
    SendMessageA(assistant->m_hWnd, WM_TIMER, IDT_AI_IMPORT_TIP, 0);
    EXPECT_EQ(nullptr, FindWindowA(nullptr, CDlgImportWizard::WINDOW_TITLE));
    EXPECT_EQ(1, TipStat(AI_TIP_IMPORT, "used"));
}

TEST_F(AssistantWindowTest, ABookWithContactsSuggestsNoImport)
{
    Add({{NIKENAME, "张三"}});
    assistant->SuggestImport();
    EXPECT_EQ(nullptr, FindWindowA(nullptr, CDlgImportWizard::WINDOW_TITLE));
    EXPECT_EQ(0, TipStat(AI_TIP_IMPORT, "used"));
}

TEST_F(AssistantWindowTest, AnImportTipIsAnsweredAsItselfNotAsTheQueuedMerge)
{
    int a, b;
    AddConflictingPair("100", "张三", "李四", &a, &b);
    assistant->CheckMerge(b);
    ASSERT_EQ(1u, assistant->Tips().size());
    // The merge question is at the front of the queue now. An answer applied to the front instead
    // of to this tip would count as a used merge and act on a and b.
    assistant->AddTip(AI_TIP_IMPORT, AI_IMPORT_TEXT);
    EXPECT_NE(nullptr, FindWindowA(nullptr, CDlgImportWizard::WINDOW_TITLE));
    EXPECT_EQ(1, TipStat(AI_TIP_IMPORT, "used"));
    EXPECT_EQ(0, TipStat(AI_TIP_MERGE, "used"));
    ASSERT_EQ(1u, assistant->Tips().size());
    EXPECT_EQ(AI_TIP_MERGE, assistant->Tips().front().type);
    EXPECT_TRUE(Exists(a) && Exists(b)) << "nothing merged without the user";
}

TEST_F(AssistantWindowTest, ConflictingDuplicatesQueueAQuestionWithBothNames)
{
    int a, b;
    AddConflictingPair("100", "张三", "李四", &a, &b);
    SendMessageA(assistant->m_hWnd, WM_BOOK_CHANGED, BOOK_CONTACT_ADDED, b);
    // The contact already in the book is named first, the checked one second.
    EXPECT_EQ(std::vector<std::string>{MergeText("张三", "李四")}, aiHost.Notices());
    ASSERT_EQ(1u, assistant->Tips().size());
    EXPECT_EQ(a, assistant->Tips().front().found);
    EXPECT_EQ(b, assistant->Tips().front().checked);
    EXPECT_TRUE(Exists(a) && Exists(b));
    // The same question is not queued twice, from either side.
    SendMessageA(assistant->m_hWnd, WM_BOOK_CHANGED, BOOK_CONTACT_CHANGED, b);
    // Checking a finds b, the same pair with its roles swapped, so the queue has to compare pairs
    // without regard to order.
    SendMessageA(assistant->m_hWnd, WM_BOOK_CHANGED, BOOK_CONTACT_CHANGED, a);
    EXPECT_EQ(1u, assistant->Tips().size());
}

TEST_F(AssistantWindowTest, DuplicatesWithoutConflictMergeSilently)
{
    // No field holds two different values here: only one side has a name and only the other a
    // mobile, so there is nothing to ask.
    const int a = Add({{QQ1, "100"}, {MOBILE1, "13800000000"}});
    const int b = Add({{NIKENAME, "张三"}, {QQ1, "100"}});
    SendMessageA(assistant->m_hWnd, WM_BOOK_CHANGED, BOOK_CONTACT_CHANGED, b);
    EXPECT_TRUE(aiHost.Notices().empty());
    // The checked contact survives and takes over the fields it lacked; the one found is deleted.
    EXPECT_FALSE(Exists(a));
    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContactById(rs, b));
    EXPECT_STREQ("13800000000", rs.GetField(MOBILE1));
}

TEST_F(AssistantWindowTest, ABatchChecksEachNewRecordAndAZeroIdNothing)
{
    const int conflicting = Add({{NIKENAME, "张三"}, {QQ1, "100"}, {EMAIL1, "a@example.com"}});
    const int silent = Add({{NIKENAME, "王五"}, {QQ1, "200"}});
    // The batch starts with this record. The two above were in the book before it and serve only
    // as possible duplicates.
    const int first = Add({{NIKENAME, "李四"}, {QQ1, "100"}, {EMAIL1, "b@example.com"}});
    const int merged = Add({{QQ1, "200"}, {MOBILE1, "13900000000"}});
    // A new record without a duplicate, which must add no notice.
    Add({{NIKENAME, "赵六"}});

    SendMessageA(assistant->m_hWnd, WM_BOOK_CHANGED, BOOK_BATCH_ADDED, 0);
    SendMessageA(assistant->m_hWnd, WM_BOOK_CHANGED, BOOK_CONTACT_ADDED, 0);
    EXPECT_TRUE(aiHost.Notices().empty());
    EXPECT_TRUE(Exists(silent) && Exists(merged));

    // The id is the first new record, and the check goes on to the later ones: 李四 conflicts with
    // 张三 and raises a question, while the nameless record merges with 王五.
    SendMessageA(assistant->m_hWnd, WM_BOOK_CHANGED, BOOK_BATCH_ADDED, first);
    EXPECT_EQ(std::vector<std::string>{MergeText("张三", "李四")}, aiHost.Notices());
    EXPECT_TRUE(Exists(conflicting) && Exists(first));
    EXPECT_NE(Exists(silent), Exists(merged)) << "one of the silent pair is merged into the other";
}

TEST_F(AssistantWindowTest, AStopEndsABatchCheckBetweenRecords)
{
    // Manual-reset and set from the start, so the stop is already there before the first record
    // and stays set however often it is tested.
    HANDLE stop = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    CAIWnd stopped(aiHost, DrivenTiming(), stop);
    ASSERT_TRUE(stopped.CreateHidden());
    // This pair has no conflict and would merge silently if it were checked, so two surviving
    // contacts show that the stop came first.
    const int a = Add({{QQ1, "200"}, {MOBILE1, "13900000000"}});
    const int b = Add({{NIKENAME, "王五"}, {QQ1, "200"}});
    SendMessageA(stopped.m_hWnd, WM_BOOK_CHANGED, BOOK_BATCH_ADDED, a);
    EXPECT_TRUE(Exists(a) && Exists(b));
    stopped.DestroyWindow();
    CloseHandle(stop);
}

TEST_F(AssistantWindowTest, TheNextMergeTipIsAnnouncedAfterTheFirstAnswer)
{
    int a, b, c, d;
    AddConflictingPair("100", "张三", "李四", &a, &b);
    AddConflictingPair("200", "王五", "赵六", &c, &d);
    assistant->CheckMerge(b);
    assistant->CheckMerge(d);
    // The second question waits unannounced, because an answer carries no tip id and is taken for
    // the front one.
    EXPECT_EQ(std::vector<std::string>{MergeText("张三", "李四")}, aiHost.Notices());
    EXPECT_EQ(2u, assistant->Tips().size());

    SendMessageA(assistant->m_hWnd, WM_AI_EVENT, AI_ANSWER_REFUSED, 0);
    EXPECT_EQ((std::vector<std::string>{MergeText("张三", "李四"), MergeText("王五", "赵六")}), aiHost.Notices());
    EXPECT_EQ(1, TipStat(AI_TIP_MERGE, "refused"));
    // The time of the answer is stored along with the count.
    EXPECT_NE(0, TipStat(AI_TIP_MERGE, "lasttip"));
    EXPECT_TRUE(Exists(a) && Exists(b));
    ASSERT_EQ(1u, assistant->Tips().size());
    EXPECT_EQ(d, assistant->Tips().front().checked);
}

TEST_F(AssistantWindowTest, NeverAgainDropsQueuedAndLaterTipsOfItsType)
{
    int a, b, c, d, e, f;
    AddConflictingPair("100", "张三", "李四", &a, &b);
    AddConflictingPair("200", "王五", "赵六", &c, &d);
    AddConflictingPair("300", "孙七", "周八", &e, &f);
    assistant->CheckMerge(b);
    assistant->CheckMerge(d);
    // The answer covers the type, not just the front tip: the question about d is dropped without
    // being announced, which is why one notice remains at the end.
    assistant->OnTipAnswer(AI_ANSWER_NEVER, 0);
    EXPECT_TRUE(assistant->Tips().empty());
    EXPECT_EQ(1, TipStat(AI_TIP_MERGE, "allwaysrefuesd"));
    assistant->CheckMerge(f);
    EXPECT_TRUE(assistant->Tips().empty());
    EXPECT_EQ(1u, aiHost.Notices().size());
    // Answers nobody asked for change nothing.
    assistant->OnTipAnswer(AI_ANSWER_AGREED, 0);
    // With the queue empty there is no tip for the answer to apply to, so no counter moves.
    EXPECT_EQ(0, TipStat(AI_TIP_MERGE, "used"));
}

TEST_F(AssistantWindowTest, ARefusedTidyTipCountsAndComesAgainInALaterRun)
{
    for (int i = 0; i < 10; ++i)
        Add({{NIKENAME, i < 4 ? "欧阳娜娜" : "张三"}});
    assistant->SuggestTidy();
    assistant->OnTipAnswer(AI_ANSWER_REFUSED, 0);
    EXPECT_EQ(1, TipStat(AI_TIP_TIDY, "refused"));
    EXPECT_EQ(0, aiHost.managerOpened);

    // A new host and window over the same book stand for a later run: the counters persist, the
    // queue does not.
    RecordingAssistantHost later(&book);
    CAIWnd next(later, DrivenTiming());
    ASSERT_TRUE(next.CreateHidden());
    next.SuggestTidy();
    EXPECT_EQ(std::vector<std::string>{AI_RENAME_TEXT}, later.Notices());
    // Agreeing opens the book manager through the host and adds to used, leaving the earlier
    // refusal counted.
    next.OnTipAnswer(AI_ANSWER_AGREED, 0);
    EXPECT_EQ(1, later.managerOpened);
    EXPECT_EQ(1, TipStat(AI_TIP_TIDY, "used"));
    EXPECT_EQ(1, TipStat(AI_TIP_TIDY, "refused"));
}

TEST_F(AssistantWindowTest, CodesThreeAndOthersCountOnlyTheirTime)
{
    assistant->UpdateTipStats(AI_TIP_TIDY, AI_ANSWER_TIMED_OUT);
    EXPECT_EQ(1, TipStat(AI_TIP_TIDY, "timeoutused"));
    // A code with no counter of its own must not fall through to one of the three answers.
    assistant->UpdateTipStats(AI_TIP_TIDY, 9);
    EXPECT_EQ(0, TipStat(AI_TIP_TIDY, "used") + TipStat(AI_TIP_TIDY, "refused") + TipStat(AI_TIP_TIDY, "allwaysrefuesd"));
}

// While the merge window of an agreed tip is open (a modal loop on this thread), the tip has
// left the queue: a tip that comes meanwhile is announced and is the one the next answer takes.
TEST_F(AssistantWindowTest, AnAgreedTipLeavesTheQueueBeforeTheMergeWindowOpens)
{
    int a, b, c, d;
    AddConflictingPair("100", "张三", "李四", &a, &b);
    AddConflictingPair("200", "王五", "赵六", &c, &d);
    assistant->CheckMerge(b);
    // 99 cannot come from this queue, so the check below fails if the callback never runs.
    size_t queuedDuringWindow = 99;
    bool sawWindow = false;
    MessageWindow inside([&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != WM_APP)
            return false;
        HWND merge = FindWindowA(nullptr, CDlgUniteContact::WINDOW_TITLE);
        sawWindow = merge != nullptr;
        // Read before CheckMerge adds the new tip, so 0 means the agreed one has already gone.
        queuedDuringWindow = assistant->Tips().size();
        assistant->CheckMerge(d);
        // Posted, not sent, so this callback returns before the merge window handles the cancel.
        // Without a cancel the modal loop would not end and the test would hang.
        if (merge)
            PostMessageA(merge, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    // Posted before the answer is sent: a send to a window of the same thread runs its handler
    // directly, so the message waits until the merge window's modal loop fetches it.
    PostMessageA(inside.Handle(), WM_APP, 0, 0);
    SendMessageA(assistant->m_hWnd, WM_AI_EVENT, AI_ANSWER_AGREED, 0);

    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(0u, queuedDuringWindow);
    // The tip counts as used once agreed to, even though the merge itself was cancelled.
    EXPECT_EQ(1, TipStat(AI_TIP_MERGE, "used"));
    // The new tip found an empty queue and was announced at once, so closing the merge window must
    // not announce it again.
    EXPECT_EQ((std::vector<std::string>{MergeText("张三", "李四"), MergeText("王五", "赵六")}), aiHost.Notices())
        << "the new tip announced once";
    ASSERT_EQ(1u, assistant->Tips().size());
    EXPECT_EQ(d, assistant->Tips().front().checked);
    EXPECT_TRUE(Exists(a) && Exists(b)) << "the cancelled merge window changed nothing";
}

} // namespace

// The assistant's own user-interface thread: one object only, the start wait on the test's
// clock, the merge window on that thread, and the stop that ends it all.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "AIFrame.h"
#include "AssistantFixture.h"
#include "FakeClock.h"
#include "MessageWindow.h"

namespace {

class AssistantThreadTest : public AssistantFixture {
protected:
    AssistantTiming Timing()
    {
        AssistantTiming timing = DrivenTiming();
        timing.startWaitMs = 3000;
        return timing;
    }
    // Lets the start wait pass on the fake clock once the thread has begun it.
    bool PassStartWait(CAIFrame& frame, long readsBefore)
    {
        if (!PumpMessagesUntil([&] { return clock.Reads() > readsBefore; }))
            return false;
        clock.Advance(2999);
        if (frame.GetWindow())
            return false;
        clock.Advance(1);
        return PumpMessagesUntil([&] { return frame.GetWindow() != nullptr; });
    }

    FakeClock clock;
};

TEST_F(AssistantThreadTest, ThereCanBeOnlyOne)
{
    {
        CAIFrame first(aiHost);
        try {
            CAIFrame second(aiHost);
            FAIL() << "a second assistant was made";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ("There can be only one.", e.what());
        }
    }
    EXPECT_NO_THROW(CAIFrame again(aiHost)) << "one again once the first is gone";
}

TEST_F(AssistantThreadTest, TheWindowComesAfterTheStartWaitOnItsOwnThread)
{
    CAIFrame frame(aiHost, Timing());
    const long reads = clock.Reads();
    ASSERT_TRUE(frame.Start());
    ASSERT_TRUE(PassStartWait(frame, reads));
    HWND window = frame.GetWindow();
    EXPECT_EQ(window, FindWindowA(nullptr, CAIWnd::WINDOW_TITLE));
    EXPECT_EQ(frame.m_nThreadID, GetWindowThreadProcessId(window, nullptr));
    EXPECT_NE(GetCurrentThreadId(), frame.m_nThreadID);

    // The empty book's import: the wizard opens on the assistant's thread.
    SendMessageA(window, WM_TIMER, IDT_AI_IMPORT_TIP, 0);
    HWND wizard = FindWindowA(nullptr, CDlgImportWizard::WINDOW_TITLE);
    ASSERT_NE(nullptr, wizard);
    EXPECT_EQ(frame.m_nThreadID, GetWindowThreadProcessId(wizard, nullptr));

    EXPECT_TRUE(frame.Stop());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(wizard)) << "the thread's windows go with it";
    EXPECT_EQ(nullptr, frame.GetWindow());
    frame.PostEvent(AI_ANSWER_AGREED); // nothing to post to
}

TEST_F(AssistantThreadTest, AStopDuringTheStartWaitMakesNoWindow)
{
    CAIFrame frame(aiHost, Timing());
    ASSERT_TRUE(frame.Start());
    EXPECT_TRUE(frame.Stop());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(frame.m_hThread, 0));
    EXPECT_EQ(nullptr, FindWindowA(nullptr, CAIWnd::WINDOW_TITLE));
}

// An agreed merge opens the merge window on the assistant's thread; a stop (the client's exit)
// closes it and ends the thread before the book goes.
TEST_F(AssistantThreadTest, TheMergeWindowRunsOnTheThreadAndAStopEndsIt)
{
    CAIFrame frame(aiHost, Timing());
    const long reads = clock.Reads();
    ASSERT_TRUE(frame.Start());
    ASSERT_TRUE(PassStartWait(frame, reads));

    Add({{NIKENAME, "张三"}, {QQ1, "100"}, {EMAIL1, "a@example.com"}});
    Add({{NIKENAME, "李四"}, {QQ1, "100"}, {EMAIL1, "b@example.com"}}, 1);
    ASSERT_TRUE(PumpMessagesUntil([&] { return aiHost.Notices().size() == 1; }));
    EXPECT_EQ(MergeText("张三", "李四"), aiHost.Notices()[0]);

    frame.PostEvent(AI_ANSWER_AGREED);
    HWND merge = nullptr;
    ASSERT_TRUE(PumpMessagesUntil([&] { return (merge = FindWindowA(nullptr, CDlgUniteContact::WINDOW_TITLE)) != nullptr; }));
    EXPECT_EQ(frame.m_nThreadID, GetWindowThreadProcessId(merge, nullptr));

    EXPECT_TRUE(frame.Stop());
    EXPECT_FALSE(IsWindow(merge));
    EXPECT_EQ(1, TipStat(AI_TIP_MERGE, "used"));
    Add({{NIKENAME, "王五"}}, 1); // the store posts to no assistant any more
}

} // namespace

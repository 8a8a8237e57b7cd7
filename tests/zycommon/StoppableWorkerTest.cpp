/*
 * Checks how a worker starts, stops and shares a state object with its thread. Each test builds a
 * TestState whose body either waits for the stop or ignores it, and follows the thread through
 * events instead of timing. The state is counted by reference: the creator and the running thread
 * each hold a share, and the last one to let go deletes it. A test that looks at an event after
 * its release therefore copies the handle first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MessageWindow.h"
#include "StoppableWorker.h"

namespace {

const DWORD LIVENESS_MS = 10000; // a bound for hangs, never a measured time

// A state whose body the test chooses; it signals its own deletion.
class TestState : public CWorkerState {
public:
    // Manual-reset events stay set once signalled, so a wait does not use them up.
    explicit TestState(std::function<void(TestState&)> body) : m_body(std::move(body))
    {
        deleted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ran = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    HANDLE deleted, ran, release; // owned by the test, outliving the state
    volatile LONG wakeups = 0;

private:
    // Private, so that a test cannot delete a state directly but has to go through Release; the
    // event tells it that the deletion happened.
    ~TestState() override { SetEvent(deleted); }
    void Run() override
    {
        SetEvent(ran);
        m_body(*this);
    }
    void OnStopRequested() override { InterlockedIncrement(&wakeups); }
    std::function<void(TestState&)> m_body;
};

void WaitForStopBody(TestState& s) { s.WaitForStop(INFINITE); }
void IgnoreStopBody(TestState& s) { WaitForSingleObject(s.release, INFINITE); }

class StoppableWorkerTest : public ::testing::Test {
protected:
    TestState* Make(std::function<void(TestState&)> body)
    {
        TestState* s = new TestState(std::move(body));
        // Kept apart from the state, which may be gone by the time TearDown closes them.
        m_events = {s->deleted, s->ran, s->release};
        return s;
    }
    void TearDown() override
    {
        for (HANDLE h : m_events)
            CloseHandle(h);
    }
    std::vector<HANDLE> m_events;
};

} // namespace

TEST_F(StoppableWorkerTest, StopEndsACooperativeThreadAndTheLastReleaseFreesTheState)
{
    TestState* state = Make(WaitForStopBody);
    HANDLE deleted = state->deleted;
    {
        CStoppableWorker worker;
        ASSERT_TRUE(worker.Start(state));
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(state->ran, LIVENESS_MS));
        EXPECT_TRUE(worker.IsRunning());
        EXPECT_TRUE(worker.Stop(LIVENESS_MS));
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_TRUE(state->StopRequested());
        EXPECT_EQ(1, state->wakeups) << "the body is woken once per stop";
        EXPECT_FALSE(state->ThreadAlive());
    }
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(deleted, 0)) << "the creator still holds its reference";
    state->Release();
    // No waiting time is needed: the thread has ended, so this release is the last and deletes on
    // the spot.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(deleted, 0));
}

TEST_F(StoppableWorkerTest, AThreadThatOutlivesTheWaitKeepsItsShareUntilItEnds)
{
    TestState* state = Make(IgnoreStopBody);
    HANDLE deleted = state->deleted, release = state->release;
    CStoppableWorker worker;
    ASSERT_TRUE(worker.Start(state));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(state->ran, LIVENESS_MS));
    EXPECT_FALSE(worker.Stop(0)) << "the thread ignores the stop";
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(state->ThreadAlive());

    // A second thread on the same state would run beside the first.
    CStoppableWorker second;
    EXPECT_FALSE(second.Start(state));

    // Drops the test's share only; the thread still holds its own until its body is let go.
    state->Release();
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(deleted, 0)) << "freed under the running thread";
    SetEvent(release);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(deleted, LIVENESS_MS));
}

TEST_F(StoppableWorkerTest, StartRefusesWhileRunningAndRestartsAfterAStop)
{
    TestState* state = Make(WaitForStopBody);
    CStoppableWorker worker;
    EXPECT_FALSE(worker.Start(nullptr));
    EXPECT_TRUE(worker.Stop()) << "nothing to stop";
    ASSERT_TRUE(worker.Start(state));
    EXPECT_FALSE(worker.Start(state));
    ASSERT_TRUE(worker.Stop(LIVENESS_MS));

    // The event is still set from the first run and would let the wait below pass at once.
    ResetEvent(state->ran);
    ASSERT_TRUE(worker.Start(state));
    EXPECT_FALSE(state->StopRequested()) << "a new start clears the old stop";
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(state->ran, LIVENESS_MS));
    EXPECT_FALSE(worker.HasEnded());
    EXPECT_TRUE(worker.Stop(LIVENESS_MS));
    state->Release();
}

TEST_F(StoppableWorkerTest, StopRunsMessagesTheEndingThreadSendsToTheStoppingThread)
{
    const UINT WM_FROM_WORKER = WM_APP + 1;
    int handled = 0;
    MessageWindow window([&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_FROM_WORKER)
            return false;
        ++handled;
        result = 7;
        return true;
    });
    HWND hwnd = window.Handle();
    LRESULT answer = 0;
    TestState* state = Make([hwnd, &answer](TestState& s) {
        s.WaitForStop(INFINITE);
        answer = SendMessageA(hwnd, WM_FROM_WORKER, 0, 0); // blocks until this thread runs it
    });
    CStoppableWorker worker;
    ASSERT_TRUE(worker.Start(state));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(state->ran, LIVENESS_MS));
    // The thread is blocked in SendMessage until this thread handles the message, so a Stop that
    // merely waited would run into its limit. It has to let sent messages in while waiting; the 7
    // then travels back as the answer.
    EXPECT_TRUE(worker.Stop(LIVENESS_MS));
    EXPECT_EQ(1, handled);
    EXPECT_EQ(7, answer);
    state->Release();
}

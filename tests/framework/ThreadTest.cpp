// Threads: a user-interface thread with its own window and loop, cross-thread SendMessage,
// worker threads and nested loops that meet WM_QUIT.
#include <gtest/gtest.h>

#include "framework.h"

#include <atomic>

namespace {

// Runs threads and nested message loops and checks how each one ends. CUiThread makes a window on
// its own thread, publishes the handle in g_threadWindow and then sets g_windowReady; the test
// waits for that event before it reads the handle. Closing the window ends the thread. CDoneWnd
// sets a flag from a message, which ends a nested loop in the normal way, while a quit ends it
// early.
const UINT WM_WHICH_THREAD = WM_APP + 30;
const UINT WM_SET_DONE = WM_APP + 31;

class CThreadWnd : public CWnd {
protected:
    LRESULT OnWhichThread(WPARAM, LPARAM) { return (LRESULT)::GetCurrentThreadId(); }
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThreadWnd, CWnd)
    ON_MESSAGE(WM_WHICH_THREAD, OnWhichThread)
END_MESSAGE_MAP()

std::atomic<HWND> g_threadWindow{nullptr};
std::atomic<int> g_exitInstances{0};
HANDLE g_windowReady = nullptr;

class CUiThread : public CWinThread {
    DECLARE_DYNCREATE(CUiThread)
public:
    // Without auto-delete the object outlasts its thread, so the test can still use the thread
    // handle for the exit code and must delete the object itself.
    CUiThread() { m_bAutoDelete = FALSE; }
    BOOL InitInstance() override
    {
        auto* wnd = new CThreadWnd;
        if (!wnd->CreateEx(0, nullptr, "ui thread", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr))
            return FALSE;
        m_pMainWnd = wnd;
        // Stored before the event is set, so a test woken by the event does not read a null
        // handle.
        g_threadWindow = wnd->m_hWnd;
        ::SetEvent(g_windowReady);
        return TRUE;
    }
    int ExitInstance() override
    {
        ++g_exitInstances;
        return CWinThread::ExitInstance();
    }
};

IMPLEMENT_DYNCREATE(CUiThread, CWinThread)

UINT AddOne(LPVOID param)
{
    ++*static_cast<std::atomic<int>*>(param);
    return 0;
}

class CDoneWnd : public CWnd {
public:
    // Volatile because the loop has to read it afresh after each message, while only a handler
    // changes it.
    volatile bool m_done = false;

protected:
    LRESULT OnSetDone(WPARAM, LPARAM)
    {
        m_done = true;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDoneWnd, CWnd)
    ON_MESSAGE(WM_SET_DONE, OnSetDone)
END_MESSAGE_MAP()

const DWORD HANG_GUARD_MS = 10000; // a bound on waits, never a measured time

} // namespace

TEST(UiThread, OwnWindowAnswersAcrossThreadsAndClosingItEndsTheLoop)
{
    g_windowReady = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_exitInstances = 0;
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CUiThread));
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(g_windowReady, HANG_GUARD_MS));
    HWND wnd = g_threadWindow;
    // A sent message runs on the thread that owns the window, so the handler returns that thread's
    // id and not the caller's.
    EXPECT_EQ((LRESULT)thread->m_nThreadID, ::SendMessageA(wnd, WM_WHICH_THREAD, 0, 0));
    EXPECT_NE((DWORD)::GetCurrentThreadId(), thread->m_nThreadID);

    ::PostMessageA(wnd, WM_CLOSE, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread->m_hThread, HANG_GUARD_MS));
    EXPECT_FALSE(::IsWindow(wnd));
    EXPECT_EQ(1, g_exitInstances.load());
    // A start value that cannot pass for the expected 0 if the call below fails.
    DWORD code = 99;
    ::GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(0u, code);
    delete thread;
    ::CloseHandle(g_windowReady);
}

TEST(WorkerThread, RunsItsProcedure)
{
    std::atomic<int> count{0};
    // Starts suspended so that m_bAutoDelete can be cleared first; a running thread could finish
    // and delete the object before that.
    CWinThread* thread = AfxBeginThread(AddOne, &count, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, thread);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread->m_hThread, HANG_GUARD_MS));
    EXPECT_EQ(1, count.load());
    delete thread;
}

TEST(WorkerThread, ClassWithoutCreationGivesNoThread)
{
    EXPECT_EQ(nullptr, AfxBeginThread(RUNTIME_CLASS(CWinThread)));
}

TEST(NestedLoop, EndsWhenDone)
{
    CDoneWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    // Posted, so the flag turns true only when the loop itself dispatches the message.
    wnd.PostMessage(WM_SET_DONE);
    EXPECT_TRUE(AfxRunNestedLoop(wnd.m_done));
}

TEST(NestedLoop, QuitEndsItAndIsPostedAgainWithTheSameCode)
{
    volatile bool never = false;
    ::PostQuitMessage(1234);
    // The flag never turns true, so only the queued quit can end this loop, and FALSE tells that
    // from a normal end.
    EXPECT_FALSE(AfxRunNestedLoop(never));
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(1234u, msg.wParam);
}

// Start-up, second start and exit of the client, each run in processes of their own on a
// desktop of their own, so that no other window can be found or raised by mistake.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestDesktop.h"
#include "resource.h"

namespace {

const char MUTEX_NAME[] = "MAROX_INSTANCE";
const char USER_TITLE[] = "ZY2005";
const char LOGIN_TITLE[] = "用户登陆";
const char ALREADY_RUNNING[] = "您的ZY已启动，如需更改用户，请先退出ZY后重新登陆!";

// Shown: the window's own visible style (a test desktop's own window is never visible, so
// IsWindowVisible is false on it for every window).
bool IsShown(HWND wnd) { return (GetWindowLongA(wnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// The probe writes its report into a file of the temporary folder.
class Report {
public:
    Report()
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        static int counter = 0;
        m_path = std::string(dir) + "zy_app_probe_" + std::to_string(GetCurrentProcessId()) + "_" +
                 std::to_string(++counter) + ".txt";
        DeleteFileA(m_path.c_str());
    }
    ~Report() { DeleteFileA(m_path.c_str()); }
    std::string ProbeCommand(const char* scenario) const
    {
        return std::string("zy_app_probe.exe ") + scenario + " \"" + m_path + "\"";
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::string m_path;
};

// Hidden windows with the running client's titles, made by a thread on the test desktop.
class StandInWindows {
public:
    StandInWindows(const TestDesktop& desktop, std::vector<const char*> titles)
    {
        m_thread = std::thread([&, titles] {
            SetThreadDesktop(desktop.Handle());
            m_threadId = GetCurrentThreadId();
            for (const char* title : titles)
                m_windows.push_back(CreateWindowExA(0, "STATIC", title, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                                    nullptr, nullptr));
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue must exist for the quit
            m_ready = true;
            while (GetMessageA(&msg, nullptr, 0, 0) > 0)
                DispatchMessageA(&msg);
            for (HWND wnd : m_windows)
                DestroyWindow(wnd);
        });
        WaitUntil([this] { return m_ready.load(); });
    }
    ~StandInWindows()
    {
        PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND Window(size_t i) const { return m_windows[i]; }

private:
    std::thread m_thread;
    std::atomic<bool> m_ready{false};
    DWORD m_threadId = 0;
    std::vector<HWND> m_windows;
};

void ClickLoginClose(HWND login)
{
    PostMessageA(login, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_CLOSE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(login, IDC_LOGIN_CLOSE)));
}

TEST(AppStart, SecondStartRaisesTheRunningClientsMainWindowAndANewStartWorksAfterExit)
{
    TestDesktop desktop;
    ASSERT_NE(nullptr, desktop.Handle());
    Child first(desktop, "ZY.exe");
    ASSERT_TRUE(first.Started());
    HWND user = nullptr, login = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        user = desktop.Find(first.Pid(), USER_TITLE);
        login = desktop.Find(first.Pid(), LOGIN_TITLE);
        return user && login && IsShown(login);
    }));
    EXPECT_FALSE(IsShown(user)) << "the main window waits hidden for a login";

    {
        Child second(desktop, "ZY.exe");
        ASSERT_TRUE(second.WaitExit());
        EXPECT_EQ(0u, second.ExitCode());
    }
    EXPECT_TRUE(WaitUntil([&] { return IsShown(user); })) << "the second start shows it";

    ClickLoginClose(login);
    ASSERT_TRUE(first.WaitExit());
    EXPECT_EQ(0u, first.ExitCode());

    Child third(desktop, "ZY.exe");
    HWND newLogin = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        newLogin = desktop.Find(third.Pid(), LOGIN_TITLE);
        return newLogin && IsShown(newLogin);
    })) << "the mutex went with the first client";
    ClickLoginClose(newLogin);
    ASSERT_TRUE(third.WaitExit());
    EXPECT_EQ(0u, third.ExitCode());
}

// While another process holds the mutex (the upgrade tool does), a start raises what it
// finds of a running client, else says that ZY runs; it creates nothing and ends.
TEST(AppStart, StartWhileTheMutexIsHeldRaisesAWindowOrShowsTheMessage)
{
    struct Case {
        const char* name;
        std::vector<const char*> windows;
        int shown; // index of the window that must become visible, -1 for none
        bool message;
    } cases[] = {
        {"neither window", {}, -1, true},
        {"login window only", {LOGIN_TITLE}, 0, false},
        {"both: the main window wins", {LOGIN_TITLE, USER_TITLE}, 1, false},
    };
    HANDLE mutex = CreateMutexA(nullptr, TRUE, MUTEX_NAME);
    ASSERT_NE(nullptr, mutex);
    for (const Case& c : cases) {
        TestDesktop desktop;
        StandInWindows windows(desktop, c.windows);
        Report report;
        Child probe(desktop, report.ProbeCommand("quit"));
        ASSERT_TRUE(probe.WaitExit()) << c.name;
        EXPECT_EQ(0u, probe.ExitCode()) << c.name;
        std::vector<std::string> expected;
        if (c.message)
            expected.push_back(std::string("message ZY|") + ALREADY_RUNNING);
        expected.push_back("init 0");
        expected.push_back("after client=0 book=0 global=1 frame=0");
        EXPECT_EQ(expected, report.Lines()) << c.name;
        for (size_t i = 0; i < c.windows.size(); ++i)
            EXPECT_EQ(static_cast<int>(i) == c.shown, IsShown(windows.Window(i))) << c.name << " " << i;
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

// ExitInstance frees the frame (main window, tray window, login window, then the frame's own
// window) while the address book and the protocol client still exist, then both; the login
// window takes the machine-wide store with it.
TEST(AppStart, ExitFreesInOrderAndSurvivesWhatIsAlreadyGone)
{
    const std::string closing[] = {
        "destroy user book=1 client=1 global=1",
        "destroy tray book=1 client=1 global=1",
        "destroy login book=1 client=1 global=0",
        "destroy frame book=1 client=1 global=0",
    };
    const std::string after = "after client=0 book=0 global=0 frame=0";
    struct Case {
        const char* scenario;
        std::vector<std::string> lines;
    } cases[] = {
        {"quit", {"init 1", closing[0], closing[1], closing[2], closing[3], after}},
        // The frame's own close destroys its window first; its object goes with it.
        {"frame-closed",
         {"init 1", "destroy frame book=1 client=1 global=1", "destroy tray book=1 client=1 global=1",
          "destroy user book=1 client=1 global=1", "destroy login book=1 client=1 global=0", after}},
        {"no-book",
         {"init 1", "destroy user book=0 client=1 global=1", "destroy tray book=0 client=1 global=1",
          "destroy login book=0 client=1 global=0", "destroy frame book=0 client=1 global=0", after}},
        // Without its frame the client cannot run: the start fails and exit frees what was made.
        {"frame-refused", {"init 0", "after client=0 book=0 global=1 frame=0"}},
    };
    for (const Case& c : cases) {
        TestDesktop desktop;
        Report report;
        Child probe(desktop, report.ProbeCommand(c.scenario));
        ASSERT_TRUE(probe.WaitExit()) << c.scenario;
        EXPECT_EQ(0u, probe.ExitCode()) << c.scenario;
        EXPECT_EQ(c.lines, report.Lines()) << c.scenario;
    }
}

} // namespace

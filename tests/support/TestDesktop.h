// Programs of the build started in processes of their own on a desktop of their own, so that
// no other window can be found or raised by mistake.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

const DWORD CHILD_WAIT_MS = 30000;

class TestDesktop {
public:
    TestDesktop()
    {
        static int counter = 0;
        m_name = "zyapp_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
        m_desk = CreateDesktopA(m_name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    }
    ~TestDesktop()
    {
        if (m_desk)
            CloseDesktop(m_desk);
    }
    HDESK Handle() const { return m_desk; }
    const std::string& Name() const { return m_name; }

    // A top-level window of process pid with exactly this title (and this window class when
    // one is given), or null.
    HWND Find(DWORD pid, const char* title, const char* className = nullptr) const
    {
        Search search = {pid, title, className, nullptr};
        EnumDesktopWindows(m_desk, Match, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    struct Search {
        DWORD pid;
        const char* title;
        const char* className;
        HWND found;
    };
    static BOOL CALLBACK Match(HWND wnd, LPARAM param)
    {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(wnd, &owner);
        char text[64] = "";
        GetWindowTextA(wnd, text, sizeof text);
        char windowClass[64] = "";
        GetClassNameA(wnd, windowClass, sizeof windowClass);
        if (owner != s->pid || strcmp(text, s->title) != 0 || (s->className && strcmp(windowClass, s->className) != 0))
            return TRUE;
        s->found = wnd;
        return FALSE;
    }

    std::string m_name;
    HDESK m_desk = nullptr;
};

// Polls until done() holds or the wait is over; processes start in well under a second.
template <class F>
bool WaitUntil(F done)
{
    for (DWORD waited = 0; waited < CHILD_WAIT_MS; waited += 20) {
        if (done())
            return true;
        Sleep(20);
    }
    return done();
}

// A program of the build started on a test desktop.
class Child {
public:
    Child(const TestDesktop& desktop, const std::string& commandLine)
    {
        STARTUPINFOA si = {sizeof si};
        std::string desk = desktop.Name();
        si.lpDesktop = &desk[0];
        std::string cmd = commandLine;
        PROCESS_INFORMATION pi = {};
        if (CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            m_process = pi.hProcess;
            m_pid = pi.dwProcessId;
            CloseHandle(pi.hThread);
        }
    }
    ~Child()
    {
        if (m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process, 99);  // only after a failed test: never leave one running
        if (m_process)
            CloseHandle(m_process);
    }

    bool Started() const { return m_process != nullptr; }
    DWORD Pid() const { return m_pid; }
    bool HasEnded() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0; }
    bool WaitExit() { return m_process && WaitForSingleObject(m_process, CHILD_WAIT_MS) == WAIT_OBJECT_0; }
    DWORD ExitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        return code;
    }

private:
    HANDLE m_process = nullptr;
    DWORD m_pid = 0;
};

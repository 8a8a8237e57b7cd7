// CAIFrame: the address-book assistant's user-interface thread. It waits a moment after the
// first good login, creates the hidden CAIWnd and runs its message loop; the import wizard
// and the merge window that the assistant opens live on this thread too. The one object is
// g_pAIFrame; it is never deleted. The client stops the thread before the main window and
// the address book go.
#pragma once
#include <atomic>

#include "AIWnd.h"
#include "framework.h"

class IAssistantHost;

class CAIFrame : public CWinThread {
public:
    enum { DEFAULT_STOP_WAIT_MS = 5000 };

    // Only one may exist: a second one throws std::logic_error("There can be only one.").
    explicit CAIFrame(IAssistantHost& host, const AssistantTiming& timing = AssistantTiming());
    ~CAIFrame() override;

    // Starts the thread unless it was started before; false when it could not be made.
    bool Start();
    bool HasThread() const { return m_hThread != nullptr; }
    // WM_AI_EVENT(code, 0) to the assistant's window; nothing while there is none.
    void PostEvent(int code);
    // Asks the thread to end (a batch check stops between records, an open merge window
    // closes) and waits up to ms for it, running messages sent to the caller meanwhile. True
    // when it ended or never ran.
    bool Stop(DWORD ms = DEFAULT_STOP_WAIT_MS);

    // The assistant's window once the thread has made it; null before and after.
    HWND GetWindow() const { return m_window.load(); }

protected:
    BOOL InitInstance() override;
    int ExitInstance() override;

    IAssistantHost& m_host;
    AssistantTiming m_timing;
    HANDLE m_stopEvent;
    CAIWnd* m_pWnd = nullptr; // the thread's own
    std::atomic<HWND> m_window{nullptr};
    static std::atomic<bool> s_exists;
};

extern CAIFrame* g_pAIFrame;
// The host of the assistant made by CreateAIFrame; the main window registers it.
void SetAssistantHost(IAssistantHost* host);
// Makes g_pAIFrame unless it exists or no host is registered; its thread is not started.
void CreateAIFrame();

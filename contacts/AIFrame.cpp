// The assistant's thread.
#include "AIFrame.h"

#include <stdexcept>

#include "zycommon.h"

CAIFrame* g_pAIFrame = nullptr;
std::atomic<bool> CAIFrame::s_exists{false};

namespace {
IAssistantHost* g_assistantHost = nullptr;

// Destroys a top-level window of the thread that is still there (a wizard, an import window),
// so that its object goes as it would when closed.
BOOL CALLBACK DestroyThreadWindow(HWND window, LPARAM)
{
    ::DestroyWindow(window);
    return TRUE;
}
} // namespace

void SetAssistantHost(IAssistantHost* host) { g_assistantHost = host; }

void CreateAIFrame()
{
    if (!g_pAIFrame && g_assistantHost)
        g_pAIFrame = new CAIFrame(*g_assistantHost);
}

CAIFrame::CAIFrame(IAssistantHost& host, const AssistantTiming& timing)
    : m_host(host), m_timing(timing), m_stopEvent(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    if (s_exists.exchange(true)) {
        ::CloseHandle(m_stopEvent);
        throw std::logic_error("There can be only one.");
    }
    m_bAutoDelete = FALSE;
}

CAIFrame::~CAIFrame()
{
    Stop();
    ::CloseHandle(m_stopEvent);
    s_exists = false;
}

bool CAIFrame::Start()
{
    if (m_hThread)
        return true;
    ::ResetEvent(m_stopEvent);
    return CreateThread() != FALSE;
}

BOOL CAIFrame::InitInstance()
{
    // The start wait, on the clock seam's ticks; a stop ends it.
    const DWORD started = ZyTickCount();
    for (long left = m_timing.startWaitMs; left > 0; left = m_timing.startWaitMs - ZyTicksBetween(started, ZyTickCount())) {
        if (ZyWait(1, &m_stopEvent, static_cast<DWORD>(left)) == WAIT_OBJECT_0)
            return FALSE;
    }
    m_pWnd = new CAIWnd(m_host, m_timing, m_stopEvent);
    if (!m_pWnd->CreateHidden()) {
        delete m_pWnd;
        m_pWnd = nullptr;
        return FALSE;
    }
    m_window = m_pWnd->m_hWnd;
    // A stop that came while the window was made found no loop to end.
    if (::WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0)
        ::PostQuitMessage(0);
    return TRUE;
}

int CAIFrame::ExitInstance()
{
    m_window = nullptr;
    delete m_pWnd; // destroys the window: it unregisters from the book
    m_pWnd = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &DestroyThreadWindow, 0);
    return CWinThread::ExitInstance();
}

void CAIFrame::PostEvent(int code)
{
    if (HWND window = m_window.load())
        ::PostMessageA(window, WM_AI_EVENT, static_cast<WPARAM>(code), 0);
}

bool CAIFrame::Stop(DWORD ms)
{
    if (!m_hThread)
        return true;
    ::SetEvent(m_stopEvent);
    ::PostThreadMessageA(m_nThreadID, WM_QUIT, 0, 0);
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= ms)
            return ::WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0;
        const DWORD r = ::MsgWaitForMultipleObjects(1, &m_hThread, FALSE, ms - elapsed, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0)
            return true;
        if (r != WAIT_OBJECT_0 + 1 && r != WAIT_TIMEOUT)
            return false;
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE); // runs sent messages
    }
}

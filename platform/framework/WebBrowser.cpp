// CWebBrowser2: the host window of one browser engine.
#include "WebBrowser.h"

// {8856F961-340A-11D0-A96B-00C04FD705A2}
const CLSID CLSID_ZyWebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};

ZyWebEngineSeam& ZyWebEngineHook()
{
    // Built on the first call and kept, so an engine installed through the returned reference is
    // the one Create uses later.
    static ZyWebEngineSeam seam(&CreateWebBrowserControl);
    return seam;
}

IMPLEMENT_DYNAMIC(CWebBrowser2, CWnd)

BEGIN_MESSAGE_MAP(CWebBrowser2, CWnd)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CWebBrowser2::~CWebBrowser2() { CloseBrowser(); }

BOOL CWebBrowser2::Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(nullptr, windowName, style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id))
        return FALSE;
    m_engine = ZyWebEngineHook()(CLSID_ZyWebBrowser);
    CRect client;
    GetClientRect(&client);
    if (!m_engine || !m_engine->Create(m_hWnd, client)) {
        // Dropped before DestroyWindow, so that OnDestroy finds no engine and does not close one
        // that never started.
        m_engine.reset();
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CWebBrowser2::SetEvents(IWebBrowserEvents* events)
{
    if (m_engine)
        m_engine->SetEvents(events);
}

HRESULT CWebBrowser2::Navigate2(const char* url) { return m_engine ? m_engine->Navigate(url) : E_FAIL; }

std::unique_ptr<IWebDocument> CWebBrowser2::GetDocument() const
{
    return m_engine ? m_engine->GetDocument() : nullptr;
}

BOOL CWebBrowser2::PreTranslateMessage(MSG* msg)
{
    // Only key messages are offered to the engine; any other message returns FALSE and takes its
    // normal path.
    bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    return key && m_engine && m_engine->TranslateAccelerator(msg);
}

void CWebBrowser2::CloseBrowser()
{
    // Reached from OnDestroy, the destructor and direct callers; the reset turns every later run
    // into a no-op.
    if (m_engine) {
        m_engine->Close();
        m_engine.reset();
    }
}

void CWebBrowser2::OnSize(UINT, int cx, int cy)
{
    Default();
    // WM_SIZE can arrive while CWnd::Create is still running, before there is an engine.
    if (m_engine)
        m_engine->Move(CRect(0, 0, cx, cy));
}

// The control goes before its window.
void CWebBrowser2::OnDestroy()
{
    CloseBrowser();
    Default();
}

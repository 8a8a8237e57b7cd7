// The fake browser engine and its site.
#include "FakeWebSite.h"

#include <algorithm>

namespace {

// Stands in for the browser control with a plain child window and pages supplied by callbacks.
// FakeWebSite hooks the engine factory, and an engine registers with the site once its window
// exists. Navigate asks the event sink, records the answer and posts a message to its own window,
// so the page completes only when the thread pumps messages. ReportLoaded then makes the document
// available, tells the sink and runs the site's onLoaded, which may navigate again.
const char kClassName[] = "ZyFakeWebEngine";
const UINT WM_FAKE_LOADED = WM_APP + 71;

class FakeWebElement : public IWebElement {
public:
    explicit FakeWebElement(const FakeElement& element) : m_element(element) {}
    CString GetTagName() const override { return m_element.tag.c_str(); }
    bool GetStringAttribute(const char* name, CString& value) const override
    {
        auto found = m_element.attributes.find(name);
        if (found == m_element.attributes.end())
            return false;
        value = found->second.c_str();
        return true;
    }
    std::vector<std::unique_ptr<IWebElement>> GetChildren() const override
    {
        std::vector<std::unique_ptr<IWebElement>> children;
        for (const FakeElement& child : m_element.children)
            children.push_back(std::make_unique<FakeWebElement>(child));
        return children;
    }

private:
    // A copy of the element with its whole subtree, so a wrapper stays usable after the document
    // or parent wrapper that made it is gone.
    FakeElement m_element;
};

class FakeWebDocument : public IWebDocument {
public:
    explicit FakeWebDocument(std::vector<FakeElement> forms) : m_forms(std::move(forms)) {}
    std::vector<std::unique_ptr<IWebElement>> GetForms() const override
    {
        std::vector<std::unique_ptr<IWebElement>> forms;
        for (const FakeElement& form : m_forms)
            forms.push_back(std::make_unique<FakeWebElement>(form));
        return forms;
    }

private:
    std::vector<FakeElement> m_forms;
};

} // namespace

FakeWebSite::FakeWebSite()
    : m_seam(ZyWebEngineHook(), [this](const CLSID&) -> std::unique_ptr<IWebEngine> {
          return std::make_unique<FakeWebEngine>(*this);
      })
{
}

FakeWebSite::~FakeWebSite()
{
    for (FakeWebEngine* engine : m_engines)
        engine->Close();
}

// Engines are kept in creation order, so closing the newest makes the one before it current: with
// A, B and C open, closing C gives B.
FakeWebEngine* FakeWebSite::Current() const { return m_engines.empty() ? nullptr : m_engines.back(); }

void FakeWebSite::Unregister(FakeWebEngine* engine)
{
    // Does nothing for an engine that is not in the list, as when Close runs on one whose Create
    // failed.
    m_engines.erase(std::remove(m_engines.begin(), m_engines.end(), engine), m_engines.end());
}

FakeWebEngine::FakeWebEngine(FakeWebSite& site) : m_site(site) {}

FakeWebEngine::~FakeWebEngine() { Close(); }

bool FakeWebEngine::Create(HWND host, const RECT& rect)
{
    if (m_site.failCreate)
        return false;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &FakeWebEngine::Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc); // fails harmlessly once the class is there
    m_window = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, host, nullptr, wc.hInstance, nullptr);
    if (!m_window)
        return false;
    // Set only after CreateWindowExA returns, so messages sent during creation find no engine and
    // go to DefWindowProcA.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ++m_site.created;
    m_site.Register(this);
    return true;
}

HRESULT FakeWebEngine::Navigate(const char* url)
{
    if (m_closed || !m_window)
        return E_FAIL;
    if (m_site.failNavigate)
        return E_FAIL;
    BOOL cancel = FALSE;
    if (m_events)
        m_events->OnBeforeNavigate2(url, &cancel);
    // Recorded after the event because only then is the cancel flag known. A cancelled navigation
    // still returns S_OK and leaves the address and loaded page as they were.
    m_site.navigations.push_back({url, cancel != FALSE});
    if (cancel)
        return S_OK;
    m_address = url;
    // Until the posted message is handled, GetDocument returns null instead of the forms of a page
    // not yet reported.
    m_loaded = false;
    InvalidateRect(m_window, nullptr, TRUE);
    PostMessageA(m_window, WM_FAKE_LOADED, 0, 0);
    return S_OK;
}

std::unique_ptr<IWebDocument> FakeWebEngine::GetDocument() const
{
    if (!m_loaded)
        return nullptr;
    // The forms callback runs again on each call with the current address, so a test can change
    // the page's content between calls.
    return std::make_unique<FakeWebDocument>(m_site.forms ? m_site.forms(m_address) : std::vector<FakeElement>());
}

void FakeWebEngine::Move(const RECT& rect)
{
    if (m_window)
        MoveWindow(m_window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void FakeWebEngine::Close()
{
    // The destructor calls Close too; after an earlier Close it returns here, before m_site is
    // used.
    if (m_closed)
        return;
    m_closed = true;
    m_events = nullptr;
    if (m_window) {
        // Detached before DestroyWindow, so the messages sent during destruction no longer reach
        // this engine through Proc.
        SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
        m_window = nullptr;
        // Counted only when there was a window, so an engine that failed in Create adds to neither
        // created nor closed.
        ++m_site.closed;
    }
    m_site.Unregister(this);
}

void FakeWebEngine::ReportLoaded()
{
    // Set before the event, so that a handler of OnDocumentComplete can already call GetDocument.
    m_loaded = true;
    // Copied because a handler may navigate at once and overwrite m_address, while onLoaded must
    // still get the address that was reported.
    const std::string address = m_address;
    if (m_events)
        m_events->OnDocumentComplete(address.c_str());
    // The handler may have closed the engine, in which case the site's script must not go on with
    // it.
    if (!m_closed && m_site.onLoaded)
        m_site.onLoaded(*this, address);
}

LRESULT CALLBACK FakeWebEngine::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* engine = reinterpret_cast<FakeWebEngine*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (engine && message == WM_FAKE_LOADED) {
        engine->ReportLoaded();
        return 0;
    }
    if (engine && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        InflateRect(&client, -8, -8);
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, engine->m_address.c_str(), -1, &client, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

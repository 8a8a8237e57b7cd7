// The embedded web browser: the engine seam (a browser control, its events, the loaded page as
// elements) and CWebBrowser2, the child window that hosts one engine. The real engine is the
// WebBrowser control in a small in-place container of ours; tests install their own engine
// through ZyWebEngineHook.
#pragma once
#include <memory>
#include <vector>

#include "Seams.h"
#include "Wnd.h"

// An element of a loaded page, as the windows that read pages see it.
class IWebElement {
public:
    virtual ~IWebElement() = default;
    virtual CString GetTagName() const = 0;
    // The attribute's text; false when the element has no such attribute or it is no string.
    virtual bool GetStringAttribute(const char* name, CString& value) const = 0;
    // The elements directly inside this one, in document order.
    virtual std::vector<std::unique_ptr<IWebElement>> GetChildren() const = 0;
};

class IWebDocument {
public:
    virtual ~IWebDocument() = default;
    // The page's forms, in document order.
    virtual std::vector<std::unique_ptr<IWebElement>> GetForms() const = 0;
};

// What an engine reports to the window that hosts it, on the main thread.
class IWebBrowserEvents {
public:
    // Before the control leaves for url; setting *cancel keeps it where it is.
    virtual void OnBeforeNavigate2(const CString& url, BOOL* cancel) = 0;
    virtual void OnDocumentComplete(const CString& url) = 0;
    // The page asks for a new browser window; setting *cancel refuses it.
    virtual void OnNewWindow2(BOOL* cancel) = 0;

protected:
    ~IWebBrowserEvents() = default;
};

class IWebEngine {
public:
    virtual ~IWebEngine() = default;
    // Makes the control a child of host over rect (host client coordinates); false when the
    // control cannot be made.
    virtual bool Create(HWND host, const RECT& rect) = 0;
    // Null stops the reports.
    virtual void SetEvents(IWebBrowserEvents* events) = 0;
    virtual HRESULT Navigate(const char* url) = 0;
    // The loaded page; null while there is none.
    virtual std::unique_ptr<IWebDocument> GetDocument() const = 0;
    virtual void Move(const RECT& rect) = 0;
    // A key message for the page (tab between fields, Enter in a form); true when it took it.
    virtual bool TranslateAccelerator(MSG* msg) = 0;
    // Disconnects the events and closes the control; later calls do nothing.
    virtual void Close() = 0;
};

// Makes the engine for a control class id; the default is the WebBrowser control.
using ZyWebEngineSeam = ZySeam<std::unique_ptr<IWebEngine>(const CLSID& classId)>;
ZyWebEngineSeam& ZyWebEngineHook();
std::unique_ptr<IWebEngine> CreateWebBrowserControl(const CLSID& classId);

// The class id of the WebBrowser control.
extern const CLSID CLSID_ZyWebBrowser;

class CWebBrowser2 : public CWnd {
    DECLARE_DYNAMIC(CWebBrowser2)
    DECLARE_MESSAGE_MAP()
public:
    ~CWebBrowser2() override;

    using CWnd::Create;
    // The host window as a child of parent over rect, with the control filling it; FALSE
    // (and no window) when the control cannot be made.
    BOOL Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetEvents(IWebBrowserEvents* events);
    // Flags 0, no target frame, no post data, no headers.
    HRESULT Navigate2(const char* url);
    std::unique_ptr<IWebDocument> GetDocument() const;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Disconnects the events and closes the control; the window stays.
    void CloseBrowser();

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();

    std::unique_ptr<IWebEngine> m_engine;
};

// CHtmlView: a child window that shows web pages, with the browser's events as virtual
// functions. It has no frame or document of its own.
#pragma once
#include "WebBrowser.h"

class CHtmlView : public CWnd, protected IWebBrowserEvents {
    DECLARE_DYNCREATE(CHtmlView)
    DECLARE_MESSAGE_MAP()
public:
    using CWnd::Create;
    // The view as a visible child of parent over rect, the browser filling it; then
    // OnInitialUpdate. FALSE (and no window) when the browser cannot be made.
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    HRESULT Navigate2(const char* url);
    std::unique_ptr<IWebDocument> GetDocument() const { return m_wndBrowser.GetDocument(); }

protected:
    virtual void OnInitialUpdate() {}
    void OnBeforeNavigate2(const CString&, BOOL*) override {}
    void OnDocumentComplete(const CString&) override {}
    void OnNewWindow2(BOOL*) override {}

    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();

    CWebBrowser2 m_wndBrowser;
};

// Test fixture: while it lives, every browser control the program makes is a fake engine that
// plays a small web site. It records navigations, paints the address it shows, reports
// before-navigate (a cancel is honoured and recorded) and, posted, document-complete with a page
// of the site's script; it can refuse to be made or to navigate.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WebBrowser.h"

// An element of a fake page.
struct FakeElement {
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::vector<FakeElement> children;
};

class FakeWebEngine;

class FakeWebSite {
public:
    struct Navigation {
        std::string address;
        bool cancelled;
    };

    FakeWebSite();
    ~FakeWebSite();
    FakeWebSite(const FakeWebSite&) = delete;
    FakeWebSite& operator=(const FakeWebSite&) = delete;

    // Every before-navigate reported, in order.
    std::vector<Navigation> navigations;
    bool failCreate = false;
    bool failNavigate = false;
    // The forms of the page at an address (none by default).
    std::function<std::vector<FakeElement>(const std::string& address)> forms;
    // Runs after an engine reported a page's document-complete: the page may go on (Follow).
    std::function<void(FakeWebEngine& engine, const std::string& address)> onLoaded;

    int created = 0; // engines made
    int closed = 0;  // engines closed
    // The last engine made that is not closed yet, or null.
    FakeWebEngine* Current() const;

    // The engine's side: not for tests.
    void Register(FakeWebEngine* engine) { m_engines.push_back(engine); }
    void Unregister(FakeWebEngine* engine);

private:
    std::vector<FakeWebEngine*> m_engines;
    ZySeamScope<ZyWebEngineSeam> m_seam;
};

class FakeWebEngine : public IWebEngine {
public:
    explicit FakeWebEngine(FakeWebSite& site);
    ~FakeWebEngine() override;

    bool Create(HWND host, const RECT& rect) override;
    void SetEvents(IWebBrowserEvents* events) override { m_events = events; }
    HRESULT Navigate(const char* url) override;
    std::unique_ptr<IWebDocument> GetDocument() const override;
    void Move(const RECT& rect) override;
    bool TranslateAccelerator(MSG*) override { return false; }
    void Close() override;

    // The page leaves for address, as a link, a form or a redirect would.
    void Follow(const std::string& address) { Navigate(address.c_str()); }
    HWND Window() const { return m_window; }
    const std::string& Address() const { return m_address; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void ReportLoaded();

    FakeWebSite& m_site;
    IWebBrowserEvents* m_events = nullptr;
    HWND m_window = nullptr;
    std::string m_address;
    bool m_loaded = false;
    bool m_closed = false;
};

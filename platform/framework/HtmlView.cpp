// CHtmlView: the browser window inside a plain child window.
#include "HtmlView.h"

// Hosts a browser control in a child window. Create makes the window, then the browser, connects
// the events and calls OnInitialUpdate last, so an override can already navigate there.
IMPLEMENT_DYNCREATE(CHtmlView, CWnd)

BEGIN_MESSAGE_MAP(CHtmlView, CWnd)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

enum { BROWSER_ID = 1 };

BOOL CHtmlView::Create(const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    if (!m_wndBrowser.Create(nullptr, WS_VISIBLE, client, this, BROWSER_ID)) {
        // Removes the half-built view, so failure leaves no empty window behind.
        DestroyWindow();
        return FALSE;
    }
    m_wndBrowser.SetEvents(this);
    OnInitialUpdate();
    return TRUE;
}

HRESULT CHtmlView::Navigate2(const char* url) { return m_wndBrowser.Navigate2(url); }

void CHtmlView::OnSize(UINT, int cx, int cy)
{
    Default();
    // WM_SIZE can arrive while the view's own window is being made, before the browser exists.
    if (m_wndBrowser.GetSafeHwnd())
        m_wndBrowser.MoveWindow(0, 0, cx, cy);
}

// No event reaches the view once its window goes.
void CHtmlView::OnDestroy()
{
    m_wndBrowser.CloseBrowser();
    Default();
}

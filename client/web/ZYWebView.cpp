// The registration wizard's web view.
#include "ZYWebView.h"

#include "WebNavigate.h"

IMPLEMENT_DYNCREATE(CZYWebView, CHtmlView)

BEGIN_MESSAGE_MAP(CZYWebView, CHtmlView)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CZYWebView::OnBeforeNavigate2(const CString& url, BOOL* cancel)
{
    CHtmlView::OnBeforeNavigate2(url, cancel);
    if (url.Find("http://") >= 0 || url.Find("ftp://") >= 0)
        NotifyWebNavigate(url, this);
}

// A shift-click would open the link in a new browser window.
BOOL CZYWebView::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_LBUTTONDOWN && msg->wParam == (MK_LBUTTON | MK_SHIFT))
        return TRUE;
    return CHtmlView::PreTranslateMessage(msg);
}

BOOL CZYWebView::OnEraseBkgnd(CDC*)
{
    Invalidate(FALSE);
    return TRUE;
}

// CZYWebView: the web view of the registration wizard. It reports every http or ftp navigation
// to the windows of g_webNavigateWindows and keeps shift-clicks from opening new browsers.
#pragma once
#include "HtmlView.h"

class CZYWebView : public CHtmlView {
    DECLARE_DYNCREATE(CZYWebView)
    DECLARE_MESSAGE_MAP()
public:
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnInitialUpdate() override {}
    void OnBeforeNavigate2(const CString& url, BOOL* cancel) override;
    BOOL OnEraseBkgnd(CDC* dc);
};

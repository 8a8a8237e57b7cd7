// CUpPicture: the photo-upload window (template 215, "靓照上传..."). It shows the service's
// upload page for the user in the WebBrowser control and tells the user the outcome that the
// page reports in its "status" field.
#pragma once
#include "WebBrowser.h"
#include "framework.h"

class CUpPicture : public CDialog, private IWebBrowserEvents {
    DECLARE_MESSAGE_MAP()
public:
    CUpPicture(CWnd* parent, const char* userId, const char* photoKey);

    const CString& GetAddress() const { return m_strUrl; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    void OnDocumentComplete(const CString& url) override;
    void OnBeforeNavigate2(const CString&, BOOL*) override {}
    void OnNewWindow2(BOOL*) override {}
    // "can't browse!!", and the window ends.
    void FailBrowsing();

    // Every form of the page and everything inside it, depth first in document order.
    void VisitForms(const IWebDocument& document);
    void VisitElement(const IWebElement& element);
    // An input named "status": "1" success, "2" failure, anything else nothing.
    void CheckUploadResult(const IWebElement& element);

    CWebBrowser2 m_browser;
    CString m_strUrl;
};

// The photo-upload window.
#include "UpPicture.h"

#include "WebPages.h"
#include "resource.h"

// Loads the upload page in a browser control and watches the loaded documents for the result. The
// constructor makes the address, and OnInitDialog creates the browser and navigates.
// OnDocumentComplete then walks the forms of each finished document, and a "status" input with a
// known value brings up a message.
BEGIN_MESSAGE_MAP(CUpPicture, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CUpPicture::CUpPicture(CWnd* parent, const char* userId, const char* photoKey) : CDialog(IDD_UP_PICTURE, parent)
{
    // Neither text may be null: they reach PercentEncode, which reads them up to the terminator.
    WebPageAddress(WEB_PAGE_UPLOAD_PHOTO, userId, photoKey, m_strUrl);
}

BOOL CUpPicture::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyleEx(GetExStyle(), WS_EX_APPWINDOW);
    CRect client;
    GetClientRect(&client);
    if (!m_browser.Create(nullptr, WS_VISIBLE, client, this, IDC_UP_PICTURE_BROWSER)) {
        FailBrowsing();
        return FALSE;
    }
    // Set before navigating, so that no finished document is missed.
    m_browser.SetEvents(this);
    if (FAILED(m_browser.Navigate2(m_strUrl))) {
        FailBrowsing();
        return FALSE;
    }
    CenterWindow();
    return TRUE;
}

void CUpPicture::FailBrowsing()
{
    m_browser.CloseBrowser();
    MessageBox("can't browse!!");
    EndDialog(IDCANCEL);
}

void CUpPicture::OnSize(UINT, int cx, int cy)
{
    Default();
    // WM_SIZE can arrive before the browser control has been created.
    if (m_browser.GetSafeHwnd())
        m_browser.MoveWindow(0, 0, cx, cy);
}

void CUpPicture::OnDocumentComplete(const CString&)
{
    // GetDocument may give null, in which case there is nothing to visit.
    if (std::unique_ptr<IWebDocument> document = m_browser.GetDocument())
        VisitForms(*document);
}

void CUpPicture::VisitForms(const IWebDocument& document)
{
    for (const std::unique_ptr<IWebElement>& form : document.GetForms())
        VisitElement(*form);
}

void CUpPicture::VisitElement(const IWebElement& element)
{
    CheckUploadResult(element);
    for (const std::unique_ptr<IWebElement>& child : element.GetChildren())
        VisitElement(*child);
}

void CUpPicture::CheckUploadResult(const IWebElement& element)
{
    CString name, value;
    // The tag is compared in any case, but the name and the value must match exactly.
    if (element.GetTagName().CompareNoCase("input") != 0 || !element.GetStringAttribute("name", name) ||
        name != "status" || !element.GetStringAttribute("value", value))
        return;
    if (value == "1")
        MessageBox("上传成功");
    else if (value == "2")
        MessageBox("上传失败");
}

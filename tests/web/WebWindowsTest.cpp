// The windows that embed web pages, on the fake engine: the web view's reports and its
// shift-click rule, the photo-upload window and the about box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DlgZYAbout.h"
#include "FakeWebSite.h"
#include "LoginSettings.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "Seams.h"
#include "SkinPath.h"
#include "UpPicture.h"
#include "WebNavigate.h"
#include "ZYWebView.h"
#include "resource.h"

namespace {

CWinApp g_testApp("ZY");
const std::string kRoot = WEB_SITE_ROOT;

// A top-level window that holds a web view.
class WebViewTest : public ::testing::Test {
protected:
    // The view is made on the heap through its runtime class, so the fixture holds the object and
    // TearDown frees it.
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        view = static_cast<CZYWebView*>(RUNTIME_CLASS(CZYWebView)->CreateObject());
        ASSERT_TRUE(view->Create(CRect(0, 0, 300, 200), &host, 1506));
    }
    void TearDown() override
    {
        // Destroying the host takes the child view's window with it, so the window is gone before
        // its C++ object is deleted.
        host.DestroyWindow();
        delete view;
        // Receivers add their windows to this shared list and do not take them out, so it is
        // emptied to keep one test's handles from the next.
        g_webNavigateWindows.clear();
    }

    // A receiver that records the addresses it is told of, under a name.
    struct Receiver {
        // The log is held by reference, so a test must declare it before its receivers.
        Receiver(std::vector<std::string>& log, const char* name)
            : window([&log, name](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
                  if (message != WM_WEB_NAVIGATE)
                      return false;
                  // wParam carries the address of the text, which is copied into the log while the
                  // message is being handled.
                  log.push_back(std::string(name) + " " + reinterpret_cast<const char*>(wParam));
                  result = 0;
                  return true;
              })
        {
            AddWebNavigateWindow(window.Handle());
        }
        MessageWindow window;
    };

    FakeWebSite site;
    CWnd host;
    CZYWebView* view = nullptr;
};

} // namespace

// Four addresses are opened, but only the http and ftp ones are reported: two reports to two
// receivers make four log entries. Both receivers get the first address before either gets the
// second.
TEST_F(WebViewTest, HttpAndFtpNavigationsReachEveryReceiverInOrderAndOthersNone)
{
    std::vector<std::string> log;
    Receiver first(log, "first"), second(log, "second");
    FakeWebEngine* engine = site.Current();
    ASSERT_NE(nullptr, engine);

    view->Navigate2("http://127.0.0.1/a.htm");
    engine->Follow("https://127.0.0.1/secure.htm");
    engine->Follow("ftp://127.0.0.1/f");
    engine->Follow("about:blank");
    EXPECT_EQ((std::vector<std::string>{"first http://127.0.0.1/a.htm", "second http://127.0.0.1/a.htm",
                                        "first ftp://127.0.0.1/f", "second ftp://127.0.0.1/f"}),
              log);
    EXPECT_EQ(4u, site.navigations.size());
}

TEST_F(WebViewTest, AReceiverThatLeavesDuringTheSendIsNotToldAgainAndOthersStillAre)
{
    std::vector<std::string> log;
    // The handler needs its own window's handle, which exists only after the window is built, so
    // it reads this variable by reference and the value is filled in below.
    HWND leaving = nullptr;
    MessageWindow quitter([&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_WEB_NAVIGATE)
            return false;
        log.push_back("quitter");
        RemoveWebNavigateWindow(leaving);
        result = 0;
        return true;
    });
    leaving = quitter.Handle();
    AddWebNavigateWindow(leaving);
    Receiver after(log, "after");

    // The first navigation removes the quitter from the list while the list is being sent to; the
    // next receiver must still be told of /1. The second navigation then reaches only that
    // receiver.
    view->Navigate2("http://127.0.0.1/1");
    view->Navigate2("http://127.0.0.1/2");
    EXPECT_EQ((std::vector<std::string>{"quitter", "after http://127.0.0.1/1", "after http://127.0.0.1/2"}), log);
}

TEST_F(WebViewTest, OnlyAPlainShiftClickIsSwallowed)
{
    HWND page = site.Current()->Window();
    struct Case {
        UINT message;
        WPARAM keys;
        BOOL swallowed;
    } cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, TRUE},
        {WM_LBUTTONDOWN, MK_LBUTTON, FALSE},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, FALSE},
        {WM_LBUTTONUP, MK_SHIFT, FALSE},
    };
    for (const Case& c : cases) {
        // The message is aimed at the page's window, not at the view, as a real click would be, so
        // the test also covers the way from there to the view's rule.
        MSG msg = {page, c.message, c.keys, MAKELPARAM(5, 5), 0, {0, 0}};
        // The flags tell the cases apart in a failure: 5, 1, 13 and 4 in the order of the table.
        EXPECT_EQ(c.swallowed, ZyWalkPreTranslateTree(&msg)) << c.keys;
    }
}

TEST_F(WebViewTest, TheViewClosesItsBrowserBeforeItsWindowGoes)
{
    std::vector<std::string> log;
    Receiver receiver(log, "r");
    FakeWebEngine* engine = site.Current();
    view->Navigate2("http://127.0.0.1/a");
    view->DestroyWindow();
    EXPECT_EQ(1, site.closed);
    EXPECT_EQ(nullptr, site.Current());
    EXPECT_EQ(1u, log.size());
    EXPECT_NE(nullptr, engine); // the engine was the view's, and is gone with it
}

namespace {

FakeElement Input(const char* name, const char* value, const char* tag = "INPUT")
{
    return FakeElement{tag, {{"name", name}, {"value", value}}, {}};
}

class UpPictureTest : public ::testing::Test {
protected:
    // DoModal returns only when the window ends, so without this close Run would hang. It is
    // posted, not sent, and so waits in the queue until the load has been handled.
    void SetUp() override
    {
        // Every loaded page closes the window once the window has read it.
        site.onLoaded = [](FakeWebEngine& engine, const std::string&) {
            ::PostMessageA(::GetAncestor(engine.Window(), GA_ROOT), WM_CLOSE, 0, 0);
        };
    }
    INT_PTR Run()
    {
        CUpPicture upload(nullptr, "10001", "PK10001");
        return upload.DoModal();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const MessageBoxRecorder::Shown& shown : boxes.All())
            texts.push_back(shown.text);
        return texts;
    }

    FakeWebSite site;
    MessageBoxRecorder boxes;
};

} // namespace

TEST_F(UpPictureTest, NavigatesToTheUploadPageOfTheUserAndItsKey)
{
    Run();
    ASSERT_EQ(1u, site.navigations.size());
    EXPECT_EQ(kRoot + "myzy/servlet/myzy/template/manage%2CUploadPhoto.htm?_param_uid=10001&_param_pass=PK10001",
              site.navigations[0].address);
    EXPECT_TRUE(boxes.All().empty());
    EXPECT_EQ(1, site.closed);
}

TEST_F(UpPictureTest, TheStatusFieldAnywhereInAnyFormGivesTheOutcomeOnce)
{
    // In order: a status of 2 nested in the second form means failure; a tag in small letters with
    // 1 means success; a name in another case, a value of 3 and a SPAN together show nothing; nor
    // does a page without forms.
    struct Case {
        std::vector<FakeElement> forms;
        std::vector<std::string> shown;
    } cases[] = {
        // A second form with the field inside a table cell.
        {{FakeElement{"FORM", {}, {Input("photo", "")}},
          FakeElement{"FORM", {}, {FakeElement{"TD", {}, {Input("status", "2")}}}}},
         {"上传失败"}},
        {{FakeElement{"FORM", {}, {Input("status", "1", "input")}}}, {"上传成功"}},
        {{FakeElement{"FORM", {}, {Input("Status", "1"), Input("status", "3"), Input("status", "1", "SPAN")}}}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        site.forms = [&c](const std::string&) { return c.forms; };
        // The recorder keeps the boxes of earlier cases, so only those after this count belong to
        // the case.
        const size_t before = boxes.Count();
        Run();
        std::vector<std::string> texts = Texts();
        EXPECT_EQ(c.shown, std::vector<std::string>(texts.begin() + before, texts.end()));
    }
    for (const MessageBoxRecorder::Shown& shown : boxes.All())
        EXPECT_EQ("ZY", shown.caption);
}

TEST_F(UpPictureTest, AControlThatCannotBeMadeOrCannotNavigateSaysSoAndEnds)
{
    site.failNavigate = true;
    EXPECT_EQ(IDCANCEL, Run());
    site.failNavigate = false;
    site.failCreate = true;
    EXPECT_EQ(IDCANCEL, Run());
    EXPECT_EQ((std::vector<std::string>{"can't browse!!", "can't browse!!"}), Texts());
    EXPECT_TRUE(site.navigations.empty());
}

TEST(AboutBoxTest, TheLinkShowsTheHandAndOpensTheSite)
{
    std::vector<std::string> opened;
    // Stands in for the system call, so no real browser opens. ShellExecute reports success with a
    // value above 32, hence 42.
    ZySeamScope<ZyShellExecuteSeam> shell(ZyShellExecuteHook(), [&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
        opened.push_back(file);
        return reinterpret_cast<HINSTANCE>(42);
    });
    CDlgZYAbout about;
    ASSERT_TRUE(about.Create(IDD_ZY_ABOUT));
    about.ShowWindow(SW_SHOW);
    const RECT& link = CDlgZYAbout::LINK_RECT;
    // Both points lie at the same height; the outer one is five pixels past the right edge, so
    // only the horizontal bound decides.
    const LPARAM inside = MAKELPARAM(link.left + 5, link.top + 5), outside = MAKELPARAM(link.right + 5, link.top + 5);

    about.SendMessage(WM_MOUSEMOVE, 0, inside);
    // The system's stock cursors are shared, so loading one again gives the same handle and the
    // handles can be compared.
    EXPECT_EQ(::LoadCursor(nullptr, IDC_HAND), ::GetCursor());
    about.SendMessage(WM_MOUSEMOVE, 0, outside);
    EXPECT_EQ(::LoadCursor(nullptr, IDC_ARROW), ::GetCursor());

    about.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, outside);
    EXPECT_TRUE(opened.empty());
    about.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
    EXPECT_EQ(std::vector<std::string>{kRoot}, opened);
    CString link_text;
    about.GetDlgItemText(IDC_ABOUT_LINK, link_text);
    EXPECT_EQ(kRoot, std::string(link_text));
    about.DestroyWindow();
}

TEST(WebBrowserControlTest, TheRealControlIsSitedInOurContainerAndReleasedWithoutNavigating)
{
    ::OleInitialize(nullptr);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    {
        // The inner block ends the browser object before the host window goes and before OLE is
        // shut down, which must outlast any use of the control.
        CWebBrowser2 browser;
        ASSERT_TRUE(browser.Create(nullptr, WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1000));
        HWND inner = ::GetWindow(browser.m_hWnd, GW_CHILD);
        EXPECT_NE(nullptr, inner); // the control's own window, in place inside ours
        browser.DestroyWindow();
        EXPECT_EQ(nullptr, browser.GetDocument());
    }
    host.DestroyWindow();
    ::OleUninitialize();
}

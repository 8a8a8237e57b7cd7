// Objects, collections, strings from resources, seams and the frame window.
#include <gtest/gtest.h>

#include "MessageBoxRecorder.h"
#include "framework.h"
#include "TestResource.h"

#include <string>
#include <vector>

namespace {

// Checks the framework's basic services one after another, with small classes where a test needs
// them. CAnimal and CCat give the runtime class lookup one class that cannot be created by name
// and one that can. CTestFrame counts its deletions in g_framesDeleted, which the tests share and
// therefore reset before use. CLifecycleApp goes through AfxWinMain from InitInstance to
// ExitInstance and notes both steps. Message boxes and shell calls are caught by hooks that last
// for a scope, so no test waits for a user.
class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CCat : public CAnimal {
    // Adds creation by name to the type information that CAnimal has, so CreateObject finds this
    // class and not its base.
    DECLARE_DYNCREATE(CCat)
};
IMPLEMENT_DYNCREATE(CCat, CAnimal)

int g_framesDeleted = 0;

class CTestFrame : public CFrameWnd {
public:
    // Counted here because the frame deletes itself, and the test has no pointer left with which
    // to ask whether that happened exactly once.
    ~CTestFrame() override { ++g_framesDeleted; }
};

} // namespace

TEST(RuntimeClass, KnowsDerivationAndCreatesByName)
{
    // The caller owns the object that comes back and has to delete it.
    CObject* made = CRuntimeClass::CreateObject("CCat");
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCat)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_STREQ("CCat", made->GetRuntimeClass()->m_lpszClassName);
    EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(CAnimal, made));
    delete made;

    EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("CAnimal")); // not creatable
    EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("CNoSuchClass"));
    CButton button;
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(button.IsKindOf(RUNTIME_CLASS(CDialog)));
}

TEST(Collections, ListKeepsPositionsWhileOthersAreRemoved)
{
    CList<int, int> list;
    // This position stays valid while nodes come and go around it: the list grows to 1, 2, 25, 3
    // and then loses the 3.
    POSITION two = list.AddTail(2);
    list.AddTail(3);
    list.AddHead(1);
    list.InsertAfter(two, 25);
    list.RemoveAt(list.Find(3));
    std::vector<int> seen;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        seen.push_back(list.GetNext(pos));
    EXPECT_EQ((std::vector<int>{1, 2, 25}), seen);
    EXPECT_EQ(25, list.GetTail());
    EXPECT_EQ(1, list.RemoveHead());
    EXPECT_EQ(2, list.GetCount());
    // Only 2 and 25 are left, so index 5 is past the end and gives null.
    EXPECT_EQ(nullptr, list.FindIndex(5));
}

TEST(Collections, MapLooksUpAndWalksEveryEntry)
{
    CMap<UINT, UINT, CString, const char*> map;
    map.SetAt(20, "二十");
    map[10] = "十";
    // A second SetAt on 20 replaces the value and adds no entry, so the walk below meets the key
    // once.
    map.SetAt(20, "廿");
    CString value;
    EXPECT_TRUE(map.Lookup(20, value));
    EXPECT_STREQ("廿", value);
    EXPECT_FALSE(map.Lookup(30, value));
    std::vector<UINT> keys;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        UINT key;
        // Moves pos on to the next entry, or to null after the last one, which ends the loop.
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key);
    }
    // The walk is expected in key order, although 20 was set before 10.
    EXPECT_EQ((std::vector<UINT>{10, 20}), keys);
    EXPECT_TRUE(map.RemoveKey(10));
    EXPECT_FALSE(map.RemoveKey(10));
    EXPECT_EQ(1, map.GetCount());
}

TEST(Strings, LoadStringReadsGbkEntriesOfTheStringTable)
{
    // A precondition: under another ANSI code page the loaded text would have other bytes and the
    // comparisons would fail for that reason alone.
    EXPECT_EQ(936u, ::GetACP());
    CString s;
    ASSERT_TRUE(s.LoadString(IDS_GREETING));
    EXPECT_STREQ("欢迎使用ZY，张三", s);
    EXPECT_FALSE(s.LoadString(9999));
    CString big;
    // The largest 64-bit value, so a conversion that reads only 32 bits, or treats the number as
    // signed, gives a different text.
    big.Format("%I64u %s", 18446744073709551615ULL, (const char*)s);
    EXPECT_STREQ("18446744073709551615 欢迎使用ZY，张三", big);
}

TEST(Seams, MessageBoxesGoToTheInstalledHookAndBack)
{
    {
        // Until the end of this scope the recorder answers each box at once with the given button
        // and keeps its text, caption, type and owner.
        MessageBoxRecorder boxes(IDYES);
        EXPECT_EQ(IDYES, ZyMessageBox(nullptr, "确定退出?", "ZY2005", MB_YESNO));
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
        boxes.SetAnswer(IDOK);
        EXPECT_EQ(IDOK, wnd.MessageBox("注意", "ZY2005提醒您"));
        ASSERT_EQ(2u, boxes.Count());
        EXPECT_EQ("确定退出?", boxes.All()[0].text);
        EXPECT_EQ((UINT)MB_YESNO, boxes.All()[0].type);
        EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
        EXPECT_EQ(wnd.m_hWnd, boxes.Last().owner);
        {
            MessageBoxRecorder inner(IDNO); // a nested scope sees only its own boxes
            EXPECT_EQ(IDNO, ZyMessageBox(nullptr, "内层", "ZY", MB_YESNO));
            EXPECT_EQ(1u, inner.Count());
        }
        EXPECT_EQ(IDOK, ZyMessageBox(nullptr, "外层", "ZY", MB_OK)); // the outer hook is back
        // The two boxes from before the inner scope and the one after it; the inner box is not
        // counted here.
        EXPECT_EQ(3u, boxes.Count());
    }

    int calls = 0;
    // The lambda counts through a reference, so calls must outlive the scope object; being
    // declared first, it does.
    ZySeamScope<ZyShellExecuteSeam> shell(ZyShellExecuteHook(), [&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
        ++calls;
        EXPECT_STREQ("http://127.0.0.1/", file);
        return (HINSTANCE)33;
    });
    EXPECT_EQ((HINSTANCE)33, ZyShellExecute(nullptr, "open", "http://127.0.0.1/", nullptr, nullptr, SW_SHOW));
    EXPECT_EQ(1, calls);
}

TEST(FrameWnd, LoadFrameTakesTitleAndMenuAndDeletesItselfWhenDestroyed)
{
    g_framesDeleted = 0;
    auto* frame = new CTestFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME, WS_OVERLAPPEDWINDOW));
    // Kept for the checks after the close, when frame points to a deleted object.
    HWND hWnd = frame->m_hWnd;
    CString title;
    frame->GetWindowText(title);
    EXPECT_STREQ("ZY测试", title);
    ASSERT_NE(nullptr, ::GetMenu(hWnd));
    CString item;
    // MF_BYCOMMAND looks the item up by its command id, not by its place in the popup.
    CMenu::FromHandle(::GetMenu(hWnd))->GetSubMenu(0)->GetMenuString(ID_FILE_OPEN_TEST, item, MF_BYCOMMAND);
    EXPECT_STREQ("打开", item);
    ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(1, g_framesDeleted);
    // The calls that turned menu handles into CMenu pointers hand out temporary objects, which are
    // freed here.
    AfxDeleteTempMaps();
}

namespace {

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("ZY") {}
    std::vector<UINT> m_commands;

protected:
    void OnHelpCommand() { m_commands.push_back(ID_HELP); }
    // The application does handle IDC_PLAIN, so when the test finds it unrecorded, the routing
    // held it back and not a missing map entry.
    void OnControlId() { m_commands.push_back(IDC_PLAIN); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_HELP, OnHelpCommand)
    ON_COMMAND(IDC_PLAIN, OnControlId)
END_MESSAGE_MAP()

} // namespace

TEST(WinApp, TakesCommandsWindowsLeaveAndNamesMessageBoxes)
{
    // Constructing the object is enough to make it the current application and thread, as the next
    // two checks show.
    CTestApp app;
    EXPECT_EQ(&app, AfxGetApp());
    EXPECT_EQ(&app, AfxGetThread());
    CDialog dlg(IDD_TEST);
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.SendMessage(WM_COMMAND, ID_HELP);
    dlg.SendMessage(WM_COMMAND, IDC_PLAIN); // a control id is not a command of the application
    EXPECT_EQ((std::vector<UINT>{ID_HELP}), app.m_commands);

    MessageBoxRecorder boxes;
    EXPECT_EQ(IDOK, AfxMessageBox("您的ZY已启动"));
    // The call gave no caption, so the name passed to the CWinApp constructor is used.
    EXPECT_EQ("ZY", boxes.Last().caption);
    dlg.DestroyWindow();
}

TEST(Gdi, DragRectDrawnTwiceLeavesThePictureAsItWas)
{
    CClientDC screen(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    // Made from the screen DC for its colour format; a bitmap compatible with the fresh memory DC
    // would be monochrome.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 40, 40));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    CRect r(5, 5, 35, 35);
    CBrush white(RGB(255, 255, 255)); // inverts every bit it covers
    // With sides 3 pixels thick the frame covers columns 5 to 7 and 32 to 34, so x = 6 lies in the
    // border and x = 20 inside it.
    dc.DrawDragRect(&r, CSize(3, 3), nullptr, CSize(), &white);
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(6, 20));                                          // inverted border
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(20, 20));                                   // inside untouched
    CRect moved(r);
    moved.OffsetRect(2, 0);
    // One call erases the old border by inverting it again and draws the moved one, whose left
    // side covers columns 7 to 9.
    dc.DrawDragRect(&moved, CSize(3, 3), &r, CSize(3, 3), &white);
    // Without a new rectangle the call only erases the last one.
    dc.DrawDragRect(nullptr, CSize(), &moved, CSize(3, 3), &white);
    // These lie in the old left side, the moved left side, the old right side and the top, so a
    // border left over from either rectangle shows up as black.
    for (POINT p : {POINT{6, 20}, POINT{8, 20}, POINT{33, 20}, POINT{20, 6}})
        EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(p)) << p.x << "," << p.y;
    // The bitmap is declared after dc and so destroyed before it; it must be out of the DC by then
    // to be deleted.
    dc.SelectObject(old);
}

namespace {

// Ends its run by closing its main frame, by posting a quit with a code, or by failing to start.
class CLifecycleApp : public CWinApp {
public:
    enum Ending { CloseMainFrame, PostQuit, FailInit };
    explicit CLifecycleApp(Ending ending) : m_ending(ending) {}
    std::vector<std::string> m_steps;

    BOOL InitInstance() override
    {
        m_steps.push_back("init");
        // Leaves m_pMainWnd null; ExitInstance is still expected to run.
        if (m_ending == FailInit)
            return FALSE;
        auto* frame = new CTestFrame;
        if (!frame->LoadFrame(IDR_TESTFRAME, WS_OVERLAPPEDWINDOW))
            return FALSE;
        m_pMainWnd = frame;
        // The message loop has not started yet, so either ending waits in the queue for it.
        if (m_ending == CloseMainFrame)
            frame->PostMessage(WM_CLOSE);
        else
            ::PostQuitMessage(3);
        return TRUE;
    }
    int ExitInstance() override
    {
        // After a close the frame has deleted itself and m_pMainWnd must already be null, or the
        // delete below would free it a second time. After a quit the frame still exists and is
        // deleted here.
        m_steps.push_back(m_pMainWnd ? "exit:frame" : "exit:noframe");
        if (m_pMainWnd) {
            delete m_pMainWnd; // deleting the frame destroys its window
            m_pMainWnd = nullptr;
        }
        return CWinApp::ExitInstance();
    }

private:
    Ending m_ending;
};

} // namespace

TEST(WinApp, RunEndsWhenTheMainWindowGoesOrAQuitArrives)
{
    // A close ends with code 0 and a quit with its own 3. Both delete one frame, the first through
    // the frame itself and the second in ExitInstance; a failed start makes none.
    struct Case {
        CLifecycleApp::Ending ending;
        int code;
        std::vector<std::string> steps;
        int framesDeleted;
    } cases[] = {
        {CLifecycleApp::CloseMainFrame, 0, {"init", "exit:noframe"}, 1},
        {CLifecycleApp::PostQuit, 3, {"init", "exit:frame"}, 1},
        {CLifecycleApp::FailInit, 0, {"init", "exit:noframe"}, 0},
    };
    for (const Case& c : cases) {
        g_framesDeleted = 0;
        // AfxWinMain gets no application argument, so this object has to exist before the call.
        CLifecycleApp app(c.ending);
        EXPECT_EQ(c.code, AfxWinMain(::GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_HIDE));
        EXPECT_EQ(c.steps, app.m_steps);
        EXPECT_EQ(c.framesDeleted, g_framesDeleted);
        MSG stray;
        EXPECT_FALSE(::PeekMessageA(&stray, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)); // no quit left behind
    }
}

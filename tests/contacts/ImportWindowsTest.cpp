// The import wizard, the CSV file window and the mobile form: choices by point, the login
// check, what each window shows, the browse seam, the import, and a second UI thread.
#include "ImportWindowsFixture.h"

#include "ContactsResource.h"
#include "DlgImportFile.h"
#include "DlgImportMail.h"
#include "DlgImportMobile.h"
#include "DlgImportWizard.h"
#include "FileDialog.h"
#include "ImportOpeners.h"
#include "MessageBoxRecorder.h"
#include "TopWindows.h"
#include "WinApp.h"


namespace {

// FindWindowA matches the whole title, so these four texts are how the tests reach each window;
// the Show functions themselves only report success.
const char* const WIZARD = CDlgImportWizard::WINDOW_TITLE;
const char* const FILE_WINDOW = CDlgImportFile::WINDOW_TITLE;
const char* const MAIL_WINDOW = CDlgImportMail::WINDOW_TITLE;
const char* const MOBILE_WINDOW = CDlgImportMobile::WINDOW_TITLE;

// Uses EXPECT, since ASSERT cannot stand in a function that returns a value. A failed open is
// recorded but the handle may still be null, so most callers assert it.
HWND OpenWizard()
{
    EXPECT_TRUE(ShowImportWizard());
    return FindWindowA(nullptr, WIZARD);
}

// False also comes back for an id the window does not have, and for every control while the window
// itself is hidden.
bool Visible(HWND window, int id) { return IsWindowVisible(GetDlgItem(window, id)) != FALSE; }

// FindWindowA stops at the first match; finding a duplicate takes a count.
int CountWindows(const char* title) { return static_cast<int>(OwnTopWindows(title).size()); }

struct PointCase {
    const char* where;
    POINT point;
    bool hand;
    const char* opens;  // title of the window the click opens, null for none
};

class WizardPointTest : public ImportWindowsFixture, public ::testing::WithParamInterface<PointCase> {};

TEST_P(WizardPointTest, ChoiceUnderThePointGivesCursorAndWindow)
{
    const PointCase& c = GetParam();
    HWND wizard = OpenWizard();
    ASSERT_NE(nullptr, wizard);
    // Mouse messages carry client coordinates packed into one value, x in the low word and y in
    // the high word.
    const LPARAM at = MAKELPARAM(c.point.x, c.point.y);
    // SendMessageA returns after the wizard has handled the move, so the cursor can be read on the
    // next line without pumping messages.
    SendMessageA(wizard, WM_MOUSEMOVE, 0, at);
    // With a null instance LoadCursorA returns the shared system cursor, so comparing handles is
    // enough to compare cursors.
    EXPECT_EQ(LoadCursorA(nullptr, c.hand ? IDC_HAND : IDC_ARROW), GetCursor()) << c.where;
    SendMessageA(wizard, WM_LBUTTONDOWN, MK_LBUTTON, at);
    if (c.opens) {
        EXPECT_NE(nullptr, Find(c.opens)) << c.where;
        EXPECT_FALSE(IsWindow(wizard)) << c.where << ": the wizard ends after opening";
    } else {
        EXPECT_TRUE(IsWindow(wizard)) << c.where;
        EXPECT_EQ(nullptr, Find(FILE_WINDOW)) << c.where;
        EXPECT_EQ(nullptr, Find(MAIL_WINDOW)) << c.where;
    }
}

// The points pin down rectangles whose left and top edges are inside and whose right and bottom
// edges are outside. For the mail choice x runs from 35 to 252 and y from 127 to 150, so 253 and
// 151 already miss. The file choice starts at y 164 and no longer answers at 188, and x 34 lies
// left of it.
INSTANTIATE_TEST_SUITE_P(
    Points, WizardPointTest,
    ::testing::Values(
        // Signed in, QQ/MSN has no window to open yet: the hand, and the wizard stays.
        PointCase{"inside QQ/MSN", {100, 100}, true, nullptr},
        PointCase{"QQ/MSN top-left corner", {35, 90}, true, nullptr},
        PointCase{"inside the mail programs", {150, 140}, true, MAIL_WINDOW},
        PointCase{"mail top-left corner", {35, 127}, true, MAIL_WINDOW},
        PointCase{"mail bottom-right pixel", {252, 150}, true, MAIL_WINDOW},
        PointCase{"inside the file", {200, 176}, true, FILE_WINDOW},
        PointCase{"file top edge", {100, 164}, true, FILE_WINDOW},
        PointCase{"left of the file", {34, 170}, false, nullptr},
        PointCase{"right edge of the mail (outside)", {253, 140}, false, nullptr},
        PointCase{"bottom edge of the mail (outside)", {100, 151}, false, nullptr},
        PointCase{"between QQ/MSN and mail", {100, 120}, false, nullptr},
        PointCase{"below the file", {100, 188}, false, nullptr},
        PointCase{"the title band", {10, 10}, false, nullptr}));

using WizardTest = ImportWindowsFixture;

TEST_F(WizardTest, QqMsnChoiceOfflineAsksForALoginAndOpensNothing)
{
    // Two values other than 1 show that the check wants the signed-in state itself and does not
    // merely test for zero.
    for (int state : {0, 7}) {
        host.loginState = state;
        // A new recorder in each pass makes Count cover that one click.
        MessageBoxRecorder boxes;
        HWND wizard = OpenWizard();
        SendMessageA(wizard, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
        ASSERT_EQ(1u, boxes.Count()) << state;
        EXPECT_EQ(CDlgImportWizard::LOGIN_FIRST_TEXT, boxes.Last().text);
        EXPECT_EQ("ZY2005提示您", boxes.Last().caption);
        EXPECT_EQ(UINT(MB_ICONEXCLAMATION), boxes.Last().type & MB_ICONMASK);
        EXPECT_TRUE(IsWindow(wizard));
        // Without this the next OpenWizard would get the same window back, as a second open raises
        // the first.
        DestroyWindow(wizard);
    }
    host.loginState = 1;
    MessageBoxRecorder boxes;
    // This wizard stays open; the fixture's TearDown finds it by its title and destroys it.
    SendMessageA(OpenWizard(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    EXPECT_EQ(0u, boxes.Count()) << "signed in";
}

TEST_F(WizardTest, ShowsItsChoicesAndHidesTheUnusedItems)
{
    HWND wizard = OpenWizard();
    ASSERT_NE(nullptr, wizard);
    EXPECT_TRUE(Visible(wizard, IDC_WIZARD_QQ_MSN));
    EXPECT_TRUE(Visible(wizard, IDC_WIZARD_MAIL));
    EXPECT_TRUE(Visible(wizard, IDC_WIZARD_FILE));
    EXPECT_FALSE(Visible(wizard, IDC_WIZARD_MOBILE));
    EXPECT_FALSE(Visible(wizard, IDC_WIZARD_RUN_NEXT_TIME));
    EXPECT_EQ("通过文件导入其他联系人信息", Text(wizard, IDC_WIZARD_FILE));
    EXPECT_TRUE(GetWindowLongA(wizard, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(nullptr, GetParent(wizard));
    RECT rect;
    GetClientRect(wizard, &rect);
    EXPECT_EQ(290, rect.right) << "the size of its skin";

    // Built directly because ShowImportWizard takes no argument for the choices. With 0 both the
    // QQ/MSN and the mail choice are hidden.
    auto* masked = new CDlgImportWizard(0);
    ASSERT_TRUE(masked->CreateAndShow());
    EXPECT_FALSE(Visible(masked->m_hWnd, IDC_WIZARD_QQ_MSN));
    EXPECT_FALSE(Visible(masked->m_hWnd, IDC_WIZARD_MAIL));
    masked->DestroyWindow();
}

TEST_F(WizardTest, HelpLinkOpensThePageWithItsPathAsText)
{
    std::vector<std::string> opened;
    // Takes the place of ShellExecuteA, so no browser starts. ShellExecute reports success by a
    // value above 32, hence the 42.
    ZySeamScope<ZyShellExecuteSeam> shell(ZyShellExecuteHook(), [&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
        opened.push_back(file);
        return reinterpret_cast<HINSTANCE>(42);
    });
    HWND wizard = OpenWizard();
    // Sent to the link control itself, so the point (2, 2) is in the link's own coordinates, not
    // in the wizard's.
    SendMessageA(GetDlgItem(wizard, IDC_WIZARD_HELP), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // The %2C must arrive unchanged: a path run through printf-style formatting would lose it.
    EXPECT_EQ(std::vector<std::string>{"http://127.0.0.1/myzy/servlet/myzy/template/help%2CHelp.htm"}, opened);
    // Anything the click has posted is handled first; otherwise the check below could pass before
    // the wizard had seen it.
    PumpMessages();
    EXPECT_TRUE(IsWindow(wizard)) << "the link's click reaches the wizard outside every choice";
}

TEST_F(WizardTest, SecondOpenRaisesTheFirst)
{
    HWND first = OpenWizard();
    HWND again = OpenWizard();
    EXPECT_EQ(first, again);
    EXPECT_EQ(1, CountWindows(WIZARD));
    Click(first, IDCANCEL);
    EXPECT_FALSE(IsWindow(first)) << "关闭 closes";
}

class FileWindowTest : public ImportWindowsFixture {
protected:
    HWND OpenFileWindow()
    {
        EXPECT_TRUE(ShowImportFile());
        return Find(FILE_WINDOW);
    }
    // Writes the file and imports it through the window's edit and "完成".
    void ImportThroughWindow(const std::string& path)
    {
        HWND window = OpenFileWindow();
        // ASSERT leaves only this helper. The calling test goes on with its own checks.
        ASSERT_NE(nullptr, window);
        SetDlgItemTextA(window, IDC_IMPORT_FILE_PATH, path.c_str());
        // The import runs inside this call, so the window's end and the book's contents can be
        // checked as soon as it returns.
        Click(window, IDOK);
        EXPECT_FALSE(IsWindow(window)) << "the window closes after its import";
    }
};

TEST_F(FileWindowTest, BrowseShowsCsvFilesAndWritesTheChoiceOrNothing)
{
    std::string filter;
    std::string answer = "C:\\通信录\\朋友.csv";
    ZySeamScope<ZyFileDialogSeam> dialog(ZyGetOpenFileNameHook(), [&](OPENFILENAMEA* ofn) {
        // The filter holds null bytes between its parts and two at its end. A plain string
        // assignment would stop after the 16 bytes of "CSV files(*.csv)"; the length 24 takes in
        // the pattern and both closing nulls.
        filter.assign(ofn->lpstrFilter, 24);
        // The lambda reads answer by reference, so the test changes the dialog's outcome between
        // clicks. An empty answer plays the user's cancel.
        if (answer.empty())
            return FALSE;
        lstrcpynA(ofn->lpstrFile, answer.c_str(), ofn->nMaxFile);
        return TRUE;
    });
    HWND window = OpenFileWindow();
    ASSERT_NE(nullptr, window);
    Click(window, IDC_IMPORT_FILE_BROWSE);
    EXPECT_EQ(std::string("CSV files(*.csv)\0*.csv\0\0", 24), filter);
    EXPECT_EQ(answer, Text(window, IDC_IMPORT_FILE_PATH));

    // The edit still holds the path of the first choice, so an empty text afterwards proves it was
    // cleared and not just never filled.
    answer.clear();
    Click(window, IDC_IMPORT_FILE_BROWSE);
    EXPECT_EQ("", Text(window, IDC_IMPORT_FILE_PATH)) << "a cancelled choice empties the edit";
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(FileWindowTest, FinishImportsRefreshesAndCloses)
{
    const std::string path = dir.File("friends.csv");
    // The second data row has a number but no name and is skipped, so 13900000002 must be missing
    // from the mobile column below.
    ASSERT_TRUE(WriteWholeFile(path, "姓名,手机\r\n张三,13900000001\r\n,13900000002\r\n李四,13900000003\r\n"));
    ImportThroughWindow(path);
    EXPECT_EQ((std::vector<std::string>{"张三", "李四"}), Column(NIKENAME));
    EXPECT_EQ((std::vector<std::string>{"13900000001", "13900000003"}), Column(MOBILE1));
    // One refresh and one notice for the whole import, although two contacts were added.
    EXPECT_EQ(1u, host.RefreshThreads().size());
    EXPECT_EQ(1u, notices.Take().size());
}

TEST_F(FileWindowTest, UnreadableOrEmptyFileClosesWithoutTouchingTheBook)
{
    MessageBoxRecorder boxes;
    const std::string empty = dir.File("empty.csv");
    ASSERT_TRUE(WriteWholeFile(empty, ""));
    // Three ways to have nothing to read: a file of zero length, a path that does not exist, and
    // an edit left empty.
    for (const std::string& path : {empty, dir.File("missing.csv"), std::string()})
        ImportThroughWindow(path);
    EXPECT_TRUE(Column(NIKENAME).empty());
    EXPECT_TRUE(host.RefreshThreads().empty());
    EXPECT_TRUE(notices.Take().empty());
    EXPECT_EQ(0u, boxes.Count()) << "nothing is shown";
}

TEST_F(FileWindowTest, HeaderWithoutNameStillRefreshes)
{
    const std::string path = dir.File("noname.csv");
    // "name" is not taken for the name column, which the other tests head with 姓名, so the row
    // gives no contact. The file was readable, though, and that alone is enough for the refresh,
    // unlike in the test above.
    ASSERT_TRUE(WriteWholeFile(path, "name,Email\r\n张三,z@x.cn\r\n"));
    ImportThroughWindow(path);
    EXPECT_TRUE(Column(NIKENAME).empty());
    EXPECT_EQ(1u, host.RefreshThreads().size());
}

using MobileWindowTest = ImportWindowsFixture;

std::vector<std::string> ComboItems(HWND combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
        char text[64] = "";
        // CB_GETLBTEXT takes no buffer size, so every item, with its closing null, has to fit into
        // the 64 bytes.
        SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

TEST_F(MobileWindowTest, CombosWithTheirChoicesAndANextThatDoesNothing)
{
    ASSERT_TRUE(ShowImportMobile());
    HWND window = Find(MOBILE_WINDOW);
    ASSERT_NE(nullptr, window);
    HWND link = GetDlgItem(window, IDC_IMPORT_MOBILE_LINK), store = GetDlgItem(window, IDC_IMPORT_MOBILE_STORE);
    EXPECT_EQ((std::vector<std::string>{"线缆", "红外", "蓝牙"}), ComboItems(link));
    EXPECT_EQ(1, SendMessageA(link, CB_GETCURSEL, 0, 0)) << "红外";
    EXPECT_EQ((std::vector<std::string>{"SIM", "FLASH", "所有"}), ComboItems(store));
    EXPECT_EQ(2, SendMessageA(store, CB_GETCURSEL, 0, 0)) << "所有";

    Click(window, IDC_IMPORT_MOBILE_NEXT);
    EXPECT_TRUE(IsWindow(window)) << "下一步 does nothing";
    EXPECT_TRUE(Column(NIKENAME).empty());
    for (int close : {IDOK, IDCANCEL, IDC_IMPORT_CLOSE}) {
        // Each pass closes the window it finds, so the form is asked for again before the next
        // button is tried.
        ASSERT_TRUE(ShowImportMobile());
        HWND again = Find(MOBILE_WINDOW);
        Click(again, close);
        EXPECT_FALSE(IsWindow(again)) << close;
    }
    DestroyWindow(window);
}

// A user-interface thread of its own, as the assistant's: the wizard opens on it.
class CImportThread : public CWinThread {
public:
    // The object lives on the test's stack, so MFC must not delete it when the thread ends. It
    // also keeps m_hThread valid for the wait at the end of the test.
    CImportThread() { m_bAutoDelete = FALSE; }
    // Returning TRUE sends the thread into its message loop, which the wizard needs to answer the
    // test. FALSE would end the thread at once.
    BOOL InitInstance() override
    {
        ShowImportWizard();
        return TRUE;
    }
};

// Waits for a window of the title while this thread keeps taking its messages.
HWND WaitForWindow(const char* title)
{
    // 500 rounds of 10 ms give the other thread at least five seconds; after that the result is
    // null.
    for (int i = 0; i < 500; ++i) {
        if (HWND window = FindWindowA(nullptr, title))
            return window;
        PumpMessages();
        Sleep(10);
    }
    return nullptr;
}

TEST_F(FileWindowTest, WizardAndImportOnASecondUserInterfaceThread)
{
    const std::string path = dir.File("thread.csv");
    // The first data row is only a comma and gives no contact; 王五 has a name without a number and
    // is imported.
    ASSERT_TRUE(WriteWholeFile(path, "姓名,手机\r\n,\r\n王五,\r\n"));
    CImportThread thread;
    ASSERT_TRUE(thread.CreateThread());
    HWND wizard = WaitForWindow(WIZARD);
    ASSERT_NE(nullptr, wizard);
    EXPECT_EQ(thread.m_nThreadID, GetWindowThreadProcessId(wizard, nullptr));

    // The point (100, 176) lies in the file choice. Sent across threads, the message is handled on
    // the wizard's thread while this one waits for its return.
    SendMessageA(wizard, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 176));
    HWND window = WaitForWindow(FILE_WINDOW);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(thread.m_nThreadID, GetWindowThreadProcessId(window, nullptr));
    SetDlgItemTextA(window, IDC_IMPORT_FILE_PATH, path.c_str());
    EXPECT_EQ(path, Text(window, IDC_IMPORT_FILE_PATH));
    // Returns once the other thread has finished the import, so the book and the host can be read
    // below without further waiting.
    Click(window, IDOK);
    EXPECT_FALSE(IsWindow(window));

    EXPECT_EQ(std::vector<std::string>{"王五"}, Column(NIKENAME));
    // The refresh is called straight from the importing thread, not handed over to the main one,
    // so a host must accept it from any thread.
    EXPECT_EQ(std::vector<DWORD>{thread.m_nThreadID}, host.RefreshThreads());
    // The store's notice waits in this thread's queue, as it reaches the main window's tree.
    const auto got = notices.Take();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(BOOK_BATCH_ADDED, got[0].first);

    // WM_QUIT ends the thread's message loop. The thread has to be gone before its object on this
    // stack is destroyed, hence the wait of up to ten seconds.
    thread.PostThreadMessage(WM_QUIT, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.m_hThread, 10000));
}

} // namespace

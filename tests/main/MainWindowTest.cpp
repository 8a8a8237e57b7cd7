// The main window against the local test service on 127.0.0.1: the automatic re-login after a
// lost link, the forced logout by a second sign-in, going offline, the layout at several
// sizes, the search box, the photo and the login warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AccountFormat.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "ContactsResource.h"
#include "DlgImportWizard.h"
#include "DlgUser.h"
#include "LoginSession.h"
#include "LoginSettings.h"
#include "MainWindowHost.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "SignedInSession.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"

namespace {

const unsigned __int64 kUid = SignedInSession::kUid;

// MFC expects one application object in the process, constructed before any window code runs,
// hence a global.
CWinApp g_testApp("ZY");

class MainWindowTest : public ::testing::Test {
protected:
    // The service starts before the window opens. Nobody is signed in yet, so each test picks its
    // own way in. A fatal failure here makes gtest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(windows.Open());
        user = windows.user;
    }

    // Signs in through the login window, as the user does.
    void SignInByWindow()
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run and fail as well.
        ASSERT_TRUE(windows.SignInByWindow());
        ASSERT_TRUE(user->IsWindowVisible());
    }
    // This is the login state, which is kept apart from the link state: the rule tests below
    // combine the two in different ways.
    int State() const { return GetSession().m_nLoginState; }
    CZyClient* Client() const { return GetSession().m_pZyClient; }
    // The link falls: the protocol client goes offline and reports it.
    void LoseLink() { Client()->GoOffline(); }
    // The 10 s timer's tick.
    void Tick() { user->SendMessage(WM_TIMER, IDT_AUTO_RELOGIN); }
    // Counts the login requests the service has received, so a re-login shows as a higher number
    // whatever the window displays.
    size_t Logins() const { return service.Count(CMD_LOGIN); }
    // Turns the screen rectangle into client coordinates, so that layout checks don't depend on
    // where the window stands.
    CRect ControlRect(int id) const
    {
        CRect rect;
        user->GetDlgItem(id)->GetWindowRect(&rect);
        user->ScreenToClient(&rect);
        return rect;
    }
    // SendMessage returns only after the handler has run, so callers can check its effects at
    // once. The control's handle goes in lParam because a null one would mark a menu or
    // accelerator command.
    void Click(int id)
    {
        user->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)user->GetDlgItem(id)->m_hWnd);
    }

    // Members are built in this order and destroyed in reverse: the session must exist before the
    // reference to its service is taken, and the windows go before the session they work with.
    SignedInSession session;
    CTestService& service = session.Service();
    MessageBoxRecorder boxes;
    MainWindowHost windows;
    CDlgUser* user = nullptr;
};

} // namespace

// The tick's rule without the service: was-online, link state, login state.
TEST(ReloginRule, LogsInOnlyAfterBeingOnlineWithNoLinkAndNotLoggedIn)
{
    // The fixtures read this same session object, so the test puts its fields back at the end.
    CClientSession& s = GetSession();
    // ReloginDue also updates the flag it reads. In the second row the flag starts false, the link
    // is online, and the call returns false but leaves the flag true. With the flag true,
    // LINK_OFFLINE and LOGIN_STATE_OFFLINE, the third row returns true.
    struct {
        bool wasOnline;
        int link;
        int state;
        bool due;
        bool wasOnlineAfter;
    } cases[] = {
        {false, LINK_OFFLINE, LOGIN_STATE_OFFLINE, false, false}, // never online: quiet
        {false, LINK_ONLINE, LOGIN_STATE_ONLINE, false, true},    // online: noted, nothing due
        {true, LINK_OFFLINE, LOGIN_STATE_OFFLINE, true, true},    // lost link
        {true, LINK_OFFLINE, LOGIN_STATE_LOCAL, true, true},      // offline use after a loss
        {true, LINK_CONNECTING, LOGIN_STATE_OFFLINE, false, true}, // a login under way
        {true, LINK_LOGGING_IN, LOGIN_STATE_OFFLINE, false, true},
        {true, LINK_OFFLINE, LOGIN_STATE_ONLINE, false, true},    // still counted as logged in
    };
    // WasOnline is read after ReloginDue because the call may have changed it.
    for (const auto& c : cases) {
        s.SetWasOnline(c.wasOnline);
        s.m_nLoginState = c.state;
        EXPECT_EQ(c.due, s.ReloginDue(c.link)) << c.wasOnline << " " << c.link << " " << c.state;
        EXPECT_EQ(c.wasOnlineAfter, s.WasOnline()) << c.wasOnline << " " << c.link << " " << c.state;
    }
    s.SetWasOnline(false);
    s.m_nLoginState = LOGIN_STATE_OFFLINE;
}

// Value 0 logs out even while the link is up and clears the was-online flag, so no tick logs in
// again. Values 1 and 2 with the link down keep the flag, which leaves the automatic re-login
// possible. Value 5 changes nothing.
TEST(SessionNotice, ValuesChangeTheStateAsTheLinkAllows)
{
    CClientSession& s = GetSession();
    struct {
        int value;
        int link;
        int state;
        SessionNoticeAction action;
        int stateAfter;
        bool wasOnlineAfter;
    } cases[] = {
        {0, LINK_ONLINE, LOGIN_STATE_ONLINE, SESSION_NOTICE_FORCED_OFF, LOGIN_STATE_OFFLINE, false},
        {1, LINK_OFFLINE, LOGIN_STATE_ONLINE, SESSION_NOTICE_LINK_LOST, LOGIN_STATE_OFFLINE, true},
        {2, LINK_OFFLINE, LOGIN_STATE_ONLINE, SESSION_NOTICE_LINK_LOST, LOGIN_STATE_OFFLINE, true},
        {2, LINK_ONLINE, LOGIN_STATE_ONLINE, SESSION_NOTICE_NONE, LOGIN_STATE_ONLINE, true}, // one failed send
        {2, LINK_OFFLINE, LOGIN_STATE_LOCAL, SESSION_NOTICE_NONE, LOGIN_STATE_LOCAL, true},  // offline use stays
        {5, LINK_OFFLINE, LOGIN_STATE_ONLINE, SESSION_NOTICE_NONE, LOGIN_STATE_ONLINE, true},
    };
    // The flag is set to true before each row, so a false afterwards can only come from the notice
    // itself.
    for (const auto& c : cases) {
        s.SetWasOnline(true);
        s.m_nLoginState = c.state;
        EXPECT_EQ(c.action, s.OnSessionNotice(c.value, c.link)) << c.value << " " << c.link;
        EXPECT_EQ(c.stateAfter, s.m_nLoginState) << c.value << " " << c.link;
        EXPECT_EQ(c.wasOnlineAfter, s.WasOnline()) << c.value << " " << c.link;
    }
    s.SetWasOnline(false);
    s.m_nLoginState = LOGIN_STATE_OFFLINE;
}

// The sign-in goes through the login window because the tick has nothing to log in with otherwise,
// as the next test shows.
TEST_F(MainWindowTest, ALostLinkComesBackOnTheNextTick)
{
    SignInByWindow();
    Tick(); // the session has been online
    EXPECT_EQ(1u, Logins());
    LoseLink();
    // The loss reaches the session through the message queue, so the state changes only while
    // messages are pumped.
    ASSERT_TRUE(PumpMessagesUntil([&] { return State() == LOGIN_STATE_OFFLINE; }));
    EXPECT_STREQ("离线", CDlgUser::StatusText(State()));
    Tick();
    // The tick only starts the login. The answer comes back from the service later, hence the
    // longer limit.
    ASSERT_TRUE(PumpMessagesUntil([&] { return State() == LOGIN_STATE_ONLINE; }, 10000));
    EXPECT_EQ(2u, Logins());
    EXPECT_TRUE(boxes.All().empty());
}

// SignIn of the session bypasses the login window. The link is lost after a tick just as in the
// test before, so the missing window is the one difference.
TEST_F(MainWindowTest, WithoutALoginWindowTheTickSendsNothing)
{
    ASSERT_TRUE(session.SignIn()) << session.Error();
    Tick();
    LoseLink();
    ASSERT_TRUE(PumpMessagesUntil([&] { return State() == LOGIN_STATE_OFFLINE; }));
    // Counted after the loss, so only a login caused by the next tick could raise it. That nothing
    // is sent can't be waited for, so a fixed 500 ms is pumped instead.
    const size_t before = Logins();
    Tick();
    PumpMessagesFor(500);
    EXPECT_EQ(before, Logins());
}

TEST_F(MainWindowTest, ASecondSignInElsewhereShowsTheMessageAndStaysOff)
{
    SignInByWindow();
    Tick();
    // A separate client with its own event window plays the other computer. It signs in with the
    // same account, 10001, which makes the service push the first one off.
    CZyClient second;
    ProtocolEventWindow secondWindow;
    ASSERT_TRUE(second.AddLoginServer("127.0.0.1", service.LoginPort()));
    ASSERT_TRUE(second.Subscribe(CMD_LOGIN, secondWindow.Handle()));
    CRequest login;
    ASSERT_TRUE(BuildLoginRequest(login, ACCOUNT_ZY, "10001", SignedInSession::kPassword) && second.Send(login));
    ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() == 1; }, 10000));
    EXPECT_EQ("用户可能已经在别的机器上已登录/系统将强制下线", boxes.Last().text);
    EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
    // The forced logout hides the main window as well as changing the state, unlike a lost link,
    // where a tick would log in again.
    EXPECT_FALSE(user->IsWindowVisible());
    EXPECT_EQ(LOGIN_STATE_OFFLINE, State());

    LoseLink(); // even once the link has fallen, nothing logs in again by itself
    PumpMessagesFor(300);
    const size_t logins = Logins();
    // With the was-online flag cleared, an offline link is never due and the flag stays false, so
    // a second tick must be as quiet as the first.
    Tick();
    Tick();
    PumpMessagesFor(500);
    EXPECT_EQ(logins, Logins());
    EXPECT_EQ(LOGIN_STATE_OFFLINE, State());
}

TEST_F(MainWindowTest, OneFailedSendLeavesTheSessionOnline)
{
    SignInByWindow();
    // Value 2 is reported while the link is still up, the fourth row of the notice table: no
    // action and no change of state.
    g_pContactDb->NotifySession(2);
    PumpMessagesFor(300);
    EXPECT_EQ(LOGIN_STATE_ONLINE, State());
}

TEST_F(MainWindowTest, GoingOfflineTellsTheServiceAndStaysOffAfterTheLinkFalls)
{
    SignInByWindow();
    Tick();
    // Waits until the service itself has the user at status 1. Otherwise the later wait for 0
    // could be met before the offline report arrived.
    ASSERT_TRUE(CTestService::WaitFor([&] { return service.StatusOf(kUid) == 1; }));
    // The local state and the flag change before GoOffline returns, while the service learns of it
    // later, so only its status needs a wait.
    user->GoOffline();
    EXPECT_EQ(LOGIN_STATE_OFFLINE, State());
    EXPECT_FALSE(user->GetWasOnline());
    ASSERT_TRUE(PumpMessagesUntil([&] { return service.StatusOf(kUid) == 0; }));
    // Read as soon as the status has become 0, so the newest request is the one that reported it.
    const std::vector<ServiceRequest> requests = service.Requests();
    EXPECT_EQ("10001", requests.back().fields.at("uid"));
    LoseLink();
    PumpMessagesFor(300);
    Tick();
    PumpMessagesFor(500);
    // Still the one login from the start: leaving on purpose cleared the was-online flag, so the
    // tick after the link fell had no reason to log in.
    EXPECT_EQ(1u, Logins());
}

TEST_F(MainWindowTest, ControlsFollowTheWindowSizeAndTheMinimumIs180By393)
{
    MINMAXINFO info = {};
    user->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    EXPECT_EQ(180, info.ptMinTrackSize.x);
    EXPECT_EQ(393, info.ptMinTrackSize.y);

    // The buttons keep their size while the window changes, so it is measured once and the
    // expected positions are worked out from it.
    const CSize menu = ControlRect(IDC_USER_MAIN_MENU).Size(), phone = ControlRect(IDC_USER_PHONE).Size();
    // The sizes are those of the whole window but the rectangles are in client coordinates, so the
    // numbers match only for a window without a frame of its own. The first size is the minimum
    // checked above.
    for (const CSize size : {CSize(180, 393), CSize(220, 500), CSize(320, 720)}) {
        user->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        const CRect m = ControlRect(IDC_USER_MAIN_MENU), p = ControlRect(IDC_USER_PHONE);
        const CRect tree = ControlRect(IDC_USER_TREE);
        // The menu button stays 8 from the left edge and 7 from the bottom: in a window 500 high
        // its lower edge is at 493.
        EXPECT_EQ(CRect(8, size.cy - 7 - menu.cy, 8 + menu.cx, size.cy - 7), m) << size.cx;
        EXPECT_EQ(m.top, ControlRect(IDC_USER_ADD_CONTACT).top);
        EXPECT_EQ(m.top + 2, ControlRect(IDC_USER_NOTICES).top);
        EXPECT_EQ(m.right + 6, ControlRect(IDC_USER_NOTICES).left);
        // The phone row is placed from the menu row, ending 5 above it, and so moves with the
        // bottom edge too.
        EXPECT_EQ(CRect(12, m.top - 5 - phone.cy, 12 + phone.cx, m.top - 5), p) << size.cx;
        EXPECT_EQ(p.right, ControlRect(IDC_USER_SMS).left);
        EXPECT_EQ(phone.cx + 12, ControlRect(IDC_USER_BOOK_MANAGER).Width());
        EXPECT_EQ(ControlRect(IDC_USER_BOOK_MANAGER).right, ControlRect(IDC_USER_SERVICE).left);
        // The tree takes up what is left: a fixed top at 105, margins of 5, and 6 above the phone
        // row. At a width of 320 it spans 5 to 315.
        EXPECT_EQ(CRect(5, 105, size.cx - 5, p.top - 6), tree) << size.cx;
        EXPECT_LE(ControlRect(IDC_USER_SERVICE).right, size.cx); // the row fits the smallest window
    }
}

TEST_F(MainWindowTest, TheSearchBoxShowsAndRestoresItsPlaceholder)
{
    // The placeholder is the real text of the box, so code that reads the box must tell it from
    // something typed.
    CWnd* search = user->GetDlgItem(IDC_USER_SEARCH);
    CString text;
    search->GetWindowText(text);
    EXPECT_EQ(CDlgUser::SEARCH_PLACEHOLDER, text);
    // The notification is sent directly instead of moving the focus, so the result doesn't depend
    // on which window is active.
    user->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_USER_SEARCH, EN_SETFOCUS), (LPARAM)search->m_hWnd);
    search->GetWindowText(text);
    EXPECT_EQ("", text);
    user->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_USER_SEARCH, EN_KILLFOCUS), (LPARAM)search->m_hWnd);
    search->GetWindowText(text);
    EXPECT_EQ(CDlgUser::SEARCH_PLACEHOLDER, text);
    // Typed text must survive the loss of focus; only an empty box gets the placeholder back.
    search->SetWindowText("张");
    user->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_USER_SEARCH, EN_KILLFOCUS), (LPARAM)search->m_hWnd);
    search->GetWindowText(text);
    EXPECT_EQ("张", text);
}

TEST_F(MainWindowTest, ThePhotoFallsBackToTheDefaultByLoginState)
{
    // These two checks come first because the user has no photo yet. Once the copy below exists,
    // PhotoPath returns that instead.
    const CString app = session.AppPath(), skin = g_strSkinPath;
    EXPECT_EQ(skin + "main\\default.bmp", CDlgUser::PhotoPath(app, skin, kUid, true));
    EXPECT_EQ(skin + "main\\defaultgray.bmp", CDlgUser::PhotoPath(app, skin, kUid, false));
    for (const char* file : {"main\\default.bmp", "main\\defaultgray.bmp", "mainmenu.bmp"})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(skin + file)) << file;
    // The user's folders must exist before the copy, since CopyFile doesn't create them.
    CreateUserFolders(app, kUid);
    const CString own = UserPhotoPath(app, kUid);
    ASSERT_TRUE(CopyFileA(skin + "main\\default.bmp", own, FALSE));
    // The user's own photo wins over both defaults, even with the last argument false, which chose
    // the gray picture before.
    EXPECT_EQ(own, CDlgUser::PhotoPath(app, skin, kUid, false));
}

TEST_F(MainWindowTest, ActionsThatNeedTheServiceWarnWhenOfflineAndKeysNeverCloseTheWindow)
{
    user->ShowWindow(SW_SHOW);
    size_t shown = 0;
    // Nobody has signed in during this test, so each button must show exactly one more warning.
    for (int id : {IDC_USER_PHONE, IDC_USER_SMS, IDC_USER_SERVICE}) {
        Click(id);
        ASSERT_EQ(++shown, boxes.Count()) << id;
        EXPECT_EQ("请先将您的ZY上线", boxes.Last().text);
        EXPECT_EQ("ZY2005提示您", boxes.Last().caption);
        EXPECT_EQ((UINT)(MB_OK | MB_ICONWARNING), boxes.Last().type);
    }
    // A true result means the key was consumed. Left to the dialog's default handling, Esc and
    // Enter would become IDCANCEL and IDOK.
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        MSG msg = {user->m_hWnd, WM_KEYDOWN, key, 0};
        EXPECT_TRUE(user->PreTranslateMessage(&msg));
    }
    // IDCANCEL can also arrive without a key press, so the command itself must leave the window
    // open. The close button is what hides it.
    user->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(user->IsWindowVisible());
    Click(IDC_USER_CLOSE);
    EXPECT_FALSE(user->IsWindowVisible());
}

TEST_F(MainWindowTest, TheTreeShowsTheStoresGroupsAndSearchesOnlyWhenLoggedIn)
{
    ASSERT_TRUE(session.SignIn()) << session.Error();
    CContactDb& book = *g_pContactDb;
    const int friends = book.AddGroup("好友", 0, 0, 0, 1);
    book.AddGroup("同事", 0, 0, 0, 1);
    // ClearNew empties the record being prepared, so the second contact takes over nothing from
    // the first.
    for (const char* name : {"张伟", "王芳"}) {
        book.ClearNew();
        book.SetNewField(NIKENAME, name);
        book.SetNewField(GROUPNO, std::to_string(friends).c_str());
        book.InsertNew(0, 1, 1);
    }
    // The groups and contacts went straight into the store, so the tree has to be told to load
    // them.
    user->RefreshContacts();
    CContactTree& tree = user->GetTree();
    std::vector<std::string> groups;
    for (int g = 0; g < tree.GetGroupCount(); ++g)
        groups.push_back(tree.GetGroupText(g).GetString());
    // Only the beginning is compared, so the tree may put more text after the group's name.
    EXPECT_NE(groups.end(), std::find_if(groups.begin(), groups.end(),
                                         [](const std::string& g) { return g.find("好友") == 0; }));
    EXPECT_NE(groups.end(), std::find_if(groups.begin(), groups.end(),
                                         [](const std::string& g) { return g.find("同事") == 0; }));

    CWnd* search = user->GetDlgItem(IDC_USER_SEARCH);
    // Only the state field is changed and the link stays as it is, which shows that the search
    // goes by the login state.
    GetSession().m_nLoginState = LOGIN_STATE_OFFLINE;
    search->SetWindowText("张"); // EN_CHANGE while offline: no search
    EXPECT_FALSE(tree.IsSearching());
    GetSession().m_nLoginState = LOGIN_STATE_ONLINE;
    // Putting the placeholder back also raises EN_CHANGE, and this must not start a search for the
    // placeholder's own words.
    search->SetWindowText(CDlgUser::SEARCH_PLACEHOLDER);
    EXPECT_FALSE(tree.IsSearching());
    search->SetWindowText("张");
    EXPECT_TRUE(tree.IsSearching());
}

TEST_F(MainWindowTest, TheImportButtonOpensOneWizardWhoseHelpIsTheServicesPage)
{
    std::vector<std::string> opened;
    // The hook stands in for ShellExecute, so no browser opens. ShellExecute reports success with
    // a value above 32, hence the 42.
    ZySeamScope<ZyShellExecuteSeam> shell(ZyShellExecuteHook(), [&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
        opened.push_back(file);
        return reinterpret_cast<HINSTANCE>(42);
    });
    Click(IDC_USER_IMPORT);
    HWND wizard = FindWindowA(nullptr, CDlgImportWizard::WINDOW_TITLE);
    ASSERT_NE(nullptr, wizard);
    Click(IDC_USER_IMPORT);
    EXPECT_EQ(wizard, FindWindowA(nullptr, CDlgImportWizard::WINDOW_TITLE));
    // Searches on from the first wizard among the top-level windows, so a second one with the same
    // title would be found.
    EXPECT_EQ(nullptr, FindWindowExA(nullptr, wizard, nullptr, CDlgImportWizard::WINDOW_TITLE))
        << "a second click raises the first wizard";
    SendMessageA(GetDlgItem(wizard, IDC_WIZARD_HELP), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(std::vector<std::string>{(const char*)ServicePage(CDlgImportWizard::HELP_PAGE)}, opened);
    // Nothing else in the test closes the wizard. The short pump lets the messages of its
    // destruction be handled before the fixture goes.
    DestroyWindow(wizard);
    PumpMessagesFor(50);
}

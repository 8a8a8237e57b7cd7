// The tray icon: its record in the notification area (through the shell seam), the icon of each
// tick, clicks and the menu on recorded actions, notices added from another thread, and the
// menu's commands and the double click's windows on a client signed in at the local service.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ClientSession.h"
#include "DlgPhone.h"
#include "DlgSendSMS.h"
#include "DlgSysMsg.h"
#include "DlgUser.h"
#include "MainWindowHost.h"
#include "MenuXP.h"
#include "MessageWindow.h"
#include "NoticeList.h"
#include "Seams.h"
#include "SignedInSession.h"
#include "TrayIcon.h"
#include "ZyCommands.h"
#include "resource.h"

namespace {

// These tests send a tray window the timer and click messages it would get from Windows and read
// the outcome from two records: the copied shell calls and a log of actions. The first fixture
// gives the tray recorded actions and a menu that answers at once. The second runs the tray on a
// client signed in at the local service and checks the service's view and the windows that open.
// In both, the host window is created before the tray and destroyed after it. Notices reach the
// tray through a list shared with the test, which one test also fills from a second thread.
CWinApp g_testApp("ZY");

// LoadIcon hands out a shared handle, so loading the same id twice gives the same value and the
// tests can compare icons by handle.
HICON Icon(UINT id) { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }

// Every call to the notification area, with a copy of its record.
class NotifyRecorder {
public:
    struct Call {
        DWORD message;
        NOTIFYICONDATAA data;
    };
    std::vector<Call> calls;
    // Needs at least one recorded call, since back() on an empty vector is undefined.
    const Call& Last() const { return calls.back(); }

private:
    ZySeamScope<ZyShellNotifyIconSeam> m_scope{ZyShellNotifyIconHook(), [this](DWORD message, NOTIFYICONDATAA* data) {
                                                   calls.push_back({message, *data});
                                                   return TRUE;
                                               }};
};

// Writes one log entry per action, with the notice's text after a space where there is one, so a
// test can check both what ran and in which order.
class RecordingActions : public ITrayActions {
public:
    int state = LOGIN_STATE_OFFLINE;
    CNoticeList notices;
    std::vector<std::string> log;

    int LoginState() override { return state; }
    // The tray works on this very list, so a notice added or taken by the test changes what the
    // next tick or click finds.
    CNoticeList* Notices() override { return &notices; }
    void ShowPhone() override { log.push_back("phone"); }
    void OpenSms(const NoticeRecord& n) override { log.push_back("sms " + std::string(n.text)); }
    void OpenNotice(const NoticeRecord& n) override { log.push_back("notice " + std::string(n.text)); }
    // Logs only and takes nothing from the list, so a chat notice stays pending until the test
    // removes it.
    void OpenQueuedChat() override { log.push_back("chat"); }
    void RestoreMainWindow() override { log.push_back("restore"); }
    void GoOffline() override { log.push_back("offline"); }
    void LogIn() override { log.push_back("login"); }
    void OpenPersonalSettings() override { log.push_back("settings"); }
    void OpenAbout() override { log.push_back("about"); }
    void Exit() override { log.push_back("exit"); }
};

// A tray whose menu is not shown: each tracking is logged and answers `answer`.
class TestTray : public CTrayIcon {
public:
    // Shares the log of the actions, which puts a menu and the command chosen from it in one
    // sequence. The actions must outlive the tray because only a reference is kept.
    explicit TestTray(RecordingActions* actions) : CTrayIcon(actions), m_log(actions->log) {}
    // At 0 nothing is chosen and the log gets "menu" alone; a command id makes the tray run that
    // command next.
    UINT answer = 0;

protected:
    UINT TrackMenu(CMenuXP&) override
    {
        m_log.push_back("menu");
        return answer;
    }

private:
    std::vector<std::string>& m_log;
};

NoticeRecord Notice(int category, const char* text)
{
    NoticeRecord n;
    n.category = category;
    n.text = text;
    return n;
}

// Members are destroyed in reverse order: the tray goes before the actions it points to, and the
// shell recorder, declared first, is still in place for calls made while the tray closes.
class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        ASSERT_TRUE(tray.Create(&host));
    }
    void TearDown() override
    {
        tray.DestroyWindow();
        host.DestroyWindow();
    }
    // SendMessage returns after the handler has run, so the result can be checked on the next
    // line. The tests on this fixture run no message loop, so real timers add no ticks of their
    // own.
    void Tick() { tray.SendMessage(WM_TIMER, CTrayIcon::IDT_TRAY_ICON); }
    // Packs a click as the shell does: the icon's id in wParam and the mouse message in lParam.
    void Click(UINT mouse) { tray.SendMessage(WM_TRAY_NOTIFY, TRAY_ICON_ID, mouse); }

    NotifyRecorder shell;
    RecordingActions actions;
    CWnd host;
    TestTray tray{&actions};
};

} // namespace

// Adding twice and deleting twice must each reach the shell once, so the count of calls goes from
// 1 to 2 and stays there.
TEST_F(TrayIconTest, TheIconIsAddedOnceWithItsRecordAndDeleted)
{
    tray.AddIcon();
    tray.AddIcon();
    ASSERT_EQ(1u, shell.calls.size());
    const NOTIFYICONDATAA& d = shell.Last().data;
    EXPECT_EQ((DWORD)NIM_ADD, shell.Last().message);
    EXPECT_EQ(88u, d.cbSize);
    EXPECT_EQ(tray.m_hWnd, d.hWnd);
    EXPECT_EQ(101u, d.uID);
    EXPECT_EQ((UINT)(NIF_MESSAGE | NIF_ICON | NIF_TIP), d.uFlags);
    EXPECT_EQ(1324u, d.uCallbackMessage);
    EXPECT_EQ(Icon(225), d.hIcon);
    EXPECT_STREQ("ZY2005", d.szTip);

    tray.Delete();
    ASSERT_EQ(2u, shell.calls.size());
    EXPECT_EQ((DWORD)NIM_DELETE, shell.Last().message);
    EXPECT_EQ(101u, shell.Last().data.uID);
    tray.Delete();
    EXPECT_EQ(2u, shell.calls.size());
}

// With notices pending, ticks alternate between an empty slot and the icon of the most urgent one,
// whatever its place in the list. Chat gives way to a window notice, that to an SMS, and that to a
// call: in the last row the call is third of four, yet 222 is shown.
TEST_F(TrayIconTest, EachTickShowsTheStateOrBlinksTheTopNotice)
{
    struct Case {
        int state;
        std::vector<int> notices; // categories, oldest first
        std::vector<UINT> icons;  // per tick; 0: the empty slot
    } cases[] = {
        {LOGIN_STATE_OFFLINE, {}, {225, 225}},
        {LOGIN_STATE_ONLINE, {}, {220, 220}},
        {LOGIN_STATE_LOCAL, {}, {225}},
        {LOGIN_STATE_ONLINE, {NOTICE_CHAT}, {0, 223, 0}},
        {LOGIN_STATE_ONLINE, {NOTICE_CHAT, NOTICE_WINDOW}, {0, 226}},
        {LOGIN_STATE_ONLINE, {NOTICE_CHAT, NOTICE_SMS, NOTICE_WINDOW}, {0, 221, 0, 221}},
        {LOGIN_STATE_OFFLINE, {NOTICE_SMS, NOTICE_WINDOW, NOTICE_CALL, NOTICE_CHAT}, {0, 222}},
    };
    tray.AddIcon();
    for (const Case& c : cases) {
        actions.state = c.state;
        NoticeRecord dropped;
        // Empties the list left by the row before, chat notices included; TakeFirst returns false
        // once nothing is left.
        while (actions.notices.TakeFirst(&dropped)) {
        }
        Tick(); // back to the state icon: the notice phase starts over
        for (int category : c.notices)
            actions.notices.Add(Notice(category, ""));
        // The tick above has already sent the state icon. With the calls cleared, the row passes
        // only if an unchanged icon is sent again, as Last() needs a new call.
        if (c.notices.empty())
            shell.calls.clear();
        for (UINT icon : c.icons) {
            Tick();
            EXPECT_EQ((DWORD)NIM_MODIFY, shell.Last().message);
            // An empty slot is a record with a null icon, not a deleted one, so the message is
            // still NIM_MODIFY.
            EXPECT_EQ(icon ? Icon(icon) : nullptr, shell.Last().data.hIcon) << c.state << " " << c.notices.size();
        }
    }
}

TEST_F(TrayIconTest, TheLoginBlinkAlternatesWithoutATipUntilTheLoginStateChanges)
{
    tray.AddIcon();
    tray.StartLoginBlink();
    EXPECT_TRUE(tray.IsLoginBlinking());
    std::vector<HICON> icons;
    for (int i = 0; i < 3; ++i) {
        // The blink has its own timer id, apart from the state tick. It starts with the online
        // icon, so three ticks give 220, 225, 220.
        tray.SendMessage(WM_TIMER, CTrayIcon::IDT_LOGIN_BLINK);
        icons.push_back(shell.Last().data.hIcon);
        EXPECT_STREQ("", shell.Last().data.szTip);
    }
    EXPECT_EQ((std::vector<HICON>{Icon(220), Icon(225), Icon(220)}), icons);
    Tick();
    EXPECT_TRUE(tray.IsLoginBlinking()); // still state 0
    actions.state = LOGIN_STATE_ONLINE;
    // This one tick does two things: it sees the new state and ends the blink, then sends the
    // state's icon with the tip restored.
    Tick();
    EXPECT_FALSE(tray.IsLoginBlinking());
    EXPECT_STREQ("ZY2005", shell.Last().data.szTip);
    EXPECT_EQ(Icon(220), shell.Last().data.hIcon);
}

// The notices are added from least to most urgent, so the expected log runs in the opposite order.
// The fourth click finds only the chat notice, which the recorded action leaves in the list.
TEST_F(TrayIconTest, DoubleClicksOpenTheTopNoticeFirstAndRestoreTheMainWindowOtherwise)
{
    for (const NoticeRecord& n : {Notice(NOTICE_CHAT, "c"), Notice(NOTICE_WINDOW, "w"), Notice(NOTICE_SMS, "s"),
                                  Notice(NOTICE_CALL, "p")})
        actions.notices.Add(n);
    for (int i = 0; i < 4; ++i)
        Click(WM_LBUTTONDBLCLK);
    EXPECT_EQ((std::vector<std::string>{"phone", "sms s", "notice w", "chat"}), actions.log);
    // The chat window takes its own notices; once it has, nothing is pending.
    NoticeRecord chat;
    ASSERT_TRUE(actions.notices.TakeFirst(&chat));
    EXPECT_EQ(NOTICE_CHAT, chat.category);

    // The first double click has no notice to open and restores the main window. The second comes
    // during the login blink and does nothing, hence a single "restore".
    actions.log.clear();
    Click(WM_LBUTTONDBLCLK);
    tray.StartLoginBlink();
    Click(WM_LBUTTONDBLCLK);
    EXPECT_EQ(std::vector<std::string>{"restore"}, actions.log);
}

// Three menus come from five clicks. The left click with a notice pending and the click carrying
// another icon's id must leave no entry.
TEST_F(TrayIconTest, ALeftClickShowsTheMenuOnlyWithoutNoticesARightClickAlways)
{
    Click(WM_LBUTTONDOWN);
    Click(WM_RBUTTONDOWN);
    actions.notices.Add(Notice(NOTICE_WINDOW, "w"));
    Click(WM_LBUTTONDOWN);
    Click(WM_RBUTTONDOWN);
    tray.SendMessage(WM_TRAY_NOTIFY, TRAY_ICON_ID + 1, WM_RBUTTONDOWN); // another icon's
    EXPECT_EQ((std::vector<std::string>{"menu", "menu", "menu"}), actions.log);

    actions.log.clear();
    tray.answer = ID_TRAY_ABOUT;
    Click(WM_RBUTTONDOWN);
    EXPECT_EQ((std::vector<std::string>{"menu", "about"}), actions.log);
}

TEST_F(TrayIconTest, TheMenusRowsAndCommandsFollowTheLoginState)
{
    struct Row {
        UINT id;
        std::string text;
        bool grayed;
    };
    // Builds the menu without showing it and copies its rows out, because the menu is destroyed
    // when the lambda returns.
    auto rows = [](int state) {
        CMenuXP menu;
        CTrayIcon::BuildMenu(menu, state);
        std::vector<Row> out;
        for (int i = 1; i < ::GetMenuItemCount(menu.m_hMenu); ++i) { // after the side bar
            MENUITEMINFOA info = {sizeof info};
            info.fMask = MIIM_ID | MIIM_DATA | MIIM_STATE | MIIM_FTYPE;
            ::GetMenuItemInfoA(menu.m_hMenu, i, TRUE, &info);
            // A row without item data has no text to read and is listed as "-".
            CMenuXPItem* item = CMenuXPItem::FromItemData(info.dwItemData);
            std::string text = item ? std::string(item->m_strText) : std::string("-");
            out.push_back({info.wID, text, (info.fState & MFS_GRAYED) != 0});
        }
        return out;
    };
    for (int state : {LOGIN_STATE_OFFLINE, LOGIN_STATE_LOCAL, LOGIN_STATE_ONLINE}) {
        const bool online = state == LOGIN_STATE_ONLINE;
        std::vector<Row> r = rows(state);
        // Stops the test here on a wrong count, since the checks below index up to r[4].
        ASSERT_EQ(5u, r.size()) << state;
        EXPECT_EQ(online ? 91002u : 91000u, r[0].id);
        EXPECT_EQ(online ? "离线" : "上线", r[0].text);
        EXPECT_EQ(91003u, r[1].id);
        EXPECT_EQ("个人设置", r[1].text);
        EXPECT_EQ(!online, r[1].grayed) << state;
        EXPECT_EQ(42u, r[3].id);
        EXPECT_EQ("关于软件", r[3].text);
        EXPECT_EQ(41u, r[4].id);
        EXPECT_EQ("退出系统", r[4].text);
        EXPECT_FALSE(r[0].grayed || r[3].grayed || r[4].grayed);

        actions.state = state;
        actions.log.clear();
        // Four commands are run and three take effect in each state. Online, the login command is
        // dropped; in the other two states the settings command is dropped, while going offline is
        // still passed on.
        for (UINT id : {ID_TRAY_ONLINE, ID_TRAY_OFFLINE, ID_TRAY_SETTINGS, ID_TRAY_EXIT})
            tray.RunMenuCommand(id);
        EXPECT_EQ(online ? (std::vector<std::string>{"offline", "settings", "exit"})
                         : (std::vector<std::string>{"login", "offline", "exit"}),
                  actions.log)
            << state;
    }
}

TEST_F(TrayIconTest, NoticesAddedFromAnotherThreadAreNeitherLostNorTakenTwice)
{
    // Each notice carries its number as text, which lets the end of the test tell a lost notice
    // from one taken twice.
    const int kCount = 300;
    std::thread adder([&] {
        for (int i = 0; i < kCount; ++i)
            actions.notices.Add(Notice(i % 2 ? NOTICE_SMS : NOTICE_WINDOW, std::to_string(i).c_str()));
    });
    tray.AddIcon();
    // The limit of 1200 rounds keeps the loop finite. Clicks on an empty list log "restore" and
    // count towards the size too, so the loop can end with notices still to come.
    for (int i = 0; i < kCount * 4 && actions.log.size() < (size_t)kCount; ++i) {
        Tick();
        Click(WM_LBUTTONDBLCLK);
    }
    // After the join no more notices can arrive, so the loop below empties the list for good. It
    // ends because SMS and window notices are taken when opened, unlike chat ones.
    adder.join();
    while (actions.notices.Count() > 0)
        Click(WM_LBUTTONDBLCLK);
    std::set<std::string> seen;
    for (const std::string& entry : actions.log) {
        if (entry != "restore") {
            // "sms 7" is cut to "7"; insert reports false if that number was already seen.
            EXPECT_TRUE(seen.insert(entry.substr(entry.find(' ') + 1)).second) << entry;
        }
    }
    EXPECT_EQ((size_t)kCount, seen.size());
}

TEST(TrayIcons, EveryIconLoadsAt16And32Pixels)
{
    for (UINT id : {220u, 221u, 222u, 223u, 225u, 226u})
        for (int size : {16, 32}) {
            // Without LR_SHARED each load makes an icon that the caller owns, so it is destroyed
            // at the end of the round.
            HICON icon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0);
            ASSERT_NE(nullptr, icon) << id << " " << size;
            ICONINFO info = {};
            // GetIconInfo creates new bitmaps for the caller to delete. A monochrome icon has no
            // colour bitmap, and its width is then read from the mask.
            ASSERT_TRUE(::GetIconInfo(icon, &info));
            BITMAP bitmap = {};
            ::GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
            EXPECT_EQ(size, bitmap.bmWidth) << id;
            ::DeleteObject(info.hbmColor);
            ::DeleteObject(info.hbmMask);
            ::DestroyIcon(icon);
        }
}

namespace {

// The program's own actions on a client signed in through its login window.
class TrayOnSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(windows.Open());
        user = windows.user;
        ASSERT_TRUE(windows.SignInByWindow());
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        ASSERT_TRUE(tray.Create(&host));
    }
    void TearDown() override
    {
        tray.DestroyWindow();
        host.DestroyWindow();
        // Closes the windows opened by double clicks, repeating for each title until none is
        // found, so that a later test doesn't find an old one by its title.
        for (const char* title : {"手机通信", CDlgSysMsg::WINDOW_TITLE})
            while (HWND open = ::FindWindowA(nullptr, title))
                ::DestroyWindow(open);
        windows.Close();
    }
    static int State() { return GetSession().m_nLoginState; }
    void Click(UINT mouse) { tray.SendMessage(WM_TRAY_NOTIFY, TRAY_ICON_ID, mouse); }

    NotifyRecorder shell;
    SignedInSession session;
    CTestService& service = session.Service();
    MainWindowHost windows;
    CDlgUser* user = nullptr;
    CWnd host;
    CTrayIcon tray;
};

} // namespace

TEST_F(TrayOnSessionTest, OfflineOnlineAndExitReachTheService)
{
    ASSERT_TRUE(CTestService::WaitFor([&] { return service.Count(CMD_LOGIN) == 1; }));
    tray.RunMenuCommand(ID_TRAY_OFFLINE);
    EXPECT_EQ(LOGIN_STATE_OFFLINE, State());
    // The client's own state changes before the command returns, but the service learns of it
    // later, so this has to be waited for.
    ASSERT_TRUE(PumpMessagesUntil([&] { return service.StatusOf(SignedInSession::kUid) == 0; }));

    tray.RunMenuCommand(ID_TRAY_ONLINE);
    ASSERT_TRUE(PumpMessagesUntil([&] { return State() == LOGIN_STATE_ONLINE; }, 10000));
    EXPECT_EQ(2u, service.Count(CMD_LOGIN));

    user->GoOffline();
    // Set by hand after going offline, to show that the login command also starts a new login from
    // the local state: the count goes from 2 to 3.
    GetSession().m_nLoginState = LOGIN_STATE_LOCAL; // offline use of the local book
    tray.RunMenuCommand(ID_TRAY_ONLINE);
    ASSERT_TRUE(PumpMessagesUntil([&] { return State() == LOGIN_STATE_ONLINE; }, 10000));
    EXPECT_EQ(3u, service.Count(CMD_LOGIN));

    // Waits for a non-zero status first; otherwise the final check for 0 could pass before the
    // exit had any effect.
    ASSERT_TRUE(PumpMessagesUntil([&] { return service.StatusOf(SignedInSession::kUid) != 0; }));
    tray.RunMenuCommand(ID_TRAY_EXIT);
    MSG quit;
    // Takes the quit message off the queue, where it would end the next message loop run on this
    // thread.
    EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    ASSERT_TRUE(CTestService::WaitFor([&] { return service.StatusOf(SignedInSession::kUid) == 0; }));
}

TEST_F(TrayOnSessionTest, DoubleClicksOpenThePhoneTheSmsAndTheNoticeWindows)
{
    NoticeRecord sms = Notice(NOTICE_SMS, "晚上见");
    sms.text2 = "13900000001";
    // Added in the reverse of the order in which they open: the call first, then the SMS, then the
    // window notice.
    for (const NoticeRecord& n : {Notice(NOTICE_WINDOW, "服务通知"), sms, Notice(NOTICE_CALL, "")})
        user->AddNotice(n);

    Click(WM_LBUTTONDBLCLK);
    ASSERT_NE(nullptr, user->GetPhone());
    EXPECT_TRUE(user->GetPhone()->IsWindowVisible());

    Click(WM_LBUTTONDBLCLK);
    HWND smsWindow = ::FindWindowA(nullptr, "手机通信");
    ASSERT_NE(nullptr, smsWindow);
    // FromHandlePermanent finds only a window object that already exists and makes no temporary
    // one, so the cast depends on the SMS dialog having been created by the program.
    auto* window = static_cast<CDlgSendSMS*>(CWnd::FromHandlePermanent(smsWindow));
    ASSERT_NE(nullptr, window);
    EXPECT_NE(-1, window->GetHistoryText().Find("晚上见"));
    EXPECT_NE(-1, window->GetHistoryText().Find("13900000001"));

    Click(WM_LBUTTONDBLCLK);
    HWND noticeWindow = ::FindWindowA(nullptr, CDlgSysMsg::WINDOW_TITLE);
    ASSERT_NE(nullptr, noticeWindow);
    CString text;
    CWnd::FromHandle(noticeWindow)->GetDlgItemText(IDC_SYS_MSG_TEXT, text);
    EXPECT_NE(-1, text.Find("服务通知"));
    EXPECT_EQ(0u, user->GetNotices().Count());
}

// The login window against the local test service on 127.0.0.1: refusals, tabs, remembered
// accounts, the login request and its answers, offline use after a login-server time-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccountFormat.h"
#include "DlgLogin.h"
#include "DlgLoginTip.h"
#include "DlgRegWeb.h"
#include "FakeWebSite.h"
#include "DlgUser.h"
#include "FakeClock.h"
#include "LoginInput.h"
#include "LoginTestStore.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "LoginLimiter.h"
#include "LoginSession.h"
#include "LoginSettings.h"
#include "MainFrm.h"
#include "MainWindowHost.h"
#include "OwnProfile.h"
#include "Seams.h"
#include "SessionHooks.h"
#include "SignedInSession.h"
#include "TestService.h"
#include "WebNavigate.h"
#include "WebPages.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"

namespace {

// The tests type the account as the text "10001" and compare the signed-in uid with this constant,
// so the two have to agree.
const unsigned __int64 kUid = SignedInSession::kUid;
const char* const kPassword = SignedInSession::kPassword;

CWinApp g_testApp("ZY");

// A login window with its frame and main window, on the session of a fresh store and program
// folder, talking to the test service.
class LoginWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session supplies the store and the program folder, so it has to be running before
        // the frame and main window open.
        ASSERT_TRUE(session.Start()) << session.Error();
        appPath = session.AppPath();
        ASSERT_TRUE(windows.Open());
        frame = windows.frame;
    }

    void TearDown() override
    {
        // Null when SetUp failed or the test ended before OpenLogin. The window is destroyed
        // before its object, and both before the frame is closed.
        if (login) {
            login->DestroyWindow();
            delete login; // deletes the store
        }
        windows.Close();
    }


    // Kept out of SetUp so that a test can first store accounts, a last login or a replaced clock
    // for the window to find when it is created.
    void OpenLogin()
    {
        login = new CDlgLogin;
        ASSERT_TRUE(login->Create());
        login->ShowWindow(SW_SHOW);
        Pump(50);
    }

    static void Pump(DWORD ms) { PumpMessagesFor(ms); }
    static bool PumpUntil(const std::function<bool()>& done, DWORD ms = 10000) { return PumpMessagesUntil(done, ms); }

    CString Text(int id) const
    {
        CString text;
        login->GetDlgItemText(id, text);
        return text;
    }
    void Type(const char* account, const char* password)
    {
        login->SetDlgItemText(IDC_LOGIN_ACCOUNT, account);
        login->SetDlgItemText(IDC_LOGIN_PASSWORD, password);
    }
    // Sends what a real click sends. The call returns when the handler has finished, so effects
    // that need no answer from the service can be checked on the next line.
    void Click(int id) { login->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)ZySafeHwnd(login->GetDlgItem(id))); }
    // Clicks two pixels inside the upper left corner of the tab's own hit rectangle, so the tests
    // follow the layout table. A kind without a tab sends nothing.
    void ClickTab(int kind)
    {
        for (const LoginTab& tab : g_loginTabs)
            if (tab.kind == kind)
                login->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tab.hit.left + 2, tab.hit.top + 2));
    }
    // CBN_EDITCHANGE is the combo box's notice that the user changed its text. A test that sets
    // the text by program sends it by hand.
    void EditChange()
    {
        login->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_ACCOUNT, CBN_EDITCHANGE),
                           (LPARAM)ZySafeHwnd(login->GetDlgItem(IDC_LOGIN_ACCOUNT)));
    }
    static CString Setting(const char* key) { return SettingText(key); }
    // Needs an open tip, since m_pTip is used without a check; the tests make sure of it before
    // they call this.
    CString Tip(int id) const
    {
        CString text;
        login->m_pTip->GetDlgItemText(id, text);
        return text;
    }
    int LoginState() const { return frame->LoginState; }

    SignedInSession session;
    // Refers to the service inside session, so session has to be declared before it.
    CTestService& service = session.Service();
    CString appPath;
    MainWindowHost windows;
    CMainFrame* frame = nullptr;
    CDlgLogin* login = nullptr;
    // The message boxes shown since the last MarkBoxes, as "caption|text".
    std::vector<std::string> NewBoxes() const
    {
        std::vector<std::string> texts;
        std::vector<MessageBoxRecorder::Shown> all = boxes.All();
        for (size_t i = boxMark; i < all.size(); ++i)
            texts.push_back(all[i].caption + "|" + all[i].text);
        return texts;
    }
    void MarkBoxes() { boxMark = boxes.Count(); }

    MessageBoxRecorder boxes;
    // Index of the first box that counts as new. At 0, before the first MarkBoxes, the boxes shown
    // so far are all reported.
    size_t boxMark = 0;
    std::vector<std::string> opened;
    // Keeps the test from starting a real browser and records the address in its place.
    // ShellExecute reports success by a value above 32, so 42 passes for an opened page.
    ZySeamScope<ZyShellExecuteSeam> shellHook{
        ZyShellExecuteHook(), [this](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
            opened.push_back(file);
            return reinterpret_cast<HINSTANCE>(42);
        }};
};

} // namespace

TEST_F(LoginWindowTest, RefusalsShowTheirTextAndSendAndCountNothing)
{
    OpenLogin();
    const CString countBefore = Setting("LOGIN_DB_COUNT");
    // The two passwords given for the length text have 3 and 25 characters, one too short and one
    // too long. Where text is null the wording is left open: one box with the right caption is
    // enough.
    struct { int kind; const char* account; const char* password; const char* text; } cases[] = {
        {ACCOUNT_ZY, "", "x", "用户名不能为空"},
        {ACCOUNT_ZY, "10001", "", "密码不能为空，请正确输入您的密码！"},
        {ACCOUNT_ZY, "10001", "abc", "您输入的密码位数有误，请正确输入您的密码！"},
        {ACCOUNT_ZY, "10001", "abcdefghijklmnopqrstuvwxy", "您输入的密码位数有误，请正确输入您的密码！"},
        {ACCOUNT_QQ, "123456", "abcdefghijklmnopq", nullptr},
        {ACCOUNT_MSN, "nobody", "secret", nullptr},
    };
    for (const auto& c : cases) {
        // Before Type, because changing the tab empties both fields.
        ClickTab(c.kind);
        Type(c.account, c.password);
        MarkBoxes();
        Click(IDC_LOGIN_BUTTON);
        ASSERT_EQ(1u, NewBoxes().size()) << c.account << " " << c.password;
        // Position 0 means that the entry begins with this caption.
        EXPECT_EQ(0u, NewBoxes()[0].find("ZY2005提醒您|"));
        if (c.text) {
            EXPECT_EQ(std::string("ZY2005提醒您|") + c.text, NewBoxes()[0]);
        }
        EXPECT_TRUE(login->IsWindowVisible());
        EXPECT_EQ(c.account, Text(IDC_LOGIN_ACCOUNT)); // the window keeps its content
    }

    // A refused throttle: nothing is sent and nothing is counted.
    CLoginLimiter* limiter = g_loginLimiter.Entry(LIMIT_LOGIN_FAIL);
    ZyTimeStamp now;
    GetNow(&now);
    // A count of 100000 with the present moment as last time puts the account over its limit as of
    // now, so the next attempt meets the throttle.
    limiter->SetCount(100000);
    limiter->SetLastTime(static_cast<DWORD>(now));
    // Read again after the refusals above, so the comparison below concerns the throttled click
    // alone.
    const CString blockedCount = Setting("LOGIN_DB_COUNT");
    ClickTab(ACCOUNT_ZY);
    Type("10001", kPassword);
    MarkBoxes();
    Click(IDC_LOGIN_BUTTON);
    ASSERT_EQ(1u, NewBoxes().size());
    EXPECT_EQ("ZY2005提醒您|由于您登陆过于频繁，暂时不能登陆，请稍候再行尝试", NewBoxes()[0]);
    // Gives a request sent by mistake the time to arrive; without the pause the zero below would
    // prove little.
    Pump(300);
    // The service counts from the start of the test, so this covers the refusals in the table as
    // well.
    EXPECT_EQ(0u, service.Count(CMD_LOGIN) + service.Count(CMD_GET_SERVER));
    EXPECT_EQ(blockedCount, Setting("LOGIN_DB_COUNT"));
    EXPECT_NE("", countBefore);
}

TEST_F(LoginWindowTest, TabChangeEmptiesTheFieldsAndTheDigitFilterKeepsOnlyDigits)
{
    // One saved login of each kind: the single entry expected after the tab change shows that the
    // list holds the logins of the chosen kind and no others.
    SaveTestLogin(ACCOUNT_QQ, "10001", "123456", "qqpass", true);
    SaveTestLogin(ACCOUNT_ZY, "10001", "123456", "zypass", true);
    OpenLogin();
    Type("10001", "typed");
    ClickTab(ACCOUNT_QQ);
    EXPECT_EQ("QQ号码", Text(IDC_LOGIN_ID_LABEL));
    EXPECT_EQ("", Text(IDC_LOGIN_ACCOUNT));
    EXPECT_EQ("", Text(IDC_LOGIN_PASSWORD));
    EXPECT_EQ(ACCOUNT_QQ, login->m_nUserType);
    ASSERT_EQ(1u, login->m_savedLogins.size());

    // The filter drops the letter and keeps the order of the digits: 12a3 becomes 123. On the MSN
    // tab below the text must pass unchanged, as an address needs its letters and signs.
    login->SetDlgItemText(IDC_LOGIN_ACCOUNT, "12a3");
    EditChange();
    EXPECT_EQ("123", Text(IDC_LOGIN_ACCOUNT));

    ClickTab(ACCOUNT_MSN);
    EXPECT_EQ("邮箱地址", Text(IDC_LOGIN_ID_LABEL));
    login->SetDlgItemText(IDC_LOGIN_ACCOUNT, "a@b.com");
    EditChange();
    EXPECT_EQ("a@b.com", Text(IDC_LOGIN_ACCOUNT));

    // A click between the tabs changes nothing.
    login->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(94, 80));
    EXPECT_EQ(ACCOUNT_MSN, login->m_nUserType);
}

TEST_F(LoginWindowTest, LastLoginSelectsItsTabAndFillsTheRememberedPassword)
{
    SaveTestLogin(ACCOUNT_QQ, "10001", "123456", "qqpass", true);
    SaveTestLogin(ACCOUNT_QQ, "10002", "654321", "notkept", false);
    WriteLastLogin(g_pGlobalDb, ACCOUNT_QQ, "123456");
    OpenLogin();
    EXPECT_EQ(ACCOUNT_QQ, login->m_nUserType);
    EXPECT_EQ("QQ号码", Text(IDC_LOGIN_ID_LABEL));
    EXPECT_EQ("123456", Text(IDC_LOGIN_ACCOUNT));
    EXPECT_EQ("qqpass", Text(IDC_LOGIN_PASSWORD));
    EXPECT_EQ(BST_CHECKED, login->IsDlgButtonChecked(IDC_LOGIN_REMEMBER));
    // With the account and the password filled in, the input focus goes to the password.
    EXPECT_EQ(ZySafeHwnd(login->GetDlgItem(IDC_LOGIN_PASSWORD)), ::GetFocus());

    // Choosing an account whose password was not remembered keeps the typed one.
    login->SetDlgItemText(IDC_LOGIN_PASSWORD, "typed");
    // A start index of -1 searches the whole list from the top. A miss gives CB_ERR, which is -1,
    // so the next line stops the test before that could be used as a selection.
    const LRESULT unkept = login->SendDlgItemMessage(IDC_LOGIN_ACCOUNT, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "654321");
    ASSERT_GE(unkept, 0);
    login->SendDlgItemMessage(IDC_LOGIN_ACCOUNT, CB_SETCURSEL, unkept, 0);
    // CB_SETCURSEL does not notify the parent, so the notice a user's choice would cause is sent
    // by hand.
    login->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_ACCOUNT, CBN_SELCHANGE),
                       (LPARAM)ZySafeHwnd(login->GetDlgItem(IDC_LOGIN_ACCOUNT)));
    EXPECT_EQ("typed", Text(IDC_LOGIN_PASSWORD));
}

TEST_F(LoginWindowTest, OnlyTheClearLinkClearsTheRememberedAccounts)
{
    SaveTestLogin(ACCOUNT_ZY, "10001", "10001", "zypass", true);
    OpenLogin();
    ASSERT_EQ(1u, login->m_savedLogins.size());
    // The recovery link opens its page and tells the window as every link does.
    login->GetDlgItem(IDC_LOGIN_FORGOT)->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // Lets the window handle whatever the click posted before the results are checked.
    Pump(100);
    ASSERT_EQ(1u, opened.size());
    // Looks for the page's own name, so the test does not depend on the address in front of it.
    EXPECT_NE(std::string::npos, opened[0].find("appeal%2CGetPass1.htm"));
    EXPECT_EQ(1u, login->m_savedLogins.size());
    // "(none)" means that no login is stored for the account. An empty string means that one is
    // stored without its password, as after a login that was not to be remembered.
    EXPECT_NE("(none)", StoredLoginPassword(ACCOUNT_ZY, "10001"));

    login->GetDlgItem(IDC_LOGIN_CLEAR)->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    Pump(100);
    EXPECT_TRUE(login->m_savedLogins.empty());
    EXPECT_EQ("", Text(IDC_LOGIN_ACCOUNT));
    EXPECT_EQ("(none)", StoredLoginPassword(ACCOUNT_ZY, "10001"));
    // Still the page of the first link: clearing the accounts opens none.
    EXPECT_EQ(1u, opened.size());
}

TEST_F(LoginWindowTest, GoodLoginSetsUpTheSession)
{
    // The tip's animation, from the build's program folder.
    char build[MAX_PATH];
    ASSERT_TRUE(GetAppDir(build, sizeof build));
    CreateDirectoryA(appPath + "gif", nullptr);
    // The test's program folder is new and holds no pictures, so without this copy the check that
    // the animation plays would fail.
    ASSERT_TRUE(CopyFileA(CString(build) + "gif\\process.gif", appPath + "gif\\process.gif", FALSE));
    OpenLogin();
    Type("10001", kPassword);
    // Set to a real kind so that the later check for -1 shows the sign-in has reset it.
    login->m_nRegisterKind = ACCOUNT_MSN; // a login right after a registration
    const CString countBefore = Setting("LOGIN_DB_COUNT");
    Click(IDC_LOGIN_BUTTON);
    // Nothing is pumped since the click: hiding the login window and showing the tip happen inside
    // the click handler, before any answer comes.
    EXPECT_FALSE(login->IsWindowVisible());
    ASSERT_NE(nullptr, login->m_pTip);
    EXPECT_TRUE(login->m_pTip->IsWindowVisible());
    EXPECT_TRUE(login->m_pTip->Animation().IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return LoginState() == LOGIN_STATE_ONLINE; }));

    const std::vector<ServiceRequest> requests = service.Requests();
    // The service has seen other commands too, so the login is picked out by its command. A field
    // missing from it makes at() throw, which fails the test.
    auto sent = std::find_if(requests.begin(), requests.end(), [](const ServiceRequest& r) { return r.command == CMD_LOGIN; });
    ASSERT_NE(requests.end(), sent);
    EXPECT_EQ("0", sent->fields.at("usertype"));
    EXPECT_EQ("10001", sent->fields.at("userid"));
    EXPECT_EQ(kPassword, sent->fields.at("userpwd"));
    EXPECT_NE(countBefore, Setting("LOGIN_DB_COUNT"));

    EXPECT_EQ(nullptr, login->m_pTip);
    EXPECT_TRUE(frame->m_pDlgUser->IsWindowVisible());
    EXPECT_EQ(kUid, g_ownProfile.uid);
    EXPECT_STREQ("测试用户", g_ownProfile.nikename);
    EXPECT_EQ("PK10001", g_strPhotoKey);
    EXPECT_EQ(-1, login->m_nRegisterKind); // later logins start no import
    for (const char* sub : {"Data", "Downloads", "RecFile"})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(appPath + "10001\\" + sub)) << sub;

    OwnProfile stored = {};
    EXPECT_TRUE(LoadOwnProfile(g_pGlobalDb, stored, "10001"));
    EXPECT_STREQ("测试用户", stored.nikename);
    int kind = -1;
    CString id;
    ASSERT_TRUE(ReadLastLogin(g_pGlobalDb, &kind, &id));
    EXPECT_EQ(ACCOUNT_ZY, kind);
    EXPECT_EQ("10001", id);
    // "记住密码" was not checked: the password is not kept.
    EXPECT_EQ("", StoredLoginPassword(ACCOUNT_ZY, "10001"));

    // The session is online before these requests are answered, so what they bring is waited for
    // separately.
    ASSERT_TRUE(PumpUntil([&] { return service.Count(CMD_QUERY_USER) == 1 && service.Count(CMD_FRIEND_STATES) == 1; }));
    // An empty phone number means that the card has not arrived yet.
    ASSERT_TRUE(PumpUntil([&] { return g_ownProfile.card.mphone1[0] != '\0'; }));
    EXPECT_STREQ("13800000000", g_ownProfile.card.mphone1);
    const CString photo = UserPhotoPath(appPath, kUid);
    ASSERT_TRUE(PumpUntil([&] { return GetFileAttributesA(photo) != INVALID_FILE_ATTRIBUTES; }));
    // Compares the content as well, because the file could exist and still hold something else.
    EXPECT_EQ(CTestService::PhotoOf(kUid), ReadWholeFile(photo.GetString()));
}

TEST_F(LoginWindowTest, RefusedLoginsShowTheirTextInTheTipAndCountFailures)
{
    OpenLogin();
    const DWORD countBefore = g_loginLimiter.Entry(LIMIT_LOGIN)->GetCount();
    Type("10001", "wrongpass");
    Click(IDC_LOGIN_BUTTON);
    // The conditions are in this order because the tip, and then its button, may not exist yet
    // while messages are pumped; the text is read once both do.
    ASSERT_TRUE(PumpUntil([&] { return login->m_pTip && login->m_pTip->GetDlgItem(IDC_TIP_BUTTON) &&
                                       CString(Tip(IDC_TIP_TEXT)) == "登录密码错！"; }));
    EXPECT_EQ("重新登录", Tip(IDC_TIP_BUTTON));
    EXPECT_EQ(LOGIN_STATE_OFFLINE, LoginState());
    // The attempt and the wrong password both count.
    EXPECT_EQ(countBefore + 2, g_loginLimiter.Entry(LIMIT_LOGIN)->GetCount());

    // Back to the login window, then an unknown number: the tip names it and registration is offered.
    login->m_pTip->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TIP_BUTTON, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return login->m_pTip == nullptr; }));
    EXPECT_TRUE(login->IsWindowVisible());
    // Set before the click, since the box is answered as soon as it is shown. IDNO declines the
    // offer, so no registration wizard opens and the tip stays up to be checked.
    boxes.SetAnswer(IDNO);
    Type("99999", "whatever");
    Click(IDC_LOGIN_BUTTON);
    ASSERT_TRUE(PumpUntil([&] { return !NewBoxes().empty(); }));
    EXPECT_EQ("ZY2005提醒您|ZY号码未注册,您现在是否注册?", NewBoxes().back());
    ASSERT_NE(nullptr, login->m_pTip);
    EXPECT_EQ("ZY号码未注册", Tip(IDC_TIP_TEXT));
    EXPECT_EQ("重新登录", Tip(IDC_TIP_BUTTON));
}

TEST_F(LoginWindowTest, SilentServiceOffersOfflineUseOnlyWithTheRightPassword)
{
    // Saved with remembering switched off, yet the right password is recognised below: offline use
    // does not depend on the password being remembered.
    SaveTestLogin(ACCOUNT_ZY, "10001", "10001", kPassword, false);
    OwnProfile saved = {};
    strcpy(saved.nikename, "离线");
    SaveOwnProfile(g_pGlobalDb, saved, "10001");
    // The login server then gives no answer, so a time-out is the way the attempt ends.
    service.SetDropLoginServer(true);
    FakeClock clock;
    OpenLogin();

    // Alternates real pumping with jumps of the replaced clock. Twelve rounds cover 72 seconds of
    // program time in under 4 real seconds, and the loop stops early once a box appears or the
    // state leaves offline.
    auto timeOut = [&] {
        Click(IDC_LOGIN_BUTTON);
        for (int i = 0; i < 12 && NewBoxes().empty() && LoginState() == LOGIN_STATE_OFFLINE; ++i) {
            Pump(300);
            clock.Advance(6000);
        }
        Pump(300);
    };
    Type("10001", "wrongpass");
    timeOut();
    ASSERT_EQ(1u, NewBoxes().size());
    EXPECT_EQ("ZY2005提醒您|您输入的密码与上次成功登陆的密码不一致，无法管理通信录。", NewBoxes()[0]);
    EXPECT_EQ(LOGIN_STATE_OFFLINE, LoginState());

    login->ShowAgain();
    // Without a new mark the box from the first attempt would still count, and timeOut would leave
    // its loop at once.
    MarkBoxes();
    Type("10001", kPassword);
    timeOut();
    EXPECT_EQ(LOGIN_STATE_LOCAL, LoginState());
    ASSERT_EQ(1u, NewBoxes().size());
    EXPECT_EQ("ZY2005提醒您|服务器连接超时,请检查您的网络", NewBoxes()[0]);
    EXPECT_STREQ("离线", g_ownProfile.nikename);
    EXPECT_TRUE(frame->m_pDlgUser->IsWindowVisible());
    EXPECT_EQ(nullptr, login->m_pTip);
}

TEST_F(LoginWindowTest, AnswerAfterReturningToTheLoginWindowStillCompletesTheLogin)
{
    OpenLogin();
    Type("10001", kPassword);
    // Before the click, so that the first answer is already held back.
    service.SetHoldAnswers(true);
    Click(IDC_LOGIN_BUTTON);
    // Waits until the request has reached the service, so an answer is really outstanding when the
    // user goes back.
    ASSERT_TRUE(PumpUntil([&] { return service.Count(CMD_GET_SERVER) == 1; }));
    ASSERT_NE(nullptr, login->m_pTip);
    login->m_pTip->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TIP_BUTTON, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return login->m_pTip == nullptr; }));
    EXPECT_TRUE(login->IsWindowVisible());

    service.SetHoldAnswers(false);
    service.ReleaseHeldAnswers();
    // Releasing inside the condition frees any answer still held after the first release, so the
    // login can go through its remaining steps.
    ASSERT_TRUE(PumpUntil([&] {
        service.ReleaseHeldAnswers();
        return LoginState() == LOGIN_STATE_ONLINE;
    }));
    EXPECT_FALSE(login->IsWindowVisible());
    EXPECT_TRUE(frame->m_pDlgUser->IsWindowVisible());
}

TEST_F(LoginWindowTest, EnterInTheWindowRunsTheLoginButtonAndIsConsumed)
{
    OpenLogin();
    // An empty account is refused at once with a box, so the box proves that the button ran, with
    // no need of the service.
    Type("", "");
    MSG enter = {ZySafeHwnd(login->GetDlgItem(IDC_LOGIN_PASSWORD)), WM_KEYDOWN, VK_RETURN, 0};
    EXPECT_TRUE(AfxPreTranslateMessage(&enter));
    ASSERT_EQ(1u, NewBoxes().size());
    EXPECT_EQ("ZY2005提醒您|用户名不能为空", NewBoxes()[0]);
    MSG letter = {ZySafeHwnd(login->GetDlgItem(IDC_LOGIN_PASSWORD)), WM_KEYDOWN, 'A', 0};
    AfxPreTranslateMessage(&letter); // other keys go on to the dialog's own handling
    EXPECT_EQ(1u, NewBoxes().size());
}

namespace {

const std::string kSite = WEB_SITE_ROOT;
// Built from kSite, so it has to stay below it: objects in one file are initialised in the order
// in which they are defined.
const std::string kRegistrationPage = kSite + REGISTRATION_PAGE;

// The registration wizard on the fake site: what the site's pages do once loaded is the test's.
class RegistrationWizardTest : public LoginWindowTest {
protected:
    // On the registration page, the site goes on to each address in turn, then closes the
    // wizard when told to.
    void SiteGoesOnTo(std::vector<std::string> addresses, bool thenClose)
    {
        // The addresses are captured by value because the function runs later, inside the wizard's
        // modal loop, when SiteGoesOnTo has long returned.
        site.onLoaded = [this, addresses, thenClose](FakeWebEngine& engine, const std::string& address) {
            // The pages followed to may report their loading here as well. Without this check each
            // of them would start the whole sequence again.
            if (address != kRegistrationPage)
                return;
            wizardsSeen.push_back(g_webNavigateWindows);
            for (const std::string& next : addresses)
                engine.Follow(next);
            // Posted, not sent, so the wizard closes after this callback has returned. GA_ROOT
            // climbs from the engine's window to the top-level window, which is the wizard.
            if (thenClose)
                ::PostMessageA(::GetAncestor(engine.Window(), GA_ROOT), WM_CLOSE, 0, 0);
        };
    }
    // DoModal returns when the wizard has ended, so the site's behaviour has to be set up before
    // this call.
    INT_PTR RunWizard()
    {
        CDlgRegWeb wizard(login);
        return wizard.DoModal();
    }
    static std::string HandOver(const char* host, const char* query) { return std::string(host) + "reg/done.htm?" + query; }

    FakeWebSite site;
    std::vector<std::vector<HWND>> wizardsSeen; // g_webNavigateWindows while each wizard showed its page
};

struct FriendImportCall {
    int kind;
    unsigned __int64 uid;
    std::string password;
};
// File-wide because the import starter is set as a plain function, which carries no reference to
// the test. The test clears it before use.
std::vector<FriendImportCall> g_friendImports;

void RecordFriendImport(int kind, const OwnProfile& profile, const CString& password)
{
    g_friendImports.push_back({kind, profile.uid, std::string(password)});
}

} // namespace

TEST_F(RegistrationWizardTest, TheHandOverFillsTheLoginWindowAndOnlyAKindGivenChangesTheKind)
{
    OpenLogin();
    login->m_nUserType = ACCOUNT_QQ;
    // The first page has no login parameters and leaves the wizard open; the second ends it.
    // thenClose is false because a good hand-over closes the wizard by itself, with IDOK.
    SiteGoesOnTo({kSite + "reg/step2.htm", HandOver(kSite.c_str(), "loginparam1=10002&loginparam2=newpass1")}, false);
    EXPECT_EQ(IDOK, RunWizard());
    ASSERT_FALSE(site.navigations.empty());
    EXPECT_EQ(kRegistrationPage, site.navigations[0].address);
    EXPECT_EQ(ACCOUNT_ZY, login->m_nUserType);
    EXPECT_EQ("10002", login->m_strAccount);
    EXPECT_EQ("newpass1", login->m_strPassword);
    // Without a loginparam3 the kind of registration stays unset.
    EXPECT_EQ(-1, login->m_nRegisterKind);
    EXPECT_EQ("10002", Text(IDC_LOGIN_ACCOUNT));

    // The ampersand inside the password is not encoded, yet it must be kept: the password ends
    // where &loginparam3= begins, giving pa&ss. The 5 stands for ACCOUNT_MSN here.
    SiteGoesOnTo({HandOver(kSite.c_str(), "loginparam1=10003&loginparam2=pa&ss&loginparam3=5")}, false);
    EXPECT_EQ(IDOK, RunWizard());
    EXPECT_EQ("10003", login->m_strAccount);
    EXPECT_EQ("pa&ss", login->m_strPassword);
    EXPECT_EQ(ACCOUNT_MSN, login->m_nRegisterKind);
    EXPECT_TRUE(g_webNavigateWindows.empty());
}

TEST_F(RegistrationWizardTest, HandOversFromElsewhereOrWithBadInputAreIgnoredAndClosingCancels)
{
    OpenLogin();
    login->m_strAccount = "old";
    // Each address has one thing wrong: another host, https with another address, a letter in the
    // account, an empty password, a password of 25 characters. None may end the wizard, so
    // thenClose has to.
    SiteGoesOnTo({HandOver("http://elsewhere.example/", "loginparam1=10002&loginparam2=newpass1"),
                  HandOver("https://127.0.0.1/", "loginparam1=10002&loginparam2=newpass1"),
                  HandOver(kSite.c_str(), "loginparam1=12ab&loginparam2=newpass1"),
                  HandOver(kSite.c_str(), "loginparam1=10002&loginparam2="),
                  HandOver(kSite.c_str(), "loginparam1=10002&loginparam2=waytoolongpassword1234567")},
                 true);
    // Hidden first, so the visibility check below shows that cancelling brings the window back.
    login->ShowWindow(SW_HIDE);
    EXPECT_EQ(IDCANCEL, RunWizard());
    EXPECT_EQ("old", login->m_strAccount);
    EXPECT_EQ(-1, login->m_nRegisterKind);
    EXPECT_TRUE(login->IsWindowVisible());
    // The registration page and the five addresses: the pages were visited, but what they handed
    // over was not used.
    EXPECT_EQ(6u, site.navigations.size());
}

TEST_F(RegistrationWizardTest, AfterOneWizardClosedOnlyTheNextHearsOfNavigations)
{
    OpenLogin();
    SiteGoesOnTo({}, true);
    EXPECT_EQ(IDCANCEL, RunWizard());
    SiteGoesOnTo({HandOver(kSite.c_str(), "loginparam1=10002&loginparam2=newpass1")}, false);
    EXPECT_EQ(IDOK, RunWizard());
    ASSERT_EQ(2u, wizardsSeen.size());
    ASSERT_EQ(1u, wizardsSeen[0].size());
    // One window and not two: the first wizard left the list when it closed, so the second alone
    // is told of navigations.
    ASSERT_EQ(1u, wizardsSeen[1].size());
    EXPECT_NE(wizardsSeen[0][0], wizardsSeen[1][0]);
    EXPECT_TRUE(g_webNavigateWindows.empty());
}

TEST_F(RegistrationWizardTest, FreeRegistrationSignsTheNewAccountInAndAsksForTheQQFriends)
{
    // The service has to know the account beforehand, since the window signs in with it right
    // after the registration.
    service.AddAccount(10002, "newpass1", "新用户");
    g_friendImports.clear();
    // The replaced starter is kept so that it can be put back; the setting is global and would
    // otherwise reach later tests.
    FriendListImportStarter previous = SetFriendListImportStarter(&RecordFriendImport);
    OpenLogin();
    SiteGoesOnTo({HandOver(kSite.c_str(), "loginparam1=10002&loginparam2=newpass1&loginparam3=4")}, false);

    // The wizard runs to its end inside this click, and the login follows without a second one.
    Click(IDC_LOGIN_REGISTER);
    ASSERT_TRUE(PumpUntil([&] { return LoginState() == LOGIN_STATE_ONLINE; }));
    SetFriendListImportStarter(previous);
    EXPECT_EQ(10002u, g_ownProfile.uid);
    EXPECT_STREQ("新用户", g_ownProfile.nikename);
    ASSERT_EQ(1u, g_friendImports.size());
    // The 4 in the hand-over address arrives here as ACCOUNT_QQ, together with the new account's
    // uid and the password just registered.
    EXPECT_EQ(ACCOUNT_QQ, g_friendImports[0].kind);
    EXPECT_EQ(10002u, g_friendImports[0].uid);
    EXPECT_EQ("newpass1", g_friendImports[0].password);
}

// The binding windows and the bound mailbox in a signed-in client, against the local test
// service on 127.0.0.1 and dovecot on loopback: mailbox and mobile bindings with their answers,
// input that sends nothing, the nested wait closed or quit, and a login whose mailbox holds mail.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ClientSession.h"
#include "DlgBindEmail.h"
#include "DlgBindMobileMain.h"
#include "DlgUser.h"
#include "DovecotNames.h"
#include "MainWindowHost.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "OwnProfile.h"
#include "ProtocolEventWindow.h"
#include "SignedInSession.h"
#include "TestMailbox.h"
#include "ZyClient.h"
#include "resource.h"

namespace {
// Drives the mailbox and mobile binding windows as a user would, then compares what the service
// received, which message boxes appeared and what the profile and mail text hold. A test scripts
// the local service, signs in, fills a window and posts a button command. The command takes effect
// only while messages are pumped, so a pumping wait has to come before the results are read. OK
// makes a window wait for its answer in a nested loop; tests that act during that wait queue their
// steps in Later beforehand. The profile g_ownProfile is shared by the whole process.
CWinApp g_testApp("ZY");

// Steps run from inside whichever message loop runs next, such as a binding window's nested
// wait: each step returns true when done, or false to be tried again after the messages
// queued meanwhile.
class Later {
public:
    // Only the private message WM_APP + 41 runs a step; returning false leaves every other message
    // unhandled here.
    Later()
        : m_window([this](UINT message, WPARAM, LPARAM, LRESULT&) {
              if (message != WM_APP + 41)
                  return false;
              RunNext();
              return true;
          })
    {
    }
    void Until(std::function<bool()> step)
    {
        // Only the step that finds the queue empty posts a message. Later ones are reached by the
        // post at the end of RunNext, so at most one step message is under way and the steps keep
        // their order.
        m_steps.push_back(std::move(step));
        if (m_steps.size() == 1)
            Post();
    }
    void Do(std::function<void()> step)
    {
        Until([step] {
            step();
            return true;
        });
    }
    bool Done() const { return m_steps.empty(); }

private:
    void Post() { PostMessageA(m_window.Handle(), WM_APP + 41, 0, 0); }
    void RunNext()
    {
        // The step stays at the front while it runs. If it adds another step, Until sees a size of
        // two and posts nothing, and the post below carries on with the new one. Sleeping after a
        // false result keeps the retries from spinning the processor.
        if (m_steps.empty())
            return;
        if (m_steps.front()())
            m_steps.pop_front();
        else
            Sleep(2);
        if (!m_steps.empty())
            Post();
    }

    // Declared before m_window so that the window, whose handler uses this queue, is destroyed
    // first.
    std::deque<std::function<bool()>> m_steps;
    MessageWindow m_window;
};

class BindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 stands for a mail server that is not running; the assertion then skips the test
        // body.
        ASSERT_NE(0, m_mailbox.Port()) << "the dovecot fixture is not running";
        m_mailUser = m_mailbox.AddUser("mailpw");
    }
    // Starts the service (prepare may script it), the main window, and signs in.
    void SignIn(const std::function<void(CTestService&)>& prepare = nullptr, bool byWindow = false)
    {
        // The prepare callback runs after the mail server is set and before sign-in, so a test can
        // add accounts, retcodes or handlers that already apply to the login.
        ASSERT_TRUE(session.Start([&](CTestService& service) {
            service.SetMailServers(kMailServer);
            if (prepare)
                prepare(service);
        })) << session.Error();
        // The main window is opened before signing in, and user is taken from it; user is
        // therefore null until SignIn has come this far.
        ASSERT_TRUE(windows.Open());
        user = windows.user;
        if (byWindow)
            ASSERT_TRUE(windows.SignInByWindow());
        else
            ASSERT_TRUE(session.SignIn()) << session.Error();
    }
    void TearDown() override
    {
        // FindWindowA returns one window at a time, so each title is searched again until nothing
        // is left. The binding windows go before the main window is closed.
        for (const char* title : {CDlgBindEmail::WINDOW_TITLE, CDlgBindMobileMain::WINDOW_TITLE})
            while (HWND window = FindWindowA(nullptr, title))
                DestroyWindow(window);
        windows.Close();
    }

    static void Command(CWnd* window, int id)
    {
        // Posting instead of sending returns at once, even when the handler enters its nested
        // wait. A control that does not exist gives a null handle, and the command is still posted
        // with its id.
        CWnd* control = window->GetDlgItem(id);
        window->PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)(control ? control->m_hWnd : nullptr));
    }
    // Counts requests that reached the service, so a request still on its way is not included yet.
    size_t Requests(unsigned short command) { return session.Service().Count(command); }
    // Pumps until the window with title is gone.
    static bool UntilClosed(const char* title) { return PumpMessagesUntil([title] { return !FindWindowA(nullptr, title); }); }
    std::string MailboxAddress() const { return m_mailUser + "@" + kMailServer; }

    // Must stay ahead of m_names, whose initializer reads the port from it.
    TestMailbox m_mailbox;
    std::string m_mailUser;
    DovecotNames m_names{m_mailbox.Port()};
    SignedInSession session;
    MainWindowHost windows;
    CDlgUser* user = nullptr;
    MessageBoxRecorder boxes;
};

// ---- The bound mailbox at login.

TEST_F(BindTest, ALoginWithAMailboxShowsItsNewMailAndItsMailTextOpensTheWebMail)
{
    // Three messages are delivered before the login, and the expected mail text further down
    // counts exactly these three.
    for (const char* subject : {"a", "b", "c"})
        ASSERT_TRUE(m_mailbox.Deliver(m_mailUser, subject));
    SignIn([&](CTestService& service) {
        ServiceAccount account;
        account.uid = SignedInSession::kUid;
        account.password = SignedInSession::kPassword;
        account.nickname = SignedInSession::kNickname;
        // The account carries the address and password of the real test mailbox, so the login
        // alone is enough to start the mail check.
        account.profile["email"] = MailboxAddress().c_str();
        account.profile["emailpsw"] = "mailpw";
        service.AddAccount(account);
    }, true);
    EXPECT_TRUE(PumpMessagesUntil([&] { return user->GetMailText() == "您有3封新邮件"; }, 10000)) << user->GetMailText();
    EXPECT_TRUE(user->IsMailboxBound());

    // With a bound mailbox the mail text opens the web mail, not the binding.
    std::vector<std::string> opened;
    // While this scope lives, opening a page calls the lambda instead of the shell. It returns 42
    // because ShellExecute reports success with values above 32.
    ZySeamScope<ZyShellExecuteSeam> shell(ZyShellExecuteHook(), [&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
        opened.push_back(file);
        return reinterpret_cast<HINSTANCE>(42);
    });
    user->Openers().OpenBoundMailbox();
    EXPECT_EQ(std::vector<std::string>{"http://127.0.0.1/webmail/"}, opened);
    EXPECT_FALSE(FindWindowA(nullptr, CDlgBindEmail::WINDOW_TITLE));
}

TEST_F(BindTest, ALoginWithoutAMailboxSaysSoAndTheMailTextOpensTheBinding)
{
    SignIn(nullptr, true);
    EXPECT_EQ(CString("您未捆绑邮箱"), user->GetMailText());
    // Without a bound address there is nothing to check, so the same mail text click that opens
    // web mail for a bound mailbox opens the binding window here.
    EXPECT_FALSE(user->GetMailChecker().IsRunning());
    user->Openers().OpenBoundMailbox();
    EXPECT_TRUE(FindWindowA(nullptr, CDlgBindEmail::WINDOW_TITLE));
    user->Openers().OpenBindMobile();
    EXPECT_TRUE(FindWindowA(nullptr, CDlgBindMobileMain::WINDOW_TITLE));
}

// ---- Binding a mailbox.

struct EmailCase {
    const char* name;
    // The service returns this for binding type 3, and zero alone stores the new address in the
    // profile.
    int retcode;
    const char* password;
    const char* text; // nullptr: no message
    // Needs both retcode 0 and a password: the case with an empty password binds the address but
    // leaves the checker stopped.
    bool checks;      // the mailbox checker runs afterwards
    const char* mailText;
};

// BindTest derives from plain testing::Test, so the parameter comes in through WithParamInterface
// rather than TestWithParam.
class EmailAnswers : public BindTest, public ::testing::WithParamInterface<EmailCase> {};

TEST_P(EmailAnswers, ShowTheirTextBindTheAddressAndStartTheChecker)
{
    const EmailCase& c = GetParam();
    SignIn([&](CTestService& service) { service.SetBindRetcode(3, c.retcode); });
    // Puts the mail text into a known state, so that a case without a running checker is expected
    // to read "您未捆绑邮箱" afterwards.
    user->SetMailState(MAIL_STATE_NONE);
    CDlgBindEmail* window = CDlgBindEmail::Open();
    ASSERT_TRUE(window);
    window->SetDlgItemText(IDC_BIND_EMAIL_ADDRESS, MailboxAddress().c_str());
    window->SetDlgItemText(IDC_BIND_EMAIL_PASSWORD, c.password);
    Command(window, IDOK);
    ASSERT_TRUE(UntilClosed(CDlgBindEmail::WINDOW_TITLE)) << "the window closes after every answer";
    EXPECT_EQ(1u, Requests(CMD_BIND_ACCOUNT));
    EXPECT_EQ(c.text ? 1u : 0u, boxes.Count());
    if (c.text) {
        EXPECT_EQ(c.text, boxes.Last().text);
        EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
    }
    EXPECT_EQ(c.retcode == 0 ? MailboxAddress() : std::string("10001@zy.example"), g_ownProfile.email1);
    EXPECT_EQ(c.checks, user->GetMailChecker().IsRunning());
    EXPECT_EQ(CString(c.mailText), user->GetMailText());
    if (c.checks) {
        EXPECT_EQ(CString(kMailServer), user->GetMailChecker().GetServerList());
    }
}

// "bound" expects zero new messages because SetUp creates a mailbox and nothing is delivered to
// it. The last row uses 5, a code without a text of its own, to reach the general failure text.
const EmailCase kEmailCases[] = {
    {"bound", 0, "mailpw", nullptr, true, "您有0封新邮件"},
    {"bound without a password", 0, "", nullptr, false, "您未捆绑邮箱"},
    {"provider not supported", 0x2007, "mailpw", "暂时不支持该邮件提供商提供的邮箱类型,如有疑问请联系ZY客服中心!", false, "您未捆绑邮箱"},
    {"wrong password", 0x3003, "mailpw", "您输入的密码错误，请重新输入正确的密码，注意区分密码的大小写。", false, "您未捆绑邮箱"},
    {"already bound", 0x9003, "mailpw", "该邮箱已被绑定，请重新检查您的邮箱帐户，如有疑问请联系ZY客服中心!", false, "您未捆绑邮箱"},
    {"anything else", 5, "mailpw", "绑定失败，请重新绑定！", false, "您未捆绑邮箱"},
};

INSTANTIATE_TEST_SUITE_P(Retcodes, EmailAnswers, ::testing::ValuesIn(kEmailCases),
                         [](const ::testing::TestParamInfo<EmailCase>& info) {
                             // gtest accepts only letters, digits and underscores in a parameter
                             // name, and the names must differ. "wrong password" becomes
                             // "wrong_password".
                             std::string name;
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(BindEmailText, OnlyTheLowSixteenBitsOfTheRetcodeCount)
{
    // 0x19003 & 0xFFFF is 0x9003, so both calls must find the same text. 0x9004 below has no entry
    // and falls back to FAILED_TEXT.
    EXPECT_STREQ(CDlgBindEmail::RetcodeText(0x9003), CDlgBindEmail::RetcodeText(0x19003));
    EXPECT_STREQ(CDlgBindEmail::FAILED_TEXT, CDlgBindEmail::RetcodeText(0x9004));
}

TEST_F(BindTest, InputThatCannotBeSentSendsNothingAndKeepsTheWindowOpen)
{
    SignIn();
    struct Case {
        const char* address;
        const char* password;
        const char* text;
    };
    // The third case passes the address check and fails only when sending, which is why it expects
    // the general failure text and not a validator text.
    const std::string longPassword(5000, 'p'); // no datagram carries it
    const Case cases[] = {
        {"", "pw", "邮箱为空！"},
        {"no-at-sign.example", "pw", nullptr}, // the validator's text
        {"me@mail.example", longPassword.c_str(), "绑定失败，请重新绑定！"},
    };
    CDlgBindEmail* window = CDlgBindEmail::Open();
    ASSERT_TRUE(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The window and the recorder are kept across the cases, so each case counts from the
        // boxes already shown and waits for exactly one more.
        const size_t shown = boxes.Count();
        window->SetDlgItemText(IDC_BIND_EMAIL_ADDRESS, c.address);
        window->SetDlgItemText(IDC_BIND_EMAIL_PASSWORD, c.password);
        Command(window, IDOK);
        ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() == shown + 1; }));
        if (c.text) {
            EXPECT_EQ(c.text, boxes.Last().text);
        }
        EXPECT_FALSE(window->IsWaiting());
        EXPECT_TRUE(FindWindowA(nullptr, CDlgBindEmail::WINDOW_TITLE));
    }
    // Gives a request sent by mistake time to arrive; checking for zero straight away could miss
    // it.
    PumpMessagesFor(200);
    EXPECT_EQ(0u, Requests(CMD_BIND_ACCOUNT));
}

TEST_F(BindTest, OnlyTheAnswerToItsOwnRequestEndsTheWait)
{
    // The accounts page's binding of the same type is answered first, "already bound".
    SignIn([](CTestService& service) {
        // The handler pushes a foreign answer before giving its own. Type and subtype are equal in
        // both, and 36867 is 0x9003, "already bound", so a window that matched by type alone would
        // show a refusal and bind nothing.
        service.SetHandler(CMD_BIND_ACCOUNT, [&service](const ServiceRequest&, ServiceFields& answer) {
            service.Push(CMD_BIND_ACCOUNT, {{"type", "3"}, {"subtype", "1"}, {"retcode", "36867"}, {"emailinfo", ""}});
            answer = {{"type", "3"}, {"subtype", "1"}, {"retcode", "0"}, {"emailinfo", "ET=1\r\nPS=pop.test\r\n"}};
            return true;
        });
    });
    ProtocolEventWindow observer;
    // Subscribing before the command is posted lets the observer count both answers. Without that
    // count the test could pass merely because the pushed answer never arrived.
    ASSERT_TRUE(GetSession().m_pZyClient->Subscribe(CMD_BIND_ACCOUNT, observer.Handle()));
    CDlgBindEmail* window = CDlgBindEmail::Open();
    ASSERT_TRUE(window);
    window->SetDlgItemText(IDC_BIND_EMAIL_ADDRESS, MailboxAddress().c_str());
    window->SetDlgItemText(IDC_BIND_EMAIL_PASSWORD, "mailpw");
    Command(window, IDOK);
    ASSERT_TRUE(UntilClosed(CDlgBindEmail::WINDOW_TITLE));
    EXPECT_EQ(2u, observer.Count(CMD_BIND_ACCOUNT)) << "both answers reached the client";
    EXPECT_EQ(0u, boxes.Count()) << "the other window's refusal is not shown";
    EXPECT_EQ(MailboxAddress(), g_ownProfile.email1);
    EXPECT_TRUE(user->GetMailChecker().IsRunning());
}

TEST_F(BindTest, ASecondOkDuringTheWaitStartsNoSecondWait)
{
    SignIn();
    // Held answers keep the window in its wait until ReleaseHeldAnswers, so the steps below have a
    // stable state to look at.
    session.Service().SetHoldAnswers(true);
    CDlgBindEmail* window = CDlgBindEmail::Open();
    ASSERT_TRUE(window);
    window->SetDlgItemText(IDC_BIND_EMAIL_ADDRESS, MailboxAddress().c_str());
    Later later;
    // Posted ahead of the first step message, so the window is already in its nested wait, or
    // about to enter it, when the steps run.
    Command(window, IDOK);
    later.Until([&] { return Requests(CMD_BIND_ACCOUNT) == 1 && window->IsWaiting(); });
    // RunNext posts the next step only after this one returns. The second OK is therefore ahead of
    // it in the queue and has been handled when the next step checks that there is still one
    // request.
    later.Do([&] { Command(window, IDOK); });
    later.Do([&] {
        EXPECT_TRUE(window->IsWaiting());
        EXPECT_EQ(1u, Requests(CMD_BIND_ACCOUNT));
        session.Service().ReleaseHeldAnswers();
    });
    ASSERT_TRUE(UntilClosed(CDlgBindEmail::WINDOW_TITLE));
    // Shows that the steps really ran; otherwise the checks inside them would have been skipped
    // silently.
    EXPECT_TRUE(later.Done());
    PumpMessagesFor(200);
    EXPECT_EQ(1u, Requests(CMD_BIND_ACCOUNT));
}

TEST_F(BindTest, ClosingDuringTheWaitEndsItAndALateAnswerFindsNoWindow)
{
    SignIn();
    session.Service().SetHoldAnswers(true);
    CDlgBindEmail* window = CDlgBindEmail::Open();
    ASSERT_TRUE(window);
    window->SetDlgItemText(IDC_BIND_EMAIL_ADDRESS, MailboxAddress().c_str());
    Later later;
    Command(window, IDOK);
    later.Until([&] { return window->IsWaiting(); });
    // Runs inside the nested wait, so the close command reaches a window that is still waiting for
    // its answer.
    later.Do([&] { Command(window, IDC_BIND_EMAIL_CLOSE); });
    ASSERT_TRUE(UntilClosed(CDlgBindEmail::WINDOW_TITLE));
    // Released only after the window has gone. The success answer then arrives with nobody
    // waiting, and neither a box nor the profile may change.
    session.Service().ReleaseHeldAnswers();
    PumpMessagesFor(300);
    EXPECT_EQ(0u, boxes.Count());
    EXPECT_EQ(std::string("10001@zy.example"), g_ownProfile.email1);
}

// ---- Binding a mobile number.

class MobileTest : public BindTest {
protected:
    void Open()
    {
        window = CDlgBindMobileMain::Open();
        ASSERT_TRUE(window);
    }
    // Writes straight into the edit control of the page, which works whether or not that page is
    // the visible one.
    void TypeNumber(const char* number) { window->NumberPage().m_number.SetWindowText(number); }
    void TypeCode(const char* code) { window->CodePage().m_code.SetWindowText(code); }
    // IsWindowVisible also requires the parents to be visible, so this is true only while the
    // window itself is shown.
    bool Visible(int id) const { return window->GetDlgItem(id)->IsWindowVisible() != FALSE; }
    CString Title() const
    {
        CString text;
        window->GetDlgItemText(IDC_BIND_MOBILE_TITLE, text);
        return text;
    }
    // Asks for a code and waits until the service has sent it.
    void RequestCode(const char* number)
    {
        TypeNumber(number);
        // Counts relative to earlier requests, so the helper can be called repeatedly in one test.
        const size_t before = Requests(CMD_BIND_ACCOUNT);
        Command(window, IDC_BIND_MOBILE_NEXT);
        ASSERT_TRUE(PumpMessagesUntil([&] { return Requests(CMD_BIND_ACCOUNT) == before + 1; }));
        // The count rises when the request arrives, before its answer is back. This pause lets the
        // client take the answer and settle.
        PumpMessagesFor(100);
    }
    // Enter pressed in a control of the window, as the program's message loop hands it over.
    void PressEnter(CWnd* control)
    {
        // Passes a hand-made key message through MFC's pretranslation, where dialogs handle Enter.
        // A true result means the key was consumed and would not be dispatched.
        MSG msg = {control->m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
        EXPECT_TRUE(AfxPreTranslateMessage(&msg));
    }

    // Set by Open(). Once a test has let the window close, Open() must be called again before the
    // pointer is used.
    CDlgBindMobileMain* window = nullptr;
};

TEST_F(MobileTest, PagesShowTheirButtonsTitleAndPage)
{
    SignIn();
    Open();
    struct Row {
        const char* step;
        std::function<void()> act;
        int page;
        const char* title;
        size_t codeRequests;
    };
    // The rows build on each other: each starts on the page the previous one left, and
    // codeRequests is a running total. "back" therefore still expects 1, the request made by the
    // row before it.
    const Row rows[] = {
        {"opened", [] {}, 0, "捆绑手机", 0},
        {"next without a number", [&] { Command(window, IDC_BIND_MOBILE_NEXT); }, 0, "捆绑手机", 0},
        {"next with a valid number", [&] { RequestCode("13912345678"); }, 1, "输入验证", 1},
        {"back", [&] { Command(window, IDC_BIND_MOBILE_BACK); }, 0, "捆绑手机", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        row.act();
        // The actions only post their command, so it has to be pumped through before the page is
        // read.
        PumpMessagesFor(50);
        const bool code = row.page == 1;
        EXPECT_EQ(row.page, window->GetPage());
        EXPECT_EQ(CString(row.title), Title());
        EXPECT_EQ(code, Visible(IDOK));
        EXPECT_EQ(code, Visible(IDC_BIND_MOBILE_BACK));
        EXPECT_EQ(!code, Visible(IDC_BIND_MOBILE_NEXT));
        EXPECT_EQ(!code, window->NumberPage().IsWindowVisible() != FALSE);
        EXPECT_EQ(code, window->CodePage().IsWindowVisible() != FALSE);
        EXPECT_EQ(row.codeRequests, Requests(CMD_BIND_ACCOUNT));
    }
    CString kept;
    window->NumberPage().m_number.GetWindowText(kept);
    EXPECT_EQ(CString("13912345678"), kept) << "the number page keeps its text";
    // GetPage reports even an unknown value, while the buttons stay as page 0 left them, with the
    // next button still visible.
    window->ShowPage(5);
    EXPECT_EQ(5, window->GetPage());
    EXPECT_TRUE(Visible(IDC_BIND_MOBILE_NEXT)) << "another page value changes nothing else";
    EXPECT_EQ(0u, boxes.Count());
}

TEST_F(MobileTest, AnInvalidNumberIsRefusedBeforeAnythingIsSent)
{
    SignIn();
    Open();
    TypeNumber("12345");
    Command(window, IDC_BIND_MOBILE_NEXT);
    // The box is the sign that the command was handled, so the page and the request count can be
    // read right after it.
    ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() == 1; }));
    EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
    EXPECT_EQ(0, window->GetPage());
    EXPECT_EQ(0u, Requests(CMD_BIND_ACCOUNT));
}

TEST_F(MobileTest, EnterOnTheCodePageAsksANewCodeAndConfirmsNothing)
{
    SignIn();
    Open();
    RequestCode("13912345678");
    const CString first = session.Service().LastCheckCode();
    // The correct code is in the field when Enter is pressed, so a confirmation would succeed if
    // one were sent. The zero count of CMD_CHECK_MOBILE shows that Enter does something else.
    TypeCode(first);
    PressEnter(&window->CodePage().m_code);
    ASSERT_TRUE(PumpMessagesUntil([&] { return Requests(CMD_BIND_ACCOUNT) == 2; }));
    // The button for a new code is a child of the code page, so the command goes to the page and
    // not to the window around it. This makes the third request, after the one from RequestCode
    // and the one from Enter.
    Command(&window->CodePage(), IDC_REG_MOBILE_AGAIN);
    ASSERT_TRUE(PumpMessagesUntil([&] { return Requests(CMD_BIND_ACCOUNT) == 3; }));
    PumpMessagesFor(100);
    EXPECT_EQ(1, window->GetPage());
    EXPECT_EQ(0u, Requests(CMD_CHECK_MOBILE));
    for (const ServiceRequest& r : session.Service().Requests())
        if (r.command == CMD_BIND_ACCOUNT) {
            // A repeated request must carry the same type and number as the first, with an empty
            // password.
            EXPECT_EQ(CString("7"), r.fields.at("type"));
            EXPECT_EQ(CString("13912345678"), r.fields.at("username"));
            EXPECT_EQ(CString(""), r.fields.at("password"));
        }
    EXPECT_EQ(0u, boxes.Count());
}

TEST_F(MobileTest, CodeRequestAnswersShowTheirTextAndStayOnTheCodePage)
{
    struct Case {
        int retcode;
        bool shows;
        const char* text; // nullptr: the answer's own error text
    };
    // The code request is answered with each retcode in turn. Zero shows no box; 0x3002 has a
    // fixed text; for 5 the text comes from the answer, so only its presence is checked.
    const Case cases[] = {{0, false, nullptr}, {0x3002, true, "网络繁忙，请稍候再试。"}, {5, true, nullptr}};
    SignIn();
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retcode);
        session.Service().SetBindRetcode(7, c.retcode);
        const size_t shown = boxes.Count();
        // From the second case on the window is still on the code page. The posted command is
        // handled before the one RequestCode posts, so the number page is back in time.
        Command(window, IDC_BIND_MOBILE_BACK);
        RequestCode("13912345678");
        if (c.shows) {
            ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() == shown + 1; }));
        }
        EXPECT_EQ(c.shows ? shown + 1 : shown, boxes.Count());
        if (c.shows) {
            EXPECT_FALSE(boxes.Last().text.empty());
            if (c.text) {
                EXPECT_EQ(c.text, boxes.Last().text);
            }
        }
        EXPECT_EQ(1, window->GetPage());
    }
}

TEST_F(MobileTest, TheRightCodeBindsTheNumberAndAWrongOneDoesNot)
{
    struct Case {
        const char* name;
        bool right;
        const char* text;
        const char* mobile2;
    };
    const Case cases[] = {{"right", true, "手机绑定成功", "13912345678"}, {"wrong", false, "手机绑定失败", ""}};
    SignIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both slots are emptied for each case, since the first case has filled mobile2 and would
        // otherwise hide a wrong result in the second.
        g_ownProfile.mobile1[0] = g_ownProfile.mobile2[0] = '\0';
        const size_t shown = boxes.Count();
        Open();
        RequestCode("13912345678");
        const CString code = session.Service().LastCheckCode();
        // Putting "x" in front makes a code that cannot equal the one sent, whatever that was.
        TypeCode(c.right ? code : CString("x") + code);
        Command(window, IDOK);
        ASSERT_TRUE(UntilClosed(CDlgBindMobileMain::WINDOW_TITLE)) << "the window closes after the answer";
        ASSERT_EQ(shown + 1, boxes.Count());
        EXPECT_EQ(c.text, boxes.Last().text);
        EXPECT_STREQ("", g_ownProfile.mobile1);
        EXPECT_STREQ(c.mobile2, g_ownProfile.mobile2) << "with both slots empty the number goes to mobile2";
    }
}

TEST(BoundNumberSlot, FillsMobileOneOnlyWhenItAloneIsEmpty)
{
    struct Case {
        const char* mobile1;
        const char* mobile2;
        const char* after1;
        const char* after2;
    };
    // In the second row only mobile1 is free and takes the number. In the other three it goes to
    // mobile2, even when that means replacing "old2" while both are taken.
    const Case cases[] = {{"", "", "", "new"}, {"", "old", "new", "old"}, {"old", "", "old", "new"},
                          {"old1", "old2", "old1", "new"}};
    for (const Case& c : cases) {
        // Room for 16 characters and the terminator. Both arrays must have the same size, because
        // one size is passed for the two.
        char m1[17], m2[17];
        lstrcpynA(m1, c.mobile1, sizeof m1);
        lstrcpynA(m2, c.mobile2, sizeof m2);
        CDlgBindMobileMain::StoreBoundNumber(m1, m2, sizeof m1, "new");
        EXPECT_STREQ(c.after1, m1) << c.mobile1 << "|" << c.mobile2;
        EXPECT_STREQ(c.after2, m2) << c.mobile1 << "|" << c.mobile2;
    }
}

TEST_F(MobileTest, AConfirmationAnswerOfAnotherWindowIsNotTaken)
{
    // Another window's confirmation (these answers carry no type) says "bound" first; ours
    // is refused.
    SignIn([](CTestService& service) {
        // The pushed answer says 0 and the real one 5, and neither has a type to tell them apart.
        // Taking the first would show a success text and fill mobile2.
        service.SetHandler(CMD_CHECK_MOBILE, [&service](const ServiceRequest&, ServiceFields& answer) {
            service.Push(CMD_CHECK_MOBILE, {{"retcode", "0"}});
            answer = {{"retcode", "5"}};
            return true;
        });
    });
    Open();
    RequestCode("13912345678");
    TypeCode(session.Service().LastCheckCode());
    ProtocolEventWindow observer;
    ASSERT_TRUE(GetSession().m_pZyClient->Subscribe(CMD_CHECK_MOBILE, observer.Handle()));
    Command(window, IDOK);
    ASSERT_TRUE(UntilClosed(CDlgBindMobileMain::WINDOW_TITLE));
    // Confirms that the foreign success did reach the client and was passed over by the window.
    EXPECT_EQ(2u, observer.Count(CMD_CHECK_MOBILE));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("手机绑定失败", boxes.Last().text);
    EXPECT_STREQ("", g_ownProfile.mobile2);
}

TEST_F(MobileTest, QuittingDuringTheWaitEndsItAndTheProgramStillQuits)
{
    SignIn();
    Open();
    RequestCode("13912345678");
    TypeCode("000000");
    // Set after the code request has been served, so that only the confirmation is held back.
    session.Service().SetHoldAnswers(true);
    Later later;
    Command(window, IDOK);
    later.Until([&] { return window->IsWaiting(); });
    // Runs inside the nested wait, which therefore takes the WM_QUIT that the loop below also has
    // to see.
    later.Do([] { ::PostQuitMessage(7); });
    // The nested loop ends and posts the quit again, so the main loop ends as well.
    MSG msg = {};
    BOOL got;
    // GetMessage gives 0 for WM_QUIT and -1 for an error. Both end the loop, so the check of got
    // tells them apart, and wParam then has to carry the exit code 7 from PostQuitMessage.
    while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0)
        DispatchMessageA(&msg);
    EXPECT_EQ(0, got);
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_FALSE(FindWindowA(nullptr, CDlgBindMobileMain::WINDOW_TITLE));
    session.Service().ReleaseHeldAnswers();
}
} // namespace

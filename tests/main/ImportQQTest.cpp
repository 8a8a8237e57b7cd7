// The QQ and MSN friend-list import window against the local test service on 127.0.0.1 and
// the gateway stand-ins: the checks before a binding, the service's answers, the friends
// stored with their columns, MSN following QQ, the gateway's refusals, closing midway, the
// own profile's slots and the silent import after a registration login.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountFormat.h"
#include "BookColumns.h"
#include "ContactDb.h"
#include "DbRecordset.h"
#include "DlgImportQQ.h"
#include "DlgUser.h"
#include "ImportOpeners.h"
#include "DlgLogin.h"
#include "LoginSession.h"
#include "MainFrm.h"
#include "MainWindowHost.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "OwnProfile.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "SessionHooks.h"
#include "SignedInSession.h"
#include "TempDir.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"

namespace {

// The other user holds the QQ and MSN accounts that the own user must not be able to bind.
const unsigned __int64 kOwn = SignedInSession::kUid, kOther = 10005;
const char kOwnQq[] = "123450001", kOwnQqPassword[] = "testqq";
const char kOwnMsn[] = "test@msn.example", kOwnMsnPassword[] = "testmsn";
const char kOtherQq[] = "55555555", kOtherMsn[] = "other@msn.example";
const char kEmptyText[] = "帐号或密码不能为空";
const char kQqStatus[] = "正在导入QQ好友信息，请稍候！";

CWinApp g_testApp("ZY");

// A copy of a recorded message box, so that text and caption can be checked together after the
// waiting is over.
struct Box {
    std::string text, caption;
};

// The gateways are driven by script files named in environment variables, and the service holds
// the accounts that a binding is checked against. Tests fill in the dialog, send OK and pump
// messages until the service, the observer, the recorder or the book shows the result.
class ImportQQTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start([](CTestService& s) {
            ServiceAccount own;
            own.uid = kOwn;
            own.password = SignedInSession::kPassword;
            own.nickname = SignedInSession::kNickname;
            // The own profile carries both accounts with their passwords. A binding with these is
            // accepted, and one with "wrong" as the password is refused.
            own.profile = {{"qq", kOwnQq}, {"qqpwd", kOwnQqPassword}, {"msn", kOwnMsn}, {"msnpwd", kOwnMsnPassword}};
            s.AddAccount(own);
            ServiceAccount other;
            other.uid = kOther;
            other.password = "other";
            other.nickname = "别人";
            other.profile = {{"qq", kOtherQq}, {"msn", kOtherMsn}};
            s.AddAccount(other);
        })) << session.Error();
        ASSERT_TRUE(windows.Open());
        user = windows.user;
        // Both gateways refuse the login unless a test writes another script. A test that expects
        // friends therefore has to call Script before its fetch starts.
        Script("ZY_QQGATE_SCRIPT", "qq.script", "login fail\n");
        Script("ZY_MSNGATE_SCRIPT", "msn.script", "login fail\n");
        // Tests that sign in through the login window stop here. Their observer has no
        // subscription, so they look at the service's requests instead of the bind answers.
        if (!signedInBySession)
            return;
        ASSERT_TRUE(session.SignIn()) << session.Error();
        g_pZyClient->Subscribe(CMD_BIND_ACCOUNT, observer.Handle());
    }
    void TearDown() override
    {
        // FindWindowA also finds hidden windows, so the silent import's dialog is destroyed here
        // as well. The loop is needed because some tests open two.
        while (HWND window = ::FindWindowA(nullptr, CDlgImportQQ::WINDOW_TITLE))
            ::DestroyWindow(window);
        g_pZyClient->StopThread();
        windows.Close();
        // The environment belongs to the whole process. Passing null removes the variable, so the
        // next test does not inherit a path into a folder that is gone.
        SetEnvironmentVariableA("ZY_QQGATE_SCRIPT", nullptr);
        SetEnvironmentVariableA("ZY_MSNGATE_SCRIPT", nullptr);
    }

    void Script(const char* variable, const char* name, const std::string& text)
    {
        // A failed write leaves this helper before the variable is set, but the calling test goes
        // on. Writing the same name again replaces the script that SetUp made.
        ASSERT_TRUE(WriteWholeFile(dir.File(name), text));
        SetEnvironmentVariableA(variable, dir.File(name).c_str());
    }
    // The search by title yields one window even when several dialogs are open, so a test with two
    // checks that it got different ones. The cast is to the object the program attached to the
    // window, which stays valid until that window is destroyed.
    CDlgImportQQ* Open()
    {
        EXPECT_TRUE(CDlgImportQQ::Open());
        HWND window = ::FindWindowA(nullptr, CDlgImportQQ::WINDOW_TITLE);
        return window ? static_cast<CDlgImportQQ*>(CWnd::FromHandlePermanent(window)) : nullptr;
    }
    // Ticks the boxes with an account and password each (null: left unticked), then OK.
    void Fill(CDlgImportQQ& dialog, const char* qq, const char* qqPassword, const char* msn, const char* msnPassword)
    {
        // The fields are written whether ticked or not, so nothing from an earlier case remains.
        // The helper ends with the fields filled, and the tests send OK themselves.
        Tick(dialog, IDC_IMPORT_QQ_CHECK, qq != nullptr);
        Tick(dialog, IDC_IMPORT_MSN_CHECK, msn != nullptr);
        dialog.SetDlgItemText(IDC_IMPORT_QQ_NUMBER, qq ? qq : "");
        dialog.SetDlgItemText(IDC_IMPORT_QQ_PASSWORD, qqPassword ? qqPassword : "");
        dialog.SetDlgItemText(IDC_IMPORT_MSN_ACCOUNT, msn ? msn : "");
        dialog.SetDlgItemText(IDC_IMPORT_MSN_PASSWORD, msnPassword ? msnPassword : "");
    }
    static void Tick(CDlgImportQQ& dialog, int box, bool ticked)
    {
        // CheckDlgButton changes the mark without notifying the dialog. The click message has to
        // follow, or the dialog would not enable or disable the edits.
        dialog.CheckDlgButton(box, ticked ? BST_CHECKED : BST_UNCHECKED);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(box, BN_CLICKED), 0);
    }
    // Returns after the dialog's handler has run, so the boxes shown by the handler itself are
    // already recorded.
    static void Command(CDlgImportQQ& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static bool Enabled(CDlgImportQQ& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static std::string Text(CDlgImportQQ& dialog, int id)
    {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text.GetString();
    }
    // The start state: OK and both boxes usable, the edits of the ticked boxes only.
    static void ExpectStartState(CDlgImportQQ& dialog, bool qqTicked, bool msnTicked)
    {
        // Checked after a refusal or failure as well: the dialog must be ready for another try,
        // with the boxes ticked as before.
        EXPECT_TRUE(Enabled(dialog, IDOK));
        EXPECT_TRUE(Enabled(dialog, IDC_IMPORT_QQ_CHECK));
        EXPECT_TRUE(Enabled(dialog, IDC_IMPORT_MSN_CHECK));
        EXPECT_EQ(qqTicked, Enabled(dialog, IDC_IMPORT_QQ_NUMBER));
        EXPECT_EQ(qqTicked, Enabled(dialog, IDC_IMPORT_QQ_PASSWORD));
        EXPECT_EQ(msnTicked, Enabled(dialog, IDC_IMPORT_MSN_ACCOUNT));
        EXPECT_EQ(msnTicked, Enabled(dialog, IDC_IMPORT_MSN_PASSWORD));
        // No fetcher means that no friend list is being fetched.
        EXPECT_EQ(nullptr, dialog.Fetcher());
    }
    // The bindings of the own user that reached the service: "type username".
    std::vector<std::string> Bindings()
    {
        std::vector<std::string> bindings;
        // The bindings are listed in the service's order, so tests can check which came first. The
        // type is 4 for QQ and 5 for MSN: binding the own QQ account gives "4 123450001".
        for (const ServiceRequest& r : session.Service().Requests())
            if (r.command == CMD_BIND_ACCOUNT && r.user == kOwn)
                bindings.push_back(std::string(r.fields.at(FIELD_TYPE)) + " " + r.fields.at(FIELD_USERNAME).GetString());
        return bindings;
    }
    std::vector<Box> Boxes() const
    {
        std::vector<Box> shown;
        for (const MessageBoxRecorder::Shown& s : boxes.All())
            shown.push_back({s.text, s.caption});
        return shown;
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const MessageBoxRecorder::Shown& s : boxes.All())
            texts.push_back(s.text);
        return texts;
    }
    // Every contact as "name|QQ1|FROMQQ1|MSN1|FROMMSN1|FROMSRC", in the order stored.
    std::vector<std::string> Contacts()
    {
        std::vector<std::string> rows;
        CDbRecordset rs;
        // A friend from QQ becomes "小明|20001|123450001|||4": the friend's number, the own account
        // it came from, two empty MSN columns and source 4. For an MSN friend the QQ columns are
        // empty and the source is 5.
        for (GetSession().m_pContactDb->SelectContacts(rs); !rs.IsEOF(); rs.MoveNext()) {
            std::string row = rs.GetField(NIKENAME).GetString();
            for (int column : {QQ1, FROMQQ1, MSN1, FROMMSN1, FROMSRC})
                row += std::string("|") + rs.GetField(column).GetString();
            rows.push_back(row);
        }
        return rows;
    }
    // Called for the top-level windows of the thread. The last argument carries the address of the
    // counter, and a true comparison adds 1 to it.
    static BOOL CALLBACK CountShown(HWND window, LPARAM count)
    {
        char title[64] = "";
        ::GetWindowTextA(window, title, sizeof title);
        *reinterpret_cast<int*>(count) += ::IsWindowVisible(window) && strcmp(title, CDlgImportQQ::WINDOW_TITLE) == 0;
        // Returning TRUE lets the enumeration go on to the next window.
        return TRUE;
    }
    // A search by title could tell that a dialog exists but not how many, so the windows of the
    // thread are enumerated. Hidden ones do not count.
    int ShownDialogs()
    {
        int count = 0;
        ::EnumThreadWindows(::GetCurrentThreadId(), CountShown, reinterpret_cast<LPARAM>(&count));
        return count;
    }
    // A hidden dialog counts as present here, so this also tells when a silent import has ended.
    bool Gone() { return ::FindWindowA(nullptr, CDlgImportQQ::WINDOW_TITLE) == nullptr; }
    // The observer subscribes again, after the open dialogs: an answer it has seen has been
    // handled by them (the answers are posted in the order of the subscriptions).
    void ObserveAfterDialogs()
    {
        // Subscribing anew puts the observer behind the dialogs already open. Call it after the
        // last Open of a test: a dialog opened later would again get its answer after the
        // observer.
        g_pZyClient->Unsubscribe(CMD_BIND_ACCOUNT, observer.Handle());
        g_pZyClient->Subscribe(CMD_BIND_ACCOUNT, observer.Handle());
    }
    size_t BindAnswersSeen() { return observer.Count(CMD_BIND_ACCOUNT); }

    // Read in SetUp, so a derived fixture has to change it in its constructor.
    bool signedInBySession = true;
    SignedInSession session;
    MessageBoxRecorder boxes;
    ProtocolEventWindow observer;
    // Declared before the window host and therefore destroyed after it: the script files are still
    // there while the windows close.
    TempDir dir;
    MainWindowHost windows;
    CDlgUser* user = nullptr;
};

// The login window signs in right after a registration that handed over an account of kind
// (set here as the registration page does).
class SilentImportTest : public ImportQQTest {
protected:
    SilentImportTest() { signedInBySession = false; }
    void SetUp() override
    {
        ImportQQTest::SetUp();
        // Set after the base has built the windows and before any login, since it is the login
        // that starts the import.
        InstallFriendListImport(); // as the application does
    }
    void TearDown() override
    {
        // The starter is removed first, so no import can begin while the windows are being taken
        // down.
        SetFriendListImportStarter(nullptr);
        ImportQQTest::TearDown();
    }
    // Returns false when the window cannot be created or the session is not online within ten
    // seconds. The import may still be running when it returns true, so the tests wait for its end
    // themselves.
    bool LoginAfterRegistration(int kind)
    {
        auto* login = windows.frame->m_pDlgLogin = new CDlgLogin;
        if (!login->Create())
            return false;
        // Has to be set before the login button is sent. The tests use -1 for a login without a
        // registration before it.
        login->m_nRegisterKind = kind;
        login->SetDlgItemText(IDC_LOGIN_ACCOUNT, UserNumberText(kOwn));
        login->SetDlgItemText(IDC_LOGIN_PASSWORD, SignedInSession::kPassword);
        login->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_BUTTON, BN_CLICKED), 0);
        return PumpMessagesUntil([] { return GetSession().m_nLoginState == LOGIN_STATE_ONLINE; }, 10000);
    }
};

TEST_F(ImportQQTest, TheWizardsChoiceAndTheContactTreesLinkOpenIt)
{
    ASSERT_TRUE(ShowImportQqMsn()); // the import wizard's QQ/MSN region
    EXPECT_EQ(1, ShownDialogs());
    // The second way in opens a window of its own beside the first and does not reuse it.
    user->OpenImportDialog(IMPORT_QQ_MSN); // the tree's "导入QQ/MSN"
    EXPECT_EQ(2, ShownDialogs());
}

TEST_F(ImportQQTest, OpensWithItsEditsDisabledAndEachBoxEnablesItsOwn)
{
    CDlgImportQQ* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    ExpectStartState(*dialog, false, false);
    EXPECT_FALSE(dialog->GetDlgItem(IDC_IMPORT_QQ_NEXT)->IsWindowVisible());
    Tick(*dialog, IDC_IMPORT_MSN_CHECK, true);
    ExpectStartState(*dialog, false, true);
    // From MSN alone the boxes change to QQ alone, one click at a time. The state after both shows
    // that unticking one box leaves the edits of the other usable.
    Tick(*dialog, IDC_IMPORT_QQ_CHECK, true);
    Tick(*dialog, IDC_IMPORT_MSN_CHECK, false);
    ExpectStartState(*dialog, true, false);
}

TEST_F(ImportQQTest, TheChecksDecideWhatReachesTheServiceAndWhatIsShown)
{
    // The refused cases come first and share one dialog, so they also show that a refusal leaves
    // it usable. With both boxes filled correctly only the QQ binding is expected here, because
    // MSN follows after the QQ import.
    struct Case {
        const char *qq, *qqPassword, *msn, *msnPassword;
        const char* shown;    // "" none, "*" the validator's own text
        const char* binding;  // what reaches the service, "" nothing
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "", ""},
        {"", kOwnQqPassword, nullptr, nullptr, kEmptyText, ""},
        {kOwnQq, "", nullptr, nullptr, kEmptyText, ""},
        {nullptr, nullptr, kOwnMsn, "", kEmptyText, ""},
        {"12ab", kOwnQqPassword, nullptr, nullptr, "*", ""},
        {kOwnQq, kOwnQqPassword, "not an account", kOwnMsnPassword, "*", ""}, // MSN is checked first
        {kOwnQq, kOwnQqPassword, kOwnMsn, kOwnMsnPassword, "", "4 123450001"},
        {nullptr, nullptr, kOwnMsn, kOwnMsnPassword, "", "5 test@msn.example"},
    };
    CDlgImportQQ* dialog = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qq ? c.qq : "-") + " / " + (c.msn ? c.msn : "-"));
        if (!dialog)
            dialog = Open(); // one dialog until a binding leaves it
        ASSERT_NE(nullptr, dialog);
        // Recorder and service keep everything from the earlier cases, so a case is judged by what
        // it adds.
        const size_t boxesBefore = boxes.Count(), bindingsBefore = Bindings().size();
        Fill(*dialog, c.qq, c.qqPassword, c.msn, c.msnPassword);
        Command(*dialog, IDOK);
        if (*c.binding) {
            ASSERT_TRUE(PumpMessagesUntil([&] { return Bindings().size() > bindingsBefore; }));
            EXPECT_EQ(c.binding, Bindings().back());
            // While the answer is outstanding OK stays disabled, which prevents a second binding
            // from the same dialog.
            EXPECT_FALSE(Enabled(*dialog, IDOK));
            EXPECT_EQ(c.qq ? kQqStatus : "正在导入MSN好友信息，请稍候！", Text(*dialog, IDC_IMPORT_QQ_STATUS));
        } else {
            EXPECT_EQ(bindingsBefore, Bindings().size());
            // The ticks of the case must survive the refusal, an empty account included: "" counts
            // as ticked, null does not.
            ExpectStartState(*dialog, c.qq != nullptr, c.msn != nullptr);
        }
        const std::vector<std::string> texts = BoxTexts();
        if (!*c.shown) {
            EXPECT_EQ(boxesBefore, texts.size());
        } else {
            ASSERT_EQ(boxesBefore + 1, texts.size());
            // The validator's wording is not fixed here. It has to show some text, and not the one
            // for empty fields.
            if (std::string(c.shown) == "*")
                EXPECT_TRUE(!texts.back().empty() && texts.back() != kEmptyText) << texts.back();
            else
                EXPECT_EQ(c.shown, texts.back());
            EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
        }
        if (*c.binding) {
            // The accepted binding would go on to a fetch. The dialog is destroyed at this point
            // and the next case opens a new one.
            dialog->DestroyWindow();
            dialog = nullptr;
        }
    }
}

TEST_F(ImportQQTest, RefusedBindingsShowTheirTextsAndReturnToTheStart)
{
    // Applies to bindings of type 5, which is MSN, so the two QQ cases still get the service's own
    // answers.
    session.Service().SetBindRetcode(5, 0x1234);
    struct Case {
        bool qq;
        const char *account, *password;
        const char* shown; // "" none
    } cases[] = {
        {true, kOwnQq, "wrong", "您输入的帐号密码错误，请检查帐户和密码，稍后重新导入。"},
        {true, kOtherQq, "whatever",
         "该QQ已被绑定在其他ZY号码上，您先解除其他绑定后才能成功将好友导入到这个ZY上，如有疑问，请联系ZY客服中心！"},
        {false, kOwnMsn, kOwnMsnPassword, ""}, // 0x1234: no text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        CDlgImportQQ* dialog = Open();
        ASSERT_NE(nullptr, dialog);
        // Repeated for each new dialog, since the one just opened has to be served before the
        // observer.
        ObserveAfterDialogs();
        const size_t boxesBefore = boxes.Count(), answersBefore = BindAnswersSeen();
        if (c.qq)
            Fill(*dialog, c.account, c.password, nullptr, nullptr);
        else
            Fill(*dialog, nullptr, nullptr, c.account, c.password);
        Command(*dialog, IDOK);
        // The observer is served last, so the dialog has already shown its text and reset itself
        // when this wait ends. The state can be checked without further pumping.
        ASSERT_TRUE(PumpMessagesUntil([&] { return BindAnswersSeen() > answersBefore; }));
        ExpectStartState(*dialog, c.qq, !c.qq);
        if (*c.shown) {
            ASSERT_EQ(boxesBefore + 1, boxes.Count());
            EXPECT_EQ(c.shown, boxes.Last().text);
            EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
        } else {
            EXPECT_EQ(boxesBefore, boxes.Count());
        }
        dialog->DestroyWindow();
    }
    // A refused binding must not lead to a fetch, so the book stays empty.
    EXPECT_TRUE(Contacts().empty());
}

TEST_F(ImportQQTest, AnMsnAccountBoundElsewhereHasItsOwnText)
{
    CDlgImportQQ* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    // No return code is set for MSN in this test, so the service itself finds that the account
    // belongs to the other user, whatever password is given.
    Fill(*dialog, nullptr, nullptr, kOtherMsn, "whatever");
    Command(*dialog, IDOK);
    ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() == 1; }));
    EXPECT_EQ("该MSN已被绑定在其他ZY号码上，您先解除其他绑定后才能成功将好友导入到这个ZY上，如有疑问，请联系ZY客服中心！",
              boxes.Last().text);
}

TEST_F(ImportQQTest, AnswersToOtherWindowsBindingsAreNotTaken)
{
    // The gateway would accept a login. A dialog that took the wrong answer would start a fetch
    // and store this friend, so the mistake would be seen.
    Script("ZY_QQGATE_SCRIPT", "qq.script", "login ok\nfriend 1001 不该导入\n");
    CDlgImportQQ* idle = Open();
    ASSERT_NE(nullptr, idle);
    CDlgImportQQ* waiting = Open();
    ASSERT_NE(nullptr, waiting);
    ASSERT_NE(idle, waiting);
    // Once is enough, as both dialogs are open by now.
    ObserveAfterDialogs();
    // Holding the answers keeps both bindings open at the same time, so that two answers of the
    // same kind reach the dialogs one after the other.
    session.Service().SetHoldAnswers(true);
    // Another window's accepted binding of the same type and subtype, answered first.
    CRequest other;
    ASSERT_TRUE(other.SetCommand(CMD_BIND_ACCOUNT) && other.SetUint16(FIELD_TYPE, 4) && other.SetUint8(FIELD_SUBTYPE, 1) &&
                other.SetUint64(FIELD_ZYUID, kOwn) && other.SetString(FIELD_USERNAME, kOwnQq) &&
                other.SetString(FIELD_PASSWORD, kOwnQqPassword) && g_pZyClient->Send(other));
    // The foreign binding has to be at the service before the dialog sends its own, so that its
    // acceptance is released first.
    ASSERT_TRUE(PumpMessagesUntil([&] { return session.Service().HeldCount() == 1; }));
    Fill(*waiting, kOwnQq, "wrong", nullptr, nullptr);
    Command(*waiting, IDOK);
    ASSERT_TRUE(PumpMessagesUntil([&] { return session.Service().HeldCount() == 2; }));
    session.Service().SetHoldAnswers(false);
    session.Service().ReleaseHeldAnswers();
    ASSERT_TRUE(PumpMessagesUntil([&] { return BindAnswersSeen() == 2; }));
    // The idle dialog sent nothing and must take neither answer. The waiting one must pass over
    // the acceptance and react to its own refusal, which is the text checked below.
    EXPECT_EQ(nullptr, idle->Fetcher());
    EXPECT_EQ(nullptr, waiting->Fetcher());
    EXPECT_EQ("您输入的帐号密码错误，请检查帐户和密码，稍后重新导入。", boxes.Last().text);
    EXPECT_TRUE(Contacts().empty());
}

TEST_F(ImportQQTest, BothBoxesImportQqFriendsThenMsnFriendsWithTheirColumns)
{
    // The second number is larger than a signed 32-bit value can hold. It is expected in the book
    // as 3000000000 - 4294967296 = -1294967296.
    Script("ZY_QQGATE_SCRIPT", "qq.script",
           "login ok\npassword testqq\nfriend 20001 小明\nfriend 3000000000 大号码\n");
    Script("ZY_MSNGATE_SCRIPT", "msn.script", "login ok\npassword testmsn\nfriend a@msn.example 张三\n");
    CDlgImportQQ* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Fill(*dialog, kOwnQq, kOwnQqPassword, kOwnMsn, kOwnMsnPassword);
    Command(*dialog, IDOK);
    // The dialog closes itself after the last import, so its absence marks the end of both. They
    // run one after the other, hence the longer limit.
    ASSERT_TRUE(PumpMessagesUntil([&] { return Gone(); }, 15000));

    // Two bindings from one OK, QQ before MSN.
    EXPECT_EQ((std::vector<std::string>{"4 123450001", "5 test@msn.example"}), Bindings());
    const std::vector<Box> shown = Boxes();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("已经成功将QQ好友导入！", shown[0].text);
    EXPECT_EQ("已经成功将MSN好友导入！", shown[1].text);
    EXPECT_EQ("ZY2005", shown[1].caption);
    EXPECT_EQ((std::vector<std::string>{"小明|20001|123450001|||4", "大号码|-1294967296|123450001|||4",
                                        "张三|||a@msn.example|test@msn.example|5"}),
              Contacts());
}

TEST_F(ImportQQTest, AnEmptyListIsStillASuccess)
{
    // The login succeeds and the script names no friend, so the gateway delivers an empty list.
    Script("ZY_MSNGATE_SCRIPT", "msn.script", "login ok\n");
    CDlgImportQQ* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Fill(*dialog, nullptr, nullptr, kOwnMsn, kOwnMsnPassword);
    Command(*dialog, IDOK);
    ASSERT_TRUE(PumpMessagesUntil([&] { return Gone(); }, 10000));
    EXPECT_EQ(std::vector<std::string>{"已经成功将MSN好友导入！"}, BoxTexts());
    EXPECT_TRUE(Contacts().empty());
}

TEST_F(ImportQQTest, ARefusedGatewayLoginShowsItsTextThenTheFailureAndStoresNothing)
{
    CDlgImportQQ* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Fill(*dialog, kOwnQq, kOwnQqPassword, nullptr, nullptr);
    Command(*dialog, IDOK);
    // The script from SetUp refuses the login. The binding itself succeeds, so both boxes come
    // from the fetch: first the gateway's text, then the dialog's own failure.
    ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() == 2; }, 10000));
    const std::vector<Box> shown = Boxes();
    EXPECT_EQ("QQ:登录失败", shown[0].text);
    EXPECT_EQ("ZY", shown[0].caption);
    EXPECT_EQ(CDlgImportQQ::IMPORT_FAILED_TEXT, shown[1].text);
    EXPECT_EQ("ZY2005", shown[1].caption);
    ExpectStartState(*dialog, true, false);
    // The progress text has to go as well, since nothing is running any more.
    EXPECT_EQ("", Text(*dialog, IDC_IMPORT_QQ_STATUS));
    EXPECT_TRUE(Contacts().empty());
}

TEST_F(ImportQQTest, ABindingThatCannotBeSentReturnsToTheStartWithTheFailure)
{
    CDlgImportQQ* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Fill(*dialog, kOwnQq, kOwnQqPassword, nullptr, nullptr);
    CZyClient* client = GetSession().m_pZyClient;
    // The session's client is taken away just for the OK command, which has finished when Command
    // returns. It is put back before any check, so the fixture can take everything down as usual.
    GetSession().m_pZyClient = nullptr;
    Command(*dialog, IDOK);
    GetSession().m_pZyClient = client;
    EXPECT_EQ(std::vector<std::string>{CDlgImportQQ::IMPORT_FAILED_TEXT}, BoxTexts());
    ExpectStartState(*dialog, true, false);
    EXPECT_TRUE(Bindings().empty());
}

TEST_F(ImportQQTest, AListWithNoBookToStoreItInIsAFailureNotASuccess)
{
    Script("ZY_QQGATE_SCRIPT", "qq.script", "login ok\nfriend 20001 小明\n");
    CDlgImportQQ* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Fill(*dialog, kOwnQq, kOwnQqPassword, nullptr, nullptr);
    CContactDb* book = GetSession().m_pContactDb;
    // The book is missing until the fetch has ended, because the list is stored when it arrives
    // and not when OK is pressed.
    GetSession().m_pContactDb = nullptr;
    Command(*dialog, IDOK);
    // The result is kept in a variable so that the book is put back first. An ASSERT here would
    // leave the test with the session's book still null.
    const bool ended = PumpMessagesUntil([&] { return boxes.Count() == 1; }, 10000);
    GetSession().m_pContactDb = book;
    ASSERT_TRUE(ended);
    EXPECT_EQ(CDlgImportQQ::IMPORT_FAILED_TEXT, boxes.Last().text);
    ExpectStartState(*dialog, true, false);
    EXPECT_TRUE(Contacts().empty());
}

TEST_F(ImportQQTest, ClosingWhileBindingOrFetchingStoresNothingLater)
{
    // The delay keeps the gateway silent for a moment, so the second part can close the window
    // while the fetch is still running.
    Script("ZY_QQGATE_SCRIPT", "qq.script", "delay 300\nlogin ok\nfriend 20001 小明\n");
    // Mid-binding: the answer comes to a window that is gone.
    CDlgImportQQ* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Fill(*dialog, kOwnQq, kOwnQqPassword, nullptr, nullptr);
    Command(*dialog, IDOK);
    dialog->DestroyWindow();
    // Waits for the answer to have arrived, so the destroyed window is tested against a real one.
    ASSERT_TRUE(PumpMessagesUntil([&] { return BindAnswersSeen() == 1; }));
    // Mid-fetch: the fetch is stopped with the window.
    dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Fill(*dialog, kOwnQq, kOwnQqPassword, nullptr, nullptr);
    Command(*dialog, IDOK);
    // A fetcher appears after the binding has been accepted. Closing earlier would repeat the
    // first part.
    ASSERT_TRUE(PumpMessagesUntil([&] { return dialog->Fetcher() != nullptr; }));
    dialog->DestroyWindow();
    PumpMessagesFor(800); // past the gateway's answer
    EXPECT_TRUE(Contacts().empty());
    EXPECT_EQ(0u, boxes.Count());
}

TEST_F(ImportQQTest, AStartedFetchKeepsTheAccountInAFreeSlotOfTheOwnProfile)
{
    // Zero marks a free slot. A new number takes the first free one: 5 goes to qq1 of (0, 0) and
    // to qq2 of (7, 0). A number held already, even in the second slot with the first one free,
    // changes nothing, nor does a full profile. The negative text is the signed form of 3000000000
    // and must be kept as the unsigned number.
    struct QqCase {
        unsigned qq1, qq2;
        const char* number;
        unsigned qq1After, qq2After;
    } qqCases[] = {
        {0, 0, "5", 5, 0},     {0, 5, "5", 0, 5},   {7, 0, "5", 7, 5},
        {5, 0, "5", 5, 0},     {7, 8, "5", 7, 8},   {0, 0, "-1294967296", 3000000000u, 0},
    };
    CDlgImportQQ* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    for (const QqCase& c : qqCases) {
        SCOPED_TRACE(c.number);
        // The slots are set by hand and the fetch is started directly, so no binding takes part
        // and one dialog serves all cases.
        g_ownProfile.qq1 = c.qq1;
        g_ownProfile.qq2 = c.qq2;
        dialog->m_qqNumber = c.number;
        dialog->StartFetchQQ(); // a new start stops the fetch before it
        EXPECT_NE(nullptr, dialog->Fetcher());
        EXPECT_EQ(c.qq1After, g_ownProfile.qq1);
        EXPECT_EQ(c.qq2After, g_ownProfile.qq2);
    }
    // An account of 60 characters is expected to be cut to its first 48. Both strings must outlive
    // the table below, which holds pointers into them.
    const std::string longAccount(60, 'm'), kept(longAccount, 0, 48);
    // The same rules as for QQ, with an empty text as the free slot.
    struct MsnCase {
        const char *msn1, *msn2, *account, *msn1After, *msn2After;
    } msnCases[] = {
        {"", "", "a@msn", "a@msn", ""},
        {"b@msn", "", "a@msn", "b@msn", "a@msn"},
        {"", "a@msn", "a@msn", "", "a@msn"},
        {"b@msn", "c@msn", "a@msn", "b@msn", "c@msn"},
        {"", "", longAccount.c_str(), kept.c_str(), ""},
    };
    for (const MsnCase& c : msnCases) {
        SCOPED_TRACE(c.account);
        strcpy(g_ownProfile.msn1, c.msn1);
        strcpy(g_ownProfile.msn2, c.msn2);
        dialog->m_msnAccount = c.account;
        dialog->StartFetchMSN();
        EXPECT_STREQ(c.msn1After, g_ownProfile.msn1);
        EXPECT_STREQ(c.msn2After, g_ownProfile.msn2);
    }
}

TEST_F(SilentImportTest, AQqRegistrationLoginStoresTheListWithoutAWord)
{
    // The registration's account logs in to the gateway with the login password.
    Script("ZY_QQGATE_SCRIPT", "qq.script", "login ok\npassword test456\nfriend 20001 小明\n");
    // The helper returns as soon as the session is online. The import then goes on in a hidden
    // dialog, which the test looks at before waiting for its end.
    ASSERT_TRUE(LoginAfterRegistration(ACCOUNT_QQ));
    EXPECT_EQ(123450001u, g_ownProfile.qq1); // the account the import took, from the login answer
    HWND hidden = ::FindWindowA(nullptr, CDlgImportQQ::WINDOW_TITLE);
    ASSERT_NE(nullptr, hidden);
    EXPECT_FALSE(::IsWindowVisible(hidden));
    ASSERT_TRUE(PumpMessagesUntil([&] { return Gone(); }, 10000));
    // The friend is stored with the same columns as in an import through the visible dialog.
    EXPECT_EQ(std::vector<std::string>{"小明|20001|123450001|||4"}, Contacts());
    EXPECT_EQ(0u, boxes.Count());
    // The silent import fetches without binding first, unlike the dialog's OK.
    EXPECT_TRUE(Bindings().empty());
}

TEST_F(SilentImportTest, AnMsnRegistrationLoginImportsTheProfilesMsnFriends)
{
    Script("ZY_MSNGATE_SCRIPT", "msn.script", "login ok\npassword test456\nfriend a@msn.example 张三\n");
    ASSERT_TRUE(LoginAfterRegistration(ACCOUNT_MSN));
    // Both conditions are needed: friends in the book show that the import did its work, and the
    // missing dialog that it has ended.
    ASSERT_TRUE(PumpMessagesUntil([&] { return !Contacts().empty() && Gone(); }, 10000));
    EXPECT_EQ(std::vector<std::string>{"张三|||a@msn.example|test@msn.example|5"}, Contacts());
    EXPECT_EQ(0u, boxes.Count());
}

TEST_F(SilentImportTest, AnOrdinaryLoginStartsNone)
{
    // The gateway would deliver a friend, so the missing import cannot be put down to a refused
    // login.
    Script("ZY_QQGATE_SCRIPT", "qq.script", "login ok\nfriend 20001 小明\n");
    // The kind -1 stands for a login with no registration before it, so no dialog, not even a
    // hidden one, may exist afterwards.
    ASSERT_TRUE(LoginAfterRegistration(-1));
    EXPECT_TRUE(Gone());
}

TEST_F(SilentImportTest, AFailedOneShowsOnlyTheGatewaysTextAndStaysHidden)
{
    // The script from SetUp stays in place, so the gateway refuses this login.
    ASSERT_TRUE(LoginAfterRegistration(ACCOUNT_QQ));
    ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() == 1; }, 10000));
    // The visible dialog shows its own failure text after the gateway's. The silent one leaves
    // that second box out.
    EXPECT_EQ(std::vector<std::string>{"QQ:登录失败"}, BoxTexts());
    HWND hidden = ::FindWindowA(nullptr, CDlgImportQQ::WINDOW_TITLE);
    // After the failure the hidden dialog is still there. TearDown destroys it, since its search
    // by title finds hidden windows too.
    ASSERT_NE(nullptr, hidden);
    EXPECT_FALSE(::IsWindowVisible(hidden));
    EXPECT_TRUE(Contacts().empty());
}

} // namespace

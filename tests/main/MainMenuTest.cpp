// The main menu's rows and commands, the contact actions and adding an SMS number to the
// address book, with openers that record what would open.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "AccountFormat.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "ContactRules.h"
#include "DlgUser.h"
#include "MainWindowHost.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "Seams.h"
#include "SignedInSession.h"
#include "WindowOpeners.h"
#include "ZyCommands.h"
#include "zycommon.h"

namespace {

// MFC expects one application object per program. As a global it is constructed before main, and
// so before any test creates a window.
CWinApp g_testApp("ZY");

// Records each opener called as one line.
class RecordingOpeners : public IWindowOpeners {
public:
    std::vector<std::string> calls;
    bool chatsOpen = true;  // what OpenMsnChat and OpenQqChat answer

    void ShowVipOffer() override { Add("vip"); }
    void OpenBindMobile() override { Add("bind mobile"); }
    void OpenBoundMailbox() override { Add("mailbox"); }
    void OpenAddContact() override { Add("add contact"); }
    void CreateAddContactWindow() override { Add("add contact window"); }
    void OpenBookManager() override { Add("manager"); }
    void OpenPersonalSettings() override { Add("settings"); }
    void CheckForUpgrade() override { Add("upgrade"); }
    void OpenImportWizard() override { Add("import wizard"); }
    void OpenImportQqMsn() override { Add("import qq"); }
    void OpenImportMail() override { Add("import mail"); }
    void OpenImportMobile() override { Add("import mobile"); }
    void OpenImportFile() override { Add("import file"); }
    // The page is written as its enum value, which is why the command test expects texts such as
    // "web 4" and "web 2".
    void OpenWebPage(WebPage page) override { Add("web " + std::to_string(page)); }
    void OpenLicence() override { Add("licence"); }
    void OpenAbout() override { Add("about"); }
    void CallUser(unsigned __int64 uid) override { Add("call " + std::to_string(uid)); }
    void OpenSmsWindow(const char* recipient, int contactId) override
    {
        Add(std::string("sms ") + recipient + " " + std::to_string(contactId));
    }
    // Mail always reports success here, so a false result from a mail action means it was refused
    // before the opener was reached.
    bool OpenMail(const char* address) override
    {
        Add(std::string("mail ") + address);
        return true;
    }
    // Leaving a message and showing the chat record share this opener. The first word of the
    // recorded line tells them apart, as in "message 10002 张三" against "history 10002 张三".
    void OpenLeaveMessage(unsigned __int64 uid, const char* name, bool withHistory) override
    {
        Add((withHistory ? "history " : "message ") + std::to_string(uid) + " " + name);
    }
    // The attempt is recorded before the answer is given, so a chat that fails to open still shows
    // up in the list.
    bool OpenMsnChat(const char* account) override
    {
        Add(std::string("msn ") + account);
        return chatsOpen;
    }
    bool OpenQqChat(int number) override
    {
        Add("qq " + std::to_string(number));
        return chatsOpen;
    }
    void OpenContactEditor(int id) override { Add("editor " + std::to_string(id)); }
    void OpenFriendSearch() override { Add("friend search"); }

    // Gives the calls in order with "; " between them, or an empty string when nothing was opened.
    // Comparing the whole text therefore also catches an extra, missing or misplaced call.
    std::string Joined() const
    {
        std::string all;
        for (const std::string& call : calls)
            all += (all.empty() ? "" : "; ") + call;
        return all;
    }

private:
    void Add(const std::string& call) { calls.push_back(call); }
};

struct ExpectedRow {
    const char* text;  // null: a separator
    int id;
    // A row with this set is expected to be greyed while logged out and plain while logged in.
    bool needsLogin;
    int icon;
};

// Compares a built menu with its table, row by row. The result is void because the ASSERT macros
// return from the function they stand in.
void ExpectRows(const CFpmMenu& menu, const std::vector<ExpectedRow>& rows, bool loggedIn, const char* which)
{
    const std::vector<FpmMenuItem>& items = menu.Items();
    // A fatal check, because the loop indexes both lists by the same i and would run past the end
    // of a shorter menu.
    ASSERT_EQ(rows.size(), items.size()) << which;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ExpectedRow& row = rows[i];
        const FpmMenuItem& item = items[i];
        // For a separator only the flags are compared. The id, login and icon values in its table
        // row are fillers.
        if (!row.text) {
            EXPECT_EQ(FPM_SEPARATOR, item.flags) << which << " row " << i;
            continue;
        }
        EXPECT_STREQ(row.text, item.text) << which << " row " << i;
        EXPECT_EQ(row.id, item.id) << row.text;
        EXPECT_EQ(row.icon, item.icon) << row.text;
        // Both bits are expected together. Row 400 needs a login, so its flags are FPM_DISABLED |
        // FPM_GREYED when logged out and 0 when logged in, while row 399 has 0 in both states.
        const int greyed = FPM_DISABLED | FPM_GREYED;
        EXPECT_EQ(row.needsLogin && !loggedIn ? greyed : 0, item.flags) << row.text << " logged in " << loggedIn;
    }
}

} // namespace

TEST(MainMenu, RowsAndTheirLoginFlags)
{
    // Rows with text and id 0 open a submenu instead of running a command. Separators take up an
    // index too, which the submenu checks below rely on.
    const std::vector<ExpectedRow> top = {
        {"申请VIP会员资格", 399, false, 0}, {"捆绑手机/小灵通", 400, true, 1}, {"捆绑网络邮箱", 401, true, 2},
        {nullptr, 0, false, -1},           {"通信录导入", 0, false, 3},      {"添加联系人", 402, false, 5},
        {nullptr, 0, false, -1},           {"通信录管理器", 403, false, 6}, {nullptr, 0, false, -1},
        {"个人设置", 405, true, 7},         {"客服服务", 0, false, 8},       {"在线升级", 407, true, 9},
        {"帮助主题", 0, false, 10},
    };
    const std::vector<ExpectedRow> import = {
        {"导入MSN/QQ好友", 301, true, -1}, {"导入Outlook/Foxmail", 302, false, -1}, {"导入通信录文件", 320, false, -1}};
    const std::vector<ExpectedRow> service = {
        {"通过免费电话", 306, true, -1}, {"通过在线服务", 307, true, -1}, {"通过网站投诉", 308, false, -1}};
    const std::vector<ExpectedRow> help = {
        {"用户协议", 309, false, -1}, {"帮助主题", 310, false, -1}, {"安全认证", 311, false, -1}, {"关于", 312, false, -1}};

    // The menus are built anew for each login state, since the greying is decided by the flag
    // passed to BuildMainMenu.
    for (bool loggedIn : {false, true}) {
        CFpmMenu menu, importMenu, serviceMenu, helpMenu;
        BuildMainMenu(menu, importMenu, serviceMenu, helpMenu, loggedIn);
        ExpectRows(menu, top, loggedIn, "top");
        ExpectRows(importMenu, import, loggedIn, "import");
        ExpectRows(serviceMenu, service, loggedIn, "service");
        ExpectRows(helpMenu, help, loggedIn, "help");
        // Index 4 is the import row: three commands and a separator come before it. The top menu
        // holds pointers to the caller's submenu objects, not copies, so those objects must live
        // as long as the top menu is used.
        EXPECT_EQ(&importMenu, menu.Items()[4].submenu);
        EXPECT_EQ(&serviceMenu, menu.Items()[10].submenu);
        EXPECT_EQ(&helpMenu, menu.Items()[12].submenu);
    }
}

// Checks both the result and the effect of each command. 405 and 997 lead to the same settings
// opener, and 306 and 307 both go to user 8000, one as a call and one as a message. For 0, 404,
// 998 and 999 the result must be false with no opener called.
TEST(MainMenu, EachCommandRunsItsOpener)
{
    const struct {
        unsigned command;
        const char* opened;  // null: nothing runs
    } cases[] = {
        {399, "vip"},          {400, "bind mobile"}, {401, "mailbox"},      {402, "add contact"},
        {403, "manager"},      {405, "settings"},    {997, "settings"},     {407, "upgrade"},
        {301, "import qq"},    {302, "import mail"}, {320, "import file"},  {306, "call 8000"},
        {307, "message 8000 客户服务"}, {308, "web 4"}, {309, "licence"}, {310, "web 2"},
        {311, "web 6"},        {312, "about"},       {0, nullptr},          {998, nullptr},
        {999, nullptr},        {404, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case keeps the calls of one command out of the next
        // comparison.
        RecordingOpeners openers;
        EXPECT_EQ(c.opened != nullptr, RunMainMenuCommand(openers, c.command)) << c.command;
        EXPECT_EQ(c.opened ? c.opened : "", openers.Joined()) << c.command;
    }
}

// An address that is refused gives an empty text, not a shortened or escaped one. The refused
// cases hold a question mark, an ampersand, a space, quotes, a percent sign or a second @, or have
// no @ at all.
TEST(MailtoAddress, OnlyPlainAddressesBecomeMailtoTexts)
{
    // 72 characters long, to show that a long address is not cut to fit.
    const std::string longAddress = std::string(60, 'a') + "@example.com";
    const struct {
        std::string address;
        std::string target;
    } cases[] = {
        {"li@example.com", "mailto:li@example.com"},
        {longAddress, "mailto:" + longAddress},  // kept whole
        {"li@example.com?subject=x", ""},
        {"li@example.com&cc=x@y.z", ""},
        {"a b@example.com", ""},
        {"\"x\"@example.com", ""},
        {"li%40x@example.com", ""},
        {"li@example@com", ""},
        {"example.com", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.target, std::string(MailtoAddress(c.address.c_str()))) << c.address;
    // A null pointer is accepted and gives the same empty result as an empty address.
    EXPECT_TRUE(MailtoAddress(nullptr).IsEmpty());
}

namespace {

// A main window over a fresh address book, with recording openers.
class ContactActionTest : public ::testing::Test {
protected:
    // The order matters: the session supplies the address book, the book is given its user before
    // it is opened, and the main window comes last, over the open book. If one of these checks
    // fails, the test body does not run.
    void SetUp() override
    {
        ASSERT_TRUE(session.Start()) << session.Error();
        book = GetSession().m_pContactDb;
        ASSERT_TRUE(book->SetUser("10001", SignedInSession::kPassword));
        ASSERT_TRUE(book->Open());
        ASSERT_TRUE(windows.Open());
        user = windows.user;
        // Replaces the openers of the main window, so that actions add lines to the recorder
        // instead of opening windows.
        user->SetOpeners(&openers);
        // This contact has both values of each kind, so the first flag alone decides which is
        // used. LongAddress() returns a temporary, and its c_str() stays valid because the
        // temporary lives until the whole Add call, insertion included, has finished.
        full = Add({{NIKENAME, "张三"}, {ZYUID, "10002"}, {MOBILE1, "13800000001"}, {MOBILE2, "13900000002"},
                    {EMAIL1, "zs@example.com"}, {EMAIL2, LongAddress().c_str()}, {MSN1, "zs@msn.example.com"},
                    {MSN2, "zs2@msn.example.com"}, {QQ1, "12345"}, {QQ2, "67890"}});
        // With only a first mobile, this contact has no target for calls, messages, mail or a
        // second SMS number.
        mobileOnly = Add({{NIKENAME, "李四"}, {MOBILE1, "13700000003"}});
        // Only the second QQ number is set, so asking for the first must fail, not fall back to
        // the second.
        qqOnly = Add({{NIKENAME, "王五"}, {QQ2, "55555"}});
        SetLoggedIn(true);
    }
    void TearDown() override
    {
        // The windows are closed while openers still exists. As a later member openers is
        // destroyed before windows, and the main window was given a pointer to it.
        windows.Close();
        // The login state is kept in the session from GetSession(), not in the fixture, so it is
        // put back here for the tests that follow.
        GetSession().m_nLoginState = LOGIN_STATE_OFFLINE;
    }

    static std::string LongAddress() { return std::string(70, 'm') + "@example.com"; }
    // Inserts a contact from pairs of field and text and returns its new id. ClearNew comes first
    // so that fields from the previous insertion do not end up in this one. The insertion is
    // checked with EXPECT, because ASSERT cannot be used in a function that returns a value.
    int Add(const std::vector<std::pair<int, const char*>>& fields)
    {
        book->ClearNew();
        for (const auto& field : fields)
            book->SetNewField(field.first, field.second);
        EXPECT_TRUE(book->InsertNew());
        return book->GetLastNewId();
    }
    int ContactCount()
    {
        CDbRecordset all;
        book->SelectContacts(all);
        return all.GetRecordCount();
    }
    // Changes only the state the program looks at; nothing is sent to the service. A test that
    // needs a real connection calls session.SignIn() instead.
    void SetLoggedIn(bool on) { GetSession().m_nLoginState = on ? LOGIN_STATE_ONLINE : LOGIN_STATE_OFFLINE; }

    SignedInSession session;
    CContactDb* book = nullptr;
    MainWindowHost windows;
    CDlgUser* user = nullptr;
    RecordingOpeners openers;
    MessageBoxRecorder boxes;
    int full = 0, mobileOnly = 0, qqOnly = 0;
};

} // namespace

TEST_F(ContactActionTest, ActionsOpenTheirTargetOrRefuse)
{
    // The address has 82 characters and must reach the opener whole.
    const std::string longMail = "mail " + LongAddress();
    const std::string fullId = std::to_string(full);
    const struct {
        int* id;
        int action;
        // Picks the first or the second value of a pair, such as MOBILE1 or MOBILE2. It makes no
        // difference to actions that use the user id.
        bool first;
        bool loggedIn;
        bool done;
        std::string opened;
        // A warning and a result of true can go together. ACTION_OTHER on the full contact while
        // logged out warns that messages need a login, then goes on to open MSN and succeeds. A
        // missing target, by contrast, gives false without a warning.
        bool warned;
    } cases[] = {
        {&full, ACTION_CALL, true, true, true, "call 10002", false},
        {&full, ACTION_CALL, true, false, false, "", true},
        {&mobileOnly, ACTION_CALL, true, true, false, "", false},
        {&full, ACTION_SMS, true, true, true, "sms 13800000001 " + fullId, false},
        {&full, ACTION_SMS, false, true, true, "sms 13900000002 " + fullId, false},
        {&full, ACTION_SMS, true, false, false, "", true},
        {&mobileOnly, ACTION_SMS, false, true, false, "", false},
        {&full, ACTION_MAIL, true, false, true, "mail zs@example.com", false},
        {&full, ACTION_MAIL, false, true, true, longMail, false},
        {&mobileOnly, ACTION_MAIL, true, true, false, "", false},
        {&full, ACTION_MESSAGE, true, true, true, "message 10002 张三", false},
        {&full, ACTION_MESSAGE, true, false, false, "", true},
        {&full, ACTION_CHAT_RECORD, true, false, true, "history 10002 张三", false},
        {&mobileOnly, ACTION_CHAT_RECORD, true, true, false, "", false},
        {&full, ACTION_MSN_CHAT, false, true, true, "msn zs2@msn.example.com", false},
        {&full, ACTION_QQ_CHAT, true, true, true, "qq 12345", false},
        {&qqOnly, ACTION_QQ_CHAT, true, true, false, "", false},
        {&qqOnly, ACTION_QQ_CHAT, false, true, true, "qq 55555", false},
        {&full, ACTION_OTHER, false, true, true, "message 10002 张三", false},
        {&full, ACTION_OTHER, true, false, true, "msn zs@msn.example.com", true},
        {&mobileOnly, ACTION_OTHER, true, true, false, "", false},
        {&qqOnly, ACTION_OTHER, true, true, false, "", false},  // its only number is the second
    };
    for (const auto& c : cases) {
        openers.calls.clear();
        // The box recorder keeps counting over all the cases, so each case looks at the
        // difference. The openers' list is cleared instead.
        const size_t warningsBefore = boxes.Count();
        SetLoggedIn(c.loggedIn);
        EXPECT_EQ(c.done, user->DoContactAction(*c.id, c.action, c.first))
            << *c.id << " action " << c.action << " first " << c.first << " logged in " << c.loggedIn;
        EXPECT_EQ(c.opened, openers.Joined()) << *c.id << " action " << c.action;
        EXPECT_EQ(c.warned ? 1u : 0u, boxes.Count() - warningsBefore) << *c.id << " action " << c.action;
        // Last() is read only when this case should have shown a box; otherwise it could refer to
        // one from an earlier case.
        if (c.warned) {
            EXPECT_EQ(CDlgUser::LOGIN_WARNING, boxes.Last().text);
        }
    }
}

TEST_F(ContactActionTest, AnyChatTriesMsnThenQqUntilOneOpens)
{
    // Makes both chat openers answer false, so that the action has to go on to its next choice.
    openers.chatsOpen = false;
    EXPECT_FALSE(user->DoContactAction(99999, ACTION_OTHER, true));  // no such contact
    // Without a ZYUID the message step does not apply, which leaves MSN and then QQ to be tried.
    const int msnAndQq = Add({{NIKENAME, "赵六"}, {MSN1, "zl@msn.example.com"}, {QQ1, "777"}});
    EXPECT_FALSE(user->DoContactAction(msnAndQq, ACTION_OTHER, true));
    // The list was not cleared after the call for the unknown contact, so this also proves that
    // call opened nothing.
    EXPECT_EQ("msn zl@msn.example.com; qq 777", openers.Joined());
    EXPECT_EQ(0u, boxes.Count());
}

TEST_F(ContactActionTest, UnknownNumbersAreAddedOnce)
{
    // The rows run in order against one book, and the "added above" rows depend on earlier ones. A
    // leading 86 or +86 is dropped before both the lookup and the storing: 8613500000005 is stored
    // as 13500000005, and 8613900000002 is found as the second mobile 13900000002.
    const struct {
        const char* number;
        int kind;
        const char* stored;  // null: nothing is added
    } cases[] = {
        {"13500000004", BOOK_NUMBER_PHONE, "13500000004"},
        {"8613500000005", BOOK_NUMBER_PHONE, "13500000005"},
        {"+8613500000006", BOOK_NUMBER_PHONE, "13500000006"},
        {"18612345678", BOOK_NUMBER_PHONE, "18612345678"},    // 86 inside a mobile number stays
        {"1861234567", BOOK_NUMBER_PHONE, "1861234567"},
        {"13800000001", BOOK_NUMBER_PHONE, nullptr},          // a contact's first mobile
        {"8613900000002", BOOK_NUMBER_PHONE, nullptr},        // a contact's second mobile
        {"13500000004", BOOK_NUMBER_PHONE, nullptr},          // added above
        {"135'00000007", BOOK_NUMBER_PHONE, nullptr},
        {"' OR MOBILE1 <> '", BOOK_NUMBER_PHONE, nullptr},
        {"", BOOK_NUMBER_PHONE, nullptr},
        {"10002", BOOK_NUMBER_UID, nullptr},                  // a contact's user id
        {"20001", BOOK_NUMBER_UID, "20001"},
        {"20001", BOOK_NUMBER_UID, nullptr},                  // added above
        {"0", BOOK_NUMBER_UID, nullptr},
        {"2000x", BOOK_NUMBER_UID, nullptr},
    };
    for (const auto& c : cases) {
        const int before = ContactCount();
        EXPECT_EQ(c.stored != nullptr, user->AddToBookIfUnknown(c.number, c.kind)) << c.number;
        // The count shows that a refused number left no row behind, and that an accepted one added
        // exactly one.
        EXPECT_EQ(before + (c.stored ? 1 : 0), ContactCount()) << c.number;
        if (!c.stored)
            continue;
        CDbRecordset added;
        ASSERT_TRUE(book->SelectContactById(added, book->GetLastNewId()));
        // The number also serves as the nickname of the new contact, in the same shortened form as
        // in its number field.
        EXPECT_STREQ(c.stored, added.GetField(NIKENAME)) << c.number;
        EXPECT_STREQ(c.stored, added.GetField(c.kind == BOOK_NUMBER_PHONE ? MOBILE1 : ZYUID)) << c.number;
    }
}

TEST_F(ContactActionTest, RefreshFromAnotherThreadReloadsTheTreeOnTheWindowsThread)
{
    // Added without a notice: only a reload shows it.
    book->ClearNew();
    book->SetNewField(NIKENAME, "后来者");
    ASSERT_TRUE(book->InsertNew(0));
    const int late = book->GetLastNewId();
    int group = 0, item = 0;
    // While join() waits, this thread handles no messages. RefreshContacts therefore has to post
    // its request, since a sent message would wait for this thread while this thread waits for the
    // other.
    std::thread([&] { user->RefreshContacts(); }).join();
    // The request is still in the queue, so the tree must not show the contact yet.
    EXPECT_FALSE(user->GetTree().FindContactRow(late, &group, &item));
    MSG pending;
    // PM_NOREMOVE leaves the message in the queue, because the pumping below needs it for the
    // reload.
    EXPECT_TRUE(PeekMessageA(&pending, user->m_hWnd, WM_REFRESH_CONTACTS, WM_REFRESH_CONTACTS, PM_NOREMOVE));
    EXPECT_TRUE(PumpMessagesUntil([&] { return user->GetTree().FindContactRow(late, &group, &item); }, 2000));
}

TEST_F(ContactActionTest, TreeAndCardReachTheOpenersThroughTheMainWindow)
{
    // The cast gives the address of the interface part of the window, which is what
    // ContactWindowsHost() returns. The main window must have registered itself as host when it
    // was created.
    ASSERT_EQ(static_cast<IContactWindowsHost*>(user), ContactWindowsHost());
    ContactWindowsHost()->OpenContactEditor(full);
    user->OpenImportDialog(IMPORT_FILE);
    user->OpenImportDialog(IMPORT_QQ_MSN);
    user->CreateAddContactWindow();
    ContactWindowsHost()->OpenFriendSearch();
    EXPECT_EQ("editor " + std::to_string(full) + "; import file; import qq; add contact window; friend search",
              openers.Joined());
    // A refused account must also fill in this text; its wording is not checked here.
    CString error;
    EXPECT_TRUE(ContactWindowsHost()->CheckAccount(ACCOUNT_QQ, "12345", error));
    EXPECT_FALSE(ContactWindowsHost()->CheckAccount(ACCOUNT_EMAIL, "no address", error));
    EXPECT_FALSE(error.IsEmpty());
}

namespace {
// Every ShellExecute of the program, recorded instead of run.
struct ShellRecorder {
    std::vector<std::string> files;
    // Declared after files, so it is set up later and destroyed first. The function it holds
    // writes to files through this.
    ZySeamScope<ZyShellExecuteSeam> scope{ZyShellExecuteHook(),
                                          [this](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
                                              files.push_back(file ? file : "");
                                              // ShellExecute reports success with a value above
                                              // 32, so 33 makes the caller believe the target was
                                              // opened.
                                              return (HINSTANCE)33;
                                          }};
};
} // namespace

TEST_F(ContactActionTest, ProgramOpenersGiveTheShellOnlyCheckedTargets)
{
    ShellRecorder shell;
    // The real openers are used here, so their own checks run and only the last step, the shell
    // call, is replaced.
    CWindowOpeners real(*user);
    EXPECT_TRUE(real.OpenMail("zs@example.com"));
    // A refused address must return false and also leave no entry in shell.files. The comparison
    // of the whole list at the end covers that.
    EXPECT_FALSE(real.OpenMail("zs@example.com?attach=C:\\boot.ini"));
    EXPECT_FALSE(real.OpenMail("\" /c calc"));
    real.OpenLicence();
    // The licence is taken from the program folder whatever the current folder is.
    EXPECT_EQ((std::vector<std::string>{"mailto:zs@example.com", std::string(session.AppPath()) + "软件许可协议.txt"}),
              shell.files);
}

TEST(Licence, TheProgramFolderHoldsItsText)
{
    char folder[MAX_PATH];
    ASSERT_TRUE(GetAppDir(folder, sizeof folder));
    HANDLE file = ::CreateFileA(LicenceFilePath(folder), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << "no licence in " << folder;
    // One byte less than the buffer is read, and the text is built from the count in read, not
    // from a terminator.
    char text[64] = "";
    DWORD read = 0;
    ::ReadFile(file, text, sizeof text - 1, &read, nullptr);
    ::CloseHandle(file);
    // Position 0 means the file starts with the title, with no byte order mark before it. The
    // bytes are compared as they are, so this literal has to be compiled as GBK too.
    EXPECT_EQ(0, std::string(text, read).find("ZY2005 软件许可协议"));  // GBK, as the program writes it
}

TEST_F(ContactActionTest, UpgradeCheckAsksTheServiceForThisVersion)
{
    ASSERT_TRUE(session.SignIn()) << session.Error();
    CTestService& service = session.Service();
    // Signing in may already have sent a version check, so the wait is for a count above this one,
    // not for the first request.
    const size_t before = service.Count(CMD_CHECK_VERSION);
    // The openers object is gone at the end of this statement, before the wait starts, so the
    // check must not depend on it afterwards.
    CWindowOpeners(*user).CheckForUpgrade();
    ASSERT_TRUE(PumpMessagesUntil([&] { return service.Count(CMD_CHECK_VERSION) > before; }, 5000));
    // Goes over all version checks received, including any sent during sign-in. A missing field
    // makes at() throw, which fails the test.
    for (const ServiceRequest& request : service.Requests()) {
        if (request.command != CMD_CHECK_VERSION)
            continue;
        EXPECT_EQ("0", request.fields.at("type"));
        EXPECT_EQ("1.0.9", request.fields.at("clientver"));
    }
}

namespace {
// The top-level windows titled title.
std::vector<HWND> WindowsTitled(const char* title)
{
    std::vector<HWND> found;
    // With a null parent the search covers the top-level windows. Passing the last window found
    // makes the next search start after it, until null ends the loop.
    for (HWND window = FindWindowExA(nullptr, nullptr, nullptr, title); window;
         window = FindWindowExA(nullptr, window, nullptr, title))
        found.push_back(window);
    return found;
}
} // namespace

TEST_F(ContactActionTest, TwoRequestsForTheBookManagerGiveOneWindow)
{
    CWindowOpeners real(*user);
    real.OpenBookManager();
    real.OpenBookManager();
    const std::vector<HWND> managers = WindowsTitled("通信录管理器");
    // Fatal, because managers[0] is used below.
    ASSERT_EQ(1u, managers.size());
    EXPECT_TRUE(IsWindowVisible(managers[0]));
    DestroyWindow(managers[0]);  // the manager deletes itself
    // DestroyWindow finishes before it returns, so the window is already gone here without any
    // messages being pumped.
    EXPECT_TRUE(WindowsTitled("通信录管理器").empty());
}

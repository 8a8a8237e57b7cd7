// The accounts page of the settings window in a signed-in client with its main window, against
// the local test service, the QQ and MSN gateway stand-ins and dovecot on loopback: the slot
// buttons and "确定" over the eight slots, the service's answers, the mailbox checker, and the
// friend lists fetched after a QQ or MSN bind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AccountFormat.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "DlgUser.h"
#include "DovecotNames.h"
#include "InstantWaits.h"
#include "MainWindowHost.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "OwnProfile.h"
#include "PersonalSettingDlg.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "SignedInSession.h"
#include "TempDir.h"
#include "TestMailbox.h"
#include "ZyClient.h"
#include "resource.h"

namespace {
// MFC expects one application object per program; as a global it exists before the first test
// creates a window.
CWinApp g_testApp("ZY");

// The edits, the buttons, the slot enumeration and Bound::values share one order, so a slot number
// indexes them all: slot 3 is MSN2 in each. A change to one of them has to be made in the others.
const int kEdits[] = {IDC_ACCOUNT_QQ1,     IDC_ACCOUNT_QQ2,     IDC_ACCOUNT_MSN1,  IDC_ACCOUNT_MSN2,
                      IDC_ACCOUNT_MOBILE1, IDC_ACCOUNT_MOBILE2, IDC_ACCOUNT_MAIL1, IDC_ACCOUNT_MAIL2};
const int kButtons[] = {IDC_ACCOUNT_BTN_QQ1,     IDC_ACCOUNT_BTN_QQ2,     IDC_ACCOUNT_BTN_MSN1,  IDC_ACCOUNT_BTN_MSN2,
                        IDC_ACCOUNT_BTN_MOBILE1, IDC_ACCOUNT_BTN_MOBILE2, IDC_ACCOUNT_BTN_MAIL1, IDC_ACCOUNT_BTN_MAIL2};
enum { QQ1, QQ2, MSN1, MSN2, MOBILE1, MOBILE2, MAIL1, MAIL2 };
enum { BIND = CPersonalAccountDlg::OPERATION_BIND, UNBIND = CPersonalAccountDlg::OPERATION_UNBIND };

// The bound values of the eight slots ("" free), as the own profile holds them.
struct Bound {
    // Indexed by the slot enumeration. The QQ numbers are text here too and are converted when
    // SetBound writes them into the profile.
    const char* values[8];
};
const Bound kNone = {{"", "", "", "", "", "", "", ""}};

// Shown when the bind itself succeeded but the friend list could not be fetched or stored.
const char kQqFetchFailed[] = "已成功绑定QQ，您可以稍后导入好友列表！";

// Start brings up the whole client; Press, Confirm and Submit then work the page through its
// window messages. The effects are read back from four places: the controls, the own profile, the
// requests the service received and the recorded message boxes.
class AccountsPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(0, mailbox.Port()) << "the dovecot fixture is not running"; }
    void TearDown() override
    {
        // A test may have destroyed the settings window itself, so the handle is checked first.
        // The window goes before the main window is closed, with a short pump between them for
        // messages still queued.
        if (::IsWindow(window))
            ::DestroyWindow(window);
        PumpMessagesFor(20);
        host.Close();
        // Environment variables belong to the whole process; a script left set would steer the
        // gateways of the next test.
        for (const char* variable : {"ZY_QQGATE_SCRIPT", "ZY_MSNGATE_SCRIPT"})
            ::SetEnvironmentVariableA(variable, nullptr);
    }
    // The service (prepare may script it), the main window, the sign-in and the settings
    // window on this page.
    void Start(const std::function<void(CTestService&)>& prepare = nullptr)
    {
        // The callback sets the mail servers first and runs prepare after that, so a test can
        // script the service on top of the common setup.
        ASSERT_TRUE(session.Start([&](CTestService& service) {
            service.SetMailServers(kMailServer);
            if (prepare)
                prepare(service);
        })) << session.Error();
        ASSERT_TRUE(host.Open());
        user = host.user;
        ASSERT_TRUE(session.SignIn()) << session.Error();
        OpenPersonalSettingsWindow();
        window = ::FindWindowA(nullptr, CPersonalSettingDlg::TITLE);
        ASSERT_NE(nullptr, window);
        // FromHandlePermanent finds just the C++ objects already attached to a handle and makes no
        // temporary wrapper, which the cast to the dialog class depends on.
        settings = static_cast<CPersonalSettingDlg*>(CWnd::FromHandlePermanent(window));
        ASSERT_TRUE(settings->ShowPage(1));
        page = &settings->AccountsPage();
        ASSERT_NE(nullptr, page->m_hWnd);
    }
    // Puts values into the own profile and shows every slot by it.
    void SetBound(const Bound& bound)
    {
        // Changes the client's side alone: the service is not told of these values. A test can
        // thus show a slot as bound that the service knows nothing about, which the refusal cases
        // use.
        OwnProfile& p = g_ownProfile;
        p.qq1 = QQNumberValue(bound.values[QQ1]);
        p.qq2 = QQNumberValue(bound.values[QQ2]);
        CopyProfileText(p.msn1, sizeof p.msn1, bound.values[MSN1]);
        CopyProfileText(p.msn2, sizeof p.msn2, bound.values[MSN2]);
        CopyProfileText(p.mobile1, sizeof p.mobile1, bound.values[MOBILE1]);
        CopyProfileText(p.mobile2, sizeof p.mobile2, bound.values[MOBILE2]);
        CopyProfileText(p.email1, sizeof p.email1, bound.values[MAIL1]);
        CopyProfileText(p.email2, sizeof p.email2, bound.values[MAIL2]);
        // The page does not watch the profile, so each slot is told to show its new value.
        for (int slot = 0; slot < CPersonalAccountDlg::SLOT_COUNT; ++slot)
            page->SetSlotState(slot);
    }
    // SendMessage returns after the handler has run, so a test can check the page's state right
    // after a click without pumping.
    void Click(int id) { page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(page->m_hWnd, id)); }
    // Types text into a free slot's edit (a bound one keeps its value) and presses its button.
    void Press(int slot, const char* text = nullptr)
    {
        // A null text leaves the edit alone, as unbinding needs; an empty string is different and
        // clears the edit, which the "must not be empty" cases use.
        if (text)
            page->SetDlgItemText(kEdits[slot], text);
        Click(kButtons[slot]);
    }
    void Confirm(const char* password)
    {
        page->SetDlgItemText(IDC_ACCOUNT_PASSWORD, password);
        Click(IDC_ACCOUNT_CONFIRM);
    }
    // Press, then "确定" with password, then the messages until the page is no longer busy.
    bool Submit(int slot, const char* text, const char* password)
    {
        Press(slot, text);
        Confirm(password);
        // True means that the page has stopped waiting, not that the service agreed. Callers still
        // have to check the message, the profile or the slot.
        return PumpMessagesUntil([&] { return !page->IsBusy(); });
    }
    // Takes the number of boxes counted before the action, so a box that appeared before the wait
    // began is noticed as well.
    bool MessageAfter(size_t count) { return PumpMessagesUntil([&] { return boxes.Count() > count; }); }
    CString Text(int id) const
    {
        CString text;
        page->GetDlgItemText(id, text);
        return text;
    }
    // Reads the control's own style bit. IsWindowVisible would also depend on every parent being
    // visible and could report a shown row as hidden.
    bool Visible(int id) const { return (::GetWindowLongA(::GetDlgItem(page->m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(page->m_hWnd, id)) != FALSE; }
    bool RowShown() const { return Visible(IDC_ACCOUNT_PASSWORD) && Visible(IDC_ACCOUNT_CONFIRM) && Visible(IDC_ACCOUNT_PASSWORD_LABEL); }
    bool RowEnabled() const { return Enabled(IDC_ACCOUNT_PASSWORD) && Enabled(IDC_ACCOUNT_CONFIRM); }
    // The slot as shown: its value when bound (edit disabled, "取消捆绑"), "" when free.
    std::string Shown(int slot) const
    {
        // The button's label decides whether the slot counts as bound, and the edit must agree: it
        // is disabled for a bound slot and enabled for a free one.
        const bool bound = Text(kButtons[slot]) == "取消捆绑";
        EXPECT_EQ(bound, !Enabled(kEdits[slot])) << "slot " << slot;
        return bound ? std::string(Text(kEdits[slot]).GetString()) : std::string();
    }
    std::vector<ServiceRequest> Sent(unsigned short command)
    {
        std::vector<ServiceRequest> sent;
        // Keeps the requests of the signed-in user alone. The result is a copy, so tests compare
        // its size before and after an action to see what was sent.
        for (const ServiceRequest& request : session.Service().Requests())
            if (request.command == command && request.user == SignedInSession::kUid)
                sent.push_back(request);
        return sent;
    }
    static std::string Field(const ServiceRequest& request, const char* name)
    {
        auto it = request.fields.find(name);
        return it == request.fields.end() ? std::string("<none>") : std::string(it->second.GetString());
    }
    void GatewayScript(const char* variable, const std::string& text)
    {
        // The file is named after the variable, so a QQ and an MSN script can be in force together
        // in one test.
        const std::string path = dir.File((std::string(variable) + ".script").c_str());
        WriteWholeFile(path, text);
        ::SetEnvironmentVariableA(variable, path.c_str());
    }
    struct Contact {
        std::string name, qq1, qq2, fromQq1, fromQq2, msn1, msn2, fromMsn1, fromMsn2, source;
        // Stands last because Contacts fills the struct by position, all the texts first and then
        // the id.
        int id;
    };
    std::vector<Contact> Contacts() const
    {
        std::vector<Contact> contacts;
        CDbRecordset rs;
        GetSession().m_pContactDb->SelectContacts(rs);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // The columns QQ1, QQ2, MSN1 and MSN2 need the leading :: below, since the bare names
            // mean the slots of this namespace's enumeration.
            auto f = [&](int column) { return std::string(rs.GetField(column).GetString()); };
            contacts.push_back({f(NIKENAME), f(::QQ1), f(::QQ2), f(FROMQQ1), f(FROMQQ2), f(::MSN1), f(::MSN2), f(FROMMSN1),
                                f(FROMMSN2), f(FROMSRC), rs.GetFieldInt(IDKEY, 0)});
        }
        return contacts;
    }
    std::vector<std::string> Texts(size_t from) const
    {
        std::vector<std::string> texts;
        const std::vector<MessageBoxRecorder::Shown> all = boxes.All();
        for (size_t i = from; i < all.size(); ++i)
            texts.push_back(all[i].text);
        return texts;
    }

    TestMailbox mailbox;
    // Built from the mailbox's port, so the mailbox must be declared above it. Destruction runs
    // the other way round: the main window host goes before the session it shows.
    DovecotNames names{mailbox.Port()};
    TempDir dir;
    // Records the waits it skips; the QQ bind test later looks up the page's own wait there.
    InstantWaits waits;
    SignedInSession session;
    MessageBoxRecorder boxes;
    MainWindowHost host;
    // This pointer and the ones below are set by Start and own nothing; page is part of the
    // settings window and must not be used once that window is gone.
    CDlgUser* user = nullptr;
    HWND window = nullptr;
    CPersonalSettingDlg* settings = nullptr;
    CPersonalAccountDlg* page = nullptr;
};

// ---- The page as it opens.

TEST_F(AccountsPageTest, OpensWithTheProfilesBoundAccountsAndTheRowHidden)
{
    Start([](CTestService& service) {
        // The first number is the user, the second the kind of account: 9 is the second QQ number
        // and 5 the first MSN account.
        service.BindAccount(SignedInSession::kUid, 9, "3000000000");
        service.BindAccount(SignedInSession::kUid, 5, "me@msn.example");
    });
    // 3000000000 is above 2147483647, so the number survives only if it is kept unsigned on the
    // whole way from the service to the slot.
    EXPECT_EQ(3000000000u, g_ownProfile.qq2);
    // The mailbox was not bound by the test: the session's account has this address from the
    // start, so slot MAIL1 opens as bound.
    const std::string expected[] = {"", "3000000000", "me@msn.example", "", "", "", "10001@zy.example", ""};
    for (int slot = 0; slot < CPersonalAccountDlg::SLOT_COUNT; ++slot) {
        EXPECT_EQ(expected[slot], Shown(slot)) << "slot " << slot;
        if (expected[slot].empty()) {
            EXPECT_EQ(CString("现在捆绑"), Text(kButtons[slot]));
        }
    }
    EXPECT_FALSE(RowShown());
    EXPECT_EQ(CString("1"), Text(IDC_ACCOUNT_LEVEL));
    EXPECT_FALSE(Enabled(IDC_ACCOUNT_LEVEL));
    EXPECT_EQ(CPersonalAccountDlg::NO_SLOT, page->GetCurrentSlot());
}

// ---- The slot buttons.

struct SlotCase {
    const char* name;
    Bound bound;
    int slot;
    // Null leaves the slot's edit as SetBound filled it.
    const char* typed;
    const char* message;  // nullptr: the slot is taken and the row shown
    // Compared for accepted slots alone; the 0 in the refusal rows is a filler.
    int operation;
    const char* label;
    int codeType;         // the check-code request sent at once, 0 for none
};

TEST_F(AccountsPageTest, SlotButtonsRefuseOrSelectTheirSlotAndShowTheRow)
{
    // A second account bound without a first: the rule that the first comes first holds for
    // binding, and must not stop the user from unbinding.
    const Bound qq2Only = {{"", "12345678", "", "", "", "", "", ""}};
    const Bound firsts = {{"111111", "", "me@msn.example", "", "13900000001", "", "me@mail.example", ""}};
    const Bound all = {{"111111", "222222", "a@msn.example", "b@msn.example", "13900000001", "13900000002",
                        "a@mail.example", "b@mail.example"}};
    // All rows run on one page, and a refused press expects the password row still hidden. The
    // refusals therefore stand before the first row that makes it visible, and a new refusal
    // belongs among them.
    const SlotCase cases[] = {
        {"QQ 2 needs QQ 1", kNone, QQ2, "12345678", "请先绑定QQ1 !", 0, nullptr, 0},
        {"MSN 2 needs MSN 1", kNone, MSN2, "a@b.com", "请先绑定MSN帐号1 !", 0, nullptr, 0},
        {"mobile 2 needs mobile 1", kNone, MOBILE2, "13912345678", "请先绑定手机号码1 !", 0, nullptr, 0},
        {"mailbox 2 needs mailbox 1", kNone, MAIL2, "a@b.com", "请先绑定邮件地址1 !", 0, nullptr, 0},
        {"empty QQ", kNone, QQ1, "", "QQ号码不能为空！", 0, nullptr, 0},
        {"empty MSN", kNone, MSN1, "", "MSN号码不能为空！", 0, nullptr, 0},
        {"empty mobile", kNone, MOBILE1, "", "手机号码不能为空，请正确输入您的手机号码！", 0, nullptr, 0},
        {"empty mailbox", kNone, MAIL1, "", "Email地址不能为空，请正确输入您的Email地址！", 0, nullptr, 0},
        {"QQ not digits", kNone, QQ1, "12ab56", "请检查您输入的帐号格式是否正确！", 0, nullptr, 0},
        {"not a mobile", kNone, MOBILE1, "12345", "您输入的手机号或小灵通号码错误，请重新输入正确的号码!", 0, nullptr, 0},
        {"not an address", kNone, MAIL1, "me.example", "邮件地址格式错", 0, nullptr, 0},
        {"QQ 2 alone bound unbinds", qq2Only, QQ2, nullptr, nullptr, UNBIND, "请输入您的ZY密码:", 0},
        {"QQ 1 binds", kNone, QQ1, "123456", nullptr, BIND, "请输入您的QQ密码:", 0},
        {"MSN 1 binds", kNone, MSN1, "me@msn.example", nullptr, BIND, "请输入您的MSN密码:", 0},
        {"mobile 1 asks its code", kNone, MOBILE1, "13912345678", nullptr, BIND, "请输入您的手机验证码", 7},
        {"mailbox 1 binds", kNone, MAIL1, "me@mail.example", nullptr, BIND, "请输入您的邮箱密码:", 0},
        {"QQ 2 binds", firsts, QQ2, "234567", nullptr, BIND, "请输入您的QQ密码:", 0},
        {"MSN 2 binds", firsts, MSN2, "b@msn.example", nullptr, BIND, "请输入您的MSN密码:", 0},
        {"mobile 2 asks its code", firsts, MOBILE2, "13912345670", nullptr, BIND, "请输入您的手机验证码", 18},
        {"mailbox 2 binds", firsts, MAIL2, "b@mail.example", nullptr, BIND, "请输入您的邮箱密码:", 0},
        {"QQ 1 unbinds", all, QQ1, nullptr, nullptr, UNBIND, "请输入您的ZY密码:", 0},
        {"MSN 2 unbinds", all, MSN2, nullptr, nullptr, UNBIND, "请输入您的ZY密码:", 0},
        {"mobile 1 unbinds without a code", all, MOBILE1, nullptr, nullptr, UNBIND, "请输入您的ZY密码:", 0},
        {"mailbox 2 unbinds", all, MAIL2, nullptr, nullptr, UNBIND, "请输入您的ZY密码:", 0},
    };
    Start();
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetBound(c.bound);
        const int slotBefore = page->GetCurrentSlot();
        const size_t shown = boxes.Count();
        // Counted before the press, because a mobile slot asks for its code as soon as its button
        // is pressed, before any confirmation.
        const size_t asked = Sent(CMD_BIND_ACCOUNT).size();
        Press(c.slot, c.typed);
        if (c.message) {
            ASSERT_EQ(shown + 1, boxes.Count());
            EXPECT_EQ(c.message, boxes.Last().text);
            EXPECT_EQ("ZY2005提示您", boxes.Last().caption);
            EXPECT_EQ(UINT(MB_OK | MB_ICONEXCLAMATION), boxes.Last().type);
            // A refused press must leave the page's choice as it was, which in these rows is no
            // slot at all.
            EXPECT_EQ(slotBefore, page->GetCurrentSlot());
            EXPECT_FALSE(RowShown());
            continue;
        }
        EXPECT_EQ(shown, boxes.Count());
        EXPECT_EQ(c.slot, page->GetCurrentSlot());
        EXPECT_EQ(c.operation, page->GetOperation());
        EXPECT_TRUE(RowShown());
        EXPECT_TRUE(RowEnabled());
        EXPECT_EQ(CString(c.label), Text(IDC_ACCOUNT_PASSWORD_LABEL));
        if (c.codeType) {
            ASSERT_TRUE(PumpMessagesUntil([&] { return Sent(CMD_BIND_ACCOUNT).size() == asked + 1; }));
            const ServiceRequest request = Sent(CMD_BIND_ACCOUNT).back();
            // The code request has a type of its own for the second mobile, 18, while unbinding
            // that number uses 12. For the first mobile both are 7.
            EXPECT_EQ(std::to_string(c.codeType), Field(request, "type"));
            EXPECT_EQ("1", Field(request, "subtype"));
            EXPECT_EQ(c.typed, Field(request, "username"));
            EXPECT_EQ("", Field(request, "password"));
            EXPECT_EQ("10001", Field(request, "zyuid"));
        }
    }
    // The two are the binds of mobile 1 and mobile 2. Unbinding mobile 1 asks for the own password
    // and so sends no request for a code.
    PumpMessagesFor(100);
    EXPECT_EQ(2u, Sent(CMD_BIND_ACCOUNT).size()) << "only the two code requests";
}

// ---- "确定".

struct ConfirmCase {
    const char* name;
    Bound bound;
    int slot;
    const char* typed;
    const char* password;
    // When both the message and the command are unset, the press on "确定" must have no effect at
    // all, as with an empty mobile code.
    const char* message; // a refusal: nothing is sent
    unsigned short command; // 0: nothing sent, no message either
    const char* type;    // CMD_BIND_ACCOUNT's "type" and "subtype"
    const char* subtype;
};

TEST_F(AccountsPageTest, ConfirmSendsTheSlotsRequestOrRefusesThePassword)
{
    const Bound firsts = {{"111111", "", "a@msn.example", "", "13900000001", "", "a@mail.example", ""}};
    const Bound all = {{"111111", "222222", "a@msn.example", "b@msn.example", "13900000001", "13900000002",
                        "a@mail.example", "b@mail.example"}};
    // The type names the slot at the service: 4 and 9 for QQ, 5 and 11 for MSN, 7 and 12 for the
    // mobiles, 3 and 10 for the mailboxes. The subtype is 1 to bind and 2 to unbind. Binding a
    // mobile sends CMD_CHECK_MOBILE with the typed code instead. The two refused MSN passwords
    // have 3 and 17 characters, one outside each limit of 4 and 16.
    const ConfirmCase cases[] = {
        {"QQ 1 bind", kNone, QQ1, "123456", "qqpass", nullptr, CMD_BIND_ACCOUNT, "4", "1"},
        {"QQ 2 bind", firsts, QQ2, "234567", "qqpass", nullptr, CMD_BIND_ACCOUNT, "9", "1"},
        {"MSN 1 bind", kNone, MSN1, "c@msn.example", "msnpass", nullptr, CMD_BIND_ACCOUNT, "5", "1"},
        {"MSN 2 bind", firsts, MSN2, "d@msn.example", "msnpass", nullptr, CMD_BIND_ACCOUNT, "11", "1"},
        {"mailbox 1 bind", kNone, MAIL1, "c@mail.example", "m", nullptr, CMD_BIND_ACCOUNT, "3", "1"},
        {"mailbox 2 bind", firsts, MAIL2, "d@mail.example", "mailpw", nullptr, CMD_BIND_ACCOUNT, "10", "1"},
        {"mobile 1 bind checks its code", kNone, MOBILE1, "13912345678", "123456", nullptr, CMD_CHECK_MOBILE, "2", nullptr},
        {"mobile 2 bind checks its code", firsts, MOBILE2, "13912345670", "654321", nullptr, CMD_CHECK_MOBILE, "2", nullptr},
        {"QQ 1 unbind", all, QQ1, nullptr, "test456", nullptr, CMD_BIND_ACCOUNT, "4", "2"},
        {"QQ 2 unbind", all, QQ2, nullptr, "test456", nullptr, CMD_BIND_ACCOUNT, "9", "2"},
        {"MSN 2 unbind", all, MSN2, nullptr, "test456", nullptr, CMD_BIND_ACCOUNT, "11", "2"},
        {"mobile 1 unbind", all, MOBILE1, nullptr, "test456", nullptr, CMD_BIND_ACCOUNT, "7", "2"},
        {"mobile 2 unbind", all, MOBILE2, nullptr, "test456", nullptr, CMD_BIND_ACCOUNT, "12", "2"},
        {"mailbox 1 unbind", all, MAIL1, nullptr, "test456", nullptr, CMD_BIND_ACCOUNT, "3", "2"},
        {"MSN unbind needs 4 characters", all, MSN1, nullptr, "abc", "密码有误！", 0, nullptr, nullptr},
        {"MSN unbind takes 16 at most", all, MSN1, nullptr, "12345678901234567", "密码有误！", 0, nullptr, nullptr},
        {"QQ bind needs a password", kNone, QQ1, "123456", "", "密码不能为空", 0, nullptr, nullptr},
        {"mailbox bind needs a password", kNone, MAIL1, "e@mail.example", "", "密码不能为空", 0, nullptr, nullptr},
        {"an empty code sends nothing", kNone, MOBILE1, "13912345671", "", nullptr, 0, nullptr, nullptr},
    };
    Start();
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetBound(c.bound);
        Press(c.slot, c.typed);
        // Read from the edit, so it holds for both kinds of row: the typed text for a bind and the
        // bound value, such as "111111" for QQ 1, for an unbind.
        const std::string account = Text(kEdits[c.slot]).GetString();
        PumpMessagesFor(20); // a code request goes out first
        // Taken after the pump, so the code request of a mobile slot is already counted and not
        // mistaken for something that "确定" sent.
        const size_t bindsBefore = Sent(CMD_BIND_ACCOUNT).size();
        const size_t checksBefore = Sent(CMD_CHECK_MOBILE).size();
        const size_t shown = boxes.Count();
        Confirm(c.password);
        if (!c.command) {
            EXPECT_FALSE(page->IsBusy());
            EXPECT_TRUE(RowEnabled());
            ASSERT_EQ(c.message ? shown + 1 : shown, boxes.Count());
            if (c.message) {
                EXPECT_EQ(c.message, boxes.Last().text);
            }
            // Gives a request sent by mistake time to reach the service before the unchanged
            // counts are checked.
            PumpMessagesFor(50);
            EXPECT_EQ(bindsBefore, Sent(CMD_BIND_ACCOUNT).size());
            EXPECT_EQ(checksBefore, Sent(CMD_CHECK_MOBILE).size());
            continue;
        }
        // Needs no pumping: the page must be busy by the time the click returns, or a second press
        // could send the request twice.
        EXPECT_TRUE(page->IsBusy());
        EXPECT_TRUE(RowShown());
        EXPECT_FALSE(RowEnabled()) << "disabled while the answer is due";
        // The new request is looked for under its own command: a mobile check raises one count, a
        // bind or unbind the other.
        const size_t before = c.command == CMD_CHECK_MOBILE ? checksBefore : bindsBefore;
        ASSERT_TRUE(PumpMessagesUntil([&] { return Sent(c.command).size() == before + 1; }));
        const ServiceRequest request = Sent(c.command).back();
        EXPECT_EQ(c.type, Field(request, "type"));
        if (c.command == CMD_CHECK_MOBILE) {
            EXPECT_EQ(account, Field(request, "mobileno"));
            EXPECT_EQ(c.password, Field(request, "mobilecheckpwd"));
            EXPECT_EQ("10001", Field(request, "uid"));
        } else {
            // Checked in this branch alone, since the rows for a mobile check hold no subtype to
            // compare.
            EXPECT_EQ(c.subtype, Field(request, "subtype"));
            EXPECT_EQ(account, Field(request, "username"));
            EXPECT_EQ(c.password, Field(request, "password"));
            EXPECT_EQ("10001", Field(request, "zyuid"));
        }
        ASSERT_TRUE(PumpMessagesUntil([&] { return !page->IsBusy(); }));
        // A successful QQ or MSN bind goes on to fetch friends. The loop waits for that to end, so
        // that a late message box does not fall into the next row's count.
        PumpMessagesUntil([&] { return !page->IsFetching(); });
    }
}

TEST_F(AccountsPageTest, ASlotPressedWhileBusyLeavesTheAnswerWithItsRequest)
{
    Start();
    SetBound(kNone);
    // Holding the answers keeps the page busy for as long as the test needs, with no race against
    // a quick service.
    session.Service().SetHoldAnswers(true);
    Press(MAIL1, "me@mail.example");
    Confirm("mailpw");
    ASSERT_TRUE(PumpMessagesUntil([&] { return session.Service().HeldCount() > 0; }));
    // Selects another slot while the mailbox's request is open. The page has to remember the slot
    // of the request apart from the current one, or the answer would be booked to MSN 1.
    Press(MSN1, "me@msn.example");
    EXPECT_EQ(MSN1, page->GetCurrentSlot());
    EXPECT_TRUE(page->IsBusy());
    EXPECT_FALSE(RowEnabled()) << "still waiting for the mailbox's answer";
    const size_t shown = boxes.Count();
    // Holding ends first, then the answer already held is let go.
    session.Service().SetHoldAnswers(false);
    session.Service().ReleaseHeldAnswers();
    ASSERT_TRUE(PumpMessagesUntil([&] { return !page->IsBusy(); }));
    ASSERT_TRUE(MessageAfter(shown));
    EXPECT_EQ("已成功绑定邮箱!", boxes.Last().text);
    EXPECT_STREQ("me@mail.example", g_ownProfile.email1);
    EXPECT_STREQ("", g_ownProfile.msn1) << "the answer is the mailbox's, not the MSN slot's";
    EXPECT_EQ("me@mail.example", Shown(MAIL1));
    EXPECT_EQ("", Shown(MSN1));
    // The row now serves the slot chosen meanwhile.
    EXPECT_TRUE(RowShown());
    EXPECT_TRUE(RowEnabled());
    // The answer to the old request must not reset the row: it stays open, is enabled again and
    // asks for the MSN password.
    EXPECT_EQ(CString("请输入您的MSN密码:"), Text(IDC_ACCOUNT_PASSWORD_LABEL));
}

// ---- The answers.

struct AnswerCase {
    const char* name;
    // What the client believes to be bound; whether the service agrees depends on the test's
    // preparation.
    Bound bound;
    int slot;
    const char* typed;
    const char* password;
    const char* text;
};

TEST_F(AccountsPageTest, RefusalsShowTheirTextAndLeaveTheRowForAnotherTry)
{
    const Bound firsts = {{"111111", "", "a@msn.example", "", "13900000001", "", "a@mail.example", ""}};
    const Bound all = {{"111111", "222222", "a@msn.example", "b@msn.example", "13900000001", "13900000002",
                        "a@mail.example", "b@mail.example"}};
    const char* const elsewhere =
        "该帐号已被绑定在其他ZY号码上，您先解除其他绑定后才能成功绑定在这个ZY上，如有疑问，请联系ZY客服中心！";
    const char* const wrong = "您输入的帐号密码错误，请检查帐户和密码，稍后重新绑定。";
    // The unbind of mobile 1 is refused because SetBound wrote the number into the profile alone,
    // while the service holds no such binding. The rows marked as scripted get a fixed return code
    // for their account type.
    const AnswerCase cases[] = {
        {"provider not supported (scripted)", kNone, MAIL1, "x@mail.example", "pw",
         "暂时不支持该邮件提供商提供的邮箱类型,如有疑问请联系ZY客服中心!"},
        {"busy network (scripted, high bits set)", kNone, MSN1, "x@msn.example", "msnpass", "网络繁忙，请稍候再试。"},
        {"wrong QQ password", kNone, QQ1, "555555", "wrong", wrong},
        {"QQ bound to another user", kNone, QQ1, "666666", "qqpass", elsewhere},
        {"mailbox bound to another user", firsts, MAIL2, "y@mail.example", "pw", elsewhere},
        {"another refusal of a bind (scripted)", firsts, QQ2, "777777", "qqpass", "绑定失败!"},
        {"another refusal of an unbind (scripted)", all, MOBILE2, nullptr, "test456", "取消绑定失败!"},
        {"wrong own password on unbind", all, MSN2, nullptr, "wrong99", wrong},
        {"unbinding what the service does not hold", all, MOBILE1, nullptr, "test456", "取消绑定失败!"},
        {"a wrong code", kNone, MOBILE1, "13912345678", "000000x", "绑定失败!"},
    };
    Start([](CTestService& service) {
        // The codes are set per account type: 3 is mailbox 1, 5 MSN 1, 9 QQ 2 and 12 mobile 2. The
        // other rows avoid these types, so the service decides them by itself.
        service.SetBindRetcode(3, 0x2007);
        // The value needs more than 16 bits: its low half is 0x3002, with one more bit above it.
        // The page must still arrive at the busy-network text.
        service.SetBindRetcode(5, 0x13002);
        service.SetBindRetcode(9, 77);
        service.SetBindRetcode(12, 77);
        service.SetOutsidePassword("555555", "right");
        // The other user holds 666666 as a second QQ number, type 9, while the row asks for it as
        // a first, type 4. The clash must be found across the two slots of a kind; the mailbox
        // below tests it the other way round.
        service.BindAccount(10002, 9, "666666");
        service.BindAccount(10002, 3, "y@mail.example");
    });
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetBound(c.bound);
        // A full copy taken after SetBound, so the comparison further down covers the whole
        // profile and not just the slot under test.
        const OwnProfile before = g_ownProfile;
        Press(c.slot, c.typed);
        PumpMessagesFor(50); // a code request is answered first
        const size_t shown = boxes.Count();
        Confirm(c.password);
        ASSERT_TRUE(PumpMessagesUntil([&] { return !page->IsBusy(); }));
        // Exactly one box: a refusal must not be reported twice, nor be followed by the message of
        // a friend fetch.
        ASSERT_EQ(shown + 1, boxes.Count());
        EXPECT_EQ(c.text, boxes.Last().text);
        EXPECT_EQ("ZY2005提示您", boxes.Last().caption);
        EXPECT_TRUE(RowShown());
        EXPECT_TRUE(RowEnabled());
        EXPECT_EQ(c.slot, page->GetCurrentSlot());
        EXPECT_EQ(0, memcmp(&before, &g_ownProfile, sizeof before)) << "the profile is unchanged";
        EXPECT_FALSE(page->IsFetching());
    }
}

TEST_F(AccountsPageTest, BindsAndUnbindsChangeTheProfileAndTheSlots)
{
    Start();
    // The first mailbox is shown as bound because the test later binds MAIL2, which the page
    // refuses while MAIL1 is free.
    SetBound({{"", "", "", "", "", "", "10001@zy.example", ""}});
    // Taken before Submit, since the box belonging to the fetch may appear while Submit is still
    // pumping.
    size_t shown = boxes.Count();
    ASSERT_TRUE(Submit(QQ1, "3000000000", "qqpass"));
    EXPECT_EQ(3000000000u, g_ownProfile.qq1) << "an unsigned 32-bit number";
    EXPECT_EQ("3000000000", Shown(QQ1));
    EXPECT_FALSE(RowShown());
    // No gateway answers: the binding stands, the friends come later.
    ASSERT_TRUE(MessageAfter(shown));
    EXPECT_EQ(kQqFetchFailed, boxes.Last().text);
    EXPECT_FALSE(page->IsFetching());

    // The same number in the second slot is kept in the first only.
    shown = boxes.Count();
    // The service agrees to the bind, but the client must not keep one number in both slots: qq2
    // stays 0 and the slot free. A message still follows and is awaited, so it does not count in
    // the next step.
    ASSERT_TRUE(Submit(QQ2, "3000000000", "qqpass"));
    EXPECT_EQ(0u, g_ownProfile.qq2);
    EXPECT_EQ("", Shown(QQ2));
    ASSERT_TRUE(MessageAfter(shown));

    shown = boxes.Count();
    ASSERT_TRUE(Submit(MAIL2, "two@mail.example", "mailpw"));
    // No further wait is needed: a mailbox bind has no friends to fetch, so its text is there once
    // the page is no longer busy. The QQ binds above wait with MessageAfter, as their text comes
    // at the end of the fetch.
    ASSERT_EQ(shown + 1, boxes.Count());
    EXPECT_EQ("已成功绑定邮箱!", boxes.Last().text);
    EXPECT_STREQ("two@mail.example", g_ownProfile.email2);
    EXPECT_EQ("two@mail.example", Shown(MAIL2));
    // Type 10 is the second mailbox, so the service and the profile agree on the slot.
    EXPECT_EQ(CString("two@mail.example"), session.Service().BoundAccount(SignedInSession::kUid, 10));

    // A mobile number: its code comes "by SMS", "确定" checks it.
    shown = boxes.Count();
    Press(MOBILE1, "13912345678");
    // The service gives the code to the test directly in place of a real SMS, and it exists only
    // after the request from the button press has been handled.
    ASSERT_TRUE(PumpMessagesUntil([&] { return !session.Service().LastCheckCode().IsEmpty(); }));
    PumpMessagesFor(50); // the code request's answer leaves the row as it is
    EXPECT_TRUE(RowShown());
    EXPECT_EQ(shown, boxes.Count());
    Confirm(session.Service().LastCheckCode());
    ASSERT_TRUE(PumpMessagesUntil([&] { return !page->IsBusy(); }));
    ASSERT_EQ(shown + 1, boxes.Count());
    EXPECT_EQ("绑定成功!", boxes.Last().text);
    EXPECT_STREQ("13912345678", g_ownProfile.mobile1);
    EXPECT_EQ("13912345678", Shown(MOBILE1));
    EXPECT_FALSE(RowShown());

    // Unbinding with the own password.
    for (int slot : {QQ1, MAIL2, MOBILE1}) {
        // Every slot here was bound earlier in this test, so the service does hold the account and
        // agrees to let it go.
        SCOPED_TRACE(slot);
        shown = boxes.Count();
        ASSERT_TRUE(Submit(slot, nullptr, "test456"));
        ASSERT_EQ(shown + 1, boxes.Count());
        EXPECT_EQ("取消绑定成功!", boxes.Last().text);
        EXPECT_EQ("", Shown(slot));
        EXPECT_TRUE(Enabled(kEdits[slot]));
        EXPECT_FALSE(RowShown());
    }
    EXPECT_EQ(0u, g_ownProfile.qq1);
    EXPECT_STREQ("", g_ownProfile.email2);
    EXPECT_STREQ("", g_ownProfile.mobile1);
    // An empty text means that the service holds nothing of type 4, the first QQ number, for this
    // user any more.
    EXPECT_EQ(CString(), session.Service().BoundAccount(SignedInSession::kUid, 4));
}

TEST_F(AccountsPageTest, AFirstMailboxStartsTheCheckerAndItsUnbindStopsIt)
{
    const std::string mailUser = mailbox.AddUser("mailpw");
    // The address uses the mail server name that Start makes known to the service, so the checker
    // can be sent to the test's own dovecot mailbox.
    const std::string address = mailUser + "@" + kMailServer;
    for (const char* subject : {"a", "b"})
        ASSERT_TRUE(mailbox.Deliver(mailUser, subject));
    // Replaces the session's account by one with an empty address. With the usual one, slot MAIL1
    // would open as bound and the first bind could not be tested.
    Start([](CTestService& service) {
        ServiceAccount account;
        account.uid = SignedInSession::kUid;
        account.password = SignedInSession::kPassword;
        account.nickname = SignedInSession::kNickname;
        account.profile["email"] = ""; // no mailbox bound at the start
        service.AddAccount(account);
    });
    ASSERT_EQ("", Shown(MAIL1));
    // Puts the main window into its state without a mailbox, so that the texts seen later come
    // from the bind and the unbind.
    user->SetMailState(MAIL_STATE_NONE);
    size_t shown = boxes.Count();
    ASSERT_TRUE(Submit(MAIL1, address.c_str(), "mailpw"));
    ASSERT_EQ(shown + 1, boxes.Count());
    EXPECT_EQ("已成功绑定邮箱!", boxes.Last().text);
    EXPECT_TRUE(user->GetMailChecker().IsRunning());
    // The number comes from the two mails delivered above. The limit is 10 s because the checker
    // has to log in to a real server first.
    EXPECT_TRUE(PumpMessagesUntil([&] { return user->GetMailText() == "您有2封新邮件"; }, 10000)) << user->GetMailText();

    shown = boxes.Count();
    ASSERT_TRUE(Submit(MAIL1, nullptr, "test456"));
    ASSERT_EQ(shown + 1, boxes.Count());
    EXPECT_EQ("取消绑定成功!", boxes.Last().text);
    // The checker has to stop with the unbind itself and not at its next round, and the main
    // window must go back to its text for no mailbox.
    EXPECT_FALSE(user->GetMailChecker().IsRunning()) << "no more logins with the unbound mailbox's password";
    EXPECT_EQ(CString("您未捆绑邮箱"), user->GetMailText());
    EXPECT_FALSE(user->IsMailboxBound());
}

TEST_F(AccountsPageTest, AnswersToNoRequestOfThePageChangeNothing)
{
    Start();
    SetBound(kNone);
    // A second subscriber to the same commands. The page is expected to do nothing, so without it
    // the test could not tell an ignored answer from one that has not arrived yet.
    ProtocolEventWindow observer;
    CZyClient* client = GetSession().m_pZyClient;
    ASSERT_TRUE(client->Subscribe(CMD_BIND_ACCOUNT, observer.Handle()));
    ASSERT_TRUE(client->Subscribe(CMD_CHECK_MOBILE, observer.Handle()));
    auto observed = [&] { return observer.Count(CMD_BIND_ACCOUNT) + observer.Count(CMD_CHECK_MOBILE); };
    auto push = [&](unsigned short command, const ServiceFields& fields) {
        // Counted before the push, so an event that comes at once is not missed. The short pump at
        // the end lets the page handle its copy too, in case the observer got its own first.
        const size_t seen = observed();
        session.Service().Push(command, fields);
        ASSERT_TRUE(PumpMessagesUntil([&] { return observed() > seen; }));
        PumpMessagesFor(20);
    };
    // Made to look right for slot QQ 1, with its type 4 and subtype 1; a page that went by these
    // fields alone would accept it.
    const ServiceFields bound = {{"type", "4"}, {"subtype", "1"}, {"retcode", "0"}, {"emailinfo", ""}};
    const ServiceFields refused = {{"type", "4"}, {"subtype", "1"}, {"retcode", "36867"}, {"emailinfo", ""}};

    // Before any slot button.
    push(CMD_BIND_ACCOUNT, bound);
    push(CMD_CHECK_MOBILE, {{"retcode", "0"}});

    // While the page waits for its own answer: pushes, and the answer to another window's request.
    session.Service().SetHoldAnswers(true);
    Press(QQ1, "123456");
    Confirm("qqpass");
    ASSERT_TRUE(PumpMessagesUntil([&] { return session.Service().HeldCount() > 0; }));
    // The page's own answer stays held, while the answer to the request sent below can pass at
    // once.
    session.Service().SetHoldAnswers(false);
    push(CMD_BIND_ACCOUNT, refused);
    push(CMD_CHECK_MOBILE, {{"retcode", "1"}});
    CRequest other;
    // Same type, subtype and user as the page's request, with another account and password. The
    // page must know its answer by the request it belongs to, not by the fields.
    ASSERT_TRUE(other.SetCommand(CMD_BIND_ACCOUNT) && other.SetUint16(FIELD_TYPE, 4) && other.SetUint8(FIELD_SUBTYPE, 1) &&
                other.SetUint64(FIELD_ZYUID, SignedInSession::kUid) && other.SetString(FIELD_USERNAME, "999999") &&
                other.SetString(FIELD_PASSWORD, "pw"));
    const size_t seen = observed();
    ASSERT_TRUE(client->Send(other));
    ASSERT_TRUE(PumpMessagesUntil([&] { return observed() > seen; }));
    PumpMessagesFor(20);

    // Five events, four of them pushed and one a real answer, must have left no trace: no box, no
    // change to the profile or slot, and the page still waiting.
    EXPECT_EQ(0u, boxes.Count());
    EXPECT_TRUE(page->IsBusy());
    EXPECT_EQ(0u, g_ownProfile.qq1);
    EXPECT_EQ("", Shown(QQ1));
    EXPECT_FALSE(page->IsFetching());

    // Its own answer still counts when it comes.
    session.Service().ReleaseHeldAnswers();
    ASSERT_TRUE(PumpMessagesUntil([&] { return !page->IsBusy(); }));
    EXPECT_EQ(123456u, g_ownProfile.qq1);
    // A refusal coming after the answer was taken is ignored too.
    push(CMD_BIND_ACCOUNT, refused);
    // The refusal matched the finished request in type and subtype, yet the binding must stand.
    EXPECT_EQ(123456u, g_ownProfile.qq1);
    // The client outlives the observer, a local of this test, so the subscriptions are removed
    // before the window goes.
    client->Unsubscribe(CMD_BIND_ACCOUNT, observer.Handle());
    client->Unsubscribe(CMD_CHECK_MOBILE, observer.Handle());
}

// ---- Friends fetched after a QQ or MSN bind.

TEST_F(AccountsPageTest, AQqBindWritesTheFriendsUnderItsSlotAndRefreshesTheContacts)
{
    // The script has to be in place before the gateway is used. The password equals the one
    // submitted below, so the login succeeds and the two friends are delivered.
    GatewayScript("ZY_QQGATE_SCRIPT", "login ok\npassword qqpass\nfriend 10002 张三\nfriend 3000000000 李四\n");
    Start();
    // The first QQ number is shown as bound, or the page would refuse the bind into the second
    // slot.
    SetBound({{"111111", "", "", "", "", "", "", ""}});
    const size_t contactsBefore = Contacts().size();
    const size_t shown = boxes.Count();
    ASSERT_TRUE(Submit(QQ2, "222222", "qqpass"));
    EXPECT_TRUE(page->IsFetching());
    EXPECT_EQ(222222u, g_ownProfile.qq2);
    ASSERT_TRUE(MessageAfter(shown));
    EXPECT_EQ(std::vector<std::string>{"已成功绑定QQ！"}, Texts(shown));
    EXPECT_FALSE(page->IsFetching());
    // The page's wait for the end of the fetch must occur exactly once. InstantWaits skips it, so
    // the test takes no longer for it.
    const std::vector<DWORD> skipped = waits.Skipped();
    EXPECT_EQ(1, std::count(skipped.begin(), skipped.end(), DWORD(CPersonalAccountDlg::FETCH_END_WAIT_MS)))
        << "the page's wait before the fetch is deleted";

    std::vector<Contact> added;
    // A filled fromQq2 marks a contact that came through the second QQ number, so contacts already
    // in the book are left out.
    for (const Contact& contact : Contacts())
        if (!contact.fromQq2.empty())
            added.push_back(contact);
    ASSERT_EQ(contactsBefore + 2, Contacts().size());
    ASSERT_EQ(2u, added.size());
    EXPECT_EQ("张三", added[0].name);
    EXPECT_EQ("10002", added[0].qq2);
    EXPECT_EQ("李四", added[1].name);
    // The number is read as a signed 32-bit value: 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ("-1294967296", added[1].qq2) << "as the friend import writes a number above 2147483647";
    for (const Contact& contact : added) {
        EXPECT_EQ("222222", contact.fromQq2);
        // The source is 4 for a QQ import into either slot; which slot it was shows in fromQq2 and
        // not here.
        EXPECT_EQ("4", contact.source);
        EXPECT_EQ("", contact.qq1);
        EXPECT_EQ("", contact.msn1);
        int group = 0, item = 0;
        // A row in the tree proves that the main window was refreshed after the import, beyond the
        // records being in the book.
        EXPECT_TRUE(user->GetTree().FindContactRow(contact.id, &group, &item)) << contact.name;
    }
}

TEST_F(AccountsPageTest, AListArrivingAfterTheUserMovedOnIsFiledUnderTheSlotOfItsFetch)
{
    // The delay of 400 ms keeps the list back long enough for the test to press another slot
    // first.
    GatewayScript("ZY_MSNGATE_SCRIPT", "login ok\ndelay 400\nfriend me2@msn.example 王五\n");
    Start();
    // With QQ 1 shown as bound, pressing its button without any text selects it for unbinding.
    SetBound({{"111111", "", "", "", "", "", "", ""}});
    const size_t shown = boxes.Count();
    ASSERT_TRUE(Submit(MSN1, "me@msn.example", "msnpass"));
    ASSERT_TRUE(page->IsFetching());
    Press(QQ1); // on to unbinding the QQ number before the list has come
    EXPECT_EQ(QQ1, page->GetCurrentSlot());
    ASSERT_TRUE(MessageAfter(shown));
    EXPECT_EQ("已成功绑定MSN！", boxes.Last().text);
    std::vector<Contact> added;
    for (const Contact& contact : Contacts())
        if (contact.name == "王五")
            added.push_back(contact);
    ASSERT_EQ(1u, added.size());
    // The friend and the user's own account both have to land in the MSN 1 columns. The QQ columns
    // stay empty, although QQ 1 is the current slot when the list arrives.
    EXPECT_EQ("me2@msn.example", added[0].msn1);
    EXPECT_EQ("me@msn.example", added[0].fromMsn1);
    EXPECT_EQ("5", added[0].source);
    EXPECT_EQ("", added[0].qq1);
    EXPECT_EQ("", added[0].fromQq1);
    EXPECT_TRUE(RowShown()) << "the row of the slot chosen meanwhile stays";
}

TEST_F(AccountsPageTest, AFailedGatewayLoginKeepsTheBindingAndWritesNoFriend)
{
    struct Case {
        const char* variable;
        int slot;
        const char* account;
        const char* text;
    } cases[] = {
        {"ZY_QQGATE_SCRIPT", QQ1, "123456", kQqFetchFailed},
        {"ZY_MSNGATE_SCRIPT", MSN1, "me@msn.example", "已成功绑定MSN、邮箱，您可以稍后导入好友列表！"},
    };
    Start();
    SetBound(kNone);
    const size_t contactsBefore = Contacts().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        // The gateway wants the password "other" and gets "wrongpw", while the service accepts the
        // bind. The two results must be kept apart: the slot is bound and the import fails.
        GatewayScript(c.variable, "login ok\npassword other\nfriend 1 x\n");
        const size_t shown = boxes.Count();
        ASSERT_TRUE(Submit(c.slot, c.account, "wrongpw"));
        ASSERT_TRUE(MessageAfter(shown));
        // Comparing the whole list also proves that just one box was shown, with no message of
        // success before the failure.
        EXPECT_EQ(std::vector<std::string>{c.text}, Texts(shown));
        EXPECT_EQ(c.account, Shown(c.slot));
        EXPECT_FALSE(page->IsFetching());
    }
    EXPECT_EQ(contactsBefore, Contacts().size());
}

// A list that cannot go into the book is not reported as imported: the binding stands, the
// friends can be imported later.
TEST_F(AccountsPageTest, AListWithNoBookToStoreItInKeepsTheBindingAndClaimsNoFriends)
{
    GatewayScript("ZY_QQGATE_SCRIPT", "login ok\npassword qqpass\nfriend 10002 张三\n");
    Start();
    SetBound(kNone);
    const size_t shown = boxes.Count();
    CContactDb* book = GetSession().m_pContactDb;
    // With no contact database in the session, the fetched list has nowhere to go, although
    // gateway and service both agree.
    GetSession().m_pContactDb = nullptr;
    const bool submitted = Submit(QQ1, "123456", "qqpass");
    const bool ended = submitted && MessageAfter(shown);
    // Put back before the first assertion that can leave the test. That is why the results are
    // kept in two flags: an early return would leave the session without its database during the
    // teardown.
    GetSession().m_pContactDb = book;
    ASSERT_TRUE(ended);
    EXPECT_EQ(std::vector<std::string>{kQqFetchFailed}, Texts(shown));
    EXPECT_EQ("123456", Shown(QQ1));
    EXPECT_FALSE(page->IsFetching());
}

TEST_F(AccountsPageTest, ANewFetchEndsTheRunningOneAndClosingThePageEndsItsFetch)
{
    // A login that gets no reply keeps the QQ fetch running, so there is something for the next
    // bind to end.
    GatewayScript("ZY_QQGATE_SCRIPT", "login silent\n");
    GatewayScript("ZY_MSNGATE_SCRIPT", "login ok\nfriend b@msn.example 赵六\n");
    Start();
    SetBound(kNone);
    const size_t contactsBefore = Contacts().size();
    ASSERT_TRUE(Submit(QQ1, "123456", "qqpass"));
    ASSERT_TRUE(page->IsFetching());
    const size_t shown = boxes.Count();
    ASSERT_TRUE(Submit(MSN1, "me@msn.example", "msnpass"));
    ASSERT_TRUE(MessageAfter(shown));
    // Gives the replaced QQ fetch time to report itself after all; the single MSN text then shows
    // that it stayed quiet.
    PumpMessagesFor(300);
    EXPECT_EQ(std::vector<std::string>{"已成功绑定MSN！"}, Texts(shown)) << "nothing of the QQ fetch";
    // One more contact, the MSN friend; the QQ fetch brought none.
    EXPECT_EQ(contactsBefore + 1, Contacts().size());

    // QQ 1 is bound by now, so the second slot is accepted, and the silent gateway again leaves
    // its fetch open.
    ASSERT_TRUE(Submit(QQ2, "234567", "qqpass"));
    ASSERT_TRUE(page->IsFetching());
    const size_t before = boxes.Count();
    ::DestroyWindow(window);
    // With the window destroyed, page and settings are not touched any more. The test looks at the
    // boxes and the book alone, to see that the open fetch neither reports nor writes anything.
    PumpMessagesFor(300);
    EXPECT_EQ(before, boxes.Count());
    EXPECT_EQ(contactsBefore + 1, Contacts().size());
}

} // namespace

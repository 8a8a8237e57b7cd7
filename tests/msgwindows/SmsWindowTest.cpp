// The SMS window against the local service: its refusals, a send with its answer and report,
// received SMS and their senders, the recipient's name, one window per contact, and an SMS
// between two signed-in users through the service.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AccountFormat.h"
#include "BookColumns.h"
#include "ContactDb.h"
#include "ContactRules.h"
#include "DlgChoiceFriend.h"
#include "DlgSendSMS.h"
#include "DlgUser.h"
#include "MainWindowHost.h"
#include "MessageBoxRecorder.h"
#include "TwoClientsTest.h"
#include "WindowOpeners.h"
#include "resource.h"

namespace {

// Drives real SMS windows against a local service with two signed-in accounts and checks texts,
// message boxes and the requests the service got. A test types into a window, sends, then waits
// until its own listener has heard the service's event. That listener is moved behind the windows
// in the subscription order whenever one is opened, so its count shows that the windows have
// handled the event. Open windows live in a global map keyed by contact id, with 0 for no contact,
// and the fixture empties it before closing the main window.
const char kOwnMobile[] = "13900000001", kPeerMobile[] = "13900000000";

// The program's openers, but the windows of a contact action are only written down.
class ActionRecorder : public CWindowOpeners {
public:
    using CWindowOpeners::CWindowOpeners;
    // Holds one line for each action in the order called, so a test can see both a wrong action
    // and a doubled one.
    std::vector<std::string> actions;

    void CallUser(unsigned __int64 uid) override { actions.push_back("call " + std::to_string(uid)); }
    void OpenSmsWindow(const char* recipient, int id) override
    {
        actions.push_back(std::string("sms ") + recipient + " " + std::to_string(id));
    }
    bool OpenMail(const char* address) override { return Add(std::string("mail ") + address); }
    bool OpenMsnChat(const char* account) override { return Add(std::string("msn ") + account); }
    bool OpenQqChat(int number) override { return Add("qq " + std::to_string(number)); }

private:
    // Reports success for the openers that return a result, so the caller takes the action as done
    // although nothing was opened.
    bool Add(const std::string& action)
    {
        actions.push_back(action);
        return true;
    }
};

class SmsWindowTest : public TwoClientsTest {
protected:
    void SetUp() override
    {
        TwoClientsTest::SetUp();
        // Lists the words the refusal test expects to be blocked, one to a line. Binary mode keeps
        // the line ends exactly as written here. The file is in place before the first SMS window
        // opens.
        std::ofstream(std::string(session.AppPath()) + "Invalid.txt", std::ios::binary) << "xyz\r\n违禁词\r\n";
        GiveMobile(kOwn, SignedInSession::kPassword, kOwnMobile);
        GiveMobile(kPeer, "demo123", kPeerMobile);
        ASSERT_TRUE(windows.Open());
        user = windows.user;
    }
    void TearDown() override
    {
        // Destroying a window takes its entry out of the map, which is what ends this loop. Taking
        // begin() afresh each time avoids an iterator to an entry that has just been removed.
        while (!g_smsWindowMap.empty())
            g_smsWindowMap.begin()->second->DestroyWindow();
        windows.Close();
        // Ends the listener's subscriptions while the client still exists; the short pump that
        // follows clears messages already posted before the base class takes the session down.
        for (int command : {CMD_SEND_SMS, CMD_SMS_REPORT, CMD_SMS_RECEIVED})
            g_pZyClient->Unsubscribe(command, own.Handle());
        PumpMessagesFor(50);
        TwoClientsTest::TearDown();
    }

    // Stores a whole account record for the uid, not just the number, so the password has to be
    // given again with it.
    void GiveMobile(unsigned __int64 uid, const char* password, const char* mobile)
    {
        ServiceAccount account;
        account.uid = uid;
        account.password = password;
        account.nickname = "用户";
        account.mobiles.push_back(mobile);
        session.Service().AddAccount(account);
    }

    // Opens a window; own then hears the SMS commands after every window open so far.
    CDlgSendSMS* Open(const char* recipient, int contactId = 0)
    {
        CDlgSendSMS* window = ShowSmsWindow(recipient, contactId);
        for (int command : {CMD_SEND_SMS, CMD_SMS_REPORT, CMD_SMS_RECEIVED}) {
            // Leaving and joining again puts the listener at the end of the subscribers. Without
            // this a window opened later would be told after it, and a test could check that
            // window too early.
            g_pZyClient->Unsubscribe(command, own.Handle());
            g_pZyClient->Subscribe(command, own.Handle());
        }
        PumpMessagesFor(50);
        return window;
    }
    static void Type(CDlgSendSMS* window, const char* text) { window->SetDlgItemText(IDC_SMS_TEXT, text); }
    static CString Item(CDlgSendSMS* window, int id)
    {
        CString text;
        window->GetDlgItemText(id, text);
        return text;
    }
    // The recipient edit typed in and left.
    static void EnterRecipient(CDlgSendSMS* window, const char* text)
    {
        window->SetDlgItemText(IDC_SMS_RECIPIENT, text);
        // Setting the text from code does not move the focus, so the notification that starts the
        // name lookup is sent by hand.
        window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SMS_RECIPIENT, EN_KILLFOCUS),
                            (LPARAM)window->GetDlgItem(IDC_SMS_RECIPIENT)->m_hWnd);
    }
    // Waits until own has heard count events of command: the windows have had theirs.
    bool Heard(int command, size_t count) { return PumpUntil([&] { return own.Count(command) >= count; }); }
    // Counts what arrived at the service, so a refused text that leaked out would show here even
    // if the window looked right.
    size_t Sent() { return session.Service().CountFrom(kOwn, CMD_SEND_SMS); }
    // Each SMS request overwrites the one before, leaving the newest; with none the fields are
    // empty. The loop does not look at the sender, so it suits tests where one user sends.
    ServiceFields LastSent()
    {
        ServiceFields fields;
        for (const ServiceRequest& r : session.Service().Requests())
            if (r.command == CMD_SEND_SMS)
                fields = r.fields;
        return fields;
    }
    void Receive(const char* number, const char* text)
    {
        // Counted before the push, so the wait is for this SMS and not met by an earlier one.
        const size_t before = own.Count(CMD_SMS_RECEIVED);
        session.Service().PushTo(kOwn, CMD_SMS_RECEIVED, {{"phonenum", number}, {"msg", text}});
        ASSERT_TRUE(Heard(CMD_SMS_RECEIVED, before + 1));
    }
    // The column chooses which number field is filled, which lets the lookup tests place a number
    // in a second mobile or an office phone. Clearing first keeps fields of the previous contact
    // out of the new one.
    static void AddContact(const char* name, int column, const char* number)
    {
        g_pContactDb->ClearNew();
        g_pContactDb->SetNewField(NIKENAME, name);
        g_pContactDb->SetNewField(column, number);
        ASSERT_TRUE(g_pContactDb->InsertNew(1, 1, 1));
    }
    // Gives the id of the first contact with this mobile, or 0 when there is none, the same value
    // the window map uses for no contact.
    static int ContactId(const char* mobile)
    {
        CDbRecordset rs;
        g_pContactDb->SelectContactsByMobile(rs, mobile);
        return rs.GetFieldInt(IDKEY, 0);
    }
    static int ContactsWithMobile(const char* number)
    {
        CDbRecordset rs;
        g_pContactDb->SelectContactsByMobile(rs, number);
        return rs.GetRecordCount();
    }

    // The session is a member of the base class and so already constructed when this reference is
    // bound.
    CTestService& service = session.Service();
    MessageBoxRecorder boxes;
    MainWindowHost windows;
    CDlgUser* user = nullptr;
};

TEST_F(SmsWindowTest, RefusalsKeepTheTextAndSendNothingButASpaceIsSent)
{
    char kind7[200] = "", kind8[200] = "";
    int code = 0;
    // The expected texts come from the checker itself. The number 12345 fails both as a mobile and
    // as a PHS number, and the window is expected to show the second message.
    ASSERT_FALSE(CheckAccountFormat(ACCOUNT_MOBILE, "12345", nullptr, &code, kind7, sizeof kind7, false));
    ASSERT_FALSE(CheckAccountFormat(ACCOUNT_PHS, "12345", nullptr, &code, kind8, sizeof kind8, false));
    const struct {
        const char* text;
        const char* recipient;
        std::string box;
    } refused[] = {
        {"", SERVICE_DEMO_MOBILE, "信息不能为空!"},
        {"你好", "", "手机号码不能为空，请正确输入您的手机号码！"},
        {"你好", "12345", kind8},
        {"xyz", SERVICE_DEMO_MOBILE, "发送失败，请确认您要发送的信息是否含有敏感内容"},
        {"abcxyzdef", SERVICE_DEMO_MOBILE, "发送失败，请确认您要发送的信息是否含有敏感内容"},
        {"这是违禁词吗", SERVICE_DEMO_MOBILE, "发送失败，请确认您要发送的信息是否含有敏感内容"},
    };
    CDlgSendSMS* window = Open("");
    ASSERT_NE(nullptr, window);
    for (const auto& r : refused) {
        EnterRecipient(window, r.recipient);
        Type(window, r.text);
        window->OnBtnSend();
        EXPECT_EQ(r.box, boxes.Last().text) << r.text << " to " << r.recipient;
        EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
        // A refused text stays in the edit, so the user can correct it and send again.
        EXPECT_EQ(r.text, Item(window, IDC_SMS_TEXT)) << r.text;
    }
    // If the two messages were equal, the row for 12345 could not tell which check the window
    // reports.
    EXPECT_NE(std::string(kind7), kind8);
    EXPECT_EQ(6u, boxes.Count());

    EnterRecipient(window, SERVICE_DEMO_MOBILE);
    // A single space is not empty and contains no blocked word, so it goes out. Two spaces follow
    // the colon in the expected message: one from the signature's separator, one being the text
    // itself.
    Type(window, " ");
    window->OnBtnSend();
    ASSERT_TRUE(Heard(CMD_SEND_SMS, 1));
    EXPECT_EQ(1u, Sent()); // the refused ones never went
    EXPECT_EQ("测试用户:  （ZY短信,可直接回复）", LastSent()["msg"]);
    EXPECT_EQ(6u, boxes.Count());
}

TEST_F(SmsWindowTest, SendGoesWithItsFieldsAndTheDemoMobileAnswersIt)
{
    CDlgSendSMS* window = Open(SERVICE_DEMO_MOBILE);
    EXPECT_EQ(CDlgSendSMS::STATUS_READY, Item(window, IDC_SMS_STATUS));
    EXPECT_EQ(SignedInSession::kNickname, Item(window, IDC_SMS_SIGNATURE));
    Type(window, "你好");
    window->OnBtnSend();
    // Nothing has been pumped since the send, so the emptied edit and the history line marked as
    // sent do not wait for the service's answer.
    EXPECT_EQ("", Item(window, IDC_SMS_TEXT));
    EXPECT_EQ("测试用户: 你好（已发送）", window->GetHistoryText());
    ASSERT_TRUE(Heard(CMD_SMS_RECEIVED, 1));

    ServiceFields sent = LastSent();
    const CString message = "测试用户: 你好（ZY短信,可直接回复）";
    EXPECT_EQ("2", sent["type"]);
    EXPECT_EQ("10001", sent["senderuid"]);
    EXPECT_EQ("1", sent["needreport"]);
    EXPECT_EQ(SERVICE_DEMO_MOBILE, sent["phonenum"]);
    EXPECT_EQ(message, sent["msg"]);
    EXPECT_EQ(std::to_string(message.GetLength()), sent["msglen"].GetString()); // GBK bytes
    // The length counts GBK bytes, not characters: 8 for the name, 2 for colon and space, 4 for
    // the text and 21 for the closing note, where each Chinese character or wide bracket takes 2.
    EXPECT_EQ(35, message.GetLength());

    EXPECT_EQ("发送成功，用ZY发送短信免费!", Item(window, IDC_SMS_STATUS));
    // The sent line carries the short form, while the reply line repeats the whole message as it
    // went over the service, closing note included.
    EXPECT_EQ(CString("测试用户: 你好（已发送）\r\n") + SERVICE_DEMO_MOBILE + ": " + message, window->GetHistoryText());
    EXPECT_EQ(SERVICE_DEMO_MOBILE, window->GetRecipientNumber()); // "86" gone
    EXPECT_EQ(0u, boxes.Count());

    // The unknown number went into the book, once.
    EXPECT_EQ(1, ContactsWithMobile(SERVICE_DEMO_MOBILE));
    Type(window, "再见");
    window->OnBtnSend();
    ASSERT_TRUE(Heard(CMD_SEND_SMS, 2));
    // The first send added the number to the book; the second finds it there and adds no other
    // entry.
    EXPECT_EQ(1, ContactsWithMobile(SERVICE_DEMO_MOBILE));
}

TEST_F(SmsWindowTest, FailedReportIsShownInTheStatusLine)
{
    // The third argument is the report's value. 0x0105 has 5 in its low 8 bits and counts as a
    // failure, while 0x0100 below has 0 there and counts as success, although neither value is 0
    // as a whole.
    service.SetSmsResult(kOwn, 0, 0x0105); // low 8 bits not 0
    CDlgSendSMS* window = Open(SERVICE_DEMO_MOBILE);
    Type(window, "一");
    window->OnBtnSend();
    ASSERT_TRUE(Heard(CMD_SMS_REPORT, 1));
    EXPECT_EQ("短信发送失败,请与客服中心联系！", Item(window, IDC_SMS_STATUS));

    service.SetSmsResult(kOwn, 0, 0x0100); // only the low 8 bits count
    Type(window, "二");
    window->OnBtnSend();
    // The counts run over the whole test, so the second send waits for two reports.
    ASSERT_TRUE(Heard(CMD_SMS_REPORT, 2));
    EXPECT_EQ("发送成功，用ZY发送短信免费!", Item(window, IDC_SMS_STATUS));
}

TEST_F(SmsWindowTest, QuotaAnswersShowTheirBoxes)
{
    const struct {
        unsigned short result;
        const char* box; // nullptr: none
    } answers[] = {
        {0x6001, "您没有发短信的权限！"},
        {0x6002, "您本月免费的短信已经用完!"},
        {0x6003, "您今天免费的短信已经用完!"},
        {0x6004, nullptr},
        {0, nullptr},
    };
    CDlgSendSMS* window = Open(SERVICE_DEMO_MOBILE);
    size_t answered = 0;
    for (const auto& a : answers) {
        // Set before the send, as the service uses it for the answer to the next request.
        service.SetSmsResult(kOwn, a.result);
        const size_t shown = boxes.Count();
        Type(window, "一");
        window->OnBtnSend();
        ASSERT_TRUE(Heard(CMD_SEND_SMS, ++answered));
        // The three quota codes add one box each; 0x6004 and 0 add none, so the total has to stay
        // where it was.
        ASSERT_EQ(shown + (a.box ? 1 : 0), boxes.Count()) << a.result;
        if (a.box) {
            EXPECT_EQ(a.box, boxes.Last().text);
            EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
            // The box belongs to the window that sent, which keeps it in front of the right one
            // when several are open.
            EXPECT_EQ(window->m_hWnd, boxes.Last().owner);
        }
    }
}

TEST_F(SmsWindowTest, WithTwoWindowsOnlyTheSenderTakesTheAnswerAndTheReportButBothTheReply)
{
    CDlgSendSMS* sender = Open(SERVICE_DEMO_MOBILE, 0);
    // A different contact id is needed for a second window, as the same id would return the first.
    CDlgSendSMS* other = Open("13912345678", 7);
    ASSERT_NE(sender, other);
    service.SetSmsResult(kOwn, 0x6001);
    Type(sender, "一");
    sender->OnBtnSend();
    ASSERT_TRUE(Heard(CMD_SEND_SMS, 1));
    ASSERT_EQ(1u, boxes.Count());
    // Both windows are open when the refusal arrives, yet only one box appears, and it is owned by
    // the sender.
    EXPECT_EQ(sender->m_hWnd, boxes.Last().owner);

    service.SetSmsResult(kOwn, 0);
    Type(sender, "二");
    sender->OnBtnSend();
    ASSERT_TRUE(Heard(CMD_SMS_RECEIVED, 1));
    EXPECT_EQ("发送成功，用ZY发送短信免费!", Item(sender, IDC_SMS_STATUS));
    EXPECT_EQ(CDlgSendSMS::STATUS_READY, Item(other, IDC_SMS_STATUS));
    for (CDlgSendSMS* window : {sender, other}) {
        // A received SMS goes to both windows and sets the recipient in each, so the second one
        // changes from 13912345678 to the demo mobile while its status line stays at ready.
        EXPECT_EQ(SERVICE_DEMO_MOBILE, window->GetRecipientNumber());
        EXPECT_NE(-1, window->GetHistoryText().Find(CString(SERVICE_DEMO_MOBILE) + ": 测试用户: 二（ZY短信,可直接回复）"));
    }
    EXPECT_EQ(1u, boxes.Count());
}

TEST_F(SmsWindowTest, ReceivedNumberLosesOnlyALeadingCountryPrefixAndTheTextItsLastCharacter)
{
    AddContact("李明", MOBILE1, "13912345678");
    // The prefix goes only when a whole mobile follows it: 8613912345678 becomes 13912345678 and
    // is then found in the book, while 18612345678 keeps its digits. The last character of the
    // text is cut as a character, not a byte: 你好啊 loses both bytes of 啊. An empty text stays
    // empty.
    const struct {
        const char* number;
        const char* text;
        const char* recipient; // as the recipient edit shows it
        const char* line;
    } received[] = {
        {"8613912345678", "abcx", "13912345678(李明)", "13912345678: abc"},
        {"+8613912345678", "你好啊", "13912345678(李明)", "13912345678: 你好"},
        {"18612345678", "好a", "18612345678", "18612345678: 好"},   // a mobile that starts with 86 stays whole
        {"13862345678", "a", "13862345678", "13862345678: "},         // "86" at position 2
        {"8612345", "b", "8612345", "8612345: "},                     // no 11-digit mobile after "86"
        {"13912345678", "", "13912345678(李明)", "13912345678: "},
    };
    CDlgSendSMS* window = Open("");
    for (const auto& r : received) {
        Receive(r.number, r.text);
        EXPECT_EQ(r.recipient, Item(window, IDC_SMS_RECIPIENT)) << r.number;
        const CString history = window->GetHistoryText();
        // The history grows with each SMS, so only its tail, as long as the expected line, is
        // compared.
        EXPECT_EQ(r.line, history.Mid(history.GetLength() - CString(r.line).GetLength())) << r.number;
    }
}

TEST_F(SmsWindowTest, RecipientNameIsLookedUpWhenTheEditLosesTheFocus)
{
    AddContact("甲", MOBILE1, "13800000011");
    AddContact("乙", MOBILE2, "13800000012");
    AddContact("丙", HOMEPHONE1, "01012345678");
    // This number ends in a letter so that the lookup can be tried with the other case; digits
    // alone could not show that case is ignored.
    AddContact("丁", HOMEPHONE2, "0101234567a");
    AddContact("戊", OFFICEPHONE1, "01099999999");
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"13800000011", "13800000011(甲)"},
        {"13800000012", "13800000012(乙)"},
        {"01012345678", "01012345678(丙)"},
        {"0101234567A", "0101234567A(丁)"},  // case ignored
        {"01099999999", "01099999999"},      // office phones are not looked at
        {"13800000099", "13800000099"},      // nobody
        {"13800000011(别名)", "13800000011(别名)"}, // a name given stays
        {"", ""},
    };
    CDlgSendSMS* window = Open("");
    for (const auto& c : cases) {
        EnterRecipient(window, c.typed);
        EXPECT_EQ(c.shown, Item(window, IDC_SMS_RECIPIENT)) << c.typed;
    }
    EXPECT_EQ("", CDlgSendSMS::LookupNameByPhone(""));
}

TEST_F(SmsWindowTest, PickerDocksAtTheRightEdgeTogglesFollowsAndPicksTheRecipient)
{
    AddContact("甲", MOBILE1, "13800000011");
    CDlgSendSMS* window = Open("");
    EXPECT_EQ(nullptr, window->GetPicker());
    // Two buttons drive the same toggle: the first click shows the picker, the click on the other
    // button hides it again.
    auto click = [&](int id) {
        window->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)window->GetDlgItem(id)->m_hWnd);
    };
    // Docked means that the picker's left edge lies on the window's right edge and that their tops
    // are level.
    auto docked = [&] {
        CRect owner, panel;
        window->GetWindowRect(&owner);
        window->GetPicker()->GetWindowRect(&panel);
        return panel.left == owner.right && panel.top == owner.top;
    };
    click(IDC_SMS_PICKER);
    CDlgChoiceFriend* picker = window->GetPicker();
    ASSERT_NE(nullptr, picker);
    EXPECT_TRUE(picker->IsWindowVisible());
    EXPECT_TRUE(docked());
    ASSERT_EQ(1u, picker->GetRows().size()); // mobiles
    CRect size;
    picker->GetWindowRect(&size);

    click(IDC_SMS_RECIPIENT_BUTTON);
    EXPECT_FALSE(picker->IsWindowVisible());
    // Moved while the picker is hidden, so showing it again has to work out the place anew and not
    // reuse the old one.
    window->SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    click(IDC_SMS_PICKER);
    EXPECT_EQ(picker, window->GetPicker());
    EXPECT_TRUE(picker->IsWindowVisible());
    EXPECT_TRUE(docked());
    window->SetWindowPos(nullptr, 70, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(docked()); // moves along
    CRect moved;
    picker->GetWindowRect(&moved);
    // Following the window may change the picker's place but not its size.
    EXPECT_EQ(size.Size(), moved.Size());

    // Both values lead to the same result. The recipient is cleared each time, so the second round
    // cannot pass on what the first left behind.
    for (LPARAM kind : {0, 1}) {
        window->SetDlgItemText(IDC_SMS_RECIPIENT, "");
        // The pointer is valid only for the length of this call, which is enough because a sent
        // message is handled before the call returns.
        window->SendMessage(WM_FRIEND_PICKED, (WPARAM) "13800000011(甲)", kind);
        EXPECT_EQ("13800000011(甲)", Item(window, IDC_SMS_RECIPIENT)) << kind;
        EXPECT_EQ("13800000011", window->GetRecipientNumber());
        EXPECT_EQ("甲", window->GetRecipientName());
    }
    // With no name in brackets the number is looked up in the book, which supplies the one added
    // at the start.
    window->SendMessage(WM_FRIEND_PICKED, (WPARAM) "13800000011", 0); // a row without a name
    EXPECT_EQ("13800000011(甲)", Item(window, IDC_SMS_RECIPIENT));
}

TEST_F(SmsWindowTest, CtrlEnterSendsAndEnterAloneDoesNot)
{
    CDlgSendSMS* window = Open(SERVICE_DEMO_MOBILE);
    Type(window, "一");
    MSG enter = {window->GetDlgItem(IDC_SMS_TEXT)->m_hWnd, WM_KEYDOWN, VK_RETURN, 0};
    BYTE keys[256] = {};
    // The thread's own key table is changed here, not the real keyboard. The rest of the table is
    // kept and just the Ctrl entry is set.
    ASSERT_TRUE(GetKeyboardState(keys));
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    window->PreTranslateMessage(&enter); // the dialog's own handling: a new line in the text
    EXPECT_EQ("", window->GetHistoryText());

    // Typed again, because the plain Enter may have changed the text in the edit.
    Type(window, "一");
    // The high bit, 0x80, marks a key as held down.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    EXPECT_TRUE(window->PreTranslateMessage(&enter));
    // Released right after the call, since the table belongs to the thread and a held Ctrl would
    // carry over into later tests.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ("测试用户: 一（已发送）", window->GetHistoryText());
    ASSERT_TRUE(Heard(CMD_SEND_SMS, 1));
    // One request in all shows that the plain Enter sent nothing, not merely that the history
    // stayed empty.
    EXPECT_EQ(1u, Sent());
}

TEST_F(SmsWindowTest, OneWindowPerContactLeavesTheMapWhenClosed)
{
    CDlgSendSMS* first = Open("13800000011", 3);
    // The id decides, not the number: asking for contact 3 again returns the open window and
    // leaves its recipient as it was.
    EXPECT_EQ(first, Open("13900000000", 3));
    EXPECT_EQ("13800000011", first->GetRecipientNumber());
    CDlgSendSMS* none = Open("", 0);
    EXPECT_NE(first, none);
    EXPECT_EQ(2u, g_smsWindowMap.size());
    first->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SMS_CLOSE, BN_CLICKED), (LPARAM)first->GetDlgItem(IDC_SMS_CLOSE)->m_hWnd);
    // The close button destroys the window, unlike a hide, and its entry goes at once; the other
    // window's entry is not touched.
    EXPECT_EQ(0u, g_smsWindowMap.count(3));
    EXPECT_EQ(none, g_smsWindowMap.at(0));
    none->DestroyWindow();
    EXPECT_TRUE(g_smsWindowMap.empty());
}

// The main window keeps an incoming SMS as a notice only while no SMS window shows it.
TEST_F(SmsWindowTest, MainWindowKeepsAnSmsNoticeOnlyWithoutAnOpenWindow)
{
    // No SMS window is opened yet, so the listener has to subscribe by hand. Coming after the main
    // window, it hears the SMS once that window has dealt with it.
    g_pZyClient->Subscribe(CMD_SMS_RECEIVED, own.Handle());
    const size_t before = user->GetNotices().Count();
    Receive("8613912345678", "在吗x");
    ASSERT_EQ(before + 1, user->GetNotices().Count());
    EXPECT_TRUE(user->GetNotices().HasAny(NOTICE_SMS));

    CDlgSendSMS* window = Open("");
    Receive("8613912345678", "在吗x");
    // The count stays the same because an open window shows this SMS, even one opened for no
    // contact. Its history holds just this line, as the first SMS came before it existed.
    EXPECT_EQ(before + 1, user->GetNotices().Count());
    EXPECT_EQ("13912345678: 在吗", window->GetHistoryText());
}

TEST_F(SmsWindowTest, MainWindowOpensOneWindowPerContactAndAnEmptyOneFromItsButton)
{
    AddContact("李明", MOBILE1, "13912345678");
    const int id = ContactId("13912345678");
    ASSERT_TRUE(user->DoContactAction(id, ACTION_SMS, 1));
    // Asking twice for the same contact must leave one window in the map, under the contact's id.
    ASSERT_TRUE(user->DoContactAction(id, ACTION_SMS, 1));
    ASSERT_EQ(1u, g_smsWindowMap.size());
    CDlgSendSMS* window = g_smsWindowMap.at(id);
    EXPECT_EQ("13912345678(李明)", Item(window, IDC_SMS_RECIPIENT));
    EXPECT_TRUE(window->IsWindowVisible());

    // The main window's own SMS button names no contact, so its window is entered under 0 with an
    // empty recipient.
    user->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_USER_SMS, BN_CLICKED), (LPARAM)user->GetDlgItem(IDC_USER_SMS)->m_hWnd);
    ASSERT_EQ(2u, g_smsWindowMap.size());
    EXPECT_EQ("", Item(g_smsWindowMap.at(0), IDC_SMS_RECIPIENT));
}

// The five areas under the title: call, SMS, MSN, QQ and mail of the window's contact.
TEST_F(SmsWindowTest, ActionAreasRunTheContactsActions)
{
    g_pContactDb->ClearNew();
    g_pContactDb->SetNewField(NIKENAME, "李明");
    g_pContactDb->SetNewField(ZYUID, "12345");
    g_pContactDb->SetNewField(MOBILE1, "13912345678");
    g_pContactDb->SetNewField(MSN1, "li@msn.example");
    g_pContactDb->SetNewField(QQ1, "123456");
    g_pContactDb->SetNewField(EMAIL1, "li@mail.example");
    ASSERT_TRUE(g_pContactDb->InsertNew(1, 1, 1));
    const int id = ContactId("13912345678");
    ActionRecorder recorder(*user);
    // The main window keeps a pointer to this local object, so it is set back to null before the
    // test ends and the recorder is destroyed.
    user->SetOpeners(&recorder);
    CDlgSendSMS* window = Open("13912345678", id);
    // The areas start 29 pixels apart, at x 14, 43, 72, 101 and 130, with their top at 25. A point
    // 14 across and 9 down still hits, while 15 across or 10 down misses: x 29 lies past the first
    // area and before the second at 43, and x 145 lies past the last.
    const struct {
        CPoint at;
        std::string action; // empty: none
    } clicks[] = {
        {{14, 25}, "call 12345"},
        {{43 + 14, 25 + 9}, "sms 13912345678 " + std::to_string(id)},
        {{72 + 7, 30}, "msn li@msn.example"},
        {{101 + 7, 30}, "qq 123456"},
        {{130 + 7, 30}, "mail li@mail.example"},
        {{14 + 15, 30}, ""},  // between two areas
        {{20, 35}, ""},       // under the first
        {{145, 30}, ""},      // right of the last
    };
    for (const auto& c : clicks) {
        recorder.actions.clear();
        window->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
        window->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
        // The whole list is compared, so an area that ran its action on both the press and the
        // release would fail too.
        EXPECT_EQ(c.action.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.action}, recorder.actions)
            << c.at.x << "," << c.at.y;
    }
    user->SetOpeners(nullptr);
}

TEST_F(SmsWindowTest, WaitingSmsIsTheFirstHistoryLineUnderTheContactsName)
{
    AddContact("李明", MOBILE1, "13912345678");
    AddContact("{\\rtf1}", MOBILE1, "13912345679");
    const struct {
        const char* number;
        const char* line;
        const char* recipient;
    } cases[] = {
        {"13912345678", "李明: 晚上见", "13912345678(李明)"},
        {"13900000077", "13900000077: 晚上见", "13900000077"},
        {"13912345679", "{\\rtf1}: 晚上见", "13912345679({\\rtf1})"}, // shown as it is, not read as RTF
    };
    for (const auto& c : cases) {
        auto* window = new CDlgSendSMS;
        // The line is added before the window exists, so it has to be kept and shown by Create. It
        // also sets the recipient, with the name from the book when the number is known.
        window->AppendHistoryLine(c.number, "晚上见");
        ASSERT_TRUE(window->Create());
        EXPECT_EQ(c.line, window->GetHistoryText());
        // The kept text and the control's text are both checked: a name read as RTF would vanish
        // from the control while the kept text still looked right.
        EXPECT_EQ(c.line, Item(window, IDC_SMS_HISTORY));
        EXPECT_EQ(c.recipient, Item(window, IDC_SMS_RECIPIENT));
        window->DestroyWindow();
    }
}

// Two signed-in users: the library client 10000 texts the mobile of 10001, whose window shows
// it and answers; the answer reaches 10000 from 10001's mobile.
TEST_F(SmsWindowTest, SmsBetweenTwoUsersReachesTheWindowAndItsReplyTheSender)
{
    CDlgSendSMS* window = Open("");
    ASSERT_TRUE(peer->SendSms(kOwnMobile, "你在吗"));
    ASSERT_TRUE(Heard(CMD_SMS_RECEIVED, 1));
    // The service delivers the sender's number with 86 in front and the window takes it off. The
    // number is not in the book, so no name follows.
    EXPECT_EQ(kPeerMobile, Item(window, IDC_SMS_RECIPIENT));
    EXPECT_EQ(CString(kPeerMobile) + ": 你在吗", window->GetHistoryText());

    // No recipient is typed: the SMS just received has set it, and that is what sends the answer
    // back to the peer.
    Type(window, "在");
    window->OnBtnSend();
    ASSERT_TRUE(peer->WaitFor(CMD_SMS_RECEIVED, 1));
    const DeliveredEvent* reply = peer->Window().Last(CMD_SMS_RECEIVED);
    EXPECT_EQ(CString("86") + kOwnMobile, reply->fields.at(FIELD_PHONENUM));
    // The message arrives with one character more than was sent, the full stop at its end. That is
    // the character a window cuts from each received text, which is why the peer's words above
    // were shown complete.
    EXPECT_EQ("测试用户: 在（ZY短信,可直接回复）。", reply->fields.at(FIELD_MSG));
}

} // namespace

// The password page against the local service: the checks of both groups, the password rule,
// two changes in one OK, and what a changed account password means for the next logins.
#include "AccountFormat.h"
#include "DlgLogin.h"
#include "LoginSession.h"
#include "MainFrm.h"
#include "SavedLogin.h"
#include "SettingsFixture.h"

namespace {

// The three edits of one password group, in the order Fill writes them.
struct Entry {
    const char* oldText;
    const char* newText;
    const char* confirm;
};

class PasswordPageTest : public SettingsFixture {
protected:
    void OpenPasswords()
    {
        Open();
        // Page 2 holds the passwords. A page's window is created when it is first shown, so its
        // boxes and edits cannot be reached before this call.
        ASSERT_TRUE(settings->ShowPage(2));
    }
    // BM_CLICK acts like a mouse click: it toggles the box and notifies the page. A second Check
    // of the same box therefore clears it again.
    void Check(int box) { Passwords().SendDlgItemMessage(box, BM_CLICK); }
    // Relies on the resource ids of old, new and confirm being consecutive in both groups.
    // Renumbering them would send the texts to the wrong controls.
    void Fill(int oldEdit, const Entry& entry)
    {
        Passwords().SetDlgItemText(oldEdit, entry.oldText);
        Passwords().SetDlgItemText(oldEdit + 1, entry.newText);
        Passwords().SetDlgItemText(oldEdit + 2, entry.confirm);
    }
    // The account's login answer for password ("0" good).
    CString LoginAnswer(const char* password) { return LoginAnswerOf(password).retcode; }
};

// The old text has to be the password the service holds for the account, since the test that uses
// this entry expects the change to succeed.
const Entry kGood = {"test456", "new4567", "new4567"};

} // namespace

TEST(PasswordRule, PrintableAsciiButTheApostrophe)
{
    // The accepted range runs from "!" to "~", so a space, a tab, 0x7f and the bytes of Chinese
    // characters all fail. Length is not part of this rule: "!" alone passes. The 0x7f literal is
    // split because the hex escape would otherwise swallow "abcd" as further digits.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"", false},      {"!", true},       {"~", true},     {"abc'd", false}, {"ab cd", false},
                 {"密码abcd", false}, {"\x7f" "abcd", false}, {"A1!~b", true}, {"\t" "abcd", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, CChangePWDlg::IsValidPassword(c.text)) << c.text;
}

TEST_F(PasswordPageTest, EachRefusalShowsItsGroupsTextAndSendsNothing)
{
    // Three characters are too short and four are enough, for old and new passwords alike, and the
    // confirmation is compared with regard to case. In the last row the account group is good and
    // the book group is not: one faulty group holds back the other's request too. The caption
    // differs between rows as well, so it is checked with the text.
    struct Case {
        bool zy, book;
        Entry zyEntry, bookEntry;
        const char* text;
        const char* caption;
    } cases[] = {
        {true, false, {"", "abcd", "abcd"}, {}, "密码不能为空，请正确设置密码，建议您设置6位以上的密码！", "ZY2005提示您"},
        {false, true, {}, {"abcd", "abcd", ""}, "通信录密码不能为空!", "ZY2005提示您"},
        // The account group comes first: the book group's fault is not looked at.
        {true, true, {"abc", "abcd", "abcd"}, {"", "", ""}, "您输入的ZY旧密码位数有误，请正确输入您的密码！", "ZY2005提醒您"},
        {false, true, {}, {"abc", "abcd", "abcd"}, "您输入的通信录旧密码位数有误，请正确输入您的密码！", "ZY2005提醒您"},
        {true, false, {"abcd", "abcd", "abce"}, {}, "您设置的密码两次输入不一致，请重新输入密码并保持一致！", "ZY2005提示您"},
        {false, true, {}, {"abcd", "abcd", "ABCD"}, "通信录密码不一致!", "ZY2005提示您"},
        {true, false, {"abcd", "abc", "abc"}, {}, "您输入的ZY新密码位数有误，请正确输入您的密码！", "ZY2005提醒您"},
        {false, true, {}, {"abcd", "abc", "abc"}, "您输入的通信录新密码位数有误，请正确输入您的密码！", "ZY2005提醒您"},
        {true, false, {"abcd", "ab'cd", "ab'cd"}, {}, "您输入的ZY新密码格式有误，请正确输入您的密码！", "ZY2005提醒您"},
        {false, true, {}, {"abcd", "ab cd", "ab cd"}, "您输入的通信录新密码格式有误，请正确输入您的密码！", "ZY2005提醒您"},
        {true, true, {"test456", "new4567", "new4567"}, {"abcd", "新密码", "新密码"},
         "您输入的通信录新密码格式有误，请正确输入您的密码！", "ZY2005提醒您"},
    };
    OpenPasswords();
    for (const Case& c : cases) {
        if (c.zy)
            Check(IDC_PW_ZY_CHECK);
        if (c.book)
            Check(IDC_PW_BOOK_CHECK);
        // A group that is not tested is a zeroed Entry with null pointers, so empty strings are
        // filled in instead. That also wipes what an earlier case typed into the shared window.
        Fill(IDC_PW_ZY_OLD, c.zy ? c.zyEntry : Entry{"", "", ""});
        Fill(IDC_PW_BOOK_OLD, c.book ? c.bookEntry : Entry{"", "", ""});
        const size_t before = boxes.Count();
        Apply();
        // Checked without pumping, because a refusal made by the page shows its box before Apply()
        // returns.
        ASSERT_EQ(before + 1, boxes.Count()) << c.text;
        EXPECT_EQ(c.text, boxes.Last().text);
        EXPECT_EQ(c.caption, boxes.Last().caption) << c.text;
        // A refusal by the page leaves the boxes checked and the change pending, so the user can
        // correct the entry. The clicks below clear the boxes for the next case.
        EXPECT_EQ(1, Passwords().IsPending());
        if (c.zy)
            Check(IDC_PW_ZY_CHECK);
        if (c.book)
            Check(IDC_PW_BOOK_CHECK);
        EXPECT_EQ(0, Passwords().IsPending());
    }
    PumpMessagesFor(50);
    EXPECT_EQ(0u, SentFromUser(CMD_CHANGE_PASSWORD));
}

TEST_F(PasswordPageTest, EditsFollowTheirBoxes)
{
    OpenPasswords();
    auto Enabled = [&](int id) { return ::IsWindowEnabled(Passwords().GetDlgItem(id)->m_hWnd) != FALSE; };
    // False for the "or" means that both edits are disabled while no box is checked.
    EXPECT_FALSE(Enabled(IDC_PW_ZY_OLD) || Enabled(IDC_PW_BOOK_CONFIRM));
    Check(IDC_PW_BOOK_CHECK);
    EXPECT_TRUE(Enabled(IDC_PW_BOOK_OLD) && Enabled(IDC_PW_BOOK_NEW) && Enabled(IDC_PW_BOOK_CONFIRM));
    EXPECT_FALSE(Enabled(IDC_PW_ZY_OLD));
    EXPECT_EQ(22, (int)Passwords().SendDlgItemMessage(IDC_PW_ZY_NEW, EM_GETLIMITTEXT));
}

TEST_F(PasswordPageTest, BothGroupsInOneOkChangeBothPasswordsAndTheNextLogins)
{
    // The login window of this run and a remembered login of the account.
    CMainFrame* frame = new CMainFrame;
    // Makes the login window reachable through the application's main window, so that the password
    // it remembers can be compared after the change.
    AfxGetApp()->m_pMainWnd = frame;
    frame->m_pDlgLogin = new CDlgLogin;
    frame->m_pDlgLogin->m_nUserType = ACCOUNT_ZY;
    frame->m_pDlgLogin->m_strAccount = "10001";
    // The login window and the saved login both start with the old password, so the comparisons
    // below can succeed only if the change reached each of them.
    frame->m_pDlgLogin->m_strPassword = SignedInSession::kPassword;
    ASSERT_TRUE(RememberLogin(g_pGlobalDb, ACCOUNT_ZY, "10001", "10001", SignedInSession::kPassword, true));

    OpenPasswords();
    Check(IDC_PW_ZY_CHECK);
    Check(IDC_PW_BOOK_CHECK);
    Fill(IDC_PW_ZY_OLD, kGood);
    // The new book password differs from the new account password, so mixing up the two groups
    // would show.
    Fill(IDC_PW_BOOK_OLD, {"test456", "book999", "book999"});
    settings->PostMessage(WM_NULL);
    Command(IDOK);
    // OK returned after both answers.
    EXPECT_EQ((std::vector<std::string>{"ZY密码修改成功!", "通信录密码修改成功!"}), Texts());
    EXPECT_TRUE(PumpMessagesUntil([&] { return !::IsWindow(window); }));

    std::vector<CString> types;
    for (const ServiceRequest& request : session.Service().Requests())
        if (request.command == CMD_CHANGE_PASSWORD)
            types.push_back(request.fields.at("type"));
    // Type 1 is the account password and type 2 the book password. The requests arrive in the same
    // order as the two boxes above.
    EXPECT_EQ((std::vector<CString>{"1", "2"}), types);
    EXPECT_EQ(CString("book999"), session.Service().BookPasswordOf(SignedInSession::kUid));

    EXPECT_EQ(CString(kGood.newText), frame->m_pDlgLogin->m_strPassword);
    SavedLogins saved;
    // Read back from the database, so it is the stored entry that is checked. CheckOfflineLogin
    // then has to accept the new password against that entry.
    LoadSavedLogins(g_pGlobalDb, ACCOUNT_ZY, saved);
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ(CString(kGood.newText), saved[0].password);
    CString uid;
    EXPECT_EQ(OFFLINE_ALLOWED, CheckOfflineLogin(g_pGlobalDb, ACCOUNT_ZY, saved, "10001", kGood.newText, &uid));

    char refused[8];
    snprintf(refused, sizeof(refused), "%d", SERVICE_LOGIN_BAD_PASSWORD);
    // Two real logins show that the service itself changed: the old password now gets the
    // bad-password code and the new one gets "0".
    EXPECT_EQ(CString(refused), LoginAnswer(SignedInSession::kPassword));
    EXPECT_EQ(CString("0"), LoginAnswer(kGood.newText));

    // Cleared before the frame is deleted, so that the application does not keep a pointer to a
    // dead window while TearDown still pumps messages.
    AfxGetApp()->m_pMainWnd = nullptr;
    delete frame; // and the login window with the store
}

TEST_F(PasswordPageTest, AWrongOldPasswordIsTheServicesRefusal)
{
    OpenPasswords();
    Check(IDC_PW_ZY_CHECK);
    // Long enough, printable and confirmed, so it passes the page's own checks and the refusal has
    // to come from the service.
    Fill(IDC_PW_ZY_OLD, {"wrong99", "new4567", "new4567"});
    Apply();
    ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() > 0; }));
    EXPECT_EQ("ZY密码修改失败!", boxes.Last().text);
    // After the service's answer the group is finished even though it failed: nothing is pending
    // and the box is cleared. A refusal by the page keeps both.
    EXPECT_EQ(0, Passwords().IsPending());
    EXPECT_EQ(BST_UNCHECKED, Passwords().IsDlgButtonChecked(IDC_PW_ZY_CHECK));
    EXPECT_EQ(CString("0"), LoginAnswer(SignedInSession::kPassword));
}

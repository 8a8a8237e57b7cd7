// The card page against the local service: filled from the own profile, the card it sends,
// the answers, the birthday rule and the head picture.
#include <fstream>

#include "FakeWebSite.h"
#include "SettingsFixture.h"

namespace {

// The profile as the card page will read it.
void SetProfile(const char* birthday)
{
    // This is the client's one global profile. The card page reads it while the window opens, so
    // SetProfile has to run before Open(), as OpenWith does. The texts and the gender are written
    // anew on each call, because the loops below open several windows and an earlier case's answer
    // may have changed them.
    OwnProfile& p = g_ownProfile;
    CopyProfileText(p.nikename, sizeof(p.nikename), "测试用户");
    p.gender = 2;
    CopyProfileText(p.birthday, sizeof(p.birthday), birthday);
    CopyProfileText(p.area, sizeof(p.area), "0012901");
    CopyProfileText(p.company, sizeof(p.company), "某公司");
    CopyProfileText(p.card.email1, sizeof(p.card.email1), "a@zy.example");
    CopyProfileText(p.card.email2, sizeof(p.card.email2), "");
    CopyProfileText(p.card.phone1, sizeof(p.card.phone1), "010-1234");
    CopyProfileText(p.card.phone2, sizeof(p.card.phone2), "");
    CopyProfileText(p.card.mphone1, sizeof(p.card.mphone1), "13900000001");
    CopyProfileText(p.card.mphone2, sizeof(p.card.mphone2), "");
}

class CardPageTest : public SettingsFixture {
protected:
    // Fills the profile first and opens second; the other way round the page would show whatever
    // the profile held before.
    void OpenWith(const char* birthday)
    {
        SetProfile(birthday);
        Open();
    }
    // Gives the text of the selected row, or an empty string when the combo has no selection. The
    // birthday cases rely on that to tell "nothing chosen" from a wrong choice.
    CString Selected(int id)
    {
        CComboBox* combo = static_cast<CComboBox*>(Card().GetDlgItem(id));
        CString text;
        if (combo->GetCurSel() >= 0)
            combo->GetLBText(combo->GetCurSel(), text);
        return text;
    }
    // CB_SETCURSEL changes the row without notifying the parent, so the CBN_SELCHANGE a user's
    // choice would raise is sent by hand. Without it the page would not hear of the change.
    void Select(int id, int index)
    {
        Card().SendDlgItemMessage(id, CB_SETCURSEL, index);
        Card().SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)Card().GetDlgItem(id)->m_hWnd);
    }
    static void WriteFile(const CString& path, const std::string& bytes)
    {
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the page is told to load it. Binary mode keeps newline bytes in the bitmap from
        // being expanded.
        std::ofstream(static_cast<const char*>(path), std::ios::binary) << bytes;
    }
};

// The card text that belongs to SetProfile("19800315"): one key=value line per field, empty fields
// included. It is compared as a whole, so the order of the fields counts as well as their values.
const char kCardOfProfile[] = "nikename=测试用户\r\ngender=2\r\nbirthday=19800315\r\narea=0012901\r\ncompany=某公司\r\n"
                              "email1=a@zy.example\r\nemail2=\r\nphone1=010-1234\r\nphone2=\r\nmphone1=13900000001\r\n"
                              "mphone2=\r\n";

} // namespace

TEST_F(CardPageTest, FilledFromTheProfileAndCleanUntilAnEdit)
{
    OpenWith("19800315");
    EXPECT_EQ(CString("10001"), Text(Card(), IDC_OWN_CARD_UID));
    EXPECT_EQ(CString("测试用户"), Text(Card(), IDC_OWN_CARD_NICKNAME));
    EXPECT_EQ(CString("女"), Selected(IDC_OWN_CARD_GENDER));
    EXPECT_EQ(CString("1980"), Selected(IDC_OWN_CARD_YEAR));
    EXPECT_EQ(CString("03"), Selected(IDC_OWN_CARD_MONTH));
    EXPECT_EQ(CString("15"), Selected(IDC_OWN_CARD_DAY));
    EXPECT_EQ(CString("13900000001"), Text(Card(), IDC_OWN_CARD_MOBILE1));
    // Setting an edit's text raises EN_CHANGE even when the program does it. Filling the page must
    // therefore not count as an edit, while the same kind of call after opening must, as the end
    // of this test checks.
    EXPECT_EQ(0, Card().IsModified());
    EXPECT_EQ(CString(kCardOfProfile), Card().BuildCardInfo());

    Card().SetDlgItemText(IDC_OWN_CARD_PHONE2, "1");
    EXPECT_EQ(1, Card().IsModified());
}

TEST_F(CardPageTest, ABirthdayComboWithoutSelectionSendsTheStoredBirthday)
{
    // For "19200315" the year combo stays empty while the month still shows "03". The card must
    // then carry the stored date whole, not one pieced together from the two combos that do have a
    // selection.
    struct Case {
        const char* stored;
        const char* year;
        const char* sent;
    } cases[] = {
        {"19800315", "1980", "birthday=19800315\r\n"},
        {"19200315", "", "birthday=19200315\r\n"}, // year outside the combo
        {"", "", "birthday=\r\n"},
    };
    for (const Case& c : cases) {
        OpenWith(c.stored);
        EXPECT_EQ(CString(c.year), Selected(IDC_OWN_CARD_YEAR)) << c.stored;
        // The stored form is YYYYMMDD, so Mid(4, 2) of "19200315" is "03". An empty birthday
        // leaves the month unselected too.
        EXPECT_EQ(c.stored[0] ? CString(c.stored).Mid(4, 2) : CString(), Selected(IDC_OWN_CARD_MONTH)) << c.stored;
        // The text looked for runs from the key to the line end, so a partial date such as
        // "birthday=0315" would not match.
        EXPECT_NE(-1, Card().BuildCardInfo().Find(c.sent)) << c.stored;
        // The opener raises a window that is still open instead of making a new one, so without
        // this the next case would look at a page filled from the old birthday.
        settings->DestroyWindow();
    }
}

TEST_F(CardPageTest, OkSendsTheWholeCardAfterOneChangeAndTakesTheAnswer)
{
    OpenWith("19800315");
    Select(IDC_OWN_CARD_GENDER, 1);
    ASSERT_EQ(1, Card().IsModified());
    // Puts a message in the queue for OK's loop to take, as OkAndClose does.
    settings->PostMessage(WM_NULL);
    Command(IDOK);
    EXPECT_EQ(1u, boxes.Count()); // the answer came inside OK's wait
    EXPECT_TRUE(PumpMessagesUntil([&] { return !::IsWindow(window); }));

    const ServiceRequest sent = LastSent(CMD_SET_CARD);
    EXPECT_EQ(CString("0"), sent.fields.at("type"));
    EXPECT_EQ(CString("10001"), sent.fields.at("uid"));
    // One combo was changed, yet all eleven fields are expected: the full profile text with just
    // the gender line replaced.
    CString expected = kCardOfProfile;
    expected.Replace("gender=2", "gender=1");
    EXPECT_EQ(expected, sent.fields.at("info"));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("您已成功修改个人名片！", boxes.Last().text);
    EXPECT_EQ("ZY2005提示您", boxes.Last().caption);
    EXPECT_EQ(UINT(MB_OK | MB_ICONEXCLAMATION), boxes.Last().type);
    // SetProfile stored 2, so the 1 shows that the profile took over the change.
    EXPECT_EQ(1, g_ownProfile.gender);
}

TEST_F(CardPageTest, ApplyTakesTheAnswerCutToTheFieldsOrLeavesTheProfile)
{
    // Longer than the profile's field: the request carries all 128 characters, while the profile
    // keeps the first 48.
    const std::string longMail(128, 'm');
    struct Case {
        unsigned short retcode;
        const char* text;
        // The nickname typed is one single-byte letter and four double-byte characters, 9 bytes.
        // Three characters end at byte 7, and the fourth does not fit, so it is dropped whole.
        const char* nickname; // in the profile afterwards
    } cases[] = {
        {0, "您已成功修改个人名片！", "a一二三"}, // 8 bytes would split the fourth character
        {1, "修改个人名片失败，请您重新修改！", "测试用户"},
    };
    for (const Case& c : cases) {
        OpenWith("19800315");
        // Set after the window is open and before Apply(), so that it decides the answer to this
        // case's card.
        session.Service().SetCardResult(c.retcode);
        Card().SetDlgItemText(IDC_OWN_CARD_NICKNAME, "a一二三四");
        Card().SetDlgItemText(IDC_OWN_CARD_EMAIL1, longMail.c_str());
        // The recorder keeps the boxes of earlier cases, so the wait is for one more than there
        // were, not for a fixed number.
        const size_t before = boxes.Count();
        Apply();
        EXPECT_TRUE(PumpMessagesUntil([&] { return boxes.Count() > before; })) << c.retcode;
        EXPECT_EQ(c.text, boxes.Last().text);
        // Holds for both return codes: a refusal by the service also ends the modified state,
        // unlike the empty nickname below, which is refused before sending.
        EXPECT_EQ(0, Card().IsModified());
        EXPECT_TRUE(::IsWindow(window)); // "应用" keeps the window
        EXPECT_STREQ(c.nickname, g_ownProfile.nikename);
        EXPECT_EQ(c.retcode ? std::string("a@zy.example") : longMail.substr(0, 48), g_ownProfile.card.email1);
        EXPECT_NE(-1, LastSent(CMD_SET_CARD).fields.at("info").Find(("email1=" + longMail + "\r\n").c_str()));
        settings->DestroyWindow();
    }
}

TEST_F(CardPageTest, TheServiceGivesTheKeptCardBackAtTheNextLogin)
{
    OpenWith("19800315");
    Card().SetDlgItemText(IDC_OWN_CARD_NICKNAME, "新名字");
    Card().SetDlgItemText(IDC_OWN_CARD_COMPANY, "新公司");
    Apply();
    // The box shows that the answer has arrived, so the service has handled the card before the
    // second login asks for it.
    ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() > 0; }));
    // Taken from a fresh login answer rather than from g_ownProfile, so it shows what the service
    // stored, for edited and untouched fields alike.
    const CString userinfo = LoginAnswerOf(SignedInSession::kPassword).userinfo;
    for (const char* line : {"nikename=新名字\r\n", "company=新公司\r\n", "birthday=19800315\r\n", "area=0012901\r\n"})
        EXPECT_NE(-1, userinfo.Find(line)) << line;
}

TEST_F(CardPageTest, AnEmptyNicknameIsRefusedAndNothingSent)
{
    OpenWith("19800315");
    Card().SetDlgItemText(IDC_OWN_CARD_NICKNAME, "");
    Apply();
    // Requests travel as datagrams and may be counted late. Without this pause a count of zero
    // would prove little.
    PumpMessagesFor(50);
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("姓名不能为空，请输入您的姓名以方便您的好友查看！", boxes.Last().text);
    EXPECT_EQ("ZY2005提示您", boxes.Last().caption);
    EXPECT_EQ(0u, SentFromUser(CMD_SET_CARD));
    EXPECT_EQ(1, Card().IsModified());
}

TEST_F(CardPageTest, TheHeadPictureFallsBackToTheStandInThenToNone)
{
    const CString own = g_strAppPath + "10001\\10001.bmp", standIn = g_strAppPath + "skin\\card_head.bmp";
    const std::string bitmap = CTestService::PhotoOf(SignedInSession::kUid);
    ::CreateDirectoryA(g_strAppPath + "10001", nullptr);
    ::CreateDirectoryA(g_strAppPath + "skin", nullptr);
    OpenWith("19800315");
    EXPECT_EQ(CString(), Card().GetHeadPicturePath());
    // The user's own file wins when both exist. The last case removes both after a picture was
    // shown, so the page must also give up a path it already had.
    struct Case {
        bool ownFile, standInFile;
        CString shown;
    } cases[] = {{false, true, standIn}, {true, true, own}, {false, false, CString()}};
    // Both files are deleted at the start of each case, so a case depends on its own two flags and
    // not on what the one before left behind.
    for (const Case& c : cases) {
        ::DeleteFileA(own);
        ::DeleteFileA(standIn);
        if (c.ownFile)
            WriteFile(own, bitmap);
        if (c.standInFile)
            WriteFile(standIn, bitmap);
        Card().ReloadHeadPicture();
        EXPECT_EQ(c.shown, Card().GetHeadPicturePath());
    }
}

TEST_F(CardPageTest, TheUploadButtonShowsTheUploadPageOfTheUser)
{
    FakeWebSite site;
    // Closes the top-level window around the engine once the page has loaded. Posting lets the
    // callback return before the close is handled.
    site.onLoaded = [](FakeWebEngine& engine, const std::string&) {
        ::PostMessageA(::GetAncestor(engine.Window(), GA_ROOT), WM_CLOSE, 0, 0);
    };
    OpenWith("19800315");
    Card().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OWN_CARD_UPLOAD, BN_CLICKED),
                       (LPARAM)Card().GetDlgItem(IDC_OWN_CARD_UPLOAD)->m_hWnd);
    // Nothing is pumped after the click, so the navigation must have happened before the
    // SendMessage above returned.
    ASSERT_EQ(1u, site.navigations.size());
    EXPECT_NE(std::string::npos, site.navigations[0].address.find("_param_uid=10001&_param_pass=PK10001"));
    EXPECT_TRUE(::IsWindow(window));
}

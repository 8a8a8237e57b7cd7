// The contact card, the contact editor and the region combos over a real address book and
// a real machine-wide store in a scratch folder; the main window is a recording host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountFormat.h"
#include "ContactDlgBase.h"
#include "ContactWindowsHost.h"
#include "ContactsResource.h"
#include "DlgAddContactPerson.h"
#include "DlgCard.h"
#include "DlgEditContact.h"
#include "GlobalDb.h"
#include "MessageBoxRecorder.h"
#include "RegionCombos.h"
#include "SkinFixtures.h"
#include "SkinPath.h"
#include "ZyCommBook.h"

namespace {

// Plays the main window's part for the contact windows. Requests are written to calls as lines of
// text, so a test can compare their exact number and order; the getters and the account check
// leave no line there. The book and the store are borrowed from the fixture, which deletes them.
class RecordingHost : public IContactWindowsHost {
public:
    CContactDb* book = nullptr;
    CGlobalDb* global = nullptr;
    // ChooserTest expects the friend search to be enabled for 1, so the tests that do not set a
    // state run with it on offer.
    int loginState = 1;
    std::vector<std::string> calls;

    CContactDb* GetContactBook() override { return book; }
    CGlobalDb* GetGlobalBook() override { return global; }
    int GetLoginState() override { return loginState; }
    bool DoContactAction(int id, int action, int fromTree) override
    {
        // The line carries the three arguments in call order: contact 12, action 5, fromTree 1
        // gives "action 12 5 1".
        calls.push_back("action " + std::to_string(id) + " " + std::to_string(action) + " " + std::to_string(fromTree));
        return true;
    }
    void RefreshContacts() override { calls.push_back("refresh"); }
    void OpenContactEditor(int id) override { calls.push_back("editor " + std::to_string(id)); }
    void OpenFriendSearch() override { calls.push_back("search"); }
    // Runs the real format check instead of a canned answer, so the editor shows the same messages
    // ValidatorText fetches. The error is written on refusal and left as it was for an accepted
    // value.
    bool CheckAccount(int kind, const char* value, CString& error) override
    {
        char text[256] = "";
        int code = 0;
        if (CheckAccountFormat(kind, value, nullptr, &code, text, sizeof(text), false))
            return true;
        error = text;
        return false;
    }
    CString GetServicePage(const char* path) override { return CString("http://127.0.0.1/") + path; }
    // Hands over the record and leaves it empty, so a later expectation sees just the calls made
    // since the previous Take. The tests that loop over cases depend on this.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
};

// Fetches the message the real check gives for a bad value, so the expected wording is not
// repeated in the tests. A value that the check accepts fails the test here, since it would make a
// useless case.
std::string ValidatorText(int kind, const char* value)
{
    char text[256] = "";
    int code = 0;
    EXPECT_FALSE(CheckAccountFormat(kind, value, nullptr, &code, text, sizeof(text), false)) << value;
    return text;
}

// Gives a test its own book, store and host, and puts the global paths back afterwards. The
// derived fixtures call this SetUp before their own and this TearDown after it, because their
// windows work on the book, store and host made here.
class ContactWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old paths must be saved before the next lines overwrite them; TearDown restores from
        // these copies.
        m_savedApp = g_strAppPath;
        m_savedSkin = g_strSkinPath;
        g_strAppPath = m_dir.Dir().c_str();
        // The two paths part ways here: files looked up under the program path come from the
        // scratch folder, while the skin comes from the build's program folder.
        g_strSkinPath = (ProgramFolder() + "skin\\").c_str();
        m_book = new CContactDb(1);
        m_book->SetBaseDir(m_dir.Dir().c_str());
        ASSERT_TRUE(m_book->SetUser("10001", "pw") && m_book->Open());
        m_global = new CGlobalDb((m_dir.Dir() + "Global.data").c_str());
        ASSERT_TRUE(m_global->IsOpen());
        m_host.book = m_book;
        m_host.global = m_global;
        // Set last, when the host already has its book and store to answer with.
        SetContactWindowsHost(&m_host);
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        // The loop ends because destroying an editor takes its entry out of the map. The first
        // entry is looked up afresh on each pass, as the previous one is gone. This has to come
        // before the host is withdrawn and the book deleted, while the windows can still reach
        // them.
        while (!g_openContactWindows.empty())
            g_openContactWindows.begin()->second->DestroyWindow();
        SetContactWindowsHost(nullptr);
        delete m_global;
        delete m_book;
        g_strAppPath = m_savedApp;
        g_strSkinPath = m_savedSkin;
    }

    // Stores a contact made of the given column and text pairs and returns its id. Columns left
    // out are not set, which is how the tests get contacts with empty rows.
    int AddContact(std::vector<std::pair<int, const char*>> fields)
    {
        // Drops the fields set for an earlier contact, which could otherwise end up in this one.
        m_book->ClearNew();
        for (const auto& f : fields)
            m_book->SetNewField(f.first, f.second);
        EXPECT_TRUE(m_book->InsertNew(0, 1, 1));
        return m_book->GetLastNewId();
    }
    // Queries the book again on each call, so the tests compare what was saved and not what an
    // editor still shows.
    CString Stored(int id, int column)
    {
        CDbRecordset rs;
        EXPECT_TRUE(m_book->SelectContactById(rs, id));
        return rs.GetField(column);
    }
    // An editor of a stored contact, as the main window opens one.
    CDlgEditContact* OpenEditor(int id)
    {
        // The window is found through the map of open windows, keyed by contact id. A null result
        // means that no editor was registered, so callers assert on it before going on. The cast
        // holds as long as the entry for a contact is its editor.
        ShowContactEditor(id);
        auto it = g_openContactWindows.find(id);
        return it == g_openContactWindows.end() ? nullptr : static_cast<CDlgEditContact*>(it->second);
    }
    static CString Text(CWnd* wnd, int id)
    {
        CString text;
        wnd->GetDlgItemText(id, text);
        return text;
    }
    static std::string Selected(CWnd* wnd, int id)
    {
        CComboBox* combo = static_cast<CComboBox*>(wnd->GetDlgItem(id));
        const int at = combo->GetCurSel();
        // No selection reads as an empty text, which the tests can compare like an entry.
        if (at < 0)
            return "";
        CString text;
        combo->GetLBText(at, text);
        return (const char*)text;
    }
    // A selection made by the user: the combo changes and tells its window.
    static void UserSelects(CWnd* wnd, int id, int index)
    {
        CWnd* combo = wnd->GetDlgItem(id);
        combo->SendMessage(CB_SETCURSEL, index);
        // Windows sends no CBN_SELCHANGE for a selection set by message, so it is sent by hand.
        // Without it the editor would not learn of the change, would not refill the cities and
        // would treat the combo as untouched.
        wnd->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo->m_hWnd);
    }
    // SendMessage returns after the handler has run, so the save and the closing are over by then.
    // After a successful OK the editor pointer must not be used again.
    static void PressOk(CWnd* wnd) { wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

    TempDir m_dir;
    CContactDb* m_book = nullptr;
    CGlobalDb* m_global = nullptr;
    RecordingHost m_host;
    CString m_savedApp, m_savedSkin;
};

using Calls = std::vector<std::string>;

// ---- Region codes --------------------------------------------------------------------------

class RegionCombosTest : public ContactWindowsTest {
protected:
    void SetUp() override
    {
        ContactWindowsTest::SetUp();
        m_parent.CreateEx(0, nullptr, "region combos", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr);
        // The combos stand side by side, 80 wide at x = 0, 90 and 180, with ids 100 to 102. For a
        // drop-down combo the height of 200 includes the opened list.
        for (int i = 0; i < 3; ++i)
            m_combos[i].Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VSCROLL, CRect(i * 90, 0, i * 90 + 80, 200), &m_parent,
                               100 + i);
    }
    void TearDown() override
    {
        // Destroying the parent takes the three child combos with it.
        m_parent.DestroyWindow();
        ContactWindowsTest::TearDown();
    }
    // The code read back is empty when the selections do not name a full region.
    CString Code()
    {
        CString code;
        GetRegionCode(m_combos[0], m_combos[1], m_combos[2], code);
        return code;
    }
    CWnd m_parent;
    CComboBox m_combos[3];
};

// A code is read as three digits of nation, two of province and two of city: 0012901 is 001/29/01.
// An empty code and one of the wrong length both list the cities of 001/01, but just the latter
// selects entries.
TEST_F(RegionCombosTest, CodesSelectTheirEntriesAndReadBack)
{
    struct Case {
        const char* code;
        const char* selected; // the code read back from the selections
        const char* text;     // RegionCodeToText
        int provinces, cities; // entries listed (-1: not checked)
    };
    const Case cases[] = {
        {"0012901", "0012901", "中国-青海-西宁", -1, 8},
        {"", "", "", -1, 10},            // lists of 001/01/01 (北京), nothing selected
        {"001290", "0010101", "", -1, 10}, // not 7 characters: 001/01/01, selected
        {"0019901", "", "", -1, 0},      // unknown province: no cities, no selection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The combos are not emptied between cases, so the city counts 8, 10, 10 and 0 also show
        // that a new fill replaces the old entries.
        FillRegionCombos(*m_global, m_combos[0], m_combos[1], m_combos[2], c.code);
        EXPECT_STREQ(c.selected, Code());
        EXPECT_EQ(c.cities, m_combos[2].GetCount());
        EXPECT_GT(m_combos[0].GetCount(), 1);
        // Filled beforehand, so an empty result proves that the function cleared the text and did
        // not merely leave it alone.
        CString text = "stale";
        RegionCodeToText(*m_global, c.code, text);
        EXPECT_STREQ(c.text, text);
    }
}

TEST_F(RegionCombosTest, CityComboFollowsTheSelectedProvinceOnly)
{
    FillRegionCombos(*m_global, m_combos[0], m_combos[1], m_combos[2], "");
    const int cities = m_combos[2].GetCount();
    // With nothing selected there is no province to follow, so the city list has to stay as it was
    // and no selection may appear.
    FillCityCombo(*m_global, m_combos[0], m_combos[1], m_combos[2]);
    EXPECT_EQ(cities, m_combos[2].GetCount());
    EXPECT_EQ(-1, m_combos[0].GetCurSel());

    FillRegionCombos(*m_global, m_combos[0], m_combos[1], m_combos[2], "0012901");
    // SetCurSel changes the province without a notification, so the cities still belong to 青海
    // until the next line refills them.
    m_combos[1].SetCurSel(m_combos[1].FindStringExact(-1, "天津"));
    FillCityCombo(*m_global, m_combos[0], m_combos[1], m_combos[2]);
    // The refill also selects the first city: 001, province 02, city 01.
    EXPECT_STREQ("0010201", Code());
    // 青海 and 天津 both list 8 cities, so the count alone would not show that the list was replaced;
    // the first name does.
    CString first;
    m_combos[2].GetLBText(0, first);
    EXPECT_STREQ("和平", first);
    EXPECT_EQ(8, m_combos[2].GetCount());
}

// ---- The editor ----------------------------------------------------------------------------

TEST_F(ContactWindowsTest, LoadContactFillsTheFieldsItCanShow)
{
    struct Case {
        const char* uid;
        const char* sex;
        const char* birthday;
        const char* area;
        const char* shownUid;
        const char* gender;
        const char* year;
        const char* month;
        const char* day;
        const char* region; // the hidden combos' code
    };
    // The rows trace the fallbacks. A user id of "0" is shown as empty. A birthday without a month
    // or day shows 01 for the missing part, and the year 1899 shows as 1980 while 12 and 03 are
    // kept. A sex other than 1 or 2 shows as 保密. The area "12345" has the wrong length and falls
    // back to 0010101, while the unknown province in "0019901" selects nothing.
    const Case cases[] = {
        {"10002", "1", "19751203", "0012901", "10002", "男", "1975", "12", "03", "0012901"},
        {"0", "2", "197512", "", "", "女", "1975", "12", "01", ""},
        {"", "0", "1975", "12345", "", "保密", "1975", "01", "01", "0010101"},
        {"10003", "7", "18991203", "0019901", "10003", "保密", "1980", "12", "03", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.birthday);
        const int id = AddContact({{NIKENAME, "Ann"}, {ZYUID, c.uid}, {SEX, c.sex}, {BIRTHDAY, c.birthday},
                                   {AREA, c.area}, {COMPANY, "ACME"}, {QQ1, "123456"}, {EMAIL2, "a@b.cn"}});
        CDlgEditContact* editor = OpenEditor(id);
        ASSERT_NE(nullptr, editor);
        EXPECT_STREQ(c.shownUid, Text(editor, IDC_EDIT_UID));
        EXPECT_STREQ("Ann", Text(editor, IDC_EDIT_NAME));
        EXPECT_EQ(c.gender, Selected(editor, IDC_EDIT_SEX));
        EXPECT_EQ(c.year, Selected(editor, IDC_EDIT_YEAR));
        EXPECT_EQ(c.month, Selected(editor, IDC_EDIT_MONTH));
        EXPECT_EQ(c.day, Selected(editor, IDC_EDIT_DAY));
        EXPECT_STREQ("ACME", Text(editor, IDC_EDIT_COMPANY));
        EXPECT_STREQ("123456", Text(editor, IDC_EDIT_QQ1));
        EXPECT_STREQ("a@b.cn", Text(editor, IDC_EDIT_EMAIL2));
        CString region;
        GetRegionCode(*static_cast<CComboBox*>(editor->GetDlgItem(IDC_EDIT_NATION)),
                      *static_cast<CComboBox*>(editor->GetDlgItem(IDC_EDIT_PROVINCE)),
                      *static_cast<CComboBox*>(editor->GetDlgItem(IDC_EDIT_CITY)), region);
        EXPECT_STREQ(c.region, region);

        // Saved untouched: what the combos could not show stays as stored.
        PressOk(editor);
        EXPECT_EQ(0u, g_openContactWindows.count(id));
        // The stored text must survive even where the combos show something else: "18991203"
        // stays, although the year combo says 1980.
        EXPECT_STREQ(c.birthday, Stored(id, BIRTHDAY));
        EXPECT_STREQ(c.area, Stored(id, AREA));
        // Sex is the exception to that: it is written back from the combo, so the stored "7"
        // becomes "0".
        EXPECT_STREQ(c.sex[0] <= '2' ? c.sex : "0", Stored(id, SEX));
        // One save gives exactly one refresh, and Take empties the record for the next row.
        EXPECT_EQ(Calls{"refresh"}, m_host.Take());
    }
}

TEST_F(ContactWindowsTest, ChangedCombosWriteTheChoice)
{
    // Both stored values are ones the combos cannot show, so the editor starts from its fallbacks:
    // 1980-12-03 and region 0010101.
    const int id = AddContact({{NIKENAME, "Ann"}, {BIRTHDAY, "18991203"}, {AREA, "12345"}});
    CDlgEditContact* editor = OpenEditor(id);
    ASSERT_NE(nullptr, editor);
    CComboBox* province = static_cast<CComboBox*>(editor->GetDlgItem(IDC_EDIT_PROVINCE));
    UserSelects(editor, IDC_EDIT_PROVINCE, province->FindStringExact(-1, "青海"));
    UserSelects(editor, IDC_EDIT_MONTH, 4);
    PressOk(editor);
    // The user picked the province alone; the city 01 comes from the refill, which selects the
    // first entry.
    EXPECT_STREQ("0012901", Stored(id, AREA));
    // Index 4 is the month 05. Once one birthday combo has been changed, all three are written, so
    // the shown year 1980 replaces the stored 1899 and the day 03 stays.
    EXPECT_STREQ("19800503", Stored(id, BIRTHDAY));
}

TEST_F(ContactWindowsTest, NewContactWithOnlyANameHasNoBirthdayOrRegion)
{
    // TRUE opens the editor for a new contact. It has no id yet, so it is created directly and not
    // through OpenEditor.
    auto* editor = new CDlgEditContact(TRUE, nullptr);
    ASSERT_TRUE(editor->Create(IDD_EDIT_CONTACT, nullptr));
    // The handle is taken before OK, so the later check that the window is gone does not need the
    // editor object.
    HWND window = editor->m_hWnd;
    // The blanks around the name must be trimmed on saving; "Bob" is expected in the store.
    editor->SetDlgItemText(IDC_EDIT_NAME, "  Bob  ");
    PressOk(editor);
    EXPECT_FALSE(::IsWindow(window));
    CDbRecordset rs;
    ASSERT_TRUE(m_book->SelectContacts(rs));
    ASSERT_EQ(1, rs.GetRecordCount());
    EXPECT_STREQ("Bob", rs.GetField(NIKENAME));
    // Sex is stored as "0" even when nothing was chosen, unlike the birthday and the region, which
    // stay empty until the user picks something.
    EXPECT_STREQ("0", rs.GetField(SEX));
    for (int column : {BIRTHDAY, AREA, QQ1, MSN1, MOBILE1, HOMEPHONE1, EMAIL1, COMPANY})
        EXPECT_STREQ("", rs.GetField(column)) << column;
    EXPECT_EQ(Calls{"refresh"}, m_host.Take());
}

TEST_F(ContactWindowsTest, OkRefusesTheFirstBadFieldAndWritesNothing)
{
    struct Case {
        std::vector<std::pair<int, const char*>> typed;
        std::string message;
    };
    // Rows hold several bad fields to pin down the order of the checks: name, QQ, MSN, mobile,
    // e-mail. A name of blanks counts as empty. In the last row the phone "abc" passes without a
    // message, so the e-mail is the one reported.
    const Case cases[] = {
        {{{IDC_EDIT_NAME, "   "}, {IDC_EDIT_QQ1, "x"}}, CDlgEditContact::EMPTY_NAME_TEXT},
        {{{IDC_EDIT_QQ2, "12"}, {IDC_EDIT_MSN1, "bad"}, {IDC_EDIT_MOBILE1, "1"}}, ValidatorText(ACCOUNT_QQ, "12")},
        {{{IDC_EDIT_MSN2, "no-at"}, {IDC_EDIT_MOBILE1, "1"}, {IDC_EDIT_EMAIL1, "x"}},
         ValidatorText(ACCOUNT_MSN, "no-at")},
        {{{IDC_EDIT_MOBILE2, "12345"}, {IDC_EDIT_EMAIL1, "x"}}, ValidatorText(ACCOUNT_MOBILE, "12345")},
        {{{IDC_EDIT_PHONE1, "abc"}, {IDC_EDIT_EMAIL2, "x@"}}, ValidatorText(ACCOUNT_EMAIL, "x@")},
    };
    const int id = AddContact({{NIKENAME, "Ann"}, {QQ1, "123456"}});
    CDlgEditContact* editor = OpenEditor(id);
    ASSERT_NE(nullptr, editor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Made anew for each row, so the count of one box belongs to this row alone.
        MessageBoxRecorder boxes;
        for (const auto& t : c.typed)
            editor->SetDlgItemText(t.first, t.second);
        PressOk(editor);
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ(c.message, boxes.Last().text);
        EXPECT_EQ("ZY2005提示您", boxes.Last().caption);
        EXPECT_EQ((UINT)(MB_OK | MB_ICONWARNING), boxes.Last().type);
        EXPECT_TRUE(::IsWindow(editor->m_hWnd));
        EXPECT_STREQ("Ann", Stored(id, NIKENAME));
        EXPECT_STREQ("123456", Stored(id, QQ1));
        // The same editor serves all rows, so the bad values are cleared and the name is put back;
        // otherwise the next row would be refused for a leftover.
        for (const auto& t : c.typed)
            editor->SetDlgItemText(t.first, "");
        editor->SetDlgItemText(IDC_EDIT_NAME, "Ann");
    }
    EXPECT_TRUE(m_host.Take().empty());
}

TEST_F(ContactWindowsTest, SaveOfAContactDeletedMeanwhileKeepsTheEditorOpen)
{
    const int id = AddContact({{NIKENAME, "Ann"}});
    CDlgEditContact* editor = OpenEditor(id);
    ASSERT_NE(nullptr, editor);
    // The contact goes away behind the open editor, so the save has no record left to update.
    ASSERT_TRUE(m_book->DeleteContact(std::to_string(id).c_str(), 0));
    editor->SetDlgItemText(IDC_EDIT_QQ1, "123456");
    MessageBoxRecorder boxes;
    PressOk(editor);
    EXPECT_EQ(CDlgEditContact::SAVE_FAILED_TEXT, boxes.Last().text);
    // A failed save must not cost the user the typed text: the editor stays registered, keeps the
    // QQ number and asks for no refresh.
    ASSERT_EQ(1u, g_openContactWindows.count(id));
    EXPECT_STREQ("123456", Text(editor, IDC_EDIT_QQ1));
    EXPECT_TRUE(m_host.Take().empty());
}

TEST_F(ContactWindowsTest, EditLimitsKeepToWhatTheStoreKeeps)
{
    const int id = AddContact({{NIKENAME, "Ann"}});
    CDlgEditContact* editor = OpenEditor(id);
    ASSERT_NE(nullptr, editor);
    const std::pair<int, UINT> limits[] = {
        {IDC_EDIT_NAME, 8},     {IDC_EDIT_COMPANY, 127}, {IDC_EDIT_QQ1, 12},    {IDC_EDIT_QQ2, 12},
        {IDC_EDIT_MSN1, 127},   {IDC_EDIT_MSN2, 127},    {IDC_EDIT_MOBILE1, 11}, {IDC_EDIT_MOBILE2, 11},
        {IDC_EDIT_PHONE1, 31},  {IDC_EDIT_PHONE2, 31},   {IDC_EDIT_EMAIL1, 127}, {IDC_EDIT_EMAIL2, 127},
    };
    // The limits are read back from the live edit controls, so this covers what the dialog really
    // set. Both fields of a pair must have the same limit.
    for (const auto& l : limits)
        EXPECT_EQ(l.second, (UINT)editor->SendDlgItemMessage(l.first, EM_GETLIMITTEXT)) << l.first;
}

TEST_F(ContactWindowsTest, SecondOpenRaisesTheEditorAndClosingEmptiesItsEntry)
{
    const int id = AddContact({{NIKENAME, "Ann"}});
    CDlgEditContact* first = OpenEditor(id);
    ASSERT_NE(nullptr, first);
    // The same pointer means that the second call found the open editor in the map and did not
    // make another one.
    EXPECT_EQ(first, OpenEditor(id));
    EXPECT_EQ(1u, g_openContactWindows.size());
    first->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_CLOSE, BN_CLICKED), 0);
    EXPECT_TRUE(g_openContactWindows.empty());
    // Closing without OK saves nothing, so the host hears of no refresh.
    EXPECT_TRUE(m_host.Take().empty());
}

// ---- The card ------------------------------------------------------------------------------

class CardTest : public ContactWindowsTest {
protected:
    void SetUp() override
    {
        ContactWindowsTest::SetUp();
        // CreateDirectoryA makes one level at a time, so skin has to exist before skin\main.
        CreateDirectoryA((m_dir.Dir() + "skin").c_str(), nullptr);
        CreateDirectoryA((m_dir.Dir() + "skin\\main").c_str(), nullptr);
        // The width of 20 tells this picture apart from the 30 wide user photo in the photo test.
        WriteSolidBitmapFile(m_dir.Dir() + "skin\\main\\default.bmp", 20, 20, RGB(0, 128, 0));
        m_card = new CDlgCard(m_book);
        ASSERT_TRUE(m_card->Create(IDD_CARD, nullptr));
    }
    void TearDown() override
    {
        // The card was given the book, so it goes before the base TearDown deletes it.
        m_card->DestroyWindow();
        delete m_card;
        ContactWindowsTest::TearDown();
    }
    // The centre of a row's text.
    CPoint TextCentre(int id)
    {
        CRect r;
        m_card->GetDlgItem(id)->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, while the mouse messages carry client ones.
        m_card->ScreenToClient(&r);
        return r.CenterPoint();
    }
    // MAKELPARAM keeps 16 bits of each coordinate, so -5 travels as 0xFFFB and is -5 again when
    // read as a signed value.
    void Mouse(UINT message, CPoint p) { m_card->SendMessage(message, 0, MAKELPARAM(p.x, p.y)); }
    CDlgCard* m_card = nullptr;
};

TEST_F(CardTest, RowsActOrOpenTheEditorWhenEmpty)
{
    const int full = AddContact({{NIKENAME, "张三丰大侠客人们"}, {ZYUID, "10002"}, {QQ1, "123456"}, {MSN1, "a@b.cn"},
                                 {MOBILE1, "13900000000"}, {HOMEPHONE1, "010123"}, {EMAIL1, "z@s.cn"}});
    const int empty = AddContact({{NIKENAME, "Ann"}});
    // Pairs a row with the action number the host should receive for a click on it.
    const std::pair<int, int> rows[] = {{IDC_CARD_UID, 3}, {IDC_CARD_QQ, 5},    {IDC_CARD_MSN, 4},
                                        {IDC_CARD_MOBILE, 1}, {IDC_CARD_PHONE, 0}, {IDC_CARD_EMAIL, 2}};
    m_card->ShowContact(full);
    // The name has eight characters and the card shows the first four.
    EXPECT_STREQ("张三丰大", Text(m_card, IDC_CARD_NAME));
    for (const auto& row : rows) {
        Mouse(WM_LBUTTONDOWN, TextCentre(row.first));
        EXPECT_EQ(Calls{"action " + std::to_string(full) + " " + std::to_string(row.second) + " 1"}, m_host.Take());
    }
    // The same card is filled again, so the checks below also show that the first contact's texts
    // are replaced.
    m_card->ShowContact(empty);
    for (const auto& row : rows) {
        EXPECT_STREQ(CDlgCard::EMPTY_ROW_TEXT, Text(m_card, row.first));
        Mouse(WM_LBUTTONDOWN, TextCentre(row.first));
        EXPECT_EQ(Calls{"editor " + std::to_string(empty)}, m_host.Take());
    }
    // The name row opens the editor even though it has a text.
    Mouse(WM_LBUTTONDOWN, TextCentre(IDC_CARD_NAME));
    EXPECT_EQ(Calls{"editor " + std::to_string(empty)}, m_host.Take());
    // An unknown id leaves the texts.
    m_card->ShowContact(9999);
    EXPECT_STREQ("Ann", Text(m_card, IDC_CARD_NAME));
}

TEST_F(CardTest, FrameFollowsTheIconUnderTheMouse)
{
    const int id = AddContact({{NIKENAME, "Ann"}, {QQ1, "123456"}});
    m_card->ShowContact(id);
    // GetPixel reads what is on the screen, so the card must be visible and not covered by another
    // window.
    m_card->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Rows from the top: ZY, call, mobile, QQ, MSN, e-mail.
    const int codes[] = {0, 4, 3, 1, 2, 5};
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const CPoint p(CDlgCard::ICON_LEFT + 8, CDlgCard::ICON_TOP + CDlgCard::ICON_STEP * row + 7);
        Mouse(WM_MOUSEMOVE, p);
        EXPECT_EQ(codes[row], m_card->GetHotIcon());
        EXPECT_EQ(CDlgCard::ICON_TOP + CDlgCard::ICON_STEP * row, CDlgCard::IconRect(codes[row]).top);
        // Painting normally waits for the message loop, which does not run here; this draws the
        // frame now, before the pixel is read.
        m_card->UpdateWindow();
        HDC dc = ::GetDC(m_card->m_hWnd);
        // ICON_LEFT is the column of the frame's left edge, sampled at a height inside the icon.
        EXPECT_EQ(CDlgCard::FRAME_COLOR, ::GetPixel(dc, CDlgCard::ICON_LEFT, p.y));
        ::ReleaseDC(m_card->m_hWnd, dc);
    }
    // A point on the card but beside the icons: the frame goes away and the card stays.
    Mouse(WM_MOUSEMOVE, CPoint(150, 20));
    EXPECT_EQ(-1, m_card->GetHotIcon());
    EXPECT_TRUE(m_card->IsMouseOver());
    // Outside the card while tracking: hidden.
    Mouse(WM_MOUSEMOVE, CPoint(-5, -5));
    EXPECT_FALSE(m_card->IsWindowVisible());
}

TEST_F(CardTest, LeavingHidesTheCard)
{
    m_card->ShowWindow(SW_SHOWNOACTIVATE);
    // The move makes the card start following the mouse; the leave message below then has a state
    // to end.
    Mouse(WM_MOUSEMOVE, CPoint(100, 20));
    EXPECT_TRUE(m_card->IsMouseOver());
    m_card->SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(m_card->IsMouseOver());
    EXPECT_FALSE(m_card->IsWindowVisible());
    // A capture left behind would keep sending mouse input to the hidden card.
    EXPECT_EQ(nullptr, ::GetCapture());
}

// The user id serves as both folder and file name: 10002 gives 10002\10002.bmp under the program
// path. An id without a file, an empty one or one that is not all digits gives the default
// picture.
TEST_F(CardTest, PhotoComesFromTheUserFolderOnlyForADigitUserId)
{
    CreateDirectoryA((m_dir.Dir() + "10002").c_str(), nullptr);
    WriteSolidBitmapFile(m_dir.Dir() + "10002\\10002.bmp", 30, 30, RGB(200, 0, 0));
    // "..\1" would name <program>..\1\1.bmp.
    const std::string parent = m_dir.Dir() + "..\\1";
    CreateDirectoryA(parent.c_str(), nullptr);
    // This file really exists where the odd id would lead, so the fallback for it comes from the
    // id's form and not from a missing file.
    WriteSolidBitmapFile(parent + "\\1.bmp", 40, 40, RGB(0, 0, 200));
    const std::string fallback = m_dir.Dir() + "skin\\main\\default.bmp";
    const std::pair<const char*, std::string> cases[] = {
        {"10002", m_dir.Dir() + "10002\\10002.bmp"}, {"10003", fallback}, {"", fallback}, {"..\\1", fallback}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, (const char*)CardPhotoPath(c.first)) << c.first;

    const std::pair<const char*, int> shown[] = {{"10002", 30}, {"..\\1", 20}};
    for (const auto& s : shown) {
        SCOPED_TRACE(s.first);
        const int id = AddContact({{NIKENAME, "Ann"}, {ZYUID, s.first}});
        m_card->ShowContact(id);
        m_card->ShowWindow(SW_SHOWNOACTIVATE);
        m_card->UpdateWindow();
        // Asks the control for the bitmap it shows; the width identifies the file it came from, 30
        // for the user's photo and 20 for the default.
        HBITMAP photo = (HBITMAP)m_card->SendDlgItemMessage(IDC_CARD_PHOTO, STM_GETIMAGE, IMAGE_BITMAP);
        BITMAP info = {};
        ASSERT_TRUE(photo && ::GetObject(photo, sizeof(info), &info));
        EXPECT_EQ(s.second, info.bmWidth);
    }
    // This folder lies beside the scratch folder, not in it, so the test removes it itself. The
    // file goes first, because RemoveDirectoryA takes just an empty folder.
    DeleteFileA((parent + "\\1.bmp").c_str());
    RemoveDirectoryA(parent.c_str());
}

} // namespace

// ---- The chooser ---------------------------------------------------------------------------

namespace {

class ChooserTest : public ContactWindowsTest {
protected:
    void TearDown() override
    {
        // A test may already have destroyed the window, so the handle is checked first.
        if (m_chooser.m_hWnd)
            m_chooser.DestroyWindow();
        ContactWindowsTest::TearDown();
    }
    // Kept out of SetUp so that a test can set the host's login state before the window is
    // created.
    void Open()
    {
        ASSERT_TRUE(m_chooser.Create(IDD_ADD_CONTACT_PERSON, nullptr));
    }
    CDlgAddContactPerson m_chooser;
};

TEST_F(ChooserTest, SearchIsOfferedOnlyWithALiveSession)
{
    // The first pair spells out its type so that the list's type can be deduced for the others.
    for (const std::pair<int, BOOL>& c : {std::pair<int, BOOL>{0, FALSE}, {7, FALSE}, {1, TRUE}, {3, TRUE}}) {
        SCOPED_TRACE(c.first);
        m_host.loginState = c.first;
        Open();
        EXPECT_EQ(c.second, m_chooser.GetDlgItem(IDC_ADD_SEARCH_USERS)->IsWindowEnabled());
        EXPECT_EQ((UINT)BST_CHECKED, m_chooser.IsDlgButtonChecked(IDC_ADD_NEW_ENTRY));
        // The same object is created again on the next pass with another login state, so its
        // window has to go first.
        m_chooser.DestroyWindow();
    }
}

TEST_F(ChooserTest, NextOpensANewEditorOrTheFriendSearch)
{
    Open();
    m_chooser.ShowWindow(SW_SHOWNOACTIVATE);
    m_chooser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADD_NEXT, BN_CLICKED), 0);
    // Next hides the chooser without destroying it; the title is read from the hidden window, and
    // the second half of the test uses it again.
    EXPECT_FALSE(m_chooser.IsWindowVisible());
    CString title;
    m_chooser.GetWindowText(title);
    EXPECT_STREQ(CDlgAddContactPerson::WINDOW_TITLE, title);
    // A new contact has no id to look up in the map, so its editor is found by its title.
    HWND editor = ::FindWindowA(nullptr, CDlgEditContact::WINDOW_TITLE);
    ASSERT_NE(nullptr, editor);
    ::SetDlgItemTextA(editor, IDC_EDIT_NAME, "Bob");
    ::SendMessageA(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(::IsWindow(editor));
    CDbRecordset rs;
    ASSERT_TRUE(m_book->SelectContacts(rs));
    EXPECT_EQ(1, rs.GetRecordCount());
    EXPECT_STREQ("Bob", rs.GetField(NIKENAME));
    EXPECT_STREQ("", rs.GetField(QQ1));
    EXPECT_STREQ("", rs.GetField(AREA));
    // There is no "editor" line: the chooser opens the new contact's editor itself, without asking
    // the host.
    EXPECT_EQ(Calls{"refresh"}, m_host.Take());

    m_chooser.CheckRadioButton(IDC_ADD_NEW_ENTRY, IDC_ADD_SEARCH_USERS, IDC_ADD_SEARCH_USERS);
    m_chooser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADD_NEXT, BN_CLICKED), 0);
    EXPECT_EQ(Calls{"search"}, m_host.Take());
    // The search must not open an editor as well; the earlier one is known to be closed, so a
    // window found here would be a new one.
    EXPECT_EQ(nullptr, ::FindWindowA(nullptr, CDlgEditContact::WINDOW_TITLE));
}

} // namespace

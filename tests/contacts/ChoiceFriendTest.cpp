// The number picker over a real address book in a scratch folder, owned by a window that
// records what the picker sends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BookOnlyHost.h"
#include "ContactDb.h"
#include "ContactWindowsScope.h"
#include "ContactsResource.h"
#include "DlgChoiceFriend.h"

namespace {

// A top-level window that keeps each WM_FRIEND_PICKED as "text/lParam".
class Owner {
public:
    // Makes a small visible popup window at a known place, since the picker positions itself by
    // its owner.
    Owner()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &Owner::Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZyPickerOwner";
        // Each test makes its own owner, so the class may already be registered. The result is not
        // checked because the name is then still valid for creating the window.
        RegisterClassA(&wc);
        m_hwnd = CreateWindowExA(0, wc.lpszClassName, "owner", WS_POPUP | WS_VISIBLE, 100, 80, 300, 200, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        // Set after creation, so messages that arrive while the window is being made find a null
        // pointer and go to the default handling.
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Owner() { DestroyWindow(m_hwnd); }
    HWND Handle() const { return m_hwnd; }
    std::vector<std::string> picks;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && message == WM_FRIEND_PICKED) {
            // The text is copied into a string at once, because wParam is only a pointer to the
            // sender's characters. A single click on 13900000002 is kept as "13900000002(张三)/0",
            // and a double click ends in "/1".
            self->picks.push_back(std::string(reinterpret_cast<const char*>(wParam)) + "/" + std::to_string(lParam));
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    HWND m_hwnd;
};

// A plain copy of a picker row in standard strings, so expected rows can be written as literals
// and compared as whole vectors.
struct Row {
    int kind;
    std::string name;
    std::string number;
};

class ChoiceFriendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_book.SetBaseDir(m_dir.Dir().c_str());
        ASSERT_TRUE(m_book.SetUser("10001", "pw") && m_book.Open());
        // Each contact covers a case: two mobiles with a phone and an online user, an empty name
        // with an away user, an online user without any number, and a name holding a percent sign.
        Add({{NIKENAME, "张三"}, {PYBM, "zs"}, {MOBILE1, "13900000001"}, {MOBILE2, "13900000002"},
             {HOMEPHONE1, "01061234567"}, {ZYUID, "10002"}, {ZYSTATUS, "1"}});
        Add({{NIKENAME, ""}, {MOBILE2, "13700000003"}, {HOMEPHONE2, "02161234567"}, {ZYUID, "10003"},
             {ZYSTATUS, "2"}});
        Add({{NIKENAME, "王五"}, {PYBM, "ww"}, {ZYUID, "10004"}, {ZYSTATUS, "1"}});
        Add({{NIKENAME, "50%折"}, {PYBM, "50%z"}, {MOBILE1, "13600000004"}});
    }
    void TearDown() override
    {
        // The picker's window is closed while its owner still exists. The check covers a test that
        // stopped before creating it.
        if (m_picker.m_hWnd)
            m_picker.DestroyWindow();
    }

    void Add(const std::vector<std::pair<int, const char*>>& fields)
    {
        // Clears the fields set for the previous contact; without it, a number from one contact
        // could end up in the next.
        m_book.ClearNew();
        for (const auto& field : fields)
            m_book.SetNewField(field.first, field.second);
        ASSERT_TRUE(m_book.InsertNew(0));
    }
    void Open(int mode)
    {
        // The mode is set before creation because the panel fills itself while it is being
        // created, and the tests read the rows straight afterwards.
        m_picker.m_nMode = mode;
        ASSERT_TRUE(m_picker.Create(IDD_CHOICE_FRIEND, CWnd::FromHandle(m_owner.Handle())));
    }
    // The rows, checked against the list items they stand for.
    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        CListCtrl& list = m_picker.GetList();
        EXPECT_EQ((int)m_picker.GetRows().size(), list.GetItemCount());
        for (size_t i = 0; i < m_picker.GetRows().size(); ++i) {
            const PickerRow& row = m_picker.GetRows()[i];
            EXPECT_EQ((int)i, row.index);
            EXPECT_EQ(row.name, list.GetItemText((int)i, 0));
            EXPECT_EQ(row.number, list.GetItemText((int)i, 1));
            LVITEMA item = {};
            item.mask = LVIF_IMAGE;
            item.iItem = (int)i;
            // The item's image is asked for directly, since the row's kind doubles as its image
            // index. The kind, name and number in the picker's own rows are thus compared with
            // what the list shows.
            list.SendMessage(LVM_GETITEMA, 0, (LPARAM)&item);
            EXPECT_EQ(row.kind, item.iImage);
            rows.push_back(Row{row.kind, (const char*)row.name, (const char*)row.number});
        }
        return rows;
    }
    void Search(const char* text)
    {
        m_picker.GetDlgItem(IDC_CHOICE_SEARCH)->SetWindowText(text);  // the edit tells the panel
    }
    // The user's click (or double click) after selecting item (-1: on empty space).
    void Click(int item, bool twice)
    {
        CListCtrl& list = m_picker.GetList();
        // Index -1 addresses all items, so the previous selection is gone before the new one is
        // set. Clicking on empty space therefore leaves nothing selected.
        list.SetItemState(-1, 0, LVIS_SELECTED);
        if (item >= 0)
            list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // No mouse is involved: the notice a list control would send is built by hand, with the
        // clicked item in it, and sent to the panel.
        NMITEMACTIVATE note = {};
        note.hdr.hwndFrom = list.m_hWnd;
        note.hdr.idFrom = IDC_CHOICE_LIST;
        note.hdr.code = twice ? NM_DBLCLK : NM_CLICK;
        note.iItem = item;
        m_picker.SendMessage(WM_NOTIFY, IDC_CHOICE_LIST, (LPARAM)&note);
    }

    // Members are destroyed in reverse order, so the picker goes before its owner, the host
    // registration and the book, and the scratch folder goes last.
    TempDir m_dir;
    CContactDb m_book{1};
    BookOnlyHost m_host{&m_book};
    ContactWindowsScope m_scope{m_host};
    Owner m_owner;
    CDlgChoiceFriend m_picker;
};

// GoogleTest needs equality to compare the row vectors and the output operator to print them when
// they differ.
bool operator==(const Row& a, const Row& b) { return a.kind == b.kind && a.name == b.name && a.number == b.number; }
std::ostream& operator<<(std::ostream& out, const Row& r) { return out << r.kind << " " << r.name << " " << r.number; }

} // namespace

TEST_F(ChoiceFriendTest, RowsFollowTheMode)
{
    const std::vector<Row> mobiles = {{PICK_ROW_MOBILE, "张三", "13900000001"},
                                      {PICK_ROW_MOBILE, "张三", "13900000002"},
                                      {PICK_ROW_MOBILE, "", "13700000003"},
                                      {PICK_ROW_MOBILE, "50%折", "13600000004"}};
    // Rows stay grouped by contact, mobiles before home phones. The nameless contact has no first
    // mobile and so gives one mobile row, not an empty one. 王五 has no number at all and is missing
    // here.
    const std::vector<Row> phones = {{PICK_ROW_MOBILE, "张三", "13900000001"},
                                     {PICK_ROW_MOBILE, "张三", "13900000002"},
                                     {PICK_ROW_PHONE, "张三", "01061234567"},
                                     {PICK_ROW_MOBILE, "", "13700000003"},
                                     {PICK_ROW_PHONE, "", "02161234567"},
                                     {PICK_ROW_MOBILE, "50%折", "13600000004"}};
    // The away user (ZYSTATUS 2) and the ones without a user id are left out.
    const std::vector<Row> online = {{PICK_ROW_USER, "张三", "10002"}, {PICK_ROW_USER, "王五", "10004"}};

    Open(PICK_MOBILES);
    EXPECT_EQ(mobiles, Rows());
    // Filling again replaces the rows, as the return to the first mode at the end confirms.
    m_picker.FillAll(PICK_PHONES);
    EXPECT_EQ(phones, Rows());
    m_picker.FillAll(PICK_ONLINE_USERS);
    EXPECT_EQ(online, Rows());
    m_picker.FillAll(PICK_MOBILES);
    EXPECT_EQ(mobiles, Rows());
}

TEST_F(ChoiceFriendTest, ClicksSendTheRowsTextAndADoubleClickHidesThePanel)
{
    Open(PICK_MOBILES);
    m_picker.ShowWindow(SW_SHOW);
    Click(1, false);
    Click(2, false);  // no name: the number alone
    Click(-1, false); // empty space: nothing
    EXPECT_EQ((std::vector<std::string>{"13900000002(张三)/0", "13700000003/0"}), m_owner.picks);
    EXPECT_TRUE(m_picker.IsWindowVisible());
    // A double click on empty space sends nothing and must leave the panel open; hiding belongs to
    // a real pick.
    Click(-1, true);
    EXPECT_TRUE(m_picker.IsWindowVisible());
    Click(3, true);
    EXPECT_EQ("13600000004(50%折)/1", m_owner.picks.back());
    EXPECT_FALSE(m_picker.IsWindowVisible());
}

TEST_F(ChoiceFriendTest, SearchKeepsTheModeAndTakesItsTextLiterally)
{
    Open(PICK_PHONES);
    const struct {
        const char* text;
        // The expected numbers are those of the phones mode. If the percent sign or underscore
        // acted as a wildcard, either would match names it must not; taken literally, "50%" finds
        // one contact and "%" none. The empty text brings back all six rows.
        std::vector<std::string> numbers;
    } cases[] = {
        {"张", {"13900000001", "13900000002", "01061234567"}},
        {"ZS", {"13900000001", "13900000002", "01061234567"}},  // pinyin, without case
        {"50%", {"13600000004"}},
        {"%", {}},  // no name begins with it
        {"_", {}},
        {"' OR 1=1 --", {}},
        {"赵", {}},
        {"", {"13900000001", "13900000002", "01061234567", "13700000003", "02161234567", "13600000004"}},
    };
    for (const auto& c : cases) {
        Search(c.text);
        std::vector<std::string> numbers;
        // Rows also compares the list control with the picker's rows, so each search is checked on
        // both sides.
        for (const Row& row : Rows())
            numbers.push_back(row.number);
        EXPECT_EQ(c.numbers, numbers) << c.text;
    }
}

TEST_F(ChoiceFriendTest, OwnersToggleShowsItRefilledAtTheRightEdge)
{
    Open(PICK_MOBILES);
    EXPECT_FALSE(m_picker.IsWindowVisible());
    CRect panel;
    m_picker.GetWindowRect(&panel);
    EXPECT_EQ(CSize(176, 354), panel.Size());  // the skin's size
    // Added while the panel is hidden and already filled, so the number can show up only if the
    // toggle reads the book again. The owner is moved as well, so a position worked out at
    // creation would be wrong.
    Add({{NIKENAME, "新人"}, {MOBILE1, "13500000005"}});
    ::SetWindowPos(m_owner.Handle(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    m_picker.Toggle();
    EXPECT_TRUE(m_picker.IsWindowVisible());
    RECT owner;
    ::GetWindowRect(m_owner.Handle(), &owner);
    m_picker.GetWindowRect(&panel);
    // The owner is 300 wide and now stands at 40, 30, so the panel's top left corner must be at
    // 340, 30, touching the owner's right edge and level with its top.
    EXPECT_EQ(CPoint(owner.right, owner.top), panel.TopLeft());
    EXPECT_EQ(CSize(176, 354), panel.Size());
    EXPECT_EQ("13500000005", Rows().back().number);
    // The search field has the focus after showing, so the user can type at once.
    EXPECT_EQ(m_picker.GetDlgItem(IDC_CHOICE_SEARCH)->m_hWnd, ::GetFocus());

    m_picker.Toggle();
    EXPECT_FALSE(m_picker.IsWindowVisible());
    m_picker.ShowWindow(SW_SHOW);
    m_picker.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHOICE_CLOSE, BN_CLICKED), 0);
    EXPECT_FALSE(m_picker.IsWindowVisible());
    // Showing, hiding and closing the panel must not look like a pick to the owner.
    EXPECT_TRUE(m_owner.picks.empty());
}

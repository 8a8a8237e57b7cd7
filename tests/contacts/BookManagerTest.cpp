// The address-book manager, its tool bar and group-name question, and the merge window, over
// a real address book in a scratch folder. Menus, the group name and the merge window answer
// at once through the manager's seams; message boxes are recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BookWindowFixture.h"
#include "ContactsResource.h"
#include "DlgManagerInfo.h"
#include "DlgToolBar.h"
#include "DlgUniteContact.h"
#include "MenuXP.h"
#include "MessageBoxRecorder.h"

namespace {

// Stands in for the manager's host and keeps each call as a string in order, so "menu 7" means the
// contact menu was asked for contact 7. The menu's position and owner window are dropped, which
// lets a test compare calls without knowing screen coordinates.
class RecordingManagerHost : public IManagerHost {
public:
    std::vector<std::string> calls;
    void ShowContactMenu(int id, int, int, CWnd*) override { calls.push_back("menu " + std::to_string(id)); }
    void OpenImportWizard() override { calls.push_back("import"); }
};

// The texts of a popup's entries, side bar and separators left out.
std::vector<std::string> MenuTexts(HMENU menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Windows needs the structure's size filled in and returns just the parts named in the
        // mask, here the entry's type and its data pointer.
        MENUITEMINFOA info = {sizeof(info), MIIM_FTYPE | MIIM_DATA};
        GetMenuItemInfoA(menu, i, TRUE, &info);
        // The text is read from the item object attached to the entry, not from the menu itself.
        // Entries without such an object are skipped.
        CMenuXPItem* item = CMenuXPItem::FromItemData(info.dwItemData);
        if (!(info.fType & MFT_SEPARATOR) && item && !item->m_bSideBar)
            texts.push_back(item->m_strText.GetString());
    }
    return texts;
}

// The menu entry whose text is text; 0 for none.
UINT MenuIdOf(HMENU menu, const std::string& text)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info = {sizeof(info), MIIM_ID | MIIM_DATA};
        GetMenuItemInfoA(menu, i, TRUE, &info);
        CMenuXPItem* item = CMenuXPItem::FromItemData(info.dwItemData);
        // The first entry with this text wins. The test gives the visible text, and the command id
        // the menu assigned to it is handed back as if the user had clicked it.
        if (item && text == item->m_strText.GetString())
            return info.wID;
    }
    return 0;
}

// Replaces the three points where the manager would wait for a user: the popup menu, the
// group-name question and the merge window. Each override answers from a field the test sets
// beforehand and leaves a trace of the call. The using lines make inherited members callable from
// the tests.
class TestManager : public CDlgManagerInfo {
public:
    using CDlgManagerInfo::CDlgManagerInfo;
    using CDlgManagerInfo::IsContactItem;
    using CDlgManagerInfo::ShowGroupMenu;

    std::string answerText;  // the menu entry chosen; empty for none
    std::vector<std::string> shownMenu;
    bool nameAnswer = true;
    CString name;
    int mergeWindows = 0;
    // Cancel is the default, so a test that opens the merge window without setting an answer
    // expects the records to stay as they were.
    int mergeAnswer = IDCANCEL;

protected:
    UINT TrackMenu(CMenuXP& menu, int, int) override
    {
        // The entries are recorded before the choice is made, so shownMenu holds the latest menu
        // even when answerText is empty and 0, meaning no choice, is returned.
        shownMenu = MenuTexts(menu.m_hMenu);
        return answerText.empty() ? 0 : MenuIdOf(menu.m_hMenu, answerText);
    }
    bool AskGroupName(CString& answer) override
    {
        answer = name;
        return nameAnswer;
    }
    INT_PTR RunMergeWindow(CDlgUniteContact&) override
    {
        // Only the count shows that the window was asked for; the dialog passed in is not run.
        ++mergeWindows;
        return mergeAnswer;
    }
};

class BookManagerTest : public BookWindowFixture {
protected:
    void TearDown() override
    {
        // The manager's window goes before the base class takes down the book it reads. A test
        // that opened no manager leaves the pointer null and skips this.
        if (manager && manager->m_hWnd)
            manager->DestroyWindow();  // deletes it
        BookWindowFixture::TearDown();
    }

    TestManager& Open()
    {
        // Made with new because destroying the window also deletes the object, so the fixture
        // holds a plain pointer. EXPECT is used here because the ASSERT macros return without a
        // value and cannot stand in a function that returns one.
        manager = new TestManager(&managerHost);
        EXPECT_TRUE(manager->Create(IDD_MANAGER_INFO, nullptr));
        manager->ShowWindow(SW_SHOWNOACTIVATE);
        return *manager;
    }
    // The store's notices posted so far, delivered to the manager.
    void DeliverNotices()
    {
        MSG msg;
        // The filter takes out the book's notices for this window alone; other posted messages
        // stay in the queue. Without this step a refill that depends on a posted notice would not
        // have happened when the test reads the list.
        while (PeekMessageA(&msg, manager->m_hWnd, WM_BOOK_CHANGED, WM_BOOK_CHANGED, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    std::vector<std::string> ListNames()
    {
        std::vector<std::string> names;
        CListCtrl& list = manager->GetList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            names.push_back(list.GetItemText(row, 1).GetString());
        return names;
    }
    int RowOf(int id)
    {
        // Rows are found by the contact id kept as item data, so the result does not depend on
        // sorting or on equal names. An id that is not listed gives -1.
        CListCtrl& list = manager->GetList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (static_cast<int>(list.GetItemData(row)) == id)
                return row;
        return -1;
    }
    void Check(std::vector<int> ids)
    {
        // Each id must be in the current list, since RowOf gives -1 for the others; a test that
        // changes the filter has to fill the list first.
        for (int id : ids)
            manager->GetList().SetCheck(RowOf(id), TRUE);
    }
    // The tree's rows as "parent/text" lines below the root, in order.
    std::vector<std::string> TreeRows()
    {
        // Walks exactly two levels below the root. A group gives its own line and then one line
        // per contact, so 张伟 in 好友 appears as "好友" followed by "好友/张伟".
        std::vector<std::string> rows;
        CTreeCtrl& tree = manager->GetTree();
        HTREEITEM root = tree.GetRootItem();
        rows.push_back(tree.GetItemText(root).GetString());
        for (HTREEITEM group = tree.GetChildItem(root); group; group = tree.GetNextSiblingItem(group)) {
            const std::string caption = tree.GetItemText(group).GetString();
            rows.push_back(caption);
            for (HTREEITEM item = tree.GetChildItem(group); item; item = tree.GetNextSiblingItem(item))
                rows.push_back(caption + "/" + tree.GetItemText(item).GetString());
        }
        return rows;
    }
    HTREEITEM TreeItem(const std::string& text)
    {
        CTreeCtrl& tree = manager->GetTree();
        // Searches from the root with a stack. The child pushed last is looked at first, so of two
        // siblings with the same text the lower one is returned; tests that use this keep their
        // texts distinct. Null means no row has the text.
        std::vector<HTREEITEM> pending{tree.GetRootItem()};
        while (!pending.empty()) {
            HTREEITEM item = pending.back();
            pending.pop_back();
            if (text == tree.GetItemText(item).GetString())
                return item;
            for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
                pending.push_back(child);
        }
        return nullptr;
    }
    int GroupOf(int id)
    {
        CDbRecordset rs;
        // Gives -2 when the contact no longer exists and -1 when GetFieldInt falls back to its
        // default. Tests therefore use "at least 0" for a contact that is still there and -2 for
        // one that was deleted.
        return book.SelectContactById(rs, id) ? rs.GetFieldInt(GROUPNO, -1) : -2;
    }

    RecordingManagerHost managerHost;
    TestManager* manager = nullptr;
};

TEST_F(BookManagerTest, TreeHoldsTheGroupsWithTheirContactsAndTheListEveryContact)
{
    const int friends = book.AddGroup("好友", 0, 0, 0, 1);
    const int colleagues = book.AddGroup("同事", 0, 0, 0, 1);
    Add({{NIKENAME, "张伟"}, {GROUPNO, Text(friends)}});
    Add({{NIKENAME, "李娜"}, {GROUPNO, Text(colleagues)}});
    const int loose = Add({{NIKENAME, "王芳"}, {MOBILE1, "13900000000"}});
    book.ClearUpdate();
    // The contact is added normally and then pointed at group 99, which was not created. It must
    // turn up below 未分组联系人 and still count among the three rows of the full list, not vanish from
    // both views.
    book.SetUpdateIntField(GROUPNO, 99);  // a group that does not exist
    ASSERT_TRUE(book.UpdateByKey(Text(loose), 0));
    TestManager& m = Open();
    EXPECT_EQ((std::vector<std::string>{"全部联系人", "未分组联系人", "未分组联系人/王芳", "好友", "好友/张伟", "同事",
                                        "同事/李娜"}),
              TreeRows());
    EXPECT_EQ(CDlgManagerInfo::FILTER_ALL, m.GetGroupFilter());
    EXPECT_EQ(3u, ListNames().size());
    EXPECT_EQ(9, m.GetList().GetColumnCount());
    const int row = RowOf(loose);
    ASSERT_GE(row, 0);  // the row's data is the contact id, also without a user id
    EXPECT_STREQ("13900000000", m.GetList().GetItemText(row, 3));
    EXPECT_EQ(CDlgManagerInfo::MODE_CONTACTS, m.GetListMode());
}

TEST_F(BookManagerTest, TreeSelectionListsAGroupOrShowsAContactsDetails)
{
    const int friends = book.AddGroup("好友", 0, 0, 0, 1);
    Add({{NIKENAME, "张伟"}, {GROUPNO, Text(friends)}, {QQ1, "10086"}, {COMPANY, "远方"}});
    Add({{NIKENAME, "李娜"}});
    TestManager& m = Open();
    // Selecting a tree row drives the list: a stored group sets the filter to its number, and the
    // ungrouped row leaves just the contact without a group.
    m.GetTree().SelectItem(TreeItem("好友"));
    EXPECT_EQ(friends, m.GetGroupFilter());
    EXPECT_EQ(std::vector<std::string>{"张伟"}, ListNames());
    m.GetTree().SelectItem(TreeItem("未分组联系人"));
    EXPECT_EQ(std::vector<std::string>{"李娜"}, ListNames());

    // A contact's row switches the list from contacts to details, with a label in column 0 and its
    // value in column 1. The check boxes must go too, because these rows are fields and not
    // contacts that could be deleted or merged.
    m.GetTree().SelectItem(TreeItem("张伟"));
    EXPECT_EQ(CDlgManagerInfo::MODE_DETAILS, m.GetListMode());
    CListCtrl& list = m.GetList();
    ASSERT_EQ(2, list.GetColumnCount());
    ASSERT_EQ(8, list.GetItemCount());
    EXPECT_STREQ("姓名", list.GetItemText(0, 0));
    EXPECT_STREQ("张伟", list.GetItemText(0, 1));
    EXPECT_STREQ("QQ号码", list.GetItemText(5, 0));
    EXPECT_STREQ("10086", list.GetItemText(5, 1));
    EXPECT_STREQ("远方", list.GetItemText(7, 1));
    EXPECT_EQ(0u, list.GetExtendedStyle() & LVS_EX_CHECKBOXES);
    EXPECT_TRUE(m.IsContactItem(TreeItem("张伟")));
}

TEST_F(BookManagerTest, EveryNoticeButPresenceRefillsBothViews)
{
    Add({{NIKENAME, "张伟"}});
    TestManager& m = Open();
    const int codes[] = {BOOK_CONTACT_ADDED, BOOK_CONTACT_DELETED, BOOK_CONTACT_CHANGED, BOOK_SESSION,
                         BOOK_GROUP_ADDED,   BOOK_GROUP_DELETED,   BOOK_GROUP_CHANGED,   BOOK_BATCH_ADDED};
    for (int code : codes) {
        // Wrong text is planted in both views while the book stays unchanged, so the right name
        // can come back only if the handler reads the book again. Each pass relies on the previous
        // refill having restored the tree row it looks up.
        m.GetList().SetItemText(0, 1, "stale");
        m.GetTree().SetItemText(TreeItem("张伟"), "stale");
        m.SendMessage(WM_BOOK_CHANGED, code, 0);
        EXPECT_EQ(std::vector<std::string>{"张伟"}, ListNames()) << std::hex << code;
        EXPECT_NE(nullptr, TreeItem("张伟")) << std::hex << code;
    }
    // A presence notice must leave the planted text alone, which shows that this code causes no
    // refill of the list.
    m.GetList().SetItemText(0, 1, "stale");
    m.SendMessage(WM_BOOK_CHANGED, BOOK_CONTACT_STATUS, 0);
    EXPECT_EQ(std::vector<std::string>{"stale"}, ListNames());
}

// Clicking rows one after the other checks each; a click on the box of a row that is not
// selected clears it.
TEST_F(BookManagerTest, SelectingRowsChecksThem)
{
    Add({{NIKENAME, "张伟"}});
    Add({{NIKENAME, "李娜"}});
    TestManager& m = Open();
    CListCtrl& list = m.GetList();
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_FALSE(list.GetCheck(0));
    // Taking the selection off row 1 must not take its check off, otherwise a second click would
    // lose the first row.
    list.SetItemState(1, 0, LVIS_SELECTED);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_TRUE(list.GetCheck(1));
    // Row 1 is no longer selected here, so clearing its box must hold and must not be undone by
    // the rule that selecting checks.
    list.SetCheck(1, FALSE);
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_TRUE(list.GetCheck(0));
}

TEST_F(BookManagerTest, DeleteAsksOnceAndDeletesTheCheckedRowsInOneBatch)
{
    const int a = Add({{NIKENAME, "张伟"}});
    const int b = Add({{NIKENAME, "李娜"}});
    const int c = Add({{NIKENAME, "王芳"}});
    TestManager& m = Open();
    MessageBoxRecorder boxes(IDYES);
    m.SendMessage(WM_COMMAND, ID_MANAGER_DELETE);  // nothing checked: nothing asked
    EXPECT_EQ(0u, boxes.Count());

    Check({a, c});
    // Answering no shows that the question comes before any deletion: the box count rises to 1 and
    // the first contact is still stored.
    boxes.SetAnswer(IDNO);
    m.SendMessage(WM_COMMAND, ID_MANAGER_DELETE);
    EXPECT_EQ(1u, boxes.Count());
    EXPECT_GE(GroupOf(a), 0);

    // A second listener is registered only now, after the contacts were added, so it counts the
    // notices of the deletion alone. Two contacts deleted in one batch must give one notice.
    NoticeWindow notices;
    book.RegisterNotifyWindow(BOOK_ALL_CODES, notices.Handle());
    boxes.SetAnswer(IDYES);
    m.SendMessage(WM_COMMAND, ID_MANAGER_DELETE);
    ASSERT_EQ(2u, boxes.Count());
    EXPECT_EQ("确定删除好友?", boxes.Last().text);
    EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
    EXPECT_EQ(-2, GroupOf(a));
    EXPECT_GE(GroupOf(b), 0);
    EXPECT_EQ(-2, GroupOf(c));
    EXPECT_EQ(1u, notices.Take().size());
    // The manager's own notice is posted, so it is delivered before the names are compared.
    DeliverNotices();
    EXPECT_EQ(std::vector<std::string>{"李娜"}, ListNames());
    // The handle is taken off the book's list before the local window is destroyed at the end of
    // the test.
    book.UnregisterNotifyWindow(notices.Handle());
}

TEST_F(BookManagerTest, MergeNeedsTwoCheckedRowsAndStopsAtARefusal)
{
    const int a = Add({{NIKENAME, "张伟"}, {ZYUID, "20001"}});
    const int b = Add({{NIKENAME, "张伟"}, {ZYUID, "20002"}});
    const int c = Add({{NIKENAME, "伟张"}, {QQ1, "10086"}});
    TestManager& m = Open();
    MessageBoxRecorder boxes;
    Check({a});
    m.SendMessage(WM_COMMAND, ID_MANAGER_MERGE);
    EXPECT_EQ("两个以上才能合并", boxes.Last().text);

    // The first row is still checked from the step before, so three rows are now checked. Two of
    // them have different user ids, 20001 and 20002, and that alone refuses the whole merge; the
    // later checks show that no record was removed on the way.
    Check({b, c});  // b is another user of the service
    m.SendMessage(WM_COMMAND, ID_MANAGER_MERGE);
    EXPECT_EQ(2u, boxes.Count());
    EXPECT_EQ("不能合并!", boxes.Last().text);
    EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
    EXPECT_EQ(0, m.mergeWindows);
    for (int id : {a, b, c})
        EXPECT_GE(GroupOf(id), 0) << id;

    // Left are 张伟 and 伟张, the same two characters in reverse order. This does not count as a
    // conflict, so no merge window opens: the second record is deleted and its QQ number 10086
    // moves to the first.
    m.GetList().SetCheck(RowOf(b), FALSE);  // no conflict left: merged at once
    m.SendMessage(WM_COMMAND, ID_MANAGER_MERGE);
    EXPECT_EQ(2u, boxes.Count());
    EXPECT_EQ(0, m.mergeWindows);
    EXPECT_EQ(-2, GroupOf(c));
    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContactById(rs, a));
    EXPECT_STREQ("10086", rs.GetField(QQ1));
    // The two names left belong to the merged contact and to the other user, who was unchecked.
    EXPECT_EQ((std::vector<std::string>{"张伟", "张伟"}), ListNames());
}

TEST_F(BookManagerTest, ConflictingValuesOpenTheMergeWindow)
{
    const int a = Add({{NIKENAME, "张伟"}});
    const int b = Add({{NIKENAME, "李娜"}});
    TestManager& m = Open();
    Check({a, b});
    // Two unrelated names cannot both be kept, so the user has to choose in the merge window. The
    // test manager answers cancel, and the second record must survive.
    m.SendMessage(WM_COMMAND, ID_MANAGER_MERGE);
    EXPECT_EQ(1, m.mergeWindows);
    EXPECT_GE(GroupOf(b), 0);  // cancelled: nothing changed
}

TEST_F(BookManagerTest, MoveMenuLeavesOutTheListedGroup)
{
    const int friends = book.AddGroup("好友", 0, 0, 0, 1);
    book.AddGroup("同事", 0, 0, 0, 1);
    const int a = Add({{NIKENAME, "张伟"}});
    const int b = Add({{NIKENAME, "李娜"}, {GROUPNO, Text(friends)}});
    TestManager& m = Open();
    MessageBoxRecorder boxes;
    // With the full list showing, every target is offered. No menu entry is chosen yet, so these
    // first calls look only at the entries and neither move anything nor warn about the empty
    // selection.
    m.MoveToGroup(0, 0);
    EXPECT_EQ((std::vector<std::string>{"未分组联系人", "好友", "同事"}), m.shownMenu);
    m.FillList(friends);
    m.MoveToGroup(0, 0);
    EXPECT_EQ((std::vector<std::string>{"未分组联系人", "同事"}), m.shownMenu);
    m.FillList(CDlgManagerInfo::FILTER_UNGROUPED);
    m.MoveToGroup(0, 0);
    EXPECT_EQ((std::vector<std::string>{"好友", "同事"}), m.shownMenu);

    m.answerText = "好友";
    m.MoveToGroup(0, 0);  // nothing checked
    EXPECT_EQ("选择为空!", boxes.Last().text);
    Check({a});
    m.MoveToGroup(0, 0);
    EXPECT_EQ(friends, GroupOf(a));
    // Both contacts are in this group now, so listing it again gives a row for each before they
    // are checked.
    m.FillList(friends);
    Check({a, b});
    NoticeWindow notices;
    book.RegisterNotifyWindow(BOOK_ALL_CODES, notices.Handle());
    m.answerText = "未分组联系人";
    m.MoveToGroup(0, 0);
    // Ungrouped is stored as group 0, not as a missing value.
    EXPECT_EQ(0, GroupOf(a));
    EXPECT_EQ(0, GroupOf(b));
    EXPECT_EQ(1u, notices.Take().size());  // one batch: one notice, one refill
    // The only box is the earlier one about the empty selection; the moves themselves ask nothing.
    EXPECT_EQ(1u, boxes.Count());
    book.UnregisterNotifyWindow(notices.Handle());
}

TEST_F(BookManagerTest, SearchMatchesALiteralPrefixEndingInAQuote)
{
    Add({{NIKENAME, "O'Neil"}});
    Add({{NIKENAME, "O'"}});
    Add({{NIKENAME, "Obama"}});
    Add({{NIKENAME, "O''Hara"}});
    TestManager& m = Open();
    // The quote has to reach the search as an ordinary character. Three names begin with O and a
    // quote, including the one with two quotes, while Obama lacks it and drops out.
    m.Search("O'");
    EXPECT_EQ((std::vector<std::string>{"O'Neil", "O'", "O''Hara"}), ListNames());
    m.Search("");
    EXPECT_EQ(4u, ListNames().size());
}

TEST_F(BookManagerTest, ToolBarSearchesAsTheTextChangesAndWarnsOfAnEmptySearch)
{
    Add({{NIKENAME, "张伟"}});
    Add({{NIKENAME, "李娜"}});
    TestManager& m = Open();
    ASSERT_NE(nullptr, m.GetToolBar());
    MessageBoxRecorder boxes;
    // Setting the text makes the edit control report a change, and the list is filtered without
    // the search command.
    m.GetToolBar()->SetDlgItemText(IDC_TOOLBAR_SEARCH, "李");
    EXPECT_EQ(std::vector<std::string>{"李娜"}, ListNames());
    m.GetToolBar()->SetDlgItemText(IDC_TOOLBAR_SEARCH, "");
    // The explicit command on an empty field warns, while emptying the field has already brought
    // back both contacts.
    m.GetToolBar()->OnSearchCommand();
    EXPECT_EQ(CDlgToolBar::EMPTY_SEARCH_TEXT, boxes.Last().text);
    EXPECT_EQ(2u, ListNames().size());
}

TEST_F(BookManagerTest, GroupMenuAddsRefusesADuplicateNameAndDeletes)
{
    TestManager& m = Open();
    MessageBoxRecorder boxes(IDYES);
    m.answerText = "添加组";
    m.name = "朋友";
    m.ShowGroupMenu(nullptr, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"添加组", "删除组"}), m.shownMenu);
    ASSERT_NE(nullptr, TreeItem("朋友"));
    // The name is unchanged from the first call, so this one is refused as a duplicate. Together
    // with the empty name below that makes two boxes, which also shows that the successful add
    // raised none.
    m.ShowGroupMenu(nullptr, 0, 0);
    EXPECT_EQ("组名重复", boxes.Last().text);
    m.name = "";
    m.ShowGroupMenu(nullptr, 0, 0);
    EXPECT_EQ("未指定分组名，无法创建分组", boxes.Last().text);
    EXPECT_EQ(2u, boxes.Count());

    m.answerText = "删除组";
    // Deleting on the root must leave the stored group in place; the next call, on the group's own
    // row, asks and then deletes it.
    m.ShowGroupMenu(m.GetTree().GetRootItem(), 0, 0);  // the root is no stored group
    EXPECT_NE(nullptr, TreeItem("朋友"));
    m.ShowGroupMenu(TreeItem("朋友"), 0, 0);
    EXPECT_EQ("确定删除?", boxes.Last().text);
    EXPECT_EQ(nullptr, TreeItem("朋友"));
    CDbRecordset groups;
    // No group is left in the book itself, so the row was not merely taken out of the tree.
    EXPECT_FALSE(book.SelectGroups(groups, -1));
}

TEST_F(BookManagerTest, ContactItemsOpenTheEditorAndTheContactMenu)
{
    const int id = Add({{NIKENAME, "张伟"}});
    TestManager& m = Open();
    // The row is selected first because the notices sent below are bare headers that name no row.
    // The double click must open the editor and the right click the contact menu, each once for
    // this id.
    m.GetList().SetItemState(RowOf(id), LVIS_SELECTED, LVIS_SELECTED);
    NMHDR header = {m.GetList().m_hWnd, IDC_MANAGER_LIST, NM_DBLCLK};
    m.SendMessage(WM_NOTIFY, IDC_MANAGER_LIST, (LPARAM)&header);
    header.code = NM_RCLICK;
    m.SendMessage(WM_NOTIFY, IDC_MANAGER_LIST, (LPARAM)&header);
    EXPECT_EQ(std::vector<int>{id}, host.editors);
    EXPECT_EQ(std::vector<std::string>{"menu " + std::to_string(id)}, managerHost.calls);

    m.SendMessage(WM_COMMAND, ID_MANAGER_IMPORT);
    EXPECT_EQ("import", managerHost.calls.back());
}

} // namespace

// The contact tree over a real address book: reloads into groups, the search mode, the store's
// notices (a presence change repaints one row), the records it reads, the menus and what
// their items do, deleting contacts and groups, the hover card and reloads under the mouse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContactTree.h"
#include "DlgCard.h"
#include "MenuXP.h"
#include "MessageBoxRecorder.h"
#include "SkinFixtures.h"
#include "SkinPath.h"

namespace {

// The host's openers, written down as lines.
class RecordingHost : public IContactTreeHost {
public:
    // 1 stands for a session that is online; the menu test sets 0 to see the items that need one
    // grayed.
    int loginState = 1;
    bool groupNameAnswer = true;
    // The text AskGroupName hands back as if typed by the user.
    CString groupName;
    std::vector<std::string> calls;
    CString askedWith; // the name the dialog started with

    int GetLoginState() override { return loginState; }
    bool DoContactAction(int id, int action, int fromTree) override
    {
        // The three numbers are contact id, action and fromTree, in this order; the expected lines
        // of the tests depend on it.
        Add("action " + std::to_string(id) + " " + std::to_string(action) + " " + std::to_string(fromTree));
        return true;
    }
    void RefreshContacts() override { Add("refresh"); }
    void OpenContactEditor(int id) override { Add("editor " + std::to_string(id)); }
    void OpenChatWithQueued(unsigned __int64 uid) override { Add("queued " + std::to_string(uid)); }
    void OpenLeaveMessage(unsigned __int64 uid, const char* name) override
    {
        Add("leave " + std::to_string(uid) + " " + name);
    }
    void SendFileTo(unsigned __int64 uid) override { Add("sendfile " + std::to_string(uid)); }
    void OpenImportDialog(ContactImportKind kind) override { Add("import " + std::to_string(kind)); }
    void CreateAddContactWindow() override { Add("addcontact"); }
    bool AskGroupName(const char* caption, const char*, CString& name) override
    {
        Add(std::string("ask ") + caption);
        // The name goes in and out: the caller's text has to be kept before the next line
        // overwrites it with the answer.
        askedWith = name;
        name = groupName;
        return groupNameAnswer;
    }
    void SendDeleteFriend(unsigned __int64 uid) override { Add("deletefriend " + std::to_string(uid)); }

    // Empties the list as it returns it, so each check sees only the calls made since the one
    // before.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

private:
    void Add(const std::string& line) { calls.push_back(line); }
};

// A shown popup's state, read while it is tracked.
struct MenuEntry {
    UINT id;
    std::string text;
    bool grayed;
    bool popup;
};
// Flattens the menu: the entries of a submenu follow directly after the entry that opens it, so a
// test finds an item by id at whatever depth it sits.
std::vector<MenuEntry> ReadMenu(HMENU menu)
{
    std::vector<MenuEntry> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // MIIM_DATA is needed because the text is read from the CMenuXPItem attached to the entry,
        // not from Windows.
        MENUITEMINFOA info = {sizeof(info), MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_DATA};
        GetMenuItemInfoA(menu, i, TRUE, &info);
        if (info.fType & MFT_SEPARATOR)
            continue;
        CMenuXPItem* item = CMenuXPItem::FromItemData(info.dwItemData);
        // The side bar is an entry of the menu too, but no command, so it is left out like the
        // separators.
        if (item && item->m_bSideBar)
            continue;
        entries.push_back({info.wID, item ? (const char*)item->m_strText : "", (info.fState & MFS_GRAYED) != 0,
                           info.hSubMenu != nullptr});
        if (info.hSubMenu)
            for (const MenuEntry& sub : ReadMenu(info.hSubMenu))
                entries.push_back(sub);
    }
    return entries;
}

// The tree whose menus answer a chosen id at once, and which records what they showed.
class TestTree : public CContactTree {
public:
    // Takes the book pointer by reference, as the base class does, so it must be given a variable
    // that outlives the tree; the fixture passes its own member.
    explicit TestTree(CContactDb*& book) : CContactTree(book) {}
    using CContactTree::OnBlankRClick;
    using CContactTree::OnGroupRClick;
    using CContactTree::OnIconClick;
    using CContactTree::OnItemClick;
    using CContactTree::OnItemDblClk;
    using CContactTree::OnItemDrop;
    using CContactTree::OnItemHover;
    using CContactTree::OnItemRClick;
    using CContactTree::OnListLeave;
    using CContactTree::PaintContent;

    // The command the next menu returns; 0 is a menu closed without a choice.
    UINT answer = 0;
    int menusShown = 0;
    std::vector<MenuEntry> shown;

    // Gives the first entry with the id, or null if the last menu had none. The pointer leads into
    // the recorded list and is dead once another menu is shown.
    const MenuEntry* Entry(UINT id) const
    {
        for (const MenuEntry& e : shown)
            if (e.id == id)
                return &e;
        return nullptr;
    }

protected:
    // Stands in for the tracking of the popup, which would wait for a user. The menu is read here,
    // while its handle is valid, and the prepared answer is returned at once.
    UINT TrackMenu(CMenuXP& menu, int, int, CWnd*) override
    {
        ++menusShown;
        shown = ReadMenu(menu.m_hMenu);
        return answer;
    }
};

// The trees' parent for the whole program, never shown.
CWnd& Host()
{
    // Made on first use and never deleted, so the trees of all tests share one parent and a test
    // that moves it has to put it back.
    static CWnd* host = [] {
        auto* wnd = new CWnd;
        wnd->CreateEx(0, nullptr, "contact tree test host", WS_POPUP, 300, 300, 260, 400, nullptr, nullptr);
        return wnd;
    }();
    return *host;
}

// A shown parent, for the one test that reads the tree's update region (a hidden window has
// none); made once, as hiding or destroying a shown window waits for the display under Wine.
CWnd& ShownHost()
{
    static CWnd* host = [] {
        auto* wnd = new CWnd;
        // Visible from its creation, and without activation, so it does not take the focus from
        // whatever has it.
        wnd->CreateEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, nullptr, "contact tree shown host", WS_POPUP | WS_VISIBLE, 1000,
                      400, 220, 320, nullptr, nullptr);
        return wnd;
    }();
    return *host;
}

class ContactTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skin path is global to the program; it is kept here and put back in TearDown.
        m_savedSkin = g_strSkinPath;
        g_strSkinPath = (ProgramFolder() + "skin\\").c_str();
        m_book = new CContactDb(1);
        m_book->SetBaseDir(m_dir.Dir().c_str());
        ASSERT_TRUE(m_book->SetUser("10001", "pw") && m_book->Open());
        m_tree = std::make_unique<TestTree>(m_book);
        ASSERT_TRUE(m_tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 200, 300), &Host(), 1088));
        m_tree->SetHost(&m_host);
        // The tree is told of every kind of change. The notices are posted, so they wait in the
        // queue and take effect only when a test calls DeliverNotices.
        m_book->RegisterNotifyWindow(BOOK_ALL_CODES, *m_tree);
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        // A test may have destroyed and released its tree already, so both the object and its
        // window are checked.
        if (m_tree && m_tree->m_hWnd)
            m_tree->DestroyWindow();
        // The tree has to go before the book: on its destruction it still writes the collapsed
        // groups to the store.
        m_tree.reset();
        delete m_book;
        m_book = nullptr;
        g_strSkinPath = m_savedSkin;
    }

    // Stores a contact and returns its id. With notify left at 0 the tree hears nothing and shows
    // the contact only after a Reload; with 1 a notice is posted. The values are bare pointers, so
    // a std::to_string(...).c_str() in the argument list is valid just until the call ends, which
    // is long enough here.
    int AddContact(std::vector<std::pair<int, const char*>> fields, int notify = 0)
    {
        // Drops the fields of the contact added before, which would otherwise be carried into this
        // one.
        m_book->ClearNew();
        for (const auto& f : fields)
            m_book->SetNewField(f.first, f.second);
        EXPECT_TRUE(m_book->InsertNew(notify, 1, 1));
        return m_book->GetLastNewId();
    }
    int AddGroup(const char* name) { return m_book->AddGroup(name, 0, 0, 0, 1); }

    // Lays the rows out as a paint does (the host is never shown, so nothing paints).
    void Layout()
    {
        CRect client;
        m_tree->GetClientRect(&client);
        // Painting into memory is enough to give the rows their places, which GetItemRect,
        // GetHeaderRect and the mouse messages need. It has to be repeated after a reload.
        MemoryCanvas canvas(client.Width(), client.Height());
        m_tree->PaintContent(CDC::FromHandle(canvas.Dc()));
    }
    // Delivers the store's notices posted so far to the tree.
    void DeliverNotices()
    {
        MSG msg;
        // Takes only the tree's own book notices and ends when none is left, without waiting.
        // Notices posted while one is handled are delivered as well.
        while (PeekMessageA(&msg, *m_tree, WM_BOOK_CHANGED, WM_BOOK_CHANGED, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    // Every row as "caption: name name" lines, in display order.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> rows;
        for (int g = 0; g < m_tree->GetGroupCount(); ++g) {
            std::string line = (const char*)m_tree->GetGroupText(g);
            line += ":";
            // The blank comes before each name, so a group without members reads "好友:" with
            // nothing after the colon.
            for (int i = 0; i < m_tree->GetItemCount(g); ++i)
                line += " " + std::string((const char*)m_tree->GetItemText(g, i));
            rows.push_back(line);
        }
        return rows;
    }
    // The status icon of a contact's row, -2 without a row.
    int StatusIcon(int id) const
    {
        int g, i;
        // Slot 3 is the status icon. A missing row gives -2 because -1 already means a row without
        // a status icon.
        return m_tree->FindContactRow(id, &g, &i) ? m_tree->GetItemIcon(g, i, 3) : -2;
    }

    TempDir m_dir;
    CContactDb* m_book = nullptr;
    RecordingHost m_host;
    std::unique_ptr<TestTree> m_tree;
    CString m_savedSkin;
};

} // namespace

using RowList = std::vector<std::string>;
using Calls = std::vector<std::string>;

// ---- Reload and search ---------------------------------------------------------------------

TEST_F(ContactTreeTest, EmptyBookShowsOnlyTheUngroupedRowAndReportsFalse)
{
    // False tells that there is no contact to show; the ungrouped row is made all the same.
    EXPECT_FALSE(m_tree->Reload());
    EXPECT_EQ(RowList{"未分组联系人:"}, Shown());
}

TEST_F(ContactTreeTest, ReloadPutsContactsInTheirGroupsAndUnknownGroupsInTheFirstRow)
{
    const int friends = AddGroup("好友");
    const int colleagues = AddGroup("同事");
    AddContact({{NIKENAME, "Ann"}, {GROUPNO, std::to_string(friends).c_str()}});
    AddContact({{NIKENAME, "Christophe"}, {GROUPNO, std::to_string(colleagues).c_str()}});
    // No group has the number 99, so this contact must appear in the first row and not get lost.
    AddContact({{NIKENAME, "张三李四王五"}, {GROUPNO, "99"}});
    AddContact({{NIKENAME, "Dan"}});
    EXPECT_TRUE(m_tree->Reload());
    EXPECT_EQ((RowList{"未分组联系人: 张三李四 Dan", "好友: Ann", "同事: Christop"}), Shown());
    // With -1 for the item the data belongs to the group row: the group's id in the store, or 0
    // for the ungrouped row. Row numbers and group ids are different things.
    EXPECT_EQ(0u, m_tree->GetItemData(0, -1));
    EXPECT_EQ((DWORD)friends, m_tree->GetItemData(1, -1));
    int g = -1;
    ASSERT_TRUE(m_tree->FindGroupRow(colleagues, &g));
    EXPECT_EQ(2, g);
    EXPECT_FALSE(m_tree->FindGroupRow(99, &g));
}

TEST_F(ContactTreeTest, DescendingOrderComesFromTheStoredSetting)
{
    // Added out of alphabetical order, so that the checks can tell the order of storage from an
    // order by name.
    AddContact({{NIKENAME, "Ann"}});
    AddContact({{NIKENAME, "Cid"}});
    AddContact({{NIKENAME, "Bob"}});
    m_tree->Reload();
    EXPECT_EQ(RowList{"未分组联系人: Ann Cid Bob"}, Shown()) << "ascending is the store's own order";
    m_tree->answer = CContactTree::ID_ORDER_DESC;
    m_tree->OnBlankRClick(5, 5);
    // The menu stores the setting and asks the host to refresh. This host only writes that down,
    // so the rows turn round with the Reload that follows.
    EXPECT_EQ(Calls{"refresh"}, m_host.Take());
    m_tree->Reload();
    EXPECT_EQ(RowList{"未分组联系人: Cid Bob Ann"}, Shown());
    m_tree->answer = CContactTree::ID_ORDER_ASC;
    m_tree->OnBlankRClick(5, 5);
    m_tree->Reload();
    EXPECT_EQ(RowList{"未分组联系人: Ann Cid Bob"}, Shown());
}

TEST_F(ContactTreeTest, SearchMatchesTheTextAsALiteralPrefix)
{
    AddContact({{NIKENAME, "O'Brien"}});
    AddContact({{NIKENAME, "Obama"}});
    // Each name with a special character has a partner that a wildcard would also match: "100%" as
    // a pattern would find "1000", and "a_" would find "axb".
    AddContact({{NIKENAME, "100%pure"}});
    AddContact({{NIKENAME, "1000"}});
    AddContact({{NIKENAME, "a_b"}});
    AddContact({{NIKENAME, "axb"}});
    AddContact({{NIKENAME, "Christopher"}});
    m_tree->Reload();
    struct Case {
        const char* text;
        RowList rows;
    } cases[] = {
        {"O'", {"搜索结果: O'Brien"}},
        {"'", {"搜索结果:"}},
        {"100%", {"搜索结果: 100%pure"}},
        {"%", {"搜索结果:"}},
        {"a_", {"搜索结果: a_b"}},
        {"_", {"搜索结果:"}},
        {"chris", {"搜索结果: Christopher"}}, // the whole name, not cut
    };
    for (const Case& c : cases) {
        // The quote alone finds nothing, since O'Brien has it in second place and only a prefix
        // counts. "chris" finds Christopher, so case does not matter, and all 11 letters are shown
        // where the grouped tree shows 8.
        m_tree->Search(c.text);
        EXPECT_EQ(c.rows, Shown()) << c.text;
        EXPECT_TRUE(m_tree->IsSearching());
    }
    m_tree->Search("");
    EXPECT_FALSE(m_tree->IsSearching());
    // Leaving the search brings back the grouped rows, here all seven contacts in the ungrouped
    // one.
    EXPECT_EQ(7, m_tree->GetItemCount(0));
}

TEST_F(ContactTreeTest, EmptyTextBeforeAnySearchChangesNothing)
{
    AddContact({{NIKENAME, "Ann"}});
    m_tree->Search("");
    // Nothing was loaded before, and an empty text outside a search does not load anything either:
    // there is not even the ungrouped row.
    EXPECT_EQ(0, m_tree->GetGroupCount());
}

// ---- The store's notices -------------------------------------------------------------------

TEST_F(ContactTreeTest, StoreNoticesAddRemoveAndRefreshRows)
{
    const int group = AddGroup("好友");
    const int ann = AddContact({{NIKENAME, "Ann"}, {GROUPNO, std::to_string(group).c_str()}});
    m_tree->Reload();

    const int bob = AddContact({{NIKENAME, "Bob"}}, 1);
    DeliverNotices();
    EXPECT_EQ((RowList{"未分组联系人: Bob", "好友: Ann"}), Shown());

    m_book->DeleteContact(std::to_string(bob).c_str(), 1, 1);
    DeliverNotices();
    EXPECT_EQ((RowList{"未分组联系人:", "好友: Ann"}), Shown());

    m_tree->Search("A");
    // Abe would match the search for "A" too, so his absence below proves that the notice did not
    // run the search again.
    AddContact({{NIKENAME, "Abe"}}, 1);
    DeliverNotices();
    EXPECT_EQ(RowList{"搜索结果: Ann"}, Shown()) << "no reload while searching";
    m_book->ClearUpdate();
    m_book->SetUpdateField(NIKENAME, "Annabelle Lee");
    // Updated without a notice, so that only the message sent by hand on the next line can change
    // the row.
    m_book->UpdateByKey(std::to_string(ann).c_str(), 0);
    m_tree->SendMessage(WM_BOOK_CHANGED, (WPARAM)-1, ann);
    // The refreshed row takes the name cut to eight bytes, even in a search result: "Annabelle
    // Lee" becomes "Annabell".
    EXPECT_EQ(RowList{"搜索结果: Annabell"}, Shown()) << "code -1 refreshes like a presence change";

    m_tree->Search("");
    const int empty = AddGroup("家人");
    DeliverNotices();
    m_book->DeleteGroup(empty, 1, 1);
    DeliverNotices();
    EXPECT_EQ((RowList{"未分组联系人: Abe", "好友: Annabell"}), Shown());
}

TEST_F(ContactTreeTest, PresenceChangeRepaintsThatRowOnly)
{
    AddContact({{NIKENAME, "Ann"}, {ZYUID, "2001"}});
    const int bob = AddContact({{NIKENAME, "Bob"}, {ZYUID, "2002"}, {MOBILE1, "139"}});
    AddContact({{NIKENAME, "Cid"}, {ZYUID, "2003"}});
    m_tree->SetParent(&ShownHost());
    m_tree->Reload();
    // Gives the rows their places first, so that the presence change can find the rectangle to
    // repaint.
    Layout();
    m_tree->UpdateWindow();
    // Clears what the reload and the move to the new parent left to paint; the update region read
    // later then comes from the notice alone.
    m_tree->ValidateRect(nullptr);
    EXPECT_EQ(9, StatusIcon(bob));

    ASSERT_TRUE(m_book->SetPresence("2002", 1));
    DeliverNotices();
    EXPECT_EQ(7, StatusIcon(bob));
    int g, i;
    ASSERT_TRUE(m_tree->FindContactRow(bob, &g, &i));
    EXPECT_EQ(ICON_ONLINE_FLAG, m_tree->GetItemIcon(g, i, 0));
    EXPECT_EQ(ICON_MOBILE, m_tree->GetItemIcon(g, i, 1));
    CRect row = m_tree->GetItemRect(g, i);
    // The item's rectangle is counted from the top of the whole list, the update region from the
    // top of the window; the scroll offset is the difference.
    row.OffsetRect(0, -m_tree->GetScrollOffset());
    CRect dirty;
    ASSERT_TRUE(::GetUpdateRect(*m_tree, &dirty, FALSE));
    // GetUpdateRect gives the box around everything due for painting, so equality means that no
    // neighbouring row was touched.
    EXPECT_EQ(row, dirty);
}

// ---- Records -------------------------------------------------------------------------------

TEST_F(ContactTreeTest, ReadContactFillsTheRecordOrGivesZero)
{
    // The user id is the largest unsigned 64-bit number, 2 to the power 64 less 1; a signed or
    // 32-bit step on the way would not give it back.
    const int id = AddContact({{NIKENAME, "Christopher"}, {ZYUID, "18446744073709551615"}, {QQ1, "123456"},
                               {MOBILE1, "13900000000"}, {EMAIL1, "c@example.com"}});
    ContactRecord r = m_tree->ReadContact(id);
    EXPECT_EQ(id, r.id);
    EXPECT_EQ(18446744073709551615ull, r.zyuid);
    EXPECT_STREQ("Christop", r.nikename);
    EXPECT_EQ(123456, r.qq1);
    EXPECT_STREQ("13900000000", r.mobile1);
    EXPECT_STREQ("c@example.com", r.email1);

    const ContactRecord zero = {};
    // A negative id must not find the contact of the same positive number, and one beyond the last
    // must find none.
    for (int missing : {-1, -id, id + 100}) {
        r = m_tree->ReadContact(missing);
        // Compares the whole record byte by byte, so a value left over from the successful read
        // above would show.
        EXPECT_EQ(0, memcmp(&zero, &r, sizeof(r))) << missing;
    }
}

// ---- Menus ---------------------------------------------------------------------------------

TEST_F(ContactTreeTest, ContactMenuGraysWhatTheContactAndTheSessionCannotDo)
{
    const int other = AddGroup("同事");
    const int online = AddContact({{NIKENAME, "Ann"}, {ZYUID, "2001"}, {ZYSTATUS, "1"}, {MOBILE1, "139"},
                                   {QQ1, "5"}, {MSN1, "a@msn"}, {EMAIL1, "a@b"}});
    const int plain = AddContact({{NIKENAME, "Bob"}});
    m_tree->Reload();

    struct Case {
        const char* name;
        int id, loginState;
        // The items expected gray; those of the full list below that are not named here must be
        // enabled.
        std::vector<UINT> grayed;
    } cases[] = {
        {"everything possible", online, 1, {}},
        {"offline session", online, 0,
         {CContactTree::ID_CALL, CContactTree::ID_SEND_SMS, CContactTree::ID_LEAVE_MESSAGE, CContactTree::ID_SEND_FILE}},
        {"no account of any kind", plain, 1,
         {CContactTree::ID_CALL, CContactTree::ID_SEND_SMS, CContactTree::ID_LEAVE_MESSAGE, CContactTree::ID_SEND_FILE,
          CContactTree::ID_QQ_CHAT,
          CContactTree::ID_MSN_CHAT, CContactTree::ID_SEND_MAIL, CContactTree::ID_CHAT_RECORD}},
    };
    const UINT all[] = {CContactTree::ID_CALL,      CContactTree::ID_SEND_SMS,  CContactTree::ID_LEAVE_MESSAGE,
                        CContactTree::ID_SEND_FILE,
                        CContactTree::ID_QQ_CHAT,   CContactTree::ID_MSN_CHAT,  CContactTree::ID_SEND_MAIL,
                        CContactTree::ID_CHAT_RECORD, CContactTree::ID_EDIT_CONTACT, CContactTree::ID_DELETE_CONTACT};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An offline session grays only the four items that go through it; QQ, MSN, mail and the
        // chat record stay open.
        m_host.loginState = c.loginState;
        m_tree->ShowContactMenu(c.id, 10, 10, m_tree.get());
        for (UINT id : all) {
            const MenuEntry* e = m_tree->Entry(id);
            ASSERT_NE(nullptr, e) << id;
            const bool expected = std::find(c.grayed.begin(), c.grayed.end(), id) != c.grayed.end();
            EXPECT_EQ(expected, e->grayed) << id;
        }
        // The move-to menu names every group but the contact's own.
        const MenuEntry* move = m_tree->Entry(CContactTree::ID_MOVE_TO_FIRST_ROW + 1);
        ASSERT_NE(nullptr, move);
        EXPECT_EQ("同事", move->text);
        // The id is ID_MOVE_TO_FIRST_ROW plus the row of the group. Both contacts sit in row 0, so
        // that entry is missing and row 1 is offered.
        EXPECT_EQ(nullptr, m_tree->Entry(CContactTree::ID_MOVE_TO_FIRST_ROW));
    }
    (void)other;
}

TEST_F(ContactTreeTest, ContactMenuItemsActOnTheContact)
{
    const int group = AddGroup("同事");
    // Nine letters, so the line for the left message below shows that the name passed on is the
    // cut one, "Annabell".
    const int ann = AddContact({{NIKENAME, "Annabelle"}, {ZYUID, "2001"}, {ZYSTATUS, "1"}, {MSN1, "a@msn"}});
    m_tree->Reload();
    // In an action line the middle number is the action and the closing 1 says that it came from
    // the tree. The last case closes the menu without a choice, which must call nothing.
    struct Case {
        UINT command;
        Calls calls;
    } cases[] = {
        {CContactTree::ID_CALL, {"action " + std::to_string(ann) + " 0 1"}},
        {CContactTree::ID_SEND_SMS, {"action " + std::to_string(ann) + " 1 1"}},
        {CContactTree::ID_MSN_CHAT, {"action " + std::to_string(ann) + " 4 1"}},
        {CContactTree::ID_SEND_MAIL, {"action " + std::to_string(ann) + " 2 1"}},
        {CContactTree::ID_CHAT_RECORD, {"action " + std::to_string(ann) + " 7 1"}},
        {CContactTree::ID_EDIT_CONTACT, {"editor " + std::to_string(ann)}},
        {CContactTree::ID_LEAVE_MESSAGE, {"leave 2001 Annabell"}},
        {CContactTree::ID_SEND_FILE, {"sendfile 2001"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        m_tree->answer = c.command;
        m_tree->ShowContactMenu(ann, 10, 10, m_tree.get());
        EXPECT_EQ(c.calls, m_host.Take()) << c.command;
    }

    m_tree->answer = CContactTree::ID_MOVE_TO_FIRST_ROW + 1;
    m_tree->ShowContactMenu(ann, 10, 10, m_tree.get());
    // The move is written to the store, and its notice is what brings the contact into the new
    // row; the host is not involved.
    DeliverNotices();
    EXPECT_EQ((RowList{"未分组联系人:", "同事: Annabell"}), Shown());
    CDbRecordset row;
    ASSERT_TRUE(m_book->SelectContactById(row, ann));
    EXPECT_EQ(group, row.GetFieldInt(GROUPNO, 0));
}

TEST_F(ContactTreeTest, ContactMenuNeedsARowUnlessSearching)
{
    const int ann = AddContact({{NIKENAME, "Ann"}});
    m_tree->Reload();
    const int late = AddContact({{NIKENAME, "Abe"}}); // no notice: no row yet
    m_tree->ShowContactMenu(late, 0, 0, m_tree.get());
    EXPECT_EQ(0, m_tree->menusShown);
    m_tree->ShowContactMenu(ann, 0, 0, m_tree.get());
    EXPECT_EQ(1, m_tree->menusShown);
    // The search finds nobody, so the contact still has no row; while searching the menu opens by
    // id alone.
    m_tree->Search("Zed");
    m_tree->ShowContactMenu(late, 0, 0, m_tree.get());
    EXPECT_EQ(2, m_tree->menusShown);
    EXPECT_EQ(nullptr, m_tree->Entry(CContactTree::ID_MOVE_TO)) << "no group to move to";
}

TEST_F(ContactTreeTest, GroupMenuOffersNoRenameOrDeleteOfTheUngroupedRow)
{
    AddGroup("同事");
    m_tree->Reload();
    m_tree->OnGroupRClick(5, 5, 0, -1);
    // Row 0 is no stored group but the place for contacts without one, so there is nothing to
    // rename or delete.
    EXPECT_TRUE(m_tree->Entry(CContactTree::ID_RENAME_GROUP)->grayed);
    EXPECT_TRUE(m_tree->Entry(CContactTree::ID_DELETE_GROUP)->grayed);
    m_tree->OnGroupRClick(5, 5, 1, -1);
    EXPECT_FALSE(m_tree->Entry(CContactTree::ID_RENAME_GROUP)->grayed);
    EXPECT_FALSE(m_tree->Entry(CContactTree::ID_DELETE_GROUP)->grayed);
}

// ---- Deleting and groups -------------------------------------------------------------------

TEST_F(ContactTreeTest, DeletingAContactAsksAndTellsTheServiceOnlyForAFriend)
{
    const int friendId = AddContact({{NIKENAME, "Ann"}, {ZYUID, "2001"}});
    const int plain = AddContact({{NIKENAME, "Bob"}});
    const int nameless = AddContact({{MOBILE1, "139"}});
    m_tree->Reload();
    // Answers the questions with No first, so the first deletion must stop after its box.
    MessageBoxRecorder boxes(IDNO);

    m_tree->DeleteContact(friendId);
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("您是否确定要删除\"Ann\"？", boxes.Last().text);
    EXPECT_EQ("ZY2005", boxes.Last().caption);
    EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION), boxes.Last().type);
    EXPECT_EQ(Calls{}, m_host.Take());

    boxes.SetAnswer(IDYES);
    m_tree->DeleteContact(friendId);
    m_tree->DeleteContact(plain);
    // Both contacts were deleted, but only Ann has a user id, so only she is reported to the
    // service.
    EXPECT_EQ(Calls{"deletefriend 2001"}, m_host.Take());
    m_tree->DeleteContact(nameless);
    // One box for Ann with No, one for her with Yes and one for Bob; the nameless contact adds
    // none.
    EXPECT_EQ(3u, boxes.Count()) << "a contact without a name is deleted without asking";
    DeliverNotices();
    EXPECT_EQ(RowList{"未分组联系人:"}, Shown());
}

TEST_F(ContactTreeTest, GroupOperationsRefuseEmptyAndDuplicateNamesAndGroupsWithMembers)
{
    const int colleagues = AddGroup("同事");
    AddGroup("家人");
    AddContact({{NIKENAME, "Ann"}, {GROUPNO, std::to_string(colleagues).c_str()}});
    m_tree->Reload();
    MessageBoxRecorder boxes;

    // Blanks are trimmed before the check, so this counts as an empty name; " 朋友 " below is stored
    // without its blanks.
    m_host.groupName = "  ";
    m_tree->AddGroup();
    EXPECT_EQ("未指定分组名，无法创建分组", boxes.Last().text);
    m_host.groupName = " 朋友 ";
    m_tree->AddGroup();
    DeliverNotices();
    // Row 3, after the ungrouped row, 同事 and 家人: a new group goes to the end.
    EXPECT_EQ("朋友", std::string((const char*)m_tree->GetGroupText(3)));

    m_host.groupName = "";
    m_tree->RenameGroup(1);
    // The dialog for a rename starts with the present name.
    EXPECT_EQ("同事", std::string((const char*)m_host.askedWith));
    EXPECT_EQ("好友分组名称不能为空，请重新修改", boxes.Last().text);
    m_host.groupName = "家人";
    m_tree->RenameGroup(1);
    EXPECT_EQ("不能与现有的组名相同，请重新修改", boxes.Last().text);

    m_tree->DeleteGroup(1);
    EXPECT_EQ("不能删除尚有好友的分组", boxes.Last().text);
    // One box for each of the four refusals; the group that was added showed none.
    EXPECT_EQ(4u, boxes.Count());
    m_tree->DeleteGroup(2);
    DeliverNotices();
    EXPECT_EQ((RowList{"未分组联系人:", "同事: Ann", "朋友:"}), Shown());
}

TEST_F(ContactTreeTest, CollapsedGroupsAreSavedWhenTheTreeGoes)
{
    const int colleagues = AddGroup("同事");
    m_tree->Reload();
    Layout();
    CRect header = m_tree->GetHeaderRect(1);
    // The header's place is counted in the whole list, so the scroll offset is taken off to get a
    // point in the window for the mouse messages.
    const CPoint p(header.left + 40, header.top + 5 - m_tree->GetScrollOffset() - 4);
    m_tree->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    m_tree->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    ASSERT_TRUE(m_tree->IsGroupCollapsed(1));
    // The state is saved as the window is destroyed. The book is still open at this point and can
    // be read below.
    m_tree->DestroyWindow();
    m_tree.reset();
    CDbRecordset groups;
    ASSERT_TRUE(m_book->SelectGroups(groups, colleagues));
    // A collapsed group is stored with 1 in the column "expand", the reverse of what the column's
    // name suggests.
    EXPECT_EQ(1, groups.GetFieldIntByName("expand", 0));
}

// ---- Clicks, drops and the hover card ------------------------------------------------------

TEST_F(ContactTreeTest, ClicksOpenWhatTheRowOffers)
{
    const int ann = AddContact({{NIKENAME, "Ann"}, {ZYUID, "2001"}, {QQ1, "5"}, {QQ1STATUS, "1"}});
    AddGroup("导入QQ/MSN");
    AddGroup("导入文件");
    m_tree->Reload();
    // Ann is offline as a user, but her QQ is online, so a click on her status icon starts action
    // 5, the QQ chat. With 1 as the last argument, as two lines below, the same icon opens the
    // queued chat of user 2001.
    m_tree->OnIconClick(0, 0, 3, 0);
    m_tree->OnIconClick(0, 0, 1, 0);
    m_tree->OnIconClick(0, 0, 3, 1);
    m_tree->OnIconClick(0, 0, 2, 1);
    m_tree->OnItemDblClk(0, 0);
    // These clicks are on group rows, with -1 for the item: row 1 opens import kind 0, row 2 opens
    // kind 2, and row 0 opens none.
    m_tree->OnItemClick(0, 0, 1, -1);
    m_tree->OnItemClick(0, 0, 2, -1);
    m_tree->OnItemClick(0, 0, 0, -1);
    EXPECT_EQ((Calls{"action " + std::to_string(ann) + " 5 1", "action " + std::to_string(ann) + " 1 1", "queued 2001", "editor " + std::to_string(ann),
                     "import 0", "import 2"}),
              m_host.Take());
}

TEST_F(ContactTreeTest, DropOnAGroupMovesTheContactThere)
{
    const int colleagues = AddGroup("同事");
    const int ann = AddContact({{NIKENAME, "Ann"}});
    m_tree->Reload();
    // Group row 0, item 0, dropped on group row 1. What is stored must be the id of that group,
    // not the number of its row.
    m_tree->OnItemDrop(0, 0, 1);
    CDbRecordset row;
    ASSERT_TRUE(m_book->SelectContactById(row, ann));
    EXPECT_EQ(colleagues, row.GetFieldInt(GROUPNO, 0));
}

TEST_F(ContactTreeTest, HoverCardSitsBesideTheRowOnTheSideWithRoom)
{
    const int ann = AddContact({{NIKENAME, "Ann"}, {MOBILE1, "139"}});
    m_tree->Reload();
    CDlgCard* card = m_tree->GetCard();
    ASSERT_NE(nullptr, card);
    CRect cardRect;
    card->GetWindowRect(&cardRect);
    const int w = cardRect.Width();
    // At 0 there is no room for the card on the left of the tree; at the card's width plus 50
    // there is.
    for (int treeLeft : {0, w + 50}) {
        SCOPED_TRACE(treeLeft);
        Host().SetWindowPos(nullptr, treeLeft, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Ends the hover of the pass before, as both passes enter the same row.
        m_tree->OnListLeave();
        m_tree->OnItemHover(0, 0, 20, 30);
        CPoint p(20, 30);
        m_tree->ClientToScreen(&p);
        card->GetWindowRect(&cardRect);
        // The mouse is 20 pixels into the tree. With the tree at 0 the card starts at 20 + 15 =
        // 35, to the right; with the tree at w + 50 it starts at w + 70 - w = 70, to the left.
        EXPECT_EQ(treeLeft < w ? p.x + 15 : p.x - w, cardRect.left);
        EXPECT_EQ(p.y, cardRect.top);
        EXPECT_TRUE(card->IsWindowVisible());
        EXPECT_EQ(ann, m_tree->GetHoveredContact());
        EXPECT_EQ(ann, card->GetContactId());
        card->ShowWindow(SW_HIDE);
    }
    // The parent is shared by all the tests, so it returns to the place it was created at.
    Host().SetWindowPos(nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST_F(ContactTreeTest, ReloadDuringADragLeavesNoDropOnTheNewRows)
{
    AddGroup("同事");
    const int ann = AddContact({{NIKENAME, "Ann"}});
    m_tree->Reload();
    Layout();
    CRect item = m_tree->GetItemRect(0, 0);
    const CPoint onItem(item.left + 2, item.top + m_tree->GetRowHeight() / 2 - 4);
    m_tree->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onItem.x, onItem.y));
    // Sends the drag timer's message by hand, so the drag begins without waiting for the time to
    // pass.
    m_tree->SendMessage(WM_TIMER, CContactListWnd::TIMER_DRAG);
    ASSERT_TRUE(m_tree->IsDragging());

    AddContact({{NIKENAME, "Bob"}}, 1); // the store's notice reloads under the button
    DeliverNotices();
    // The rows the drag referred to are gone after the reload, so the drag has to end with them.
    EXPECT_FALSE(m_tree->IsDragging());
    Layout();
    CRect header = m_tree->GetHeaderRect(1);
    const CPoint onHeader(header.left + 40, header.top + 5 - m_tree->GetScrollOffset() - 4);
    // Releases the button over the header of 同事, where a drag still alive would have moved a
    // contact.
    m_tree->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(onHeader.x, onHeader.y));
    CDbRecordset row;
    ASSERT_TRUE(m_book->SelectContactById(row, ann));
    EXPECT_EQ(0, row.GetFieldInt(GROUPNO, 0)) << "nothing dropped";
}

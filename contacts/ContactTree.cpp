// The contact tree: rows from the store, the store's notices, the hover card, the menus, the
// search mode and the group operations.
#include "ContactTree.h"

#include <cstring>
#include <map>

#include "ContactsResource.h"
#include "DlgCard.h"
#include "MenuXP.h"

// Shows the store's contacts in groups and turns mouse and menu input into store changes or calls
// to m_host. A contact row carries the contact's id as item data, and a group row, addressed as
// item -1, carries its group number, so code finds a row by these values and does not hold on to
// positions. Changes go to the store, and the rows follow when OnBookChanged receives its notice.
// m_bSearching marks that search results are shown in place of the full tree, and most notices
// then leave the rows alone.
const char CContactTree::UNGROUPED_CAPTION[] = "未分组联系人";
const char CContactTree::SEARCH_CAPTION[] = "搜索结果";
const char CContactTree::SEARCH_PLACEHOLDER[] = "输入名字或拼音";
const char CContactTree::ORDER_SETTING[] = "contactsOrder";
// OnItemClick recognizes the import rows by comparing the group's text with these captions, so the
// row text and the caption must stay identical.
const char CContactTree::IMPORT_QQ_MSN_CAPTION[] = "导入QQ/MSN";
const char CContactTree::IMPORT_MOBILE_CAPTION[] = "导入手机";
const char CContactTree::IMPORT_FILE_CAPTION[] = "导入文件";

namespace {

const char kOrderAscending[] = "asc";
const char kOrderDescending[] = "desc";
// OpenAddContact looks for open windows by these titles, so they have to match the captions of
// those windows exactly.
const char kAddContactTitles[][16] = {"搜索添加好友", "添加联系人"};

CString IdText(int id)
{
    CString text;
    text.Format("%d", id);
    return text;
}

void AppendItem(CMenuXP& menu, UINT id, const char* text, bool grayed = false)
{
    menu.AppendODMenu(MF_STRING | (grayed ? MF_GRAYED : 0), new CMenuXPItem(id, text, nullptr));
}

void Gray(CMenuXP& menu, UINT id) { menu.EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED); }

// Every popup starts with the side bar.
void StartMenu(CMenuXP& menu)
{
    menu.CreatePopupMenu();
    menu.AppendODSeparator(new CMenuXPItem(CContactTree::SIDE_BAR_SIZE, "", nullptr, 0));
}

} // namespace

BEGIN_MESSAGE_MAP(CContactTree, CContactListWnd)
    ON_MESSAGE(WM_BOOK_CHANGED, OnBookChanged)
END_MESSAGE_MAP()

CContactTree::CContactTree(CContactDb*& book) : m_book(book), m_strLastSearch(SEARCH_PLACEHOLDER)
{
    m_pCard = new CDlgCard(m_book);
    if (!m_pCard->Create(IDD_CARD, nullptr)) {
        // The tree works without its card: a failed creation leaves m_pCard null, and its users
        // test for that.
        delete m_pCard;
        m_pCard = nullptr;
    }
}

CContactTree::~CContactTree()
{
    // The group states are saved before Clear, because the group numbers are read from the rows.
    // The flag handed over is the collapsed state, despite the name of the store's method.
    if (m_book)
        for (int group = 0; group < GetGroupCount(); ++group)
            m_book->SetGroupExpand((int)GetItemData(group, -1), IsGroupCollapsed(group));
    Clear(TRUE);
    if (m_pCard) {
        m_pCard->DestroyWindow();
        delete m_pCard;
    }
}

// ---- Rows ----------------------------------------------------------------------------------

void CContactTree::SetRowIcons(int group, int item, const CDbRecordset& row)
{
    const ContactRowIcons icons = ContactIconsOf(row);
    SetItemIcons(group, item, icons.online, icons.mobile, icons.mail, icons.status);
}

// Search results are added with truncate false and show full names; the normal tree cuts them. The
// contact's id becomes the item data by which the row is found later.
void CContactTree::AddContactRow(int group, const CDbRecordset& row, bool truncate)
{
    const CString name = row.GetField(NIKENAME);
    const int item = AddItem(group, truncate ? TruncateName(name) : name, 0, (DWORD)row.GetFieldInt(IDKEY, 0));
    SetRowIcons(group, item, row);
}

bool IsContactOrderAscending(CContactDb* book)
{
    char value[16] = "";
    if (!book)
        return true;
    book->Settings().Get(CContactTree::ORDER_SETTING, kOrderAscending, sizeof(value), value, nullptr, nullptr);
    // Only the exact text "asc" means ascending; another stored text gives descending order.
    // Without a store the order is ascending.
    return strcmp(value, kOrderAscending) == 0;
}

bool CContactTree::IsOrderAscending() { return IsContactOrderAscending(m_book); }

void CContactTree::SetOrder(const char* value)
{
    if (!m_book)
        return;
    CDbSettings& settings = m_book->Settings();
    // An existing setting is updated and a missing one inserted, so the key is not inserted a
    // second time.
    if (settings.Exists(ORDER_SETTING))
        settings.Update(ORDER_SETTING, value, "", "");
    else
        settings.Insert(ORDER_SETTING, value, "", "");
}

// Rebuilds all rows from the store and returns whether the contacts could be read. Groups come
// first, since each contact needs the row of its group. Without a store the tree still shows the
// ungrouped row, and the result is false.
bool CContactTree::Reload()
{
    // Paired with EndUpdate below; a return added between the two would leave the list in its
    // update state.
    BeginUpdate();
    Clear(TRUE);
    SetGroupMode(1);
    std::map<int, int> rowOfGroup;
    // Added first so that it is row 0, which OnGroupRClick treats as the fixed group and which
    // takes contacts whose group is unknown.
    rowOfGroup[0] = CContactListWnd::AddGroup(UNGROUPED_CAPTION, 0, FALSE);
    const bool ascending = IsOrderAscending();

    CDbRecordset groups;
    if (m_book && m_book->SelectGroups(groups, -1))
        for (; !groups.IsEOF(); groups.MoveNext()) {
            const int number = groups.GetFieldInt(GROUPNO, 0);
            // Remembers the row for each group number. If groups 3 and 7 land in rows 1 and 2, a
            // contact with GROUPNO 7 goes to row 2, and one with GROUPNO 9 finds no entry and goes
            // to row 0.
            rowOfGroup[number] =
                CContactListWnd::AddGroup(groups.GetField(GROUPNAME), number, groups.GetFieldIntByName("expand", 0));
        }

    CDbRecordset contacts;
    bool found = m_book && m_book->SelectContacts(contacts, ascending ? ORDER_NONE : ORDER_GROUP_NAME_DESC);
    for (; found && !contacts.IsEOF(); contacts.MoveNext()) {
        auto row = rowOfGroup.find(contacts.GetFieldInt(GROUPNO, 0));
        AddContactRow(row == rowOfGroup.end() ? 0 : row->second, contacts, true);
    }
    EndUpdate();
    return found;
}

void CContactTree::Search(LPCSTR text)
{
    if (!text || !*text) {
        // The last search starts out as the placeholder, so clearing the box before the first
        // search does not reload the tree.
        if (m_strLastSearch != SEARCH_PLACEHOLDER) {
            m_bSearching = 0;
            Reload();
        }
        return;
    }
    m_strLastSearch = text;
    // Set before the rows are replaced, so that later notices do not put the full tree over the
    // results.
    m_bSearching = 1;
    BeginUpdate();
    Clear(TRUE);
    SetGroupMode(0);
    CContactListWnd::AddGroup(SEARCH_CAPTION, 0, FALSE);
    // The store matches the text as a literal prefix of the pinyin code or the name.
    CDbRecordset found;
    if (m_book && m_book->SearchContacts(found, text))
        for (; !found.IsEOF(); found.MoveNext())
            AddContactRow(0, found, false);
    EndUpdate();
}

// Updates one row in place, without rebuilding the tree as Reload does. A contact that is missing
// from the store or has no row, as can happen during a search, is ignored.
void CContactTree::RefreshContact(int id)
{
    CDbRecordset row;
    if (!m_book || !m_book->SelectContactById(row, id))
        return;
    const int key = row.GetFieldInt(IDKEY, 0);
    int group = 0, item = 0;
    if (!FindContactRow(key, &group, &item))
        return;
    SetItem(group, item, TruncateName(row.GetField(NIKENAME)), 0, (DWORD)key);
    SetRowIcons(group, item, row);
    // Before the window exists there is nothing to repaint, but the row data is already up to
    // date.
    if (m_hWnd)
        InvalidateCell(group, item, -1, FALSE);
}

// Searches all groups in order and returns the first row with this id. When none is found, group
// and item keep the caller's values, which ShowContactMenu relies on with its -1.
bool CContactTree::FindContactRow(int id, int* group, int* item) const
{
    for (int g = 0; g < GetGroupCount(); ++g)
        for (int i = 0; i < GetItemCount(g); ++i)
            if (GetItemData(g, i) == (DWORD)id) {
                *group = g;
                *item = i;
                return true;
            }
    return false;
}

// Compares group numbers, not row positions: number 0 finds the ungrouped row of the normal tree.
bool CContactTree::FindGroupRow(int number, int* group) const
{
    for (int g = 0; g < GetGroupCount(); ++g)
        if (GetItemData(g, -1) == (DWORD)number) {
            *group = g;
            return true;
        }
    return false;
}

// Callers name the contact by id because its row can change with each reload. A contact without a
// row is skipped.
void CContactTree::StartBlink(int id, int slot)
{
    int group = 0, item = 0;
    if (FindContactRow(id, &group, &item))
        CContactListWnd::StartBlink(group, item, slot);
}

void CContactTree::StopBlink(int id, int slot)
{
    int group = 0, item = 0;
    if (FindContactRow(id, &group, &item))
        CContactListWnd::StopBlink(group, item, slot);
}

// Returns a record of zeros when the id is negative, the store is absent or the contact is not
// found, so callers can test zyuid against 0 without a separate error result. The memset requires
// ContactRecord to stay a plain structure.
ContactRecord CContactTree::ReadContact(int id)
{
    ContactRecord record;
    memset(&record, 0, sizeof(record));
    if (id < 0 || !m_book)
        return record;
    CDbRecordset row;
    if (m_book->SelectContactByKey(row, IdText(id)))
        FillContactRecord(row, &record);
    return record;
}

LRESULT CContactTree::OnBookChanged(WPARAM code, LPARAM value)
{
    int group = 0, item = 0;
    switch ((int)code) {
    case BOOK_CONTACT_ADDED:
    case BOOK_CONTACT_CHANGED:
    case BOOK_GROUP_ADDED:
    case BOOK_GROUP_CHANGED:
    case BOOK_BATCH_ADDED:
        // While search results are shown these notices change nothing; the full tree is read again
        // when the search ends.
        if (!m_bSearching)
            Reload();
        break;
    case BOOK_CONTACT_DELETED:
        // Only the one row is removed, without a reload, so this works in search results as well.
        // An id of zero or less is ignored.
        if (value > 0 && FindContactRow((int)value, &group, &item)) {
            Remove(group, item);
            Invalidate();
        }
        break;
    case BOOK_CONTACT_STATUS:
    // Code -1 is handled like a status change, with value as the contact's id.
    case -1:
        RefreshContact((int)value);
        break;
    case BOOK_GROUP_DELETED:
        if (FindGroupRow((int)value, &group)) {
            Remove(group, -1);
            Invalidate();
        }
        break;
    default:
        break;
    }
    return 0;
}

// ---- Mouse notifications -------------------------------------------------------------------

void CContactTree::OnItemDblClk(int group, int item)
{
    // A negative item means that the group row itself was double-clicked, which opens nothing.
    if (item >= 0 && m_host)
        m_host->OpenContactEditor((int)GetItemData(group, item));
}

void CContactTree::OnIconClick(int group, int item, int slot, BYTE blinking)
{
    const int id = (int)GetItemData(group, item);
    const ContactRecord record = ReadContact(id);
    if (!m_host)
        return;
    if (blinking) {
        // While an icon blinks, only the status slot reacts, by opening the queued chat; the other
        // slots ignore the click instead of starting their usual action.
        if (slot == 3)
            m_host->OpenChatWithQueued(record.zyuid);
        return;
    }
    // The action follows the status icon shown in slot 3 of the row. With ICON_QQ_ONLINE there, a
    // click on slot 3 starts a QQ chat, while slot 1 means SMS whatever the status is.
    m_host->DoContactAction(id, ContactActionForIcon(slot, GetItemIcon(group, item, 3)), 1);
}

void CContactTree::OnItemClick(int, int, int group, int)
{
    if (!m_host)
        return;
    const CString name = GetGroupText(group);
    if (name == IMPORT_QQ_MSN_CAPTION)
        m_host->OpenImportDialog(IMPORT_QQ_MSN);
    else if (name == IMPORT_MOBILE_CAPTION)
        m_host->OpenImportDialog(IMPORT_MOBILE);
    else if (name == IMPORT_FILE_CAPTION)
        m_host->OpenImportDialog(IMPORT_FILE);
}

void CContactTree::OnItemHover(int group, int item, int x, int y)
{
    const int id = (int)GetItemData(group, item);
    // Moving the mouse within one row reports the same contact again; returning here keeps the
    // card from being filled and placed anew each time.
    if (!m_pCard || !m_pCard->m_hWnd || id == m_nHoverId)
        return;
    CRect card;
    m_pCard->GetWindowRect(&card);
    const int w = card.Width(), h = card.Height();
    CRect tree;
    GetClientRect(&tree);
    ClientToScreen(&tree);
    CPoint p = ToScreen(x, y);
    m_pCard->ShowContact(id);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // A row point above or below the visible tree would put the card far from the mouse, so the
    // cursor position is used instead.
    const bool outsideVertically = p.y < tree.top || p.y > tree.bottom;
    int left;
    if (tree.left < w) { // no room left of the tree: to the right of the row
        if (p.x + CARD_OFFSET > tree.right || outsideVertically)
            p = cursor;
        // With a card 200 wide and a tree starting at x 150, the left side is too narrow, so the
        // card opens CARD_OFFSET to the right of the point.
        left = p.x + CARD_OFFSET;
    } else {
        if (p.x < tree.left || outsideVertically)
            p = cursor;
        // The card's right edge meets the point: with p.x at 520 and a card 200 wide, it starts at
        // 320.
        left = p.x - w;
    }
    // SWP_NOACTIVATE shows the card without taking the activation from the window the user is
    // working in.
    m_pCard->SetWindowPos(&CWnd::wndTopMost, left, p.y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    m_nHoverId = id;
}

void CContactTree::HideCard()
{
    // The card stays open while the mouse is over it, so the user can move from the row onto the
    // card.
    if (m_pCard && m_pCard->m_hWnd && !m_pCard->IsMouseOver())
        m_pCard->ShowWindow(SW_HIDE);
    // Forgotten even when the card stays, so that the next hover over the same contact shows and
    // places it again.
    m_nHoverId = -1;
}

void CContactTree::OnItemLeave(int, int, int, int) { HideCard(); }

// Leaves the card's visibility alone and only allows the same contact to be shown again.
void CContactTree::OnListLeave() { m_nHoverId = -1; }

void CContactTree::OnItemDrop(int group, int item, int targetGroup)
{
    // The target's item data at -1 is the group number the store expects, not the row position.
    MoveContact((int)GetItemData(group, item), (int)GetItemData(targetGroup, -1));
}

void CContactTree::MoveContact(int id, int groupNumber)
{
    if (!m_book)
        return;
    // The update fields are gathered in the store object, so the set is cleared first and this
    // update carries the group number alone.
    m_book->ClearUpdate();
    m_book->SetUpdateIntField(GROUPNO, groupNumber);
    m_book->UpdateByKey(IdText(id), 1);
}

// ---- Menus ---------------------------------------------------------------------------------

CPoint CContactTree::ToScreen(int x, int y) const
{
    CPoint p(x, y);
    ClientToScreen(&p);
    return p;
}

// Expects screen coordinates and returns the chosen command, or 0 when the menu is closed without
// a choice. TPM_RETURNCMD makes the choice a return value, so callers handle it directly after
// this call. The window is brought to the foreground first because a popup menu may otherwise stay
// open after a click elsewhere.
UINT CContactTree::TrackMenu(CMenuXP& menu, int x, int y, CWnd* owner)
{
    ::SetForegroundWindow(m_hWnd);
    return (UINT)menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, x, y, owner);
}

void CContactTree::OnBlankRClick(int x, int y)
{
    HideCard();
    CMenuXP menu;
    StartMenu(menu);
    AppendItem(menu, ID_NAME_FIRST, "姓名在前", true);
    auto* order = new CMenuXP;
    order->CreatePopupMenu();
    AppendItem(*order, ID_ORDER_ASC, "顺序显示");
    AppendItem(*order, ID_ORDER_DESC, "倒序显示");
    menu.AppendODPopup(MF_POPUP, order, new CMenuXPItem(ID_ORDER, "排序显示", nullptr));
    AppendItem(menu, ID_NO_LEVELS, "不区分用户等级", true);
    menu.AppendSeparator();
    AppendItem(menu, ID_ONLINE_ONLY, "只显示在线用户", true);
    AppendItem(menu, ID_HIDE_SELF, "隐藏我自己", true);
    menu.AppendSeparator();
    AppendItem(menu, ID_BLANK_ADD_GROUP, "添加组");
    AppendItem(menu, ID_BLANK_ADD_CONTACT, "添加联系人");
    const CPoint p = ToScreen(x, y);
    const UINT command = TrackMenu(menu, p.x, p.y, this);
    switch (command) {
    case ID_ORDER_ASC:
    case ID_ORDER_DESC:
        // The setting is written before the refresh, since Reload reads the order from the store
        // and not from the menu.
        SetOrder(command == ID_ORDER_ASC ? kOrderAscending : kOrderDescending);
        if (m_host)
            m_host->RefreshContacts();
        break;
    case ID_BLANK_ADD_GROUP:
        AddGroup();
        break;
    case ID_BLANK_ADD_CONTACT:
        OpenAddContact();
        break;
    default:
        break;
    }
}

void CContactTree::OnGroupRClick(int x, int y, int group, int)
{
    CMenuXP menu;
    StartMenu(menu);
    // Row 0 is the ungrouped row, which Reload creates itself and which is not read from the
    // store's groups, so it can be neither renamed nor deleted.
    AppendItem(menu, ID_RENAME_GROUP, "修改组名", group == 0);
    AppendItem(menu, ID_DELETE_GROUP, "删除该组", group == 0);
    AppendItem(menu, ID_GROUP_ADD_GROUP, "添加组");
    AppendItem(menu, ID_GROUP_ADD_CONTACT, "添加联系人");
    const CPoint p = ToScreen(x, y);
    switch (TrackMenu(menu, p.x, p.y, this)) {
    case ID_RENAME_GROUP:
        RenameGroup(group);
        break;
    case ID_DELETE_GROUP:
        DeleteGroup(group);
        break;
    case ID_GROUP_ADD_GROUP:
        AddGroup();
        break;
    case ID_GROUP_ADD_CONTACT:
        OpenAddContact();
        break;
    default:
        break;
    }
}

void CContactTree::OnItemRClick(int x, int y, int group, int item)
{
    HideCard();
    // Converted here because ShowContactMenu takes screen coordinates, unlike the mouse
    // notifications of the list.
    const CPoint p = ToScreen(x, y);
    ShowContactMenu((int)GetItemData(group, item), p.x, p.y, this);
}

// Builds the menu in two passes: items are first grayed by what the contact has, then more are
// grayed by the login state. The second pass only grays, so it cannot bring back an item that the
// contact's data ruled out. ownRow is the contact's group row, left out of the move list, or -1
// when it has none.
void CContactTree::BuildContactMenu(CMenuXP& menu, int ownRow, const CDbRecordset& row,
                                    const ContactRecord& record)
{
    StartMenu(menu);
    AppendItem(menu, ID_CALL, "打电话", !ContactIsZyOnline(row));
    AppendItem(menu, ID_SEND_SMS, "发短信", row.GetField(MOBILE1).IsEmpty());
    menu.AppendSeparator();
    AppendItem(menu, ID_LEAVE_MESSAGE, "给他留言", row.GetFieldUint64(ZYUID, 0) == 0);
    AppendItem(menu, ID_SEND_FILE, "发送文件", row.GetFieldUint64(ZYUID, 0) == 0);
    // An empty or zero QQ number reads as less than 1 and grays the item.
    AppendItem(menu, ID_QQ_CHAT, "QQ聊天", row.GetFieldInt64(QQ1, 0) < 1);
    AppendItem(menu, ID_MSN_CHAT, "MSN聊天", row.GetField(MSN1).IsEmpty());
    AppendItem(menu, ID_SEND_MAIL, "发邮件", row.GetField(EMAIL1).IsEmpty());
    menu.AppendSeparator();
    AppendItem(menu, ID_CHAT_RECORD, "聊天记录");
    AppendItem(menu, ID_EDIT_CONTACT, "查看/编辑资料");
    menu.AppendSeparator();
    AppendItem(menu, ID_DELETE_CONTACT, "从该组删除");
    auto* groups = new CMenuXP;
    groups->CreatePopupMenu();
    for (int g = 0; g < GetGroupCount(); ++g)
        if (g != ownRow)
            AppendItem(*groups, ID_MOVE_TO_FIRST_ROW + g, GetGroupText(g));
    if (groups->GetMenuItemCount() > 0)
        menu.AppendODPopup(MF_POPUP, groups, new CMenuXPItem(ID_MOVE_TO, "将好友移动到", nullptr));
    else
        delete groups;

    // Without a login the service's functions are grayed for every contact; QQ, MSN, mail and
    // editing do not depend on it.
    if (!m_host || m_host->GetLoginState() == 0) {
        Gray(menu, ID_CALL);
        Gray(menu, ID_SEND_SMS);
        Gray(menu, ID_LEAVE_MESSAGE);
        Gray(menu, ID_SEND_FILE);
    } else if (record.zyuid == 0) {
        Gray(menu, ID_CALL);
        Gray(menu, ID_LEAVE_MESSAGE);
        Gray(menu, ID_SEND_FILE);
        Gray(menu, ID_CHAT_RECORD);
    }
}

void CContactTree::ShowContactMenu(int id, int x, int y, CWnd* owner)
{
    int group = -1, item = -1;
    // Outside a search, a contact without a row gets no menu. During a search the menu opens
    // anyway with group -1, and the move list then leaves no row out.
    if (!FindContactRow(id, &group, &item) && !m_bSearching)
        return;
    CDbRecordset row;
    if (m_book)
        m_book->SelectContactById(row, id);
    CMenuXP menu;
    BuildContactMenu(menu, group, row, ReadContact(id));
    OnContactCommand(TrackMenu(menu, x, y, owner), id);
}

void CContactTree::OnContactCommand(UINT command, int id)
{
    // Tested before the switch because the move commands are an open range from this id upward;
    // the other command ids must therefore stay below it.
    if (command >= ID_MOVE_TO_FIRST_ROW) {
        MoveContact(id, (int)GetItemData(command - ID_MOVE_TO_FIRST_ROW, -1));
        return;
    }
    switch (command) {
    case ID_LEAVE_MESSAGE:
        OpenLeaveMessage(id);
        return;
    case ID_SEND_FILE:
        if (m_host && ReadContact(id).zyuid != 0)
            m_host->SendFileTo(ReadContact(id).zyuid);
        return;
    case ID_QQ_CHAT:
        if (m_book)
            m_book->OpenQqChat(ReadContact(id).qq1);
        return;
    case ID_EDIT_CONTACT:
        if (m_host)
            m_host->OpenContactEditor(id);
        return;
    case ID_DELETE_CONTACT:
        DeleteContact(id);
        return;
    default:
        break;
    }
    // The commands left over differ only in the action number passed to the host. A closed menu
    // gives 0, which matches no entry and does nothing.
    const std::map<UINT, int> actions = {{ID_CALL, ACTION_CALL},         {ID_SEND_SMS, ACTION_SMS},
                                         {ID_MSN_CHAT, ACTION_MSN_CHAT}, {ID_SEND_MAIL, ACTION_MAIL},
                                         {ID_CHAT_RECORD, ACTION_CHAT_RECORD}};
    auto action = actions.find(command);
    if (action != actions.end() && m_host)
        m_host->DoContactAction(id, action->second, 1);
}

void CContactTree::OpenLeaveMessage(int id)
{
    const ContactRecord record = ReadContact(id);
    // Messages need a ZYUID; a contact that was not found has a zeroed record and is stopped by
    // the same test.
    if (record.zyuid != 0 && m_host)
        m_host->OpenLeaveMessage(record.zyuid, record.nikename);
}

// ---- Store operations ----------------------------------------------------------------------

void CContactTree::ShowMessage(const char* text) { ZyMessageBox(m_hWnd, text, AfxGetAppName(), MB_OK); }

void CContactTree::DeleteContact(int id)
{
    if (!m_book)
        return;
    const CString name = m_book->GetContactName(id);
    // The question quotes the name, so it is asked only when the store returns one.
    if (!name.IsEmpty()) {
        CString question;
        question.Format("您是否确定要删除\"%s\"？", (const char*)name);
        if (ZyMessageBox(m_hWnd, question, "ZY2005", MB_YESNO | MB_ICONQUESTION) == IDNO)
            return;
    }
    CDbRecordset row;
    // The uid has to be read before the store deletes the row, because the host needs it to report
    // the removed friend.
    if (m_book->SelectContactById(row, id)) {
        const unsigned __int64 uid = row.GetFieldUint64(ZYUID, 0);
        if (uid != 0 && m_host)
            m_host->SendDeleteFriend(uid);
    }
    m_book->DeleteContact(IdText(id), 1, 1);
}

void CContactTree::AddGroup()
{
    CString name;
    if (!m_host || !m_host->AskGroupName("添加分组", "请输入分组名", name))
        return;
    // Trimmed before the test, so a name made only of spaces is refused like an empty one.
    name.Trim();
    if (name.IsEmpty()) {
        ShowMessage("未指定分组名，无法创建分组");
        return;
    }
    if (m_book)
        m_book->AddGroup(name, 0, 0, 1, 1);
}

void CContactTree::RenameGroup(int row)
{
    // The current name is passed in as the starting text, and the same variable brings back the
    // edited one.
    CString name = GetGroupText(row);
    if (!m_host || !m_host->AskGroupName("修改分组", "请输入分组名", name))
        return;
    if (name.IsEmpty()) {
        ShowMessage("好友分组名称不能为空，请重新修改");
        return;
    }
    // A false result from the store is reported to the user as a name that already exists.
    if (m_book && !m_book->RenameGroup((int)GetItemData(row, -1), name, 1, 1))
        ShowMessage("不能与现有的组名相同，请重新修改");
}

void CContactTree::DeleteGroup(int row)
{
    // Only an empty group may go, so deleting it leaves none of the contacts listed under it
    // without a group.
    if (GetItemCount(row) > 0) {
        ShowMessage("不能删除尚有好友的分组");
        return;
    }
    if (m_book)
        m_book->DeleteGroup((int)GetItemData(row, -1), 1, 1);
}

void CContactTree::OpenAddContact()
{
    // An add-contact window that is already open under either title is restored and brought
    // forward, and a new one is created only when neither is found.
    for (const char* title : kAddContactTitles)
        if (HWND open = ::FindWindowA(nullptr, title)) {
            ::ShowWindow(open, SW_RESTORE);
            ::BringWindowToTop(open);
            ::SetForegroundWindow(open);
            return;
        }
    if (m_host)
        m_host->CreateAddContactWindow();
}

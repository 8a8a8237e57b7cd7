// The address-book manager: the group tree, the contact list and what it does to the checked
// contacts. Every change goes to the store; the store's notices refill both views.
#include "DlgManagerInfo.h"

#include "ContactDlgBase.h"
#include "ContactTree.h"
#include "ContactWindowsHost.h"
#include "DlgAddContactPerson.h"
#include "DlgGroupName.h"
#include "DlgToolBar.h"
#include "DlgUniteContact.h"
#include "MenuXP.h"
#include "Seams.h"
#include "ZyCommBook.h"

#include <map>

// Shows the address book as a tree of groups and contacts beside a list, and runs commands on the
// checked rows. Rows and tree items carry only ids or group numbers; the data is read from the
// book again at each fill. Commands collect the checked ids and write to the book, whose notices
// arrive as WM_BOOK_CHANGED and lead to RefillAll. The last group filter and the list mode are
// shared state: the filter decides what a refill shows, the mode whether rows stand for contacts.
// Open creates the object, which deletes itself after its window is gone.
const char CDlgManagerInfo::WINDOW_TITLE[] = "通信录管理器";
const char CDlgManagerInfo::ROOT_CAPTION[] = "全部联系人";
const char CDlgManagerInfo::UNGROUPED_CAPTION[] = "未分组联系人";

namespace {

const char CAPTION[] = "ZY2005提醒您";
// Must equal the title the import wizard gives its window, because RaiseWindow finds it by this
// text.
const char IMPORT_WIZARD_TITLE[] = "通信录导入向导";
const COLORREF BACK_COLOR = 0xEDF2F1;
const int MARGIN = 10;
const int MIN_CLIENT_WIDTH = 600, MIN_CLIENT_HEIGHT = 400;
const int IMAGE_SIZE = 12, TREE_ITEM_HEIGHT = 16;
const int IMAGE_GROUP = 0, IMAGE_CONTACT = 1;
const int SIDE_BAR_SIZE = 18;
// MENU_UNGROUPED may share the value 1 with MENU_ADD_GROUP because they belong to different menus,
// each tracked on its own.
enum { MENU_ADD_GROUP = 1, MENU_DELETE_GROUP = 2, MENU_UNGROUPED = 1 };

struct Column {
    const char* heading;
    int width;
    int field;  // the contact column shown
};
// An entry's position is its list column. The first has field -1 because it holds just the check
// box; AddListRow starts at column 1 and so never reads that field.
const Column CONTACT_COLUMNS[] = {
    {"选中", 38, -1},           {"姓名", 80, NIKENAME}, {"电话号码", 100, HOMEPHONE1},
    {"手机号码", 80, MOBILE1},  {"电子邮箱", 140, EMAIL1}, {"MSN帐号", 115, MSN1},
    {"QQ号码", 80, QQ1},        {"ZY号码", 80, ZYUID},  {"公司名称", 110, COMPANY},
};
// Here each entry becomes a row of the detail view, so the width is not used and stays 0.
const Column DETAIL_ROWS[] = {
    {"姓名", 0, NIKENAME}, {"电话号码", 0, HOMEPHONE1}, {"手机号码", 0, MOBILE1}, {"电子邮箱", 0, EMAIL1},
    {"MSN邮箱", 0, MSN1},  {"QQ号码", 0, QQ1},          {"ZY号码", 0, ZYUID},    {"公司", 0, COMPANY},
};
const int DETAIL_NAME_WIDTH = 200, DETAIL_VALUE_WIDTH = 300;
const DWORD CONTACT_LIST_STYLES = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
const DWORD DETAIL_LIST_STYLES = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;
// State image 2 is the ticked box of a list view with check boxes; the macro shifts it into the
// state bits, giving 0x2000.
const UINT CHECKED_STATE = INDEXTOSTATEIMAGEMASK(2);

void StartMenu(CMenuXP& menu)
{
    menu.CreatePopupMenu();
    menu.AppendODSeparator(new CMenuXPItem(SIDE_BAR_SIZE, "", nullptr, 0));
}

void AppendEntry(CMenuXP& menu, UINT id, const char* text)
{
    menu.AppendODMenu(MF_STRING, new CMenuXPItem(id, text, nullptr));
}

CString IdText(int id)
{
    CString text;
    text.Format("%d", id);
    return text;
}

void DeleteAllColumns(CListCtrl& list)
{
    // The remaining columns move down after each deletion, so column 0 is deleted until the call
    // fails on an empty header.
    while (list.DeleteColumn(0)) {
    }
}

// Stops a control's painting while it is filled (under Wine every row would repaint it,
// about a millisecond each), then repaints it once.
class RedrawPause {
public:
    explicit RedrawPause(CWnd& control) : m_control(control) { m_control.SetRedraw(FALSE); }
    // Running in the destructor, this turns painting on again on every way out of the filling
    // function.
    ~RedrawPause()
    {
        m_control.SetRedraw(TRUE);
        m_control.Invalidate();
    }
    // A copy would turn painting on again when it is destroyed, while the original is still
    // filling.
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    CWnd& m_control;
};

bool RaiseWindow(const char* title)
{
    // Compares the whole title against top-level windows of any class, so callers must pass the
    // exact title.
    HWND window = ::FindWindowA(nullptr, title);
    if (!window)
        return false;
    ::ShowWindow(window, SW_SHOW);
    ::BringWindowToTop(window);
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgManagerInfo, CDialog)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_BOOK_CHANGED, OnBookChanged)
    ON_NOTIFY(TVN_SELCHANGEDA, IDC_MANAGER_TREE, OnTreeSelChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_MANAGER_TREE, OnTreeDblClk)
    ON_NOTIFY(NM_RCLICK, IDC_MANAGER_TREE, OnTreeRClick)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_MANAGER_LIST, OnListItemChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_MANAGER_LIST, OnListDblClk)
    ON_NOTIFY(NM_RCLICK, IDC_MANAGER_LIST, OnListRClick)
    ON_COMMAND(ID_MANAGER_ADD, OnAddContact)
    ON_COMMAND(ID_MANAGER_DELETE, OnDelete)
    ON_COMMAND(ID_MANAGER_IMPORT, OnImport)
    ON_COMMAND(ID_MANAGER_MERGE, OnMerge)
    ON_COMMAND(ID_MANAGER_NONE, OnNothing)
    ON_COMMAND(ID_MANAGER_MOVE, OnNothing)
    ON_COMMAND(ID_MANAGER_SORT, OnNothing)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CDlgManagerInfo::CDlgManagerInfo(IManagerHost* host) : CDialog(IDD_MANAGER_INFO, nullptr), m_host(host)
{
    // Made once and kept in a member, because OnCtlColor hands out the handle and the system
    // paints with it afterwards.
    m_brush.CreateSolidBrush(BACK_COLOR);
}

CDlgManagerInfo::~CDlgManagerInfo() { delete m_pToolBar; }

// The caller gets a pointer it does not own: PostNcDestroy deletes the object when the window
// closes, and the pointer is invalid from then on. Null means the window could not be created.
CDlgManagerInfo* CDlgManagerInfo::Open(IManagerHost* host)
{
    auto* manager = new CDlgManagerInfo(host);
    if (!manager->Create(IDD_MANAGER_INFO, nullptr)) {
        delete manager;
        return nullptr;
    }
    manager->ShowWindow(SW_SHOW);
    manager->BringWindowToTop();
    return manager;
}

// Asks the host each time rather than keeping the pointer. The result can be null, so callers
// check it before use.
CContactDb* CDlgManagerInfo::Book() const
{
    IContactWindowsHost* host = ContactWindowsHost();
    return host ? host->GetContactBook() : nullptr;
}

void CDlgManagerInfo::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_MANAGER_TREE, m_tree);
    DDX_Control(dx, IDC_MANAGER_LIST, m_list);
}

BOOL CDlgManagerInfo::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowAsProgramWindow(this);
    CRect client;
    GetClientRect(&client);
    // The splitter does not exist yet; PlaceControls skips it by its missing window handle.
    PlaceControls(client.Width(), client.Height());
    InsertContactColumns();

    m_images.Create(IMAGE_SIZE, IMAGE_SIZE, ILC_COLOR32 | ILC_MASK, 2, 0);
    HINSTANCE module = AfxGetResourceHandle();
    // The icons must be added in this order, as their positions become IMAGE_GROUP (0) and
    // IMAGE_CONTACT (1).
    for (UINT icon : {IDI_BOOK_GROUP, IDI_BOOK_CONTACT})
        m_images.Add(static_cast<HICON>(::LoadImageA(module, MAKEINTRESOURCEA(icon), IMAGE_ICON, IMAGE_SIZE, IMAGE_SIZE, 0)));
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    m_tree.SetItemHeight(TREE_ITEM_HEIGHT);
    SetContactsMode();

    m_splitter.Create(WS_CHILD | WS_VISIBLE, this, CRect(0, 0, 0, 0), IDC_MANAGER_SPLITTER, FALSE);
    m_splitter.SetPanes(&m_tree, &m_list);

    m_pToolBar = new CDlgToolBar(this);
    if (m_pToolBar->Create(IDD_BOOK_TOOLBAR, this)) {
        CRect place;
        // The placeholder control in the template marks where the tool bar goes. Its screen
        // rectangle is turned into client coordinates, which MoveWindow expects for a child.
        GetDlgItem(IDC_MANAGER_TOOLBAR_PLACE)->GetWindowRect(&place);
        ScreenToClient(&place);
        m_pToolBar->MoveWindow(&place);
        m_pToolBar->ShowWindow(SW_SHOW);
    }

    FillGroupTree();
    FillList(FILTER_ALL);
    m_tree.SelectItem(m_hRoot);
    // Registered last, so that a change notice finds both views and the columns in place.
    if (CContactDb* book = Book())
        book->RegisterNotifyWindow(BOOK_ALL_CODES, m_hWnd);
    return TRUE;
}

void CDlgManagerInfo::PlaceControls(int cx, int cy)
{
    for (CWnd* pane : {static_cast<CWnd*>(&m_tree), static_cast<CWnd*>(&m_list)}) {
        // A size message can arrive before DoDataExchange has attached the controls.
        if (!pane->m_hWnd)
            continue;
        CRect rect;
        pane->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Only the outer edges follow the window: the tree keeps its right edge and the list its
        // left one, so the split stays where the user put it. With a client area of 600 by 400 the
        // list ends at x 590 and both panes end at y 390.
        if (pane == &m_tree)
            rect.left = MARGIN;
        else
            rect.right = cx - MARGIN;
        rect.bottom = cy - MARGIN;
        pane->MoveWindow(&rect);
    }
    if (m_splitter.m_hWnd) {
        CRect bar;
        m_splitter.GetWindowRect(&bar);
        ScreenToClient(&bar);
        // MoveWindow takes a height, so the bar's top is subtracted to make it end level with the
        // panes.
        m_splitter.MoveWindow(bar.left, bar.top, bar.Width(), cy - MARGIN - bar.top);
    }
    for (int line : {IDC_MANAGER_LINE_TOP, IDC_MANAGER_LINE_BOTTOM})
        if (CWnd* wnd = GetDlgItem(line)) {
            CRect rect;
            wnd->GetWindowRect(&rect);
            ScreenToClient(&rect);
            wnd->MoveWindow(rect.left, rect.top, cx, rect.Height());
        }
}

void CDlgManagerInfo::OnSize(UINT type, int cx, int cy)
{
    Default();
    // Minimizing reports a client size of 0 by 0, which would crush the panes.
    if (type != SIZE_MINIMIZED)
        PlaceControls(cx, cy);
}

void CDlgManagerInfo::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The minimum is meant for the client area, but ptMinTrackSize counts the whole window, so the
    // frame for the current styles is added.
    CRect frame(0, 0, MIN_CLIENT_WIDTH, MIN_CLIENT_HEIGHT);
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    info->ptMinTrackSize.x = frame.Width();
    info->ptMinTrackSize.y = frame.Height();
}

HBRUSH CDlgManagerInfo::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    // Dialog and static text share one background; other controls keep their default colours.
    if (kind == CTLCOLOR_DLG || kind == CTLCOLOR_STATIC) {
        dc->SetBkColor(BACK_COLOR);
        return m_brush;
    }
    return (HBRUSH)Default();
}

void CDlgManagerInfo::OnClose() { DestroyWindow(); }

void CDlgManagerInfo::OnDestroy()
{
    // Done while the window handle is still valid, so the book stops sending notices to a window
    // that is going away.
    if (CContactDb* book = Book())
        book->UnregisterNotifyWindow(m_hWnd);
    Default();
}

// A modeless dialog has to be destroyed; the base class would call EndDialog, which merely hides
// it.
void CDlgManagerInfo::OnCancel() { DestroyWindow(); }

// Enter in the list or the tree does not close the window.
void CDlgManagerInfo::OnOK() {}

void CDlgManagerInfo::OnAppExit() { OnCancel(); }

// The last call the window makes on this object, which Open allocated with new.
void CDlgManagerInfo::PostNcDestroy() { delete this; }

// Tree.

void CDlgManagerInfo::FillGroupTree()
{
    RedrawPause pause(m_tree);
    // Deleting and inserting items can raise selection notices; with the flag set,
    // OnTreeSelChanged ignores them and does not refill the list midway.
    m_bFillingTree = true;
    m_tree.DeleteAllItems();
    m_hRoot = m_tree.InsertItem(ROOT_CAPTION, IMAGE_GROUP, IMAGE_GROUP);
    m_tree.SetItemData(m_hRoot, 0);
    HTREEITEM ungrouped = m_tree.InsertItem(UNGROUPED_CAPTION, IMAGE_GROUP, IMAGE_GROUP, m_hRoot);
    // Item data means a group number on a group and a contact id on a contact. The root and this
    // item both hold 0, so they are told apart by handle or depth.
    m_tree.SetItemData(ungrouped, 0);
    // Groups are inserted before contacts so that each contact can look up its parent item here.
    std::map<int, HTREEITEM> itemOfGroup;
    CContactDb* book = Book();
    CDbRecordset groups;
    if (book && book->SelectGroups(groups, -1))
        for (; !groups.IsEOF(); groups.MoveNext()) {
            const int number = groups.GetFieldInt(GROUPNO, 0);
            HTREEITEM item = m_tree.InsertItem(groups.GetField(GROUPNAME), IMAGE_GROUP, IMAGE_GROUP, m_hRoot);
            m_tree.SetItemData(item, number);
            itemOfGroup[number] = item;
        }
    CDbRecordset contacts;
    const ContactOrder order = IsContactOrderAscending(book) ? ORDER_NONE : ORDER_GROUP_NAME_DESC;
    if (book && book->SelectContacts(contacts, order))
        for (; !contacts.IsEOF(); contacts.MoveNext()) {
            auto group = itemOfGroup.find(contacts.GetFieldInt(GROUPNO, 0));
            // A contact whose group number has no group in the tree goes to the ungrouped item.
            // With groups 1 and 2 stored, a contact of group 5 lands there.
            HTREEITEM parent = group == itemOfGroup.end() ? ungrouped : group->second;
            HTREEITEM item = m_tree.InsertItem(contacts.GetField(NIKENAME), IMAGE_CONTACT, IMAGE_CONTACT, parent);
            m_tree.SetItemData(item, contacts.GetFieldInt(IDKEY, 0));
        }
    m_tree.Expand(m_hRoot, TVE_EXPAND);
    m_bFillingTree = false;
}

bool CDlgManagerInfo::IsContactItem(HTREEITEM item) const
{
    if (!item || item == m_hRoot)
        return false;
    // Decided by depth alone: the root has no parent, groups have the root as parent, and contacts
    // lie one level deeper.
    HTREEITEM parent = m_tree.GetParentItem(item);
    return parent && parent != m_hRoot;
}

void CDlgManagerInfo::OnTreeSelChanged(NMHDR* header, LRESULT*)
{
    HTREEITEM item = reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem;
    if (m_bFillingTree || !item)
        return;
    const int data = static_cast<int>(m_tree.GetItemData(item));
    // The root is tested by handle first, since its data 0 is the same as that of the ungrouped
    // item.
    if (item == m_hRoot)
        FillList(FILTER_ALL);
    else if (IsContactItem(item))
        ShowContactDetails(data);
    else
        FillList(data);
}

void CDlgManagerInfo::OnTreeDblClk(NMHDR*, LRESULT*)
{
    // The notice carries no position, so the item is found from the cursor.
    CPoint point;
    ::GetCursorPos(&point);
    m_tree.ScreenToClient(&point);
    HTREEITEM item = m_tree.HitTest(point);
    if (IsContactItem(item))
        OpenEditor(static_cast<int>(m_tree.GetItemData(item)));
}

void CDlgManagerInfo::OnTreeRClick(NMHDR*, LRESULT* result)
{
    CPoint screen;
    ::GetCursorPos(&screen);
    CPoint point = screen;
    m_tree.ScreenToClient(&point);
    HTREEITEM item = m_tree.HitTest(point);
    // A right click does not by itself select the item; selecting it makes the list show what the
    // menu acts on.
    if (item)
        m_tree.SelectItem(item);
    if (IsContactItem(item)) {
        if (m_host)
            m_host->ShowContactMenu(static_cast<int>(m_tree.GetItemData(item)), screen.x, screen.y, this);
    } else {
        // A click on empty space passes a null item, which still allows adding a group;
        // DeleteGroup checks for null.
        ShowGroupMenu(item, screen.x, screen.y);
    }
    *result = 1;
}

void CDlgManagerInfo::ShowGroupMenu(HTREEITEM item, int x, int y)
{
    CMenuXP menu;
    StartMenu(menu);
    AppendEntry(menu, MENU_ADD_GROUP, "添加组");
    AppendEntry(menu, MENU_DELETE_GROUP, "删除组");
    switch (TrackMenu(menu, x, y)) {
    case MENU_ADD_GROUP:
        AddGroup();
        break;
    case MENU_DELETE_GROUP:
        DeleteGroup(item);
        break;
    default:
        break;
    }
}

void CDlgManagerInfo::AddGroup()
{
    CString name;
    if (!AskGroupName(name))
        return;
    // The dialog trims its result, so a name of blanks alone also ends here.
    if (name.IsEmpty()) {
        ShowMessage("未指定分组名，无法创建分组", AfxGetAppName(), MB_OK);
        return;
    }
    CContactDb* book = Book();
    // A positive result means the group was added, -1 a duplicate name. Without a book the result
    // is 0 and nothing is shown.
    const int result = book ? book->AddGroup(name, 0, 0, 1, 1) : 0;
    if (result > 0)
        FillGroupTree();
    else if (result == -1)
        ShowMessage("组名重复", AfxGetAppName(), MB_OK);
}

// The members of a deleted group stay in the book, of no group.
void CDlgManagerInfo::DeleteGroup(HTREEITEM item)
{
    if (ShowMessage("确定删除?", CAPTION, MB_YESNO) != IDYES)
        return;
    // Rules out empty space, the root, contacts and the ungrouped item, whose data is 0; only a
    // group with a positive number is left.
    const bool storedGroup = item && m_tree.GetParentItem(item) == m_hRoot && m_tree.GetItemData(item) > 0;
    CContactDb* book = Book();
    if (!storedGroup || !book)
        return;
    book->DeleteGroup(static_cast<int>(m_tree.GetItemData(item)), 1, 1);
    FillGroupTree();
}

// List.

void CDlgManagerInfo::InsertContactColumns()
{
    m_list.DeleteAllItems();
    // The detail view uses other columns in the same control, so the set is rebuilt for every
    // fill.
    DeleteAllColumns(m_list);
    int index = 0;
    for (const Column& column : CONTACT_COLUMNS)
        m_list.InsertColumn(index++, column.heading, LVCFMT_LEFT, column.width);
}

void CDlgManagerInfo::SetContactsMode()
{
    m_listMode = MODE_CONTACTS;
    m_list.SetExtendedStyle(CONTACT_LIST_STYLES);
}

void CDlgManagerInfo::FillList(int groupFilter)
{
    // Remembered so that RefillAll and an emptied search can show the same selection again, and
    // MoveToGroup can leave out this group.
    m_groupFilter = groupFilter;
    InsertContactColumns();
    SetContactsMode();
    CContactDb* book = Book();
    if (!book)
        return;
    const ContactOrder order = IsContactOrderAscending(book) ? ORDER_NONE : ORDER_NAME_DESC;
    CDbRecordset rows;
    const bool found = groupFilter == FILTER_ALL ? book->SelectContacts(rows, order)
                                                 : book->SelectContactsInGroup(rows, groupFilter, order);
    AddListRows(rows, found);
}

void CDlgManagerInfo::AddListRow(const CDbRecordset& row)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = m_list.GetItemCount();
    item.pszText = const_cast<char*>("");
    // The contact id travels with the row; CheckedIds and FirstSelectedId read it back.
    item.lParam = row.GetFieldInt(IDKEY, 0);
    const int index = m_list.InsertItem(&item);
    for (int column = 1; column < static_cast<int>(sizeof CONTACT_COLUMNS / sizeof CONTACT_COLUMNS[0]); ++column)
        m_list.SetItemText(index, column, row.GetField(CONTACT_COLUMNS[column].field));
}

void CDlgManagerInfo::AddListRows(CDbRecordset& rows, bool found)
{
    RedrawPause pause(m_list);
    // For an ordinary list this only reserves memory for the coming rows; it adds none.
    m_list.SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(m_list.GetItemCount() + rows.GetRecordCount()));
    if (found)
        for (; !rows.IsEOF(); rows.MoveNext())
            AddListRow(rows);
}

void CDlgManagerInfo::Search(const char* text)
{
    // Searching leaves m_groupFilter alone, so clearing the text brings back the group shown
    // before.
    if (!text || !*text) {
        FillList(m_groupFilter);
        return;
    }
    InsertContactColumns();
    CContactDb* book = Book();
    CDbRecordset rows;
    AddListRows(rows, book && book->SearchContacts(rows, text, ORDER_NONE));
}

void CDlgManagerInfo::ShowContactDetails(int id)
{
    m_list.DeleteAllItems();
    DeleteAllColumns(m_list);
    m_list.InsertColumn(0, "项目", LVCFMT_LEFT, DETAIL_NAME_WIDTH);
    m_list.InsertColumn(1, "内容", LVCFMT_LEFT, DETAIL_VALUE_WIDTH);
    // Rows now stand for fields and carry no contact id; the mode makes the double-click and
    // right-click handlers ignore them.
    m_listMode = MODE_DETAILS;
    m_list.SetExtendedStyle(DETAIL_LIST_STYLES);
    CContactDb* book = Book();
    CDbRecordset row;
    // An unknown contact leaves the two headed columns empty.
    if (!book || !book->SelectContactById(row, id))
        return;
    for (const Column& detail : DETAIL_ROWS) {
        const int index = m_list.InsertItem(m_list.GetItemCount(), detail.heading);
        m_list.SetItemText(index, 1, row.GetField(detail.field));
    }
}

// Selecting rows checks them; a click on the box of a row that is not selected toggles it.
void CDlgManagerInfo::OnListItemChanged(NMHDR* header, LRESULT*)
{
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Index -1 stands for all rows at once, and changes of text or image do not matter here.
    if (change->iItem < 0 || !(change->uChanged & LVIF_STATE))
        return;
    // The comparisons are with the whole state, not one bit. Old state 0x2000 is a ticked,
    // unselected row being changed, so the tick goes; a new state with the selected bit set falls
    // to the last branch and ticks the row.
    if (change->uOldState == CHECKED_STATE)
        m_list.SetCheck(change->iItem, FALSE);
    else if (change->uNewState == CHECKED_STATE)
        m_list.SetCheck(change->iItem, TRUE);
    else
        m_list.SetCheck(change->iItem, (change->uNewState & LVIS_SELECTED) != 0);
}

int CDlgManagerInfo::FirstSelectedId() const
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    // 0 stands for no selection, which the callers test before acting.
    return row < 0 ? 0 : static_cast<int>(m_list.GetItemData(row));
}

void CDlgManagerInfo::OnListDblClk(NMHDR*, LRESULT*)
{
    if (m_listMode == MODE_CONTACTS)
        if (const int id = FirstSelectedId())
            OpenEditor(id);
}

void CDlgManagerInfo::OnListRClick(NMHDR*, LRESULT*)
{
    if (m_listMode == MODE_CONTACTS)
        if (const int id = FirstSelectedId())
            ShowContactMenu(id);
}

void CDlgManagerInfo::OpenEditor(int id)
{
    if (IContactWindowsHost* host = ContactWindowsHost())
        host->OpenContactEditor(id);
}

void CDlgManagerInfo::ShowContactMenu(int id)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (m_host)
        m_host->ShowContactMenu(id, cursor.x, cursor.y, this);
}

std::vector<int> CDlgManagerInfo::CheckedIds() const
{
    std::vector<int> ids;
    // Ids come in row order, which matters to OnMerge: the first one becomes the master.
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (m_list.GetCheck(row))
            ids.push_back(static_cast<int>(m_list.GetItemData(row)));
    return ids;
}

// Commands.

void CDlgManagerInfo::OnDelete()
{
    // Copied out before the deletion, since a change notice refills the list and its check marks
    // are lost.
    const std::vector<int> ids = CheckedIds();
    CContactDb* book = Book();
    if (ids.empty() || !book || ShowMessage("确定删除好友?", CAPTION, MB_YESNO) != IDYES)
        return;
    // One batch: one commit and one notice for all of them.
    book->BeginTransaction();
    bool deleted = false;
    // The call stands left of || so that it runs for every id; the other way round, the first
    // success would skip the rest.
    for (int id : ids)
        deleted = book->DeleteContact(IdText(id), 0, 1) || deleted;
    book->EndTransaction(deleted ? 1 : 0);
}

void CDlgManagerInfo::OnMerge()
{
    CContactDb* book = Book();
    if (!book)
        return;
    const std::vector<int> ids = CheckedIds();
    if (ids.size() < 2) {
        ShowMessage("两个以上才能合并", CAPTION, MB_OK);
        return;
    }
    CDlgUniteContact merge(*book, this);
    for (size_t i = 0; i < ids.size(); ++i) {
        // The topmost checked contact is the master and the others are its duplicates. One refused
        // id ends the whole merge before anything is committed.
        const bool taken = i == 0 ? merge.SetMasterId(ids[i]) : merge.AddDuplicateId(ids[i]);
        if (!taken) {
            ShowMessage("不能合并!", CAPTION, MB_OK);
            return;
        }
    }
    merge.BuildMergeLists();
    // The window is opened only when the user has something to choose; otherwise the merge is
    // committed directly.
    if (merge.GetMergeMode() == MERGE_MODE_CHOOSE) {
        if (RunMergeWindow(merge) == IDOK)
            RefillAll();
    } else if (merge.CommitMerge()) {
        RefillAll();
    } else {
        ShowMessage(MERGE_FAILED_TEXT, MERGE_CAPTION, MB_OK);
    }
}

void CDlgManagerInfo::MoveToGroup(int x, int y)
{
    if (!m_list.IsWindowVisible())
        return;
    CContactDb* book = Book();
    CMenuXP menu;
    StartMenu(menu);
    // Translates menu ids into group numbers. With groups 3, 5 and 7 and group 5 shown, id 1 is
    // ungrouped, id 2 is group 3 and id 3 is group 7.
    std::vector<int> groupOfEntry{0};  // by menu id; id 0 is no choice
    if (m_groupFilter != FILTER_UNGROUPED) {
        AppendEntry(menu, MENU_UNGROUPED, UNGROUPED_CAPTION);
        groupOfEntry.push_back(FILTER_UNGROUPED);
    }
    CDbRecordset groups;
    if (book && book->SelectGroups(groups, -1))
        for (; !groups.IsEOF(); groups.MoveNext()) {
            const int number = groups.GetFieldInt(GROUPNO, 0);
            if (number == m_groupFilter)
                continue;
            // The id is the vector's size before the push, which is the index the number gets on
            // the next line; the two steps must stay paired.
            AppendEntry(menu, static_cast<UINT>(groupOfEntry.size()), groups.GetField(GROUPNAME));
            groupOfEntry.push_back(number);
        }
    const UINT chosen = TrackMenu(menu, x, y);
    // 0 means the menu was dismissed.
    if (chosen == 0 || chosen >= groupOfEntry.size() || !book)
        return;
    const std::vector<int> ids = CheckedIds();
    if (ids.empty()) {
        ShowMessage("选择为空!", AfxGetAppName(), MB_OK);
        return;
    }
    book->BeginTransaction();
    bool moved = false;
    for (int id : ids) {
        // The pending fields are cleared and set again for each contact, so that each update
        // writes the group number and nothing left over.
        book->ClearUpdate();
        book->SetUpdateIntField(GROUPNO, groupOfEntry[chosen]);
        moved = book->UpdateByKey(IdText(id), 0) || moved;
    }
    book->EndTransaction(moved ? 1 : 0);
    FillGroupTree();
}

void CDlgManagerInfo::OnAddContact()
{
    // An open window with this title is brought forward instead of starting a second one.
    if (RaiseWindow(CDlgAddContactPerson::WINDOW_TITLE))
        return;
    CDlgAddContactPerson chooser(this);
    chooser.DoModal();
}

void CDlgManagerInfo::OnImport()
{
    if (RaiseWindow(IMPORT_WIZARD_TITLE))
        return;
    if (m_host)
        m_host->OpenImportWizard();
}

LRESULT CDlgManagerInfo::OnBookChanged(WPARAM code, LPARAM)
{
    // Status changes alone do not rebuild the views; any other notice refills both.
    if (static_cast<int>(code) != BOOK_CONTACT_STATUS)
        RefillAll();
    return 0;
}

void CDlgManagerInfo::RefillAll()
{
    FillGroupTree();
    // Returns to the contact list of the last filter, so a search result or the detail view on
    // show is replaced.
    FillList(m_groupFilter);
}

// Seams.

UINT CDlgManagerInfo::TrackMenu(CMenuXP& menu, int x, int y)
{
    // The owner must be in the foreground, or the popup would not close when the user clicks
    // outside it.
    SetForegroundWindow();
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command, which is why
    // menu ids can be small local numbers.
    return static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, x, y, this));
}

// The :: is needed because the member of the same name hides the free function.
bool CDlgManagerInfo::AskGroupName(CString& name) { return ::AskGroupName(this, "添加分组", "请输入分组名", name); }

INT_PTR CDlgManagerInfo::RunMergeWindow(CDlgUniteContact& merge) { return merge.DoModal(); }

int CDlgManagerInfo::ShowMessage(const char* text, const char* caption, UINT type)
{
    return ZyMessageBox(m_hWnd, text, caption, type);
}

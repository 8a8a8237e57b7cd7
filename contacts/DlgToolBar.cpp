// The manager's tool bar: its buttons reach the manager as commands, the search edit as
// searches.
#include "DlgToolBar.h"

#include "ContactsResource.h"
#include "DlgManagerInfo.h"
#include "Seams.h"

// Passes the user's clicks and search text on to the manager window and keeps no contacts itself.
// Add, delete, import and merge are posted as WM_COMMAND with the button's own id, while move and
// search call the manager directly because they carry a position or a text. One table,
// TOOL_BUTTONS, drives both the attaching of the buttons and their icons.
const char CDlgToolBar::EMPTY_SEARCH_TEXT[] = "搜索条件不能为空！";

namespace {

const char CAPTION[] = "ZY2005提醒您";
const COLORREF BACK_COLOR = 0xEDF2F1;
const BYTE ICON_WIDTH = 20, ICON_HEIGHT = 25;

struct ToolButton {
    int id;
    UINT icon;
};
// Both loops run to BUTTON_COUNT and index m_buttons alike, so a new button needs an entry here
// and a larger BUTTON_COUNT.
const ToolButton TOOL_BUTTONS[] = {
    {ID_MANAGER_ADD, IDI_BOOK_ADD},       {ID_MANAGER_DELETE, IDI_BOOK_DELETE}, {ID_MANAGER_IMPORT, IDI_BOOK_IMPORT},
    {ID_MANAGER_MERGE, IDI_BOOK_MERGE},   {ID_MANAGER_MOVE, IDI_BOOK_MOVE},
};

} // namespace

BEGIN_MESSAGE_MAP(CDlgToolBar, CDialog)
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(ID_MANAGER_ADD, OnAdd)
    ON_BN_CLICKED(ID_MANAGER_DELETE, OnDelete)
    ON_BN_CLICKED(ID_MANAGER_IMPORT, OnImport)
    ON_BN_CLICKED(ID_MANAGER_MERGE, OnMerge)
    ON_BN_CLICKED(ID_MANAGER_MOVE, OnMove)
    ON_EN_CHANGE(IDC_TOOLBAR_SEARCH, OnSearchChange)
    ON_COMMAND(ID_TOOLBAR_SEARCH, OnSearchCommand)
END_MESSAGE_MAP()

CDlgToolBar::CDlgToolBar(CDlgManagerInfo* manager) : CDialog(IDD_BOOK_TOOLBAR, manager), m_pManager(manager)
{
    m_brush.CreateSolidBrush(BACK_COLOR);
}

void CDlgToolBar::DoDataExchange(CDataExchange* dx)
{
    for (int i = 0; i < BUTTON_COUNT; ++i)
        DDX_Control(dx, TOOL_BUTTONS[i].id, m_buttons[i]);
    DDX_Control(dx, IDC_TOOLBAR_SEARCH, m_search);
}

BOOL CDlgToolBar::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_buttons; SetIcon needs them attached.
    CDialog::OnInitDialog();
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_buttons[i].SetIcon(TOOL_BUTTONS[i].icon, 0, ICON_WIDTH, ICON_HEIGHT);
    return TRUE;
}

HBRUSH CDlgToolBar::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    if (kind == CTLCOLOR_DLG || kind == CTLCOLOR_STATIC || kind == CTLCOLOR_BTN) {
        // The text background must match the brush, or labels would stand out as patches of
        // another colour.
        dc->SetBkColor(BACK_COLOR);
        return m_brush;
    }
    return CDialog::OnCtlColor(dc, control, kind);
}

BOOL CDlgToolBar::PreTranslateMessage(MSG* msg)
{
    // Enter is taken here before the dialog handling can turn it into a press of the default
    // button; TRUE ends its processing.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == m_search.m_hWnd) {
        OnSearchCommand();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CDlgToolBar::PostToManager(UINT command)
{
    // Posted, not sent: the click handler returns before the manager acts.
    if (m_pManager)
        m_pManager->PostMessage(WM_COMMAND, command);
}

void CDlgToolBar::OnAdd() { PostToManager(ID_MANAGER_ADD); }

void CDlgToolBar::OnDelete() { PostToManager(ID_MANAGER_DELETE); }

void CDlgToolBar::OnImport() { PostToManager(ID_MANAGER_IMPORT); }

void CDlgToolBar::OnMerge() { PostToManager(ID_MANAGER_MERGE); }

// The menu opens at the button's bottom-right corner.
void CDlgToolBar::OnMove()
{
    CRect button;
    GetDlgItem(ID_MANAGER_MOVE)->GetWindowRect(&button);
    if (m_pManager)
        m_pManager->MoveToGroup(button.right, button.bottom);
}

void CDlgToolBar::OnSearchChange()
{
    // An emptied edit is passed on without a warning here; OnSearchCommand is the one that warns.
    CString text;
    m_search.GetWindowText(text);
    if (m_pManager)
        m_pManager->Search(text);
}

void CDlgToolBar::OnSearchCommand()
{
    CString text;
    m_search.GetWindowText(text);
    if (text.IsEmpty())
        ZyMessageBox(m_hWnd, EMPTY_SEARCH_TEXT, CAPTION, MB_OK);
    // Also runs after the warning, with the text read before it.
    if (m_pManager)
        m_pManager->Search(text);
}

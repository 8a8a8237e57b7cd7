// The main window: created hidden by the frame at start-up, shown by the login window.
#include "DlgUser.h"

#include <algorithm>
#include <cstdio>

#include "AccountFormat.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "CoolSb.h"
#include "DlgGroupName.h"
#include "DlgLogin.h"
#include "DlgMsgDispatch.h"
#include "DlgPhone.h"
#include "DlgZYChatSend.h"
#include "FpmMenu.h"
#include "KeyValueRecord.h"
#include "LoginSession.h"
#include "LoginSettings.h"
#include "MainFrm.h"
#include "MainMenu.h"
#include "MenuXP.h"
#include "ProtocolEvents.h"
#include "Seams.h"
#include "Request.h"
#include "SkinDraw.h"
#include "SkinPath.h"
#include "SkinScrollBar.h"
#include "TransManager.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"

// Shows the user's own profile, the contact tree and the button bars, and turns clicks, timers and
// messages into calls on the session, the tree and the openers. OnInitDialog builds the child
// windows in a fixed order, then registers with the address book and starts three timers. The
// login state is kept in the shared session, so painting, menus and reconnecting ask for it each
// time. Closing only hides the window; the exit command of the menu ends the program, sending
// status 0 first.
const char USER_WINDOW_TITLE[] = "ZY2005";
const char CDlgUser::SEARCH_PLACEHOLDER[] = "输入名字或拼音";
const char CDlgUser::LOGIN_WARNING[] = "请先将您的ZY上线";

namespace {
const char LOGIN_WARNING_CAPTION[] = "ZY2005提示您";
const char FORCED_OFF_TEXT[] = "用户可能已经在别的机器上已登录/系统将强制下线";
const char FORCED_OFF_CAPTION[] = "ZY2005提醒您";
const COLORREF FRAME_COLOUR = RGB(146, 179, 232);
const COLORREF MAIL_COLOUR = RGB(238, 128, 128);
const COLORREF PLACEHOLDER_COLOUR = RGB(162, 164, 166);
const COLORREF TITLE_BAND_COLOUR = RGB(98, 158, 224);
enum { PHOTO_SIZE = 46, STATUS_SIDE_BAR = 18 };

// Whatever has attributes counts, so a folder of that name passes too.
bool FileExists(const char* path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

CRect ChildRect(CWnd* parent, int id)
{
    CRect rect;
    if (CWnd* child = parent->GetDlgItem(id)) {
        // GetWindowRect gives screen coordinates; they are turned into the parent's client
        // coordinates, which painting and MoveWindow work with.
        child->GetWindowRect(&rect);
        parent->ScreenToClient(&rect);
    }
    return rect;
}

CSize ChildSize(CWnd* parent, int id)
{
    const CRect rect = ChildRect(parent, id);
    return CSize(rect.Width(), rect.Height());
}
} // namespace

// Row i belongs to m_buttons[i], both when the skins are set and when the tips are added. A null
// tip leaves the button without a tooltip, as for the status button.
const CDlgUser::ButtonSkin CDlgUser::BUTTON_SKINS[] = {
    {IDC_USER_PHONE, "main\\phone-n.bmp", "main\\phone-h.bmp", "main\\phone-d.bmp", "拔打电话"},
    {IDC_USER_SMS, "main\\mobile-n.bmp", "main\\mobile-h.bmp", "main\\mobile-d.bmp", "发送短信/彩信"},
    {IDC_USER_IMPORT, "main\\file-n.bmp", "main\\file-h.bmp", "main\\file-d.bmp", "导入"},
    {IDC_USER_BOOK_MANAGER, "main\\contacts-n.bmp", "main\\contacts-h.bmp", "main\\contacts-d.bmp", "通信录管理器"},
    {IDC_USER_SERVICE, "main\\help-n.bmp", "main\\help-h.bmp", "main\\help-d.bmp", "客户服务"},
    {IDC_USER_STATUS, "main\\status-n.bmp", "main\\status-h.bmp", "main\\status-d.bmp", nullptr},
    {IDC_USER_MAIN_MENU, "main\\menu-n.bmp", "main\\menu-h.bmp", "main\\menu-d.bmp", "主菜单"},
    {IDC_USER_NOTICES, "main\\message-n.bmp", "main\\message-n.bmp", "main\\message-n.bmp", "广播"},
    {IDC_USER_ADD_CONTACT, "main\\add-n.bmp", "main\\add-h.bmp", "main\\add-d.bmp", "添加联系人"},
    {IDC_USER_MINIMIZE, "login\\MinimizeNormal.bmp", "login\\MinimizeHover.bmp", "login\\Minimizedown.bmp", "最小化"},
    {IDC_USER_CLOSE, "login\\CloseNormal.bmp", "login\\CloseHover.bmp", "login\\Closedown.bmp", "关闭"},
};

BEGIN_MESSAGE_MAP(CDlgUser, CBaseDlg)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_MESSAGE(WM_BOOK_CHANGED, OnBookChanged)
    ON_MESSAGE(WM_NEW_MAIL, OnNewMail)
    ON_MESSAGE(WM_REFRESH_CONTACTS, OnRefreshContacts)
    ON_NOTIFY(COOLSB_CUSTOMDRAW, IDC_USER_TREE, OnTreeCustomDraw)
    ON_BN_CLICKED(IDC_USER_CLOSE, OnBtnClose)
    ON_BN_CLICKED(IDC_USER_MINIMIZE, OnBtnMinimize)
    ON_BN_CLICKED(IDC_USER_PHONE, OnBtnPhone)
    ON_BN_CLICKED(IDC_USER_SMS, OnBtnSms)
    ON_BN_CLICKED(IDC_USER_IMPORT, OnBtnImport)
    ON_BN_CLICKED(IDC_USER_BOOK_MANAGER, OnBtnBookManager)
    ON_BN_CLICKED(IDC_USER_SERVICE, OnBtnService)
    ON_BN_CLICKED(IDC_USER_STATUS, OnStatusMenu)
    ON_BN_CLICKED(IDC_USER_MAIN_MENU, OnMainMenu)
    ON_BN_CLICKED(IDC_USER_NOTICES, OnBtnNotices)
    ON_BN_CLICKED(IDC_USER_ADD_CONTACT, OnBtnAddContact)
    ON_EN_SETFOCUS(IDC_USER_SEARCH, OnSearchSetFocus)
    ON_EN_KILLFOCUS(IDC_USER_SEARCH, OnSearchKillFocus)
    ON_EN_CHANGE(IDC_USER_SEARCH, OnSearchChange)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_GET_SERVER, OnLoginUpgrade)
        ON_PROTOCOL_EVENT(CMD_DELETE_FRIEND, OnFriendRemoved)
        ON_PROTOCOL_EVENT(CMD_CHECK_VERSION, OnVersionCheck)
        ON_PROTOCOL_EVENT(CMD_FRIEND_REQUEST, OnFriendRequest)
        ON_PROTOCOL_EVENT(CMD_FRIEND_STATUS, OnFriendStatus)
        ON_PROTOCOL_EVENT(CMD_ADD_FRIEND_RESULT, OnAddFriendResult)
        ON_PROTOCOL_EVENT(CMD_SYSTEM_NOTICE, OnSystemNotice)
        ON_PROTOCOL_EVENT(CMD_SERVICE_MESSAGE, OnServiceMessage)
        ON_PROTOCOL_EVENT(CMD_FRIEND_STATES, OnFriendsList)
        ON_PROTOCOL_EVENT(CMD_RELAY_SESSION, OnBookTransfer)
        ON_PROTOCOL_EVENT(CMD_SMS_RECEIVED, OnIncomingSms)
        ON_PROTOCOL_EVENT(CMD_BOOK_UPLOADED, OnBookCommitted)
    END_PROTOCOL_EVENTS()
END_MESSAGE_MAP()

CDlgUser::CDlgUser()
    : CBaseDlg(IDD_USER), m_ownOpeners(new CWindowOpeners(*this)), m_openers(m_ownOpeners.get()),
      m_bookSync(g_transManager), m_tree(GetSession().m_pContactDb)
{
    // Kept as a member because OnCtlColor hands this brush to Windows, which uses it after the
    // handler has returned.
    m_titleBrush.CreateSolidBrush(TITLE_BAND_COLOUR);
    m_nameFont.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

CDlgUser::~CDlgUser()
{
    // The checker sends its results to this window, so it is stopped before the rest is taken
    // down.
    m_mailChecker.Stop();
    // Cleared only while it still points here, so a host that was registered later stays in place.
    if (ContactWindowsHost() == this)
        SetContactWindowsHost(nullptr);
    delete m_pMsgDispatch;
    // The phone window is created without a parent, so it does not go down with this window and
    // has to be destroyed before its object is deleted.
    if (m_pDlgPhone && m_pDlgPhone->GetSafeHwnd())
        m_pDlgPhone->DestroyWindow();
    delete m_pDlgPhone;
}

BOOL CDlgUser::Create() { return CDialog::Create(IDD_USER, CWnd::GetDesktopWindow()); }

BOOL CDlgUser::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Fixed client areas in pixels. They are set before PlaceDesignedControls, which reads
    // m_rcSearch, and are used later for painting and for finding what the mouse is over.
    m_rcPhoto = CRect(7, 28, 54, 75);
    m_rcTitle = CRect(2, 0, 147, 22);
    m_rcMailIcon = CRect(75, 64, 87, 73);
    m_rcMailText = CRect(73, 62, 181, 78);
    m_rcSearch = CRect(3, 83, 177, 101);
    HINSTANCE resources = AfxGetResourceHandle();
    SetIcon(::LoadIconA(resources, MAKEINTRESOURCEA(IDI_ZY)), TRUE);
    SetIcon(static_cast<HICON>(::LoadImageA(resources, MAKEINTRESOURCEA(IDI_ZY), IMAGE_ICON, 16, 16, 0)), FALSE);
    SetSkin(g_strSkinPath);
    // The order matters from here on: the tree must exist before RelayoutControls moves it by its
    // id, and the buttons must be subclassed before AddToolTips attaches tips to them.
    CreateTree();
    SetButtonSkins();
    m_search.SubclassDlgItem(IDC_USER_SEARCH, this);
    PlaceDesignedControls();
    SetWindowText(USER_WINDOW_TITLE);
    RelayoutControls();
    AddToolTips();
    m_pMsgDispatch = new CDlgMsgDispatch(*this);
    m_pMsgDispatch->Create();
    GetPhone();
    SetContactWindowsHost(this);

    if (CContactDb* book = GetSession().m_pContactDb) {
        // The tree hears of all changes in the book, while this window asks only for the session
        // code that OnBookChanged handles.
        book->RegisterNotifyWindow(BOOK_ALL_CODES, m_tree.m_hWnd);
        book->RegisterNotifyWindow(BOOK_SESSION, m_hWnd);
    }
    SetTimer(IDT_AUTO_RELOGIN, AUTO_RELOGIN_MS);
    SubscribePushes();
    m_bookSync.SetOnBookReplaced([this] { OnBookReplaced(); });
    SetTimer(IDT_BOOK_SYNC, BOOK_SYNC_MS);
    SetTimer(IDT_NOTICE_BLINK, NOTICE_BLINK_MS);
    // The placeholder is real text in the edit control, so setting it also raises a change
    // notification; OnSearchChange ignores that text.
    m_search.SetWindowText(SEARCH_PLACEHOLDER);
    // The high bit of GetVersion is set on Windows 95, 98 and Me; there the tree keeps its
    // ordinary scroll bar.
    if (!(::GetVersion() & 0x80000000))
        SkinTreeScrollBar();
    return TRUE;
}

namespace {
// An image list of 12-pixel cells (width 0: one image of the bitmap's size) from a skin file.
void AddImages(CImageList& list, const CString& file, int width)
{
    CBitmap strip;
    strip.Attach(LoadSkinBitmapFile(file, false));
    const CSize size = strip.GetSize();
    list.Create(width ? width : size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 2, 2);
    // Add cuts the strip by the list's cell width, so a strip 120 pixels wide with 12-pixel cells
    // gives ten images. Pixels in magenta become transparent.
    list.Add(&strip, RGB(255, 0, 255));
}
} // namespace

void CDlgUser::CreateTree()
{
    // The template's control only marks the place. Its rectangle is read before it is destroyed,
    // and it has to go because the real tree takes over the same id, by which GetDlgItem finds it.
    const CRect rect = ChildRect(this, IDC_USER_TREE);
    if (CWnd* placeholder = GetDlgItem(IDC_USER_TREE))
        placeholder->DestroyWindow();
    m_tree.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP, rect, this,
                  IDC_USER_TREE);
    m_tree.SetHost(this);
    CImageList icons, card; // the tree takes their handles over
    AddImages(icons, CString(g_strSkinPath) + "mainIcons.bmp", 12);
    m_tree.SetItemImageList(&icons);
    AddImages(card, CString(g_strSkinPath) + "businessCard.bmp", 0);
    m_tree.SetIconImageList(&card);
}

void CDlgUser::SkinTreeScrollBar()
{
    CoolSbRedirectScrollCalls();
    LoadScrollBarSkin(CString(g_strSkinPath) + "sbskin.bmp");
    CoolSbAttach(m_tree);
    CoolSbSetStyle(m_tree, SB_BOTH, COOLSB_STYLE_FLAT);
    CoolSbSetSize(m_tree, SB_BOTH, 18, 18);
    CoolSbSetMinThumbSize(m_tree, SB_BOTH, 18);
    // Moves and resizes nothing: SWP_FRAMECHANGED makes Windows work out the non-client area
    // again, so that the new scroll bar size takes effect.
    m_tree.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgUser::OnTreeCustomDraw(NMHDR* header, LRESULT* result)
{
    *result = DrawSkinScrollBar(reinterpret_cast<NMCOOLSBCUSTOMDRAW*>(header));
}

void CDlgUser::PlaceDesignedControls()
{
    const struct {
        int id;
        CRect rect;
    } places[] = {
        {IDC_USER_NICKNAME, DesignRect(49, 17, 52, 9)},
        {IDC_USER_NUMBER, DesignRect(49, 27, 52, 10)},
        {IDC_USER_MAIL_TEXT, DesignRect(60, 42, 74, 9)},
        {IDC_USER_SEARCH, DesignRect(32, 58, 98, 9)},
    };
    for (const auto& place : places) {
        CRect rect = place.rect;
        // Keeps the edit control three pixels inside the right edge: with m_rcSearch ending at 177
        // it may reach 174 at most.
        if (place.id == IDC_USER_SEARCH) // inside its background picture
            rect.right = std::min<LONG>(rect.right, m_rcSearch.right - 3);
        if (CWnd* control = GetDlgItem(place.id))
            control->MoveWindow(&rect, FALSE);
    }
    const CRect status = DesignRect(37, 17, 12, 13);
    // Only the position is set; SWP_NOSIZE makes Windows ignore the two zeros and keep the
    // button's size.
    if (CWnd* button = GetDlgItem(IDC_USER_STATUS))
        button->SetWindowPos(nullptr, status.left, status.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgUser::SetButtonSkins()
{
    const CString skin = g_strSkinPath;
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const ButtonSkin& b = BUTTON_SKINS[i];
        m_buttons[i].SubclassDlgItem(b.id, this);
        m_buttons[i].SetBitmaps(skin + b.normal, skin + b.hover, skin + b.down, nullptr);
    }
}

void CDlgUser::AddToolTips()
{
    m_tooltip.Create(this);
    m_tooltip.Activate(TRUE);
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (BUTTON_SKINS[i].tip)
            m_tooltip.AddTool(&m_buttons[i], BUTTON_SKINS[i].tip);
}

BOOL CDlgUser::PreTranslateMessage(MSG* msg)
{
    // Enter and Escape are swallowed here for every child control, the search box included, before
    // the dialog's own key handling sees them.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN))
        return TRUE;
    // The tooltip control has no mouse input of its own from the buttons and learns of the pointer
    // through these relayed messages.
    if (m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    return CBaseDlg::PreTranslateMessage(msg);
}

// Left empty, as is OnOK, because the base versions would call EndDialog, which is meant for modal
// dialogs. A close request that reaches the dialog as IDCANCEL therefore does nothing.
void CDlgUser::OnCancel() {}

void CDlgUser::OnOK() {}

void CDlgUser::RelayoutControls()
{
    CRect window;
    GetWindowRect(&window);
    // This is the outer rectangle seen from the client area, so its left and top can be negative:
    // a left border of 3 pixels gives -3.
    ScreenToClient(&window);
    MainButtonSizes sizes;
    sizes.menu = ChildSize(this, IDC_USER_MAIN_MENU);
    sizes.notices = ChildSize(this, IDC_USER_NOTICES);
    sizes.addContact = ChildSize(this, IDC_USER_ADD_CONTACT);
    sizes.phone = ChildSize(this, IDC_USER_PHONE);
    sizes.minimize = ChildSize(this, IDC_USER_MINIMIZE);
    sizes.close = ChildSize(this, IDC_USER_CLOSE);
    const MainLayout layout = ComputeMainLayout(window, sizes);
    const std::pair<int, const CRect*> places[] = {
        {IDC_USER_MAIN_MENU, &layout.menu},   {IDC_USER_NOTICES, &layout.notices},
        {IDC_USER_ADD_CONTACT, &layout.addContact}, {IDC_USER_PHONE, &layout.phone},
        {IDC_USER_SMS, &layout.sms},          {IDC_USER_IMPORT, &layout.import},
        {IDC_USER_BOOK_MANAGER, &layout.manager}, {IDC_USER_SERVICE, &layout.service},
        {IDC_USER_TREE, &layout.tree},        {IDC_USER_MINIMIZE, &layout.minimize},
        {IDC_USER_CLOSE, &layout.close},
    };
    // The controls are moved without repainting, and RedrawAll then paints the whole window once,
    // which avoids a repaint for each of them.
    for (const auto& place : places)
        if (CWnd* control = GetDlgItem(place.first))
            control->MoveWindow(place.second, FALSE);
    RedrawAll();
}

void CDlgUser::RedrawAll() { RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN); }

void CDlgUser::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // Size messages also arrive while the dialog is being created; without its children there is
    // nothing to lay out yet.
    if (GetDlgItem(IDC_USER_MAIN_MENU))
        RelayoutControls();
}

void CDlgUser::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = MAIN_MIN_WIDTH;
    info->ptMinTrackSize.y = MAIN_MIN_HEIGHT;
}

const char* CDlgUser::StatusText(int loginState)
{
    // Every state but LOGIN_STATE_ONLINE is shown as offline.
    return loginState == LOGIN_STATE_ONLINE ? "在线" : "离线";
}

// The user's own picture wins whether logged in or not; only the default picture has a grey form
// for the logged-out state.
CString CDlgUser::PhotoPath(const CString& appPath, const CString& skinPath, unsigned __int64 uid, bool loggedIn)
{
    const CString path = UserPhotoPath(appPath, uid);
    if (FileExists(path))
        return path;
    return skinPath + (loggedIn ? "main\\default.bmp" : "main\\defaultgray.bmp");
}

void CDlgUser::OnPaint()
{
    CPaintDC dc(this);
    const CClientSession& session = GetSession();
    // The frame is drawn around the tree's present place and so follows each new layout. With the
    // tree's top at 100, the line is at 96 and the box begins at 77.
    const CRect tree = ChildRect(this, IDC_USER_TREE);
    CPen pen(PS_SOLID, 1, FRAME_COLOUR);
    CPen* oldPen = dc.SelectObject(&pen);
    // Rectangle fills its inside with the current brush; the null brush leaves what is there
    // untouched.
    dc.SelectStockObject(NULL_BRUSH);
    dc.MoveTo(tree.left - 2, tree.top - 4);
    dc.LineTo(tree.right + 2, tree.top - 4);
    dc.Rectangle(tree.left - 3, tree.top - 23, tree.right + 3, tree.bottom + 2);
    // The pen is declared after the DC and destroyed before it, so it must be deselected by then.
    dc.SelectObject(oldPen);

    const CString skin = g_strSkinPath;
    DrawBitmapFile(m_rcPhoto.left, m_rcPhoto.top, PhotoPath(session.AppPath(), skin, g_ownProfile.uid, session.IsLoggedIn()),
                   PHOTO_SIZE, PHOTO_SIZE);
    DrawBitmapFile(m_rcSearch.left, m_rcSearch.top, skin + "main\\abc.bmp", -1, -1);
    DrawBitmapFile(m_rcMailIcon.left, m_rcMailIcon.top, skin + "main\\mail.bmp", -1, -1);
    DrawBitmapFile(m_rcTitle.left, m_rcTitle.top, skin + "main\\title.bmp", -1, -1);

    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CFont* oldFont = dc.SelectObject(&m_nameFont);
    CRect name = ChildRect(this, IDC_USER_NICKNAME);
    dc.DrawText(g_ownProfile.nikename, &name, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    char number[64];
    std::snprintf(number, sizeof number, "%llu %s", (unsigned long long)g_ownProfile.uid,
                  StatusText(session.m_nLoginState));
    CRect numberRect = ChildRect(this, IDC_USER_NUMBER);
    dc.DrawText(number, &numberRect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SetTextColor(MAIL_COLOUR);
    CRect mail = ChildRect(this, IDC_USER_MAIL_TEXT);
    dc.DrawText(m_strMailText, &mail, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(oldFont);
}

HBRUSH CDlgUser::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    // The base is called first, so that the colours set below for the placeholder are the ones
    // that remain in the DC.
    HBRUSH brush = CBaseDlg::OnCtlColor(dc, control, kind);
    const int id = control ? control->GetDlgCtrlID() : 0;
    if (id == IDC_USER_MINIMIZE || id == IDC_USER_CLOSE) // over the title band
        return m_titleBrush;
    if (control && control->m_hWnd == m_search.m_hWnd) {
        CString text;
        m_search.GetWindowText(text);
        // The grey colour depends on the text alone, so it disappears as soon as the user's own
        // text stands in the box.
        if (text == SEARCH_PLACEHOLDER) {
            dc->SetTextColor(PLACEHOLDER_COLOUR);
            dc->SetBkMode(TRANSPARENT);
        }
    }
    return brush;
}

// The point is taken by value, so the conversion changes a copy. Non-client mouse messages carry
// screen coordinates, while the m_rc areas are client ones.
CPoint CDlgUser::ClientPoint(CPoint screen) const
{
    ScreenToClient(&screen);
    return screen;
}

void CDlgUser::OnNcMouseMove(UINT hitTest, CPoint point)
{
    const CPoint p = ClientPoint(point);
    if (m_rcMailText.PtInRect(p) || m_rcPhoto.PtInRect(p))
        ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32649))); // IDC_HAND
    // Default passes the original message on, so the usual non-client handling still takes place
    // after the cursor was set.
    Default();
    (void)hitTest;
}

void CDlgUser::OnNcLButtonDown(UINT hitTest, CPoint point)
{
    const CPoint p = ClientPoint(point);
    if (m_rcMailText.PtInRect(p)) {
        // A logged-out user gets only the warning, and the click is not passed on. After a mailbox
        // or settings window was opened, it does reach Default.
        if (!NeedsLogin())
            return;
        m_openers->OpenBoundMailbox();
    }
    if (m_rcPhoto.PtInRect(p))
        m_openers->OpenPersonalSettings();
    Default();
    (void)hitTest;
}

// The result is the reverse of what the name suggests: true means the user is logged in and the
// caller may go on, false means that the warning was shown and the caller must stop.
bool CDlgUser::NeedsLogin()
{
    if (GetSession().IsLoggedIn())
        return true;
    ZyMessageBox(m_hWnd, LOGIN_WARNING, LOGIN_WARNING_CAPTION, MB_OK | MB_ICONWARNING);
    return false;
}

void CDlgUser::SetMailState(int state)
{
    static const char* const texts[] = {"您未捆绑邮箱", "您有0封新邮件", "连接邮箱服务器失败"};
    // The texts are indexed by state, so their order must follow the MAIL_STATE_ values. A state
    // outside the range gives an empty text.
    m_strMailText = state >= MAIL_STATE_NONE && state <= MAIL_STATE_FAILED ? texts[state] : "";
    // Only MAIL_STATE_NONE means no mailbox; a failed connection still counts as a bound one.
    m_mailBound = state != MAIL_STATE_NONE;
    char number[32];
    std::snprintf(number, sizeof number, "(%llu)", (unsigned long long)g_ownProfile.uid);
    SetDlgItemText(IDC_USER_NICKNAME, g_ownProfile.nikename);
    SetDlgItemText(IDC_USER_NUMBER, number);
    SetDlgItemText(IDC_USER_MAIL_TEXT, m_strMailText);
    Invalidate();
}

LRESULT CDlgUser::OnNewMail(WPARAM count, LPARAM)
{
    char text[64];
    // Replaces the text that SetMailState chose: a count of 3 gives "您有3封新邮件".
    std::snprintf(text, sizeof text, "您有%d封新邮件", (int)count);
    m_strMailText = text;
    m_mailBound = true;
    SetDlgItemText(IDC_USER_MAIL_TEXT, m_strMailText);
    RedrawAll();
    return 0;
}

bool CDlgUser::StartMailCheck(const CKeyValueRecord& server, const char* address, const char* password, int interval)
{
    // An empty address is turned away before the checker is touched, so a check already running
    // goes on.
    if (!address || !*address)
        return false;
    m_mailChecker.SetNotifyWnd(m_hWnd);
    // Stopped before it is configured, so that the address, password and server entries do not
    // change under a running check.
    m_mailChecker.Stop();
    m_mailChecker.Configure(GetSession().m_pContactDb, address, password, &server.Entries());
    m_mailChecker.SetInterval(interval);
    return m_mailChecker.Start();
}

void CDlgUser::RefreshContacts()
{
    // A call from another thread only posts a message and returns; OnRefreshContacts then calls
    // this again on the window's own thread, where the tree may be touched. Such a caller cannot
    // count on the tree being reloaded on return.
    if (m_hWnd && ::GetWindowThreadProcessId(m_hWnd, nullptr) != ::GetCurrentThreadId()) {
        PostMessage(WM_REFRESH_CONTACTS);
        return;
    }
    if (!m_tree.m_hWnd)
        return;
    // Registered at each refresh, because the session's book is looked up anew and may not have
    // existed yet when OnInitDialog ran.
    if (CContactDb* book = GetSession().m_pContactDb)
        book->RegisterNotifyWindow(BOOK_CONTACT_STATUS, m_tree.m_hWnd);
    m_tree.Reload();
}

LRESULT CDlgUser::OnRefreshContacts(WPARAM, LPARAM)
{
    RefreshContacts();
    return 0;
}

int CDlgUser::GetLoginState() { return GetSession().m_nLoginState; }

void CDlgUser::OpenChatWithQueued(unsigned __int64 uid)
{
    if (m_pMsgDispatch)
        m_pMsgDispatch->OpenChatWithQueued(uid);
}

void CDlgUser::OpenLeaveMessage(unsigned __int64 uid, const char* name) { m_openers->OpenLeaveMessage(uid, name, false); }

void CDlgUser::OpenImportDialog(ContactImportKind kind)
{
    switch (kind) {
    case IMPORT_QQ_MSN:
        m_openers->OpenImportQqMsn();
        break;
    case IMPORT_MOBILE:
        m_openers->OpenImportMobile();
        break;
    case IMPORT_FILE:
        m_openers->OpenImportFile();
        break;
    }
}

void CDlgUser::CreateAddContactWindow() { m_openers->CreateAddContactWindow(); }

bool CDlgUser::AskGroupName(const char* caption, const char* prompt, CString& name)
{
    // The leading :: picks the free function; the plain name would find this member first.
    return ::AskGroupName(this, caption, prompt, name);
}

CContactDb* CDlgUser::GetContactBook() { return GetSession().m_pContactDb; }

CGlobalDb* CDlgUser::GetGlobalBook() { return g_pGlobalDb; }

void CDlgUser::OpenFriendSearch() { m_openers->OpenFriendSearch(); }

bool CDlgUser::CheckAccount(int kind, const char* value, CString& error)
{
    int code = 0;
    char text[256] = "";
    if (CheckAccountFormat(kind, value, nullptr, &code, text, sizeof text, false))
        return true;
    error = text;
    return false;
}

CString CDlgUser::GetServicePage(const char* path) { return ServicePage(path); }

// A file send starts as the router's own file request does.
void CDlgUser::SendFileTo(unsigned __int64 uid)
{
    if (m_pMsgDispatch)
        m_pMsgDispatch->OnTransferMessage(3, "", uid);
}

// This only asks the service to end the friendship; the address book and the tree are not changed
// here. Without a client the request is dropped silently.
void CDlgUser::SendDeleteFriend(unsigned __int64 friendUid)
{
    CZyClient* client = GetSession().m_pZyClient;
    if (!client)
        return;
    CRequest request;
    request.SetCommand(CMD_DELETE_FRIEND);
    request.SetUint16(FIELD_TYPE, 1);
    request.SetUint64(FIELD_ZYUID, client->GetUserID());
    request.SetUint64(FIELD_FRDZYUID, friendUid);
    client->Send(request, 0);
}

void CDlgUser::StartBlink(int contactId, int slot) { m_tree.StartBlink(contactId, slot); }

void CDlgUser::StopBlink(int contactId, int slot) { m_tree.StopBlink(contactId, slot); }

void CDlgUser::OnPhoneSignal(unsigned __int64 uid, int subtype, const CString& text)
{
    if (CDlgPhone* phone = GetPhone())
        phone->OnSignal(uid, subtype, text);
}

// Creates the phone window on first use. If that fails the pointer goes back to null, so the next
// call tries again, and callers must check the result.
CDlgPhone* CDlgUser::GetPhone()
{
    if (!m_pDlgPhone) {
        m_pDlgPhone = new CDlgPhone(&m_notices);
        if (!m_pDlgPhone->Create(IDD_PHONE, nullptr)) {
            delete m_pDlgPhone;
            m_pDlgPhone = nullptr;
        }
    }
    return m_pDlgPhone;
}

void CDlgUser::ShowPhone()
{
    if (CDlgPhone* phone = GetPhone()) {
        phone->ShowWindow(SW_SHOWNORMAL);
        phone->BringWindowToTop();
        phone->SetForegroundWindow();
    }
}

bool CDlgUser::SendStatus(unsigned char status)
{
    GetSession().SendStatus(status);
    // Only status 0 repaints here. The result is true in every case and says nothing about whether
    // the status was sent.
    if (status == 0)
        RedrawAll();
    return true;
}

void CDlgUser::GoOffline()
{
    GetSession().GoOffline();
    RedrawAll();
}

bool CDlgUser::GetWasOnline() const { return GetSession().WasOnline(); }

bool CDlgUser::IsUpgradePending() const { return GetSession().IsUpgradePending(); }

// Changes just the state and the picture, whereas GoOffline leaves the change to the session.
void CDlgUser::MarkOffline()
{
    GetSession().m_nLoginState = LOGIN_STATE_OFFLINE;
    RedrawAll();
}

void CDlgUser::OnTimer(UINT_PTR id)
{
    if (id == IDT_AUTO_RELOGIN)
        AutoReconnectTick();
    else if (id == IDT_BOOK_SYNC)
        BookSyncTick();
    else if (id == IDT_NOTICE_BLINK)
        NoticeBlinkTick();
    Default();
}

void CDlgUser::AutoReconnectTick()
{
    CClientSession& session = GetSession();
    // A missing client counts as an offline link. The link state is read once, and ReloginDue
    // decides from that one value whether a new attempt is due.
    const int link = session.m_pZyClient ? session.m_pZyClient->m_nLinkState.load() : LINK_OFFLINE;
    if (!session.ReloginDue(link))
        return;
    CMainFrame* frame = GetMainFrame();
    // The login window sends the request, so without a frame or a login window the tick passes
    // without an attempt.
    if (frame && frame->m_pDlgLogin)
        frame->m_pDlgLogin->SendLoginRequest();
}

LRESULT CDlgUser::OnBookChanged(WPARAM code, LPARAM value)
{
    // Other codes of the book are ignored here; they are the tree's business.
    if ((int)code != BOOK_SESSION)
        return 0;
    CClientSession& session = GetSession();
    const int link = session.m_pZyClient ? session.m_pZyClient->m_nLinkState.load() : LINK_OFFLINE;
    switch (session.OnSessionNotice((int)value, link)) {
    case SESSION_NOTICE_FORCED_OFF:
        RedrawAll();
        // The window is repainted and hidden before the message is shown, so the user does not see
        // the main window behind it as if still in use.
        ShowWindow(SW_HIDE);
        ZyMessageBox(m_hWnd, FORCED_OFF_TEXT, FORCED_OFF_CAPTION, MB_OK);
        ::OutputDebugStringA("强制用户下线！！！！！！！\n");
        break;
    case SESSION_NOTICE_LINK_LOST:
        RedrawAll();
        break;
    case SESSION_NOTICE_NONE:
        break;
    }
    return 0;
}

// The window lives on when hidden, so its timers keep running and reconnecting and book checks
// continue.
void CDlgUser::OnBtnClose() { ShowWindow(SW_HIDE); }

void CDlgUser::OnBtnMinimize() { ShowWindow(SW_MINIMIZE); }

void CDlgUser::OnBtnPhone()
{
    if (NeedsLogin())
        ShowPhone();
}

void CDlgUser::OnBtnSms()
{
    if (NeedsLogin())
        OpenSmsWindow("", 0);
}

void CDlgUser::OnBtnImport() { m_openers->OpenImportWizard(); }

void CDlgUser::OnBtnBookManager() { m_openers->OpenBookManager(); }

void CDlgUser::OnBtnService()
{
    if (NeedsLogin())
        m_openers->CallUser(SERVICE_UID);
}

void CDlgUser::OnBtnAddContact() { m_openers->OpenAddContact(); }

void CDlgUser::OnStatusMenu()
{
    const bool loggedIn = GetSession().IsLoggedIn();
    CMenuXP menu;
    menu.CreatePopupMenu();
    menu.AppendODSeparator(new CMenuXPItem(STATUS_SIDE_BAR, "", nullptr, 0));
    // Only the opposite of the present state is offered, and the personal settings are greyed
    // while logged out.
    if (loggedIn)
        menu.AppendODMenu(MF_STRING, new CMenuXPItem(ID_STATUS_OFFLINE, "离线", nullptr));
    else
        menu.AppendODMenu(MF_STRING, new CMenuXPItem(ID_STATUS_ONLINE, "上线", nullptr));
    menu.AppendSeparator();
    menu.AppendODMenu(MF_STRING | (loggedIn ? 0 : MF_GRAYED), new CMenuXPItem(ID_PERSONAL_SETTINGS, "个人设置", nullptr));
    // Without the foreground a popup menu may stay open when the user clicks elsewhere.
    SetForegroundWindow();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message; it
    // is 0 when the menu was dismissed, and RunCommand then hands that on through its default
    // case.
    RunCommand(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, cursor.x, cursor.y, this));
}

void CDlgUser::OnMainMenu()
{
    HINSTANCE instance = AfxGetResourceHandle();
    CFpmMenu menu, import, service, help;
    menu.Init(instance, IDB_FPM_ICONS);
    for (CFpmMenu* submenu : {&import, &service, &help})
        submenu->Init(instance, -1);
    BuildMainMenu(menu, import, service, help, GetSession().IsLoggedIn());
    const CString own = UserPhotoPath(GetSession().AppPath(), g_ownProfile.uid);
    // The menu's header shows the user's own photo when the file exists, otherwise the picture of
    // the skin.
    menu.SetHeaderImage(FileExists(own) ? own : CString(g_strSkinPath) + "mainmenu.bmp");
    CRect button = ChildRect(this, IDC_USER_MAIN_MENU);
    // The menu opens at screen coordinates, so the button's corner is converted first.
    ClientToScreen(&button);
    RunCommand(menu.TrackPopup(button.left, button.top, m_hWnd, true, false));
}

// Both popup menus end here. The ids handled below need the session or the frame; the others are
// left to RunMainMenuCommand.
void CDlgUser::RunCommand(UINT id)
{
    CMainFrame* frame = GetMainFrame();
    switch (id) {
    case ID_STATUS_ONLINE:
        // Checked again although the status menu offers this entry only when logged out, since the
        // state can change while the menu is open.
        if (!GetSession().IsLoggedIn() && frame && frame->m_pDlgLogin)
            frame->m_pDlgLogin->SendLoginRequest();
        break;
    case ID_STATUS_OFFLINE:
        GoOffline();
        break;
    case ID_PERSONAL_SETTINGS:
        m_openers->OpenPersonalSettings();
        break;
    case ID_MENU_EXIT:
        // Sent before the close is posted, so that the service hears of it while the session still
        // stands. Without a frame the message loop is ended directly.
        SendStatus(0);
        if (frame)
            frame->PostMessage(WM_CLOSE);
        else
            ::PostQuitMessage(0);
        break;
    default:
        RunMainMenuCommand(*m_openers, id);
        break;
    }
}

void CDlgUser::OnSearchSetFocus()
{
    CString text;
    m_search.GetWindowText(text);
    // Only the placeholder is cleared; a search text typed earlier stays when the box gets the
    // focus back.
    if (text == SEARCH_PLACEHOLDER)
        m_search.SetWindowText("");
}

void CDlgUser::OnSearchKillFocus()
{
    if (m_search.GetWindowTextLength() == 0)
        m_search.SetWindowText(SEARCH_PLACEHOLDER);
}

void CDlgUser::OnSearchChange()
{
    CString text;
    m_search.GetWindowText(text);
    // Searches only when not offline, and never for the placeholder, which the focus handlers put
    // in and take out as ordinary text. An empty text does reach Search, for instance when the
    // placeholder is cleared on focus.
    if (GetSession().m_nLoginState != LOGIN_STATE_OFFLINE && text != SEARCH_PLACEHOLDER)
        m_tree.Search(text);
}

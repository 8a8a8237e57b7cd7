// The tray window: created hidden by the frame at start-up, destroyed with it at exit.
#include "TrayIcon.h"

#include "ClientSession.h"
#include "MenuXP.h"
#include "NoticeList.h"
#include "Seams.h"
#include "resource.h"

namespace {
const char TRAY_WINDOW_TITLE[] = "ZY";
const char TRAY_TIP[] = "ZY2005";
enum { MENU_SIDE_BAR = 18 };

UINT NoticeIcon(int category)
{
    switch (category) {
    case NOTICE_CALL:
        return IDI_TRAY_CALL;
    case NOTICE_SMS:
        return IDI_TRAY_SMS;
    case NOTICE_CHAT:
        return IDI_ZY;
    default:
        return IDI_TRAY_NOTICE;
    }
}

// Tested by exclusion: every state other than these two counts as logged in, so the menu then
// offers going offline and enables the settings.
bool LoggedIn(int loginState) { return loginState != LOGIN_STATE_OFFLINE && loginState != LOGIN_STATE_LOCAL; }
} // namespace

BEGIN_MESSAGE_MAP(CTrayIcon, CWnd)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
END_MESSAGE_MAP()

CTrayIcon::CTrayIcon(ITrayActions* actions)
    : m_ownActions(actions ? nullptr : new CTrayActions), m_actions(actions ? actions : m_ownActions.get())
{
    // The size tells the shell which layout of the structure it receives; this one ends with the
    // short form of the tip.
    m_data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    m_data.uID = TRAY_ICON_ID;
    m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_data.uCallbackMessage = WM_TRAY_NOTIFY;
}

// Does nothing more when OnDestroy has already run, since Delete clears the timer ids and the
// added flag.
CTrayIcon::~CTrayIcon() { Delete(); }

// In the framework's default window class (a null class name); a child of the frame, so it
// goes when the frame's window goes.
BOOL CTrayIcon::Create(CWnd* frame)
{
    return CreateEx(WS_EX_TOOLWINDOW, nullptr, TRAY_WINDOW_TITLE, WS_POPUP | WS_CHILD | WS_CAPTION | WS_SYSMENU,
                    CRect(), frame, 0);
}

void CTrayIcon::AddIcon()
{
    // Create must come first, because the shell sends the icon's messages to this window. A second
    // call leaves the present icon alone.
    if (m_bIconAdded || !m_hWnd)
        return;
    m_data.hWnd = m_hWnd;
    m_data.hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_TRAY_OFFLINE));
    lstrcpynA(m_data.szTip, TRAY_TIP, sizeof(m_data.szTip));
    // If the shell refuses the icon, the flag stays false and a later call tries again. The state
    // timer starts either way, but only once.
    m_bIconAdded = ZyShellNotifyIcon(NIM_ADD, &m_data) != FALSE;
    if (!m_nTrayTimer)
        m_nTrayTimer = SetTimer(IDT_TRAY_ICON, TRAY_ICON_MS);
}

void CTrayIcon::StartLoginBlink()
{
    // Setting a timer under an id already running on the window replaces it, so repeated login
    // requests restart the period and do not stack timers.
    if (m_hWnd)
        m_nLoginBlinkTimer = SetTimer(IDT_LOGIN_BLINK, LOGIN_BLINK_MS);
}

void CTrayIcon::Delete()
{
    // KillTimer needs a live window. Once the window is gone its timers are gone too, and only the
    // ids are left to clear.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        for (UINT_PTR* timer : {&m_nLoginBlinkTimer, &m_nTrayTimer})
            if (*timer)
                KillTimer(*timer);
    }
    m_nLoginBlinkTimer = m_nTrayTimer = 0;
    if (m_bIconAdded) {
        // A copy, so m_data keeps its flags for a later AddIcon; the shell needs only the window
        // and the icon id to remove the icon.
        NOTIFYICONDATAA data = m_data;
        data.uFlags = 0;
        ZyShellNotifyIcon(NIM_DELETE, &data);
        m_bIconAdded = false;
    }
}

// The shell knows the icon by its window: it goes before the window.
void CTrayIcon::OnDestroy()
{
    Delete();
    Default();
}

void CTrayIcon::OnTimer(UINT_PTR id)
{
    if (id == IDT_LOGIN_BLINK)
        LoginBlinkTick();
    else if (id == IDT_TRAY_ICON)
        StateTick();
    else
        Default();
}

void CTrayIcon::LoginBlinkTick()
{
    // The tip stays empty during the blink; StateTick writes it back once the state is online and
    // no notice is pending.
    m_data.szTip[0] = '\0';
    m_bLoginBlinkPhase = !m_bLoginBlinkPhase;
    SetIcon(m_bLoginBlinkPhase ? IDI_TRAY_ONLINE : IDI_TRAY_OFFLINE);
    ModifyIcon();
}

void CTrayIcon::StateTick()
{
    const int state = m_actions->LoginState();
    // The blink is ended here and not by the login code, so it stops at the first state tick after
    // the state leaves offline. The id is zeroed as well because IsLoginBlinking and the double
    // click read it.
    if (state != LOGIN_STATE_OFFLINE && m_nLoginBlinkTimer) {
        KillTimer(m_nLoginBlinkTimer);
        m_nLoginBlinkTimer = 0;
    }
    int category = 0;
    CNoticeList* notices = m_actions->Notices();
    // A pending notice takes precedence over the session's state. The phase flips at each 450 ms
    // tick, so a full blink lasts 900 ms.
    if (notices && notices->TopCategory(&category)) {
        m_bNoticePhase = !m_bNoticePhase;
        if (m_bNoticePhase)
            SetIcon(NoticeIcon(category));
        else
            m_data.hIcon = nullptr; // the slot shows nothing this half-period
    } else {
        // In a state other than these three, the icon and the tip stay as last set.
        if (state == LOGIN_STATE_OFFLINE || state == LOGIN_STATE_LOCAL) {
            SetIcon(IDI_TRAY_OFFLINE);
        } else if (state == LOGIN_STATE_ONLINE) {
            lstrcpynA(m_data.szTip, TRAY_TIP, sizeof(m_data.szTip));
            SetIcon(IDI_TRAY_ONLINE);
        }
        // Rest position for the next notice: its first tick flips this to false and blanks the
        // slot, and its second tick shows the notice's icon.
        m_bNoticePhase = true;
    }
    ModifyIcon();
}

// LoadIcon returns a shared icon, so the previous one needs no DestroyIcon when it is replaced.
void CTrayIcon::SetIcon(UINT iconId) { m_data.hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconId)); }

void CTrayIcon::ModifyIcon()
{
    // The login blink can run before AddIcon; until then a tick changes only m_data, and AddIcon
    // sets its own icon and tip.
    if (m_bIconAdded)
        ZyShellNotifyIcon(NIM_MODIFY, &m_data);
}

LRESULT CTrayIcon::OnTrayNotify(WPARAM id, LPARAM mouseMessage)
{
    if (id != TRAY_ICON_ID)
        return 0;
    CNoticeList* notices = m_actions->Notices();
    const bool pending = notices && notices->Count() > 0;
    switch (mouseMessage) {
    // Windows sends a button-down before each double click. With notices pending that first press
    // does nothing, so no menu gets in the way of opening the notice.
    case WM_LBUTTONDOWN:
        if (!pending)
            ShowMenu();
        break;
    case WM_LBUTTONDBLCLK:
        // While the login blink runs, a double click with nothing pending does not bring up the
        // main window.
        if (pending)
            OpenTopNotice();
        else if (!m_nLoginBlinkTimer)
            m_actions->RestoreMainWindow();
        break;
    case WM_RBUTTONDOWN:
        ShowMenu();
        break;
    default:
        break;
    }
    return 0;
}

// The notice leaves the list before its window is made; chats are taken by the chat window.
void CTrayIcon::OpenTopNotice()
{
    CNoticeList* notices = m_actions->Notices();
    NoticeRecord notice;
    // When a chat is on top, the call fails and the record stays in the list for the chat window
    // to take; a missing list goes the same way.
    if (!notices || !notices->TakeTopUnlessChat(&notice)) {
        m_actions->OpenQueuedChat();
        return;
    }
    // The actions receive a reference to this local record, valid only until they return; whatever
    // a window needs later it has to copy.
    switch (notice.category) {
    case NOTICE_CALL:
        m_actions->ShowPhone();
        break;
    case NOTICE_SMS:
        m_actions->OpenSms(notice);
        break;
    default:
        m_actions->OpenNotice(notice);
        break;
    }
}

void CTrayIcon::BuildMenu(CMenuXP& menu, int loginState)
{
    const bool loggedIn = LoggedIn(loginState);
    menu.CreatePopupMenu();
    menu.SetSelectedBarColor(MENU_SELECTION_COLOR);
    menu.AppendODSeparator(new CMenuXPItem(MENU_SIDE_BAR, "", nullptr, 0));
    if (loggedIn)
        menu.AppendODMenu(MF_STRING, new CMenuXPItem(ID_TRAY_OFFLINE, "离线", nullptr));
    else
        menu.AppendODMenu(MF_STRING, new CMenuXPItem(ID_TRAY_ONLINE, "上线", nullptr));
    menu.AppendODMenu(MF_STRING | (loggedIn ? 0 : MF_GRAYED), new CMenuXPItem(ID_TRAY_SETTINGS, "个人设置", nullptr));
    menu.AppendSeparator();
    menu.AppendODMenu(MF_STRING, new CMenuXPItem(ID_TRAY_ABOUT, "关于软件", nullptr));
    menu.AppendODMenu(MF_STRING, new CMenuXPItem(ID_TRAY_EXIT, "退出系统", nullptr));
}

void CTrayIcon::ShowMenu()
{
    CMenuXP menu;
    BuildMenu(menu, m_actions->LoginState());
    RunMenuCommand(TrackMenu(menu));
}

UINT CTrayIcon::TrackMenu(CMenuXP& menu)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // Without the foreground, a popup menu of a notification icon does not close when the user
    // clicks elsewhere.
    SetForegroundWindow();
    SetCapture();
    // TPM_RETURNCMD makes the call wait and return the chosen command instead of sending
    // WM_COMMAND. A dismissed menu gives 0, which RunMenuCommand ignores.
    UINT id = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y,
                                  this);
    ::ReleaseCapture();
    // An empty message after the menu makes Windows finish the switch of the active window;
    // otherwise the next menu could vanish as soon as it appears.
    PostMessage(WM_NULL);
    return id;
}

void CTrayIcon::RunMenuCommand(UINT id)
{
    switch (id) {
    case ID_TRAY_OFFLINE:
        m_actions->GoOffline();
        break;
    case ID_TRAY_ONLINE:
        // Offline use (state 7) logs in again too, as the main window's status menu does.
        if (!LoggedIn(m_actions->LoginState()))
            m_actions->LogIn();
        break;
    case ID_TRAY_SETTINGS:
        // The state is read again because it may have changed while the menu was open: a row
        // enabled when the menu was built can be out of date when chosen.
        if (LoggedIn(m_actions->LoginState()))
            m_actions->OpenPersonalSettings();
        break;
    case ID_TRAY_ABOUT:
        m_actions->OpenAbout();
        break;
    case ID_TRAY_EXIT:
        m_actions->Exit();
        break;
    default:
        break;
    }
}

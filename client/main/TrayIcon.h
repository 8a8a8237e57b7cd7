// CTrayIcon: the hidden window that owns the client's icon in the notification area. The icon
// blinks while a login is under way, shows the session's state, blinks with the kind of the
// most important pending notice, opens that notice on a double click, and has a small menu.
#pragma once
#include <memory>

#include "TrayActions.h"
#include "framework.h"

class CMenuXP;

// The icon's id in the notification area, and the message the shell sends about it
// (wParam: the icon id, lParam: the mouse message).
enum { TRAY_ICON_ID = 101 };
#define WM_TRAY_NOTIFY (WM_USER + 300)

// The menu's commands.
enum {
    ID_TRAY_ONLINE = 91000,
    ID_TRAY_OFFLINE = 91002,
    ID_TRAY_SETTINGS = 91003,
    ID_TRAY_EXIT = 41,
    ID_TRAY_ABOUT = 42,
};

class CTrayIcon : public CWnd {
public:
    enum { IDT_LOGIN_BLINK = 100, LOGIN_BLINK_MS = 1000, IDT_TRAY_ICON = 195, TRAY_ICON_MS = 450 };
    static constexpr COLORREF MENU_SELECTION_COLOR = 0xFF9966;

    // actions: null for the program's own (CTrayActions).
    explicit CTrayIcon(ITrayActions* actions = nullptr);
    ~CTrayIcon() override;

    // Creates the hidden tool window under the frame; no icon is added yet.
    BOOL Create(CWnd* frame);

    // Adds the client's icon to the notification area (once) and starts the state timer.
    void AddIcon();
    // At every login request: the icon blinks until the login state is no longer 0.
    void StartLoginBlink();
    bool IsLoginBlinking() const { return m_nLoginBlinkTimer != 0; }
    // Stops both timers while the window exists and takes the icon out of the notification area.
    void Delete();

    // The menu's rows for a login state, after the side bar.
    static void BuildMenu(CMenuXP& menu, int loginState);
    void RunMenuCommand(UINT id);

protected:
    void OnTimer(UINT_PTR id);
    LRESULT OnTrayNotify(WPARAM id, LPARAM mouseMessage);
    void OnDestroy();

    void ShowMenu();
    // The menu at the cursor, with the tray window in front; the chosen command or 0.
    virtual UINT TrackMenu(CMenuXP& menu);
    void OpenTopNotice();
    void LoginBlinkTick();
    void StateTick();
    void ModifyIcon();
    void SetIcon(UINT iconId);

    std::unique_ptr<ITrayActions> m_ownActions;
    ITrayActions* m_actions;
    UINT_PTR m_nLoginBlinkTimer = 0;
    UINT_PTR m_nTrayTimer = 0;
    bool m_bNoticePhase = true;     // the notice's icon shows in this half-period
    bool m_bLoginBlinkPhase = false;
    bool m_bIconAdded = false;
    NOTIFYICONDATAA m_data = {};

    DECLARE_MESSAGE_MAP()
};

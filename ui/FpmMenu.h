// CFpmMenu: the main window's popup menu. Every menu and submenu is a borderless top-most tool
// window of class "fpmMenuClass" painted from resource bitmaps: rows of 22 pixels with 12 x 12
// icons, at the top level a header with the user's photo and "我的通讯录" and a footer with an
// exit button. A modal TrackPopup holds the mouse and runs its own message loop until a row,
// the photo or the exit button is chosen or the user clicks outside.
#pragma once
#include <windows.h>

#include <vector>

#include "CString.h"
#include "UiResource.h"

// Row flags, combinable.
enum { FPM_SEPARATOR = 1, FPM_DISABLED = 2, FPM_BOLD = 4, FPM_GREYED = 8 };

class CFpmMenu;

struct FpmMenuItem {
    int top = 0;
    int height = 0;
    int flags = 0;
    CString text; // "&" marks the mnemonic
    int id = 0;   // 0 for a row that opens a submenu
    int icon = -1;
    CFpmMenu* submenu = nullptr; // not owned
};

class CFpmMenu {
public:
    static const char CLASS_NAME[];
    static const char CAPTION[];
    enum {
        ROW_HEIGHT = 22, SEPARATOR_HEIGHT = 10, ICON_SIZE = 12, LEFT_BAR_WIDTH = 18, FOOTER_HEIGHT = 33,
        TEXT_EXTRA = 42, SUBMENU_TIMER = 1, SUBMENU_OVERLAP = 4,
        CHOICE_PHOTO = 997, CHOICE_EXIT = 999,
    };

    CFpmMenu();
    ~CFpmMenu();
    CFpmMenu(const CFpmMenu&) = delete;
    CFpmMenu& operator=(const CFpmMenu&) = delete;

    // Registers the window class once, clears the rows, makes fonts, pens and brushes and loads
    // the icon strip (iconStrip -1: none).
    bool Init(HINSTANCE instance, int iconStrip);
    bool AppendItem(int flags, const char* text, int id, int icon);
    // Refused for a separator; the submenu becomes this menu's child.
    bool AppendSubmenu(int flags, const char* text, CFpmMenu* submenu, int icon);
    void SetHeaderImage(const char* path) { m_strHeaderImage = path; }
    // Opens the menu (a top-level menu with its bottom at y); modal: returns the chosen id, 0
    // when nothing was chosen. Not modal: returns 0 and posts WM_COMMAND(id) to owner later.
    int TrackPopup(int x, int y, HWND owner, bool modal, bool noCapture);

    // Where a menu of size opens inside workArea: a top-level menu with its bottom at at.y, a
    // submenu at the right of parent (or, past the right edge, at its left) with its top at at.y.
    static POINT PlaceMenu(bool submenu, POINT at, SIZE size, const RECT& workArea, const RECT& parent);
    // Lays the rows out from top; returns the menu's size for the widest text and the header
    // (top level) or none (submenu).
    SIZE Layout(int widestText);
    // The row under a client point, or -1 (outside, between rows, or not selectable).
    int HitTest(int x, int y) const;

    const std::vector<FpmMenuItem>& Items() const { return m_items; }
    HWND GetHwnd() const { return m_hWnd; }
    int GetMode() const { return m_nMode; }
    int GetHeaderHeight() const { return m_header.size.cy; }

private:
    struct Picture {
        HBITMAP bitmap = nullptr;
        SIZE size = {0, 0};
    };

    static bool RegisterClass(HINSTANCE instance);
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void LoadPicture(Picture& picture, int id);
    int MeasureWidest();
    void OnDestroy();
    void OnEraseBkgnd(HDC dc);
    void OnPaint();
    void DrawItem(HDC dc, int index);
    void RedrawItem(int index);
    void OnMouseMove(int x, int y);
    void SetHot(int index);
    void OnTimer();
    void OnButtonDown(int x, int y);
    void OnButtonUp(int x, int y, bool& buttonWasDown);
    void OnChar(char c);
    bool Outside(int x, int y) const;
    void OpenSubmenu(int index);
    void CloseSubmenu(int index);
    void CancelIfOutside();
    void Choose(int id);
    void CloseAll();
    CFpmMenu* TopLevel();
    int ClientWidth() const;
    int ClientHeight() const;
    bool InPhoto(int x, int y) const { return x >= 4 && x < 34 && y >= 4 && y < 34; }

    HINSTANCE m_hInstance = nullptr;
    int m_nIconStrip = -1;
    std::vector<FpmMenuItem> m_items;
    CString m_strFontFace = "MS Sans Serif";
    int m_nPointSize = 8;
    UINT m_nSubmenuDelay = 400;
    COLORREF m_crFrame, m_crBack, m_crText, m_crGrey, m_crHot, m_crHotText, m_crLight, m_crShadow;
    int m_nMode = 0; // 0 closed, 1 open, 2 open with the capture
    int m_nWidth = 0;
    int m_nTextHeight = 0;
    int m_nBoldTextHeight = 0;
    HWND m_hWnd = nullptr;
    HWND m_hOwner = nullptr;
    int m_nHot = -1;
    int m_nResult = 0;
    bool m_bLeftDown = false;
    bool m_bRightDown = false;
    bool m_bModal = false;
    bool m_bSubmenu = false;
    CFpmMenu* m_pParent = nullptr;
    HFONT m_hFont = nullptr;
    HFONT m_hBoldFont = nullptr;
    HPEN m_hFramePen = nullptr;
    HBRUSH m_hBackBrush = nullptr;
    HBRUSH m_hHotBrush = nullptr;
    Picture m_icons;
    CString m_strHeaderImage;
    Picture m_header, m_leftBar, m_footer, m_exit, m_exitHover;
    RECT m_rcExit = {0, 0, 0, 0};
    int m_nExitState = 0; // 0 normal, 2 hovered
};

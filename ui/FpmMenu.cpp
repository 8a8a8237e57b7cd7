// The main window's popup menu: windows of its own class, painted from resource bitmaps, with
// its own modal loop.
#include "FpmMenu.h"

#include <algorithm>
#include <cctype>

// Builds, shows and runs popup menus and their submenus. Init comes first, then the rows are
// appended, and TrackPopup measures, places and creates the window. WndProc finds the object
// through the window's user data and passes input to the handlers, which move the hot row, open a
// submenu or end the menu. A choice made at any depth is stored in the top-level menu, whose
// window is then destroyed; that takes the open submenus with it and lets the nested message loops
// return.
const char CFpmMenu::CLASS_NAME[] = "fpmMenuClass";
const char CFpmMenu::CAPTION[] = "我的通讯录";

namespace {
const COLORREF MAGENTA = RGB(255, 0, 255);

// Copies size of bitmap stretched into (x, y, w, h); magenta transparent when asked.
void Blit(HDC dc, HBITMAP bitmap, SIZE size, int x, int y, int w, int h, bool transparent)
{
    // A picture that failed to load has no bitmap and is skipped, so the menu still works and
    // shows plain background there.
    if (!bitmap || w <= 0 || h <= 0)
        return;
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    if (transparent)
        ::TransparentBlt(dc, x, y, w, h, memory, 0, 0, size.cx, size.cy, MAGENTA);
    else
        ::StretchBlt(dc, x, y, w, h, memory, 0, 0, size.cx, size.cy, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

void FreeBitmap(HBITMAP& bitmap)
{
    if (bitmap)
        ::DeleteObject(bitmap);
    bitmap = nullptr;
}

// The text without the mnemonic marks, as it is drawn.
CString Shown(const CString& text)
{
    CString shown;
    // A doubled mark stands for one real "&": the inner ++i steps to the second one, which is
    // kept. "&Open" gives "Open", "A&&B" gives "A&B", and a single mark at the end is dropped.
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != '&' || (i + 1 < text.GetLength() && text[i + 1] == '&' && ++i))
            shown += text[i];
    return shown;
}

// The character after the first "&", or 0.
char Mnemonic(const CString& text)
{
    const int at = text.Find('&');
    // A mark at the very end has nothing after it and gives 0, which OnChar takes as no mnemonic.
    return at >= 0 && at + 1 < text.GetLength() ? text[at + 1] : 0;
}

CFpmMenu* MenuOf(HWND window)
{
    // Null until WM_NCCREATE has stored the object and again after WM_NCDESTROY, so callers must
    // test it.
    return reinterpret_cast<CFpmMenu*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
}

bool IsMenuWindow(HWND window)
{
    char name[32] = "";
    return window && ::GetClassNameA(window, name, sizeof name) && lstrcmpA(name, CFpmMenu::CLASS_NAME) == 0;
}
} // namespace

CFpmMenu::CFpmMenu()
    : m_crFrame(RGB(146, 179, 232)), m_crBack(RGB(255, 255, 255)), m_crText(RGB(7, 30, 129)),
      m_crGrey(::GetSysColor(COLOR_GRAYTEXT)), m_crHot(::GetSysColor(COLOR_HIGHLIGHT)),
      m_crHotText(::GetSysColor(COLOR_HIGHLIGHTTEXT)), m_crLight(::GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_crShadow(::GetSysColor(COLOR_BTNSHADOW))
{
}

CFpmMenu::~CFpmMenu()
{
    if (m_nMode == 2 && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Destroying the window runs OnDestroy on this object, which still walks the rows, so it has
    // to happen while the members are alive and before the drawing objects are freed.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    for (HFONT* font : {&m_hFont, &m_hBoldFont})
        if (*font)
            ::DeleteObject(*font);
    if (m_hFramePen)
        ::DeleteObject(m_hFramePen);
    for (HBRUSH brush : {m_hBackBrush, m_hHotBrush})
        if (brush)
            ::DeleteObject(brush);
    for (Picture* p : {&m_icons, &m_header, &m_leftBar, &m_footer, &m_exit, &m_exitHover})
        FreeBitmap(p->bitmap);
}

bool CFpmMenu::RegisterClass(HINSTANCE instance)
{
    WNDCLASSA existing;
    // A class that is already registered counts as success, since each menu calls this from Init.
    if (::GetClassInfoA(instance, CLASS_NAME, &existing))
        return true;
    // No background brush is set; WndProc answers WM_ERASEBKGND itself.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    wc.lpszClassName = CLASS_NAME;
    return ::RegisterClassA(&wc) != 0;
}

bool CFpmMenu::Init(HINSTANCE instance, int iconStrip)
{
    m_hInstance = instance;
    m_nIconStrip = iconStrip;
    RegisterClass(instance);
    // Calling Init again empties the menu, so rows must be appended after it.
    m_items.clear();
    HDC screen = ::GetDC(nullptr);
    // A negative height asks for the character height without the internal leading. 8 points at 96
    // dots per inch give 8 * 96 / 72, rounded to 11, so -11.
    const int height = -::MulDiv(m_nPointSize, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    for (HFONT* font : {&m_hFont, &m_hBoldFont}) {
        if (*font)
            ::DeleteObject(*font);
        *font = ::CreateFontA(height, 0, 0, 0, font == &m_hFont ? FW_NORMAL : FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, m_strFontFace);
    }
    // The heights of both fonts are kept because DrawItem and OnPaint centre their text with them.
    for (HFONT font : {m_hFont, m_hBoldFont}) {
        HGDIOBJ old = ::SelectObject(screen, font);
        TEXTMETRICA metrics;
        ::GetTextMetricsA(screen, &metrics);
        (font == m_hFont ? m_nTextHeight : m_nBoldTextHeight) = metrics.tmHeight;
        ::SelectObject(screen, old);
    }
    ::ReleaseDC(nullptr, screen);
    // Unlike the fonts, which are made anew on each call, the pen and the brushes are made once
    // and kept.
    if (!m_hFramePen)
        m_hFramePen = ::CreatePen(PS_SOLID, 1, m_crFrame);
    if (!m_hBackBrush)
        m_hBackBrush = ::CreateSolidBrush(m_crBack);
    if (!m_hHotBrush)
        m_hHotBrush = ::CreateSolidBrush(m_crHot);
    if (iconStrip != -1)
        LoadPicture(m_icons, iconStrip);
    return true;
}

void CFpmMenu::LoadPicture(Picture& picture, int id)
{
    FreeBitmap(picture.bitmap);
    // The size is reset first, so a failed load leaves 0 x 0 and not the size of the previous
    // picture. Layout then counts a missing header as no height.
    picture.size = SIZE{0, 0};
    picture.bitmap = ::LoadBitmapA(m_hInstance, MAKEINTRESOURCEA(id));
    BITMAP info;
    if (picture.bitmap && ::GetObjectA(picture.bitmap, sizeof info, &info))
        picture.size = SIZE{info.bmWidth, info.bmHeight};
}

bool CFpmMenu::AppendItem(int flags, const char* text, int id, int icon)
{
    FpmMenuItem item;
    item.flags = flags;
    item.text = text ? text : "";
    item.id = id;
    item.icon = icon;
    m_items.push_back(item);
    return true;
}

bool CFpmMenu::AppendSubmenu(int flags, const char* text, CFpmMenu* submenu, int icon)
{
    if (flags & FPM_SEPARATOR)
        return false;
    // The row gets id 0, which OnButtonUp ignores, so releasing the mouse on it does not end the
    // menu.
    AppendItem(flags, text, 0, icon);
    m_items.back().submenu = submenu;
    // These two links make the submenu use the smaller layout, open beside this menu and report
    // its choice to the top. The submenu must not be null, and since it is not owned it has to
    // outlive its use here.
    submenu->m_bSubmenu = true;
    submenu->m_pParent = this;
    return true;
}

int CFpmMenu::MeasureWidest()
{
    int widest = 0;
    HDC screen = ::GetDC(nullptr);
    for (const FpmMenuItem& item : m_items) {
        if (item.flags & FPM_SEPARATOR)
            continue;
        // A bold row is wider than the same text in the normal font, so each row is measured in
        // the font it is drawn with.
        HGDIOBJ old = ::SelectObject(screen, (item.flags & FPM_BOLD) ? m_hBoldFont : m_hFont);
        const CString shown = Shown(item.text);
        SIZE extent = {0, 0};
        ::GetTextExtentPoint32A(screen, shown, shown.GetLength(), &extent);
        widest = std::max<int>(widest, extent.cx);
        ::SelectObject(screen, old);
    }
    ::ReleaseDC(nullptr, screen);
    return widest;
}

SIZE CFpmMenu::Layout(int widestText)
{
    // Rows start 3 pixels below the top edge or the header. In a submenu a row, a separator and a
    // row get the tops 3, 25 and 35, y ends at 57 and the height is 59. With a widest text of 100
    // the submenu is 142 wide and a top-level menu 160. The header picture must be loaded before
    // this runs.
    int y = m_bSubmenu ? 3 : m_header.size.cy + 3;
    for (FpmMenuItem& item : m_items) {
        item.top = y;
        item.height = (item.flags & FPM_SEPARATOR) ? SEPARATOR_HEIGHT : ROW_HEIGHT;
        y += item.height;
    }
    m_nWidth = widestText + TEXT_EXTRA + (m_bSubmenu ? 0 : LEFT_BAR_WIDTH);
    return SIZE{m_nWidth, y + (m_bSubmenu ? 0 : FOOTER_HEIGHT) + 2};
}

POINT CFpmMenu::PlaceMenu(bool submenu, POINT at, SIZE size, const RECT& work, const RECT& parent)
{
    POINT p = at;
    if (submenu) {
        p.x = parent.right;
        // Past the right edge the submenu goes to the other side and covers 4 pixels of its
        // parent. With a parent from 700 to 900, a width of 200 and a work area ending at 1024,
        // 1100 is too far, so x becomes 700 - 200 + 4 = 504.
        if (p.x + size.cx > work.right)
            p.x = std::max<LONG>(parent.left - size.cx + SUBMENU_OVERLAP, 0);
    } else {
        // A top-level menu opens upwards: with at.y 700 and a height of 300 its top is 400.
        p.y = at.y - size.cy;
        if (p.x + size.cx > work.right)
            p.x = std::max<LONG>(work.right - size.cx, 0);
    }
    if (p.y + size.cy > work.bottom)
        p.y = std::max<LONG>(work.bottom - size.cy, 0);
    // A menu opened upwards from near the top stays inside the work area too.
    if (p.y < work.top)
        p.y = work.top;
    return p;
}

int CFpmMenu::TrackPopup(int x, int y, HWND owner, bool modal, bool noCapture)
{
    // The pictures have to be there before Layout, which reads the header height, and before the
    // exit rectangle is worked out from the size of the button.
    if (!m_bSubmenu) {
        LoadPicture(m_header, IDB_FPM_HEADER);
        LoadPicture(m_leftBar, IDB_FPM_LEFT_BAR);
        LoadPicture(m_footer, IDB_FPM_FOOTER);
        LoadPicture(m_exit, IDB_FPM_EXIT);
        LoadPicture(m_exitHover, IDB_FPM_EXIT_HOVER);
    } else if (!m_leftBar.bitmap) {
        LoadPicture(m_leftBar, IDB_FPM_LEFT_BAR);
    }
    const SIZE size = Layout(MeasureWidest());
    m_nHot = -1;
    m_nResult = 0;

    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Without an open parent window this stays an empty rectangle at the given point, so a submenu
    // opens at x.
    RECT parent = {x, y, x, y};
    if (m_pParent && m_pParent->m_hWnd)
        ::GetWindowRect(m_pParent->m_hWnd, &parent);
    const POINT at = PlaceMenu(m_bSubmenu, POINT{x, y}, size, work, parent);

    // The last argument hands this object to WndProc, which stores it in the window when
    // WM_NCCREATE arrives.
    m_hWnd = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, CLASS_NAME, "", WS_POPUP | WS_VISIBLE, at.x, at.y,
                               size.cx, size.cy, nullptr, nullptr, m_hInstance, this);
    if (!m_hWnd)
        return 0;
    if (!m_bSubmenu) {
        // The button sits 5 pixels from the right and 3 from the bottom. In a client area 160
        // wide, a button 50 wide spans x from 105 to 155. Both painting and hit testing use this
        // rectangle.
        const int right = ClientWidth() - 5, bottom = ClientHeight() - 3;
        m_rcExit = RECT{right - m_exit.size.cx, bottom - m_exit.size.cy, right, bottom};
        ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
    }
    if (noCapture) {
        // The menu is open, but the mouse stays with whichever window holds it. OnMouseMove passes
        // the capture on once the pointer enters another menu window.
        m_nMode = 1;
        m_bLeftDown = m_bRightDown = false;
    } else {
        ::SetCapture(m_hWnd);
        m_nMode = 2;
        // The button that opened the menu may still be down. Remembering it lets OnButtonUp
        // swallow that release, which would otherwise choose a row or cancel at once.
        m_bLeftDown = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
        m_bRightDown = (::GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
    }
    m_bModal = modal;
    m_hOwner = owner;
    if (!modal)
        return 0;
    MSG msg;
    // OnDestroy sets m_hWnd to null, and that is what ends the loop. The loop dispatches the
    // messages of the whole thread, so a parent menu goes on working while a submenu's loop runs
    // inside its handler.
    while (m_hWnd && ::IsWindow(m_hWnd)) {
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The loop that runs the program must see the quit too.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1)
            break;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // The result outlives the window, because destroying it does not reset this member.
    return m_nResult;
}

LRESULT CALLBACK CFpmMenu::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* menu = static_cast<CFpmMenu*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(menu));
        // Set here because more messages arrive before CreateWindowExA returns, and their handlers
        // need the handle.
        menu->m_hWnd = window;
    }
    CFpmMenu* menu = MenuOf(window);
    if (!menu)
        return ::DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_ERASEBKGND) {
        menu->OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
        return 1;
    }
    // From here on the window no longer leads to the object, which may be gone before the handle
    // is used again.
    if (message == WM_NCDESTROY)
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    if (message == WM_PAINT) {
        menu->OnPaint();
        return 0;
    }
    // Handle may destroy the window, so only the local arguments are used after it.
    menu->Handle(message, wParam, lParam);
    return ::DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CFpmMenu::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts keep the sign. With the capture held, points left of or above the window are
    // negative: 0xFFF6 means -10, not 65526.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(x, y);
        break;
    case WM_TIMER:
        if (wParam == SUBMENU_TIMER)
            OnTimer();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        OnButtonDown(x, y);
        break;
    case WM_LBUTTONUP:
        OnButtonUp(x, y, m_bLeftDown);
        break;
    case WM_RBUTTONUP:
        OnButtonUp(x, y, m_bRightDown);
        break;
    case WM_CHAR:
        OnChar(static_cast<char>(wParam));
        break;
    default:
        break;
    }
    return 0;
}

int CFpmMenu::ClientWidth() const
{
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    return client.right;
}

int CFpmMenu::ClientHeight() const
{
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    return client.bottom;
}

void CFpmMenu::OnDestroy()
{
    // The open submenus are windows without an owner, so they would stay on screen if they were
    // not destroyed here. Each runs its own OnDestroy and takes its own submenus along.
    for (FpmMenuItem& item : m_items)
        if (item.submenu && item.submenu->m_hWnd)
            ::DestroyWindow(item.submenu->m_hWnd);
    if (m_nMode == 2 && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_nMode = 0;
    m_hWnd = nullptr;
    // Only a top-level menu that is not modal reports this way; a modal one returns its result
    // from TrackPopup. Posting lets the teardown finish before the owner acts on the command.
    if (!m_bModal && !m_bSubmenu && m_nResult != 0 && m_hOwner)
        ::PostMessageA(m_hOwner, WM_COMMAND, m_nResult, 0);
}

void CFpmMenu::OnEraseBkgnd(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, m_hBackBrush);
    HBRUSH frame = ::CreateSolidBrush(m_crFrame);
    ::FrameRect(dc, &client, frame);
    ::DeleteObject(frame);
}

void CFpmMenu::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const int width = ClientWidth(), height = ClientHeight();
    if (m_bSubmenu) {
        Blit(dc, m_leftBar.bitmap, m_leftBar.size, 0, 1, LEFT_BAR_WIDTH, height - 2, false);
    } else {
        const int header = m_header.size.cy;
        Blit(dc, m_header.bitmap, m_header.size, 1, 0, width - 2, header, false);
        Blit(dc, m_leftBar.bitmap, m_leftBar.size, 0, header, m_leftBar.size.cx, height - 1 - header, false);
        // The photo is read from its file at each paint, so a changed file shows at the next one.
        // If it can't be loaded, the header is drawn without it.
        HBITMAP photo = static_cast<HBITMAP>(
            ::LoadImageA(nullptr, m_strHeaderImage, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (photo) {
            BITMAP info;
            ::GetObjectA(photo, sizeof info, &info);
            // The same 30 x 30 square at (4, 4) is tested by InPhoto; the two must change
            // together.
            Blit(dc, photo, SIZE{info.bmWidth, info.bmHeight}, 4, 4, 30, 30, false);
            ::DeleteObject(photo);
        }
        const int barWidth = m_leftBar.size.cx;
        Blit(dc, m_footer.bitmap, m_footer.size, barWidth, height - m_footer.size.cy, width - barWidth - 1,
             m_footer.size.cy - 1, false);
        const Picture& exit = m_nExitState == 2 ? m_exitHover : m_exit;
        Blit(dc, exit.bitmap, exit.size, m_rcExit.left, m_rcExit.top, exit.size.cx, exit.size.cy, false);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, m_crText);
        HGDIOBJ old = ::SelectObject(dc, m_hBoldFont);
        // Centres the caption by hand: a header of 40 and a text height of 13 give a top of 13.
        RECT caption = {10, (header - m_nBoldTextHeight) / 2, width - 5, header - 2};
        ::DrawTextA(dc, CAPTION, -1, &caption, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
        ::SelectObject(dc, old);
    }
    for (size_t i = 0; i < m_items.size(); ++i)
        DrawItem(dc, static_cast<int>(i));
    ::EndPaint(m_hWnd, &ps);
}

void CFpmMenu::DrawItem(HDC dc, int index)
{
    const FpmMenuItem& item = m_items[index];
    const bool hot = index == m_nHot;
    // Left edge of the icon frame, 3 in a submenu and 21 at the top level, to the right of the
    // bar. The other columns are counted from it.
    const int c = m_bSubmenu ? 3 : LEFT_BAR_WIDTH + 3;
    const int width = m_nWidth;
    if (item.flags & FPM_SEPARATOR) {
        HGDIOBJ old = ::SelectObject(dc, m_hFramePen);
        ::MoveToEx(dc, m_bSubmenu ? 15 : 36, item.top + 4, nullptr);
        ::LineTo(dc, width - 18, item.top + 4);
        ::SelectObject(dc, old);
        return;
    }
    if (item.icon != -1) {
        // The frame is drawn for a row at rest too, in the background colour. RedrawItem doesn't
        // erase first, so this is what removes the raised edge when the row stops being hot.
        const COLORREF lightSide = hot ? m_crLight : m_crBack, darkSide = hot ? m_crShadow : m_crBack;
        HPEN light = ::CreatePen(PS_SOLID, 1, lightSide), dark = ::CreatePen(PS_SOLID, 1, darkSide);
        HGDIOBJ old = ::SelectObject(dc, light);
        ::MoveToEx(dc, c, item.top + 15, nullptr);
        ::LineTo(dc, c, item.top);
        ::LineTo(dc, c + 16, item.top);
        ::SelectObject(dc, dark);
        ::LineTo(dc, c + 16, item.top + 15);
        ::LineTo(dc, c - 1, item.top + 15);
        ::SelectObject(dc, old);
        ::DeleteObject(light);
        ::DeleteObject(dark);
        if (m_icons.bitmap) {
            // The strip holds its icons side by side, so icon 3 starts at x = 36.
            HDC memory = ::CreateCompatibleDC(dc);
            HGDIOBJ oldBitmap = ::SelectObject(memory, m_icons.bitmap);
            ::TransparentBlt(dc, c + 1, item.top + 1, ICON_SIZE, ICON_SIZE, memory, ICON_SIZE * item.icon, 0, ICON_SIZE,
                             ICON_SIZE, MAGENTA);
            ::SelectObject(memory, oldBitmap);
            ::DeleteDC(memory);
        }
    }
    RECT back = {c + 18, item.top, width - 2, item.top + 18};
    ::FillRect(dc, &back, hot ? m_hHotBrush : m_hBackBrush);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, hot ? m_crHotText : (item.flags & FPM_GREYED) ? m_crGrey : m_crText);
    const bool bold = (item.flags & FPM_BOLD) != 0;
    HGDIOBJ oldFont = ::SelectObject(dc, bold ? m_hBoldFont : m_hFont);
    // Centres the text in the 17 pixels beside the icon: a text height of 13 puts it 2 pixels
    // below the row's top.
    RECT text = {c + 20, item.top + (17 - (bold ? m_nBoldTextHeight : m_nTextHeight)) / 2, width, item.top + ROW_HEIGHT};
    ::DrawTextA(dc, item.text, -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    ::SelectObject(dc, oldFont);
    if (item.submenu) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, hot ? m_crHotText : m_crText);
        HGDIOBJ old = ::SelectObject(dc, pen);
        // Four upright strokes of 2, 4, 6 and 8 pixels, each one pixel further left, form an arrow
        // pointing right.
        for (int i = 0; i < 4; ++i) {
            ::MoveToEx(dc, width - 7 - i, item.top + 8 - i, nullptr);
            ::LineTo(dc, width - 7 - i, item.top + 10 + i);
        }
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
}

void CFpmMenu::RedrawItem(int index)
{
    // SetHot passes -1 when no row was or becomes hot, and that must draw nothing.
    if (index < 0 || index >= static_cast<int>(m_items.size()) || !m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    DrawItem(dc, index);
    ::ReleaseDC(m_hWnd, dc);
}

int CFpmMenu::HitTest(int x, int y) const
{
    if (Outside(x, y))
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const FpmMenuItem& item = m_items[i];
        // Both limits are exclusive: a row with top 3 and height 22 is hit from y = 4 to 24, and y
        // = 3 hits no row.
        if (item.top < y && y < item.top + item.height)
            return (item.flags & FPM_DISABLED) ? -1 : static_cast<int>(i);
    }
    return -1;
}

bool CFpmMenu::Outside(int x, int y) const
{
    // The first pixels at the left and top belong to the frame and count as outside, as do the
    // negative positions that come with the capture.
    return x <= 2 || y <= 2 || x > ClientWidth() || y > ClientHeight();
}

void CFpmMenu::OnMouseMove(int x, int y)
{
    POINT screen = {x, y};
    ::ClientToScreen(m_hWnd, &screen);
    HWND under = ::WindowFromPoint(screen);
    // With the capture, moves come here even while the pointer is over another menu. The capture
    // then passes to that menu, and mode 2 with it, since only a menu in mode 2 releases it on
    // closing. Returning before SetHot keeps the row hot and its submenu open while the pointer is
    // inside the submenu.
    if (under != m_hWnd && IsMenuWindow(under)) {
        if (CFpmMenu* other = MenuOf(under)) {
            m_nMode = 1;
            ::SetCapture(under);
            other->m_nMode = 2;
            return;
        }
    }
    SetHot(HitTest(x, y));
    if (m_bSubmenu)
        return;
    const POINT p = {x, y};
    const int exitState = ::PtInRect(&m_rcExit, p) ? 2 : 0;
    // Redraws the button only when its state changes, which avoids flicker on each move.
    if (exitState != m_nExitState) {
        m_nExitState = exitState;
        const Picture& exit = exitState == 2 ? m_exitHover : m_exit;
        HDC dc = ::GetDC(m_hWnd);
        Blit(dc, exit.bitmap, exit.size, m_rcExit.left, m_rcExit.top, exit.size.cx, exit.size.cy, false);
        ::ReleaseDC(m_hWnd, dc);
    }
    ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(InPhoto(x, y) ? 32649 : 32512))); // hand : arrow
}

void CFpmMenu::SetHot(int index)
{
    // Moves within one row must not restart the timer, or the submenu would open only after the
    // mouse had stood still.
    if (index == m_nHot)
        return;
    ::KillTimer(m_hWnd, SUBMENU_TIMER);
    const int old = m_nHot;
    CloseSubmenu(old);
    // DrawItem compares with m_nHot, so it has to change before the two rows are redrawn.
    m_nHot = index;
    RedrawItem(old);
    RedrawItem(index);
    if (index >= 0 && m_items[index].submenu)
        ::SetTimer(m_hWnd, SUBMENU_TIMER, m_nSubmenuDelay, nullptr);
}

void CFpmMenu::CloseSubmenu(int index)
{
    if (index >= 0 && index < static_cast<int>(m_items.size())) {
        CFpmMenu* submenu = m_items[index].submenu;
        // A submenu that is not open has a null handle. Destroying an open one also ends the modal
        // loop that OpenSubmenu is waiting in.
        if (submenu && submenu->m_hWnd)
            ::DestroyWindow(submenu->m_hWnd);
    }
}

void CFpmMenu::OpenSubmenu(int index)
{
    CFpmMenu* submenu = m_items[index].submenu;
    POINT at = {m_nWidth - 5, m_items[index].top};
    ::ClientToScreen(m_hWnd, &at);
    // Runs a nested modal loop and returns only when the submenu has closed. The submenu takes no
    // capture, so this menu keeps getting the mouse until the pointer enters the submenu.
    if (submenu->TrackPopup(at.x, at.y, nullptr, true, true) != 0)
        CloseAll();
}

// The timer repeats and OpenSubmenu doesn't return until the submenu closes. It is therefore
// killed first, or it would fire again inside the nested loop and open the same submenu twice.
void CFpmMenu::OnTimer()
{
    ::KillTimer(m_hWnd, SUBMENU_TIMER);
    if (m_nHot >= 0 && m_items[m_nHot].submenu)
        OpenSubmenu(m_nHot);
}

void CFpmMenu::OnButtonDown(int x, int y)
{
    if (Outside(x, y)) {
        CancelIfOutside();
        return;
    }
    // A click opens the submenu without waiting for the delay. The handle test keeps a click on
    // the row of an open submenu from opening it again.
    if (m_nHot >= 0 && m_items[m_nHot].submenu && !m_items[m_nHot].submenu->m_hWnd) {
        ::KillTimer(m_hWnd, SUBMENU_TIMER);
        OpenSubmenu(m_nHot);
        return;
    }
    if (m_bSubmenu)
        return;
    const POINT p = {x, y};
    if (m_nExitState == 2 && ::PtInRect(&m_rcExit, p))
        Choose(CHOICE_EXIT);
    else if (InPhoto(x, y))
        Choose(CHOICE_PHOTO);
}

void CFpmMenu::OnButtonUp(int x, int y, bool& buttonWasDown)
{
    // The flag refers to m_bLeftDown or m_bRightDown; clearing it swallows one release, and the
    // next one counts as a choice.
    if (buttonWasDown) {
        buttonWasDown = false;
        return;
    }
    if (Outside(x, y)) {
        CancelIfOutside();
        return;
    }
    if (m_nHot >= 0 && m_items[m_nHot].id != 0)
        Choose(m_items[m_nHot].id);
}

void CFpmMenu::OnChar(char c)
{
    // tolower needs a value in the range of unsigned char, and a plain char above 127 may be
    // negative. Case is ignored and the first matching row wins.
    const int wanted = std::tolower(static_cast<unsigned char>(c));
    for (const FpmMenuItem& item : m_items) {
        if (item.flags & (FPM_SEPARATOR | FPM_DISABLED | FPM_GREYED))
            continue;
        const char m = Mnemonic(item.text);
        if (m && std::tolower(static_cast<unsigned char>(m)) == wanted) {
            Choose(item.id);
            return;
        }
    }
}

CFpmMenu* CFpmMenu::TopLevel()
{
    CFpmMenu* menu = this;
    while (menu->m_pParent)
        menu = menu->m_pParent;
    return menu;
}

// Tests no position itself: callers check Outside first. The whole chain of menus closes, not just
// the one that got the click.
void CFpmMenu::CancelIfOutside()
{
    m_nHot = -1;
    CFpmMenu* top = TopLevel();
    top->m_nResult = 0;
    if (top->m_hWnd)
        ::DestroyWindow(top->m_hWnd);
}

void CFpmMenu::Choose(int id)
{
    CFpmMenu* top = TopLevel();
    // Must be stored before DestroyWindow, which runs OnDestroy at once, and that reads the result
    // to post it. A row with id 997 or 999 could not be told from the photo or the exit button.
    top->m_nResult = id;
    if (top->m_hWnd)
        ::DestroyWindow(top->m_hWnd);
}

// Leaves the result as it is, unlike CancelIfOutside, which sets it to 0.
void CFpmMenu::CloseAll()
{
    CFpmMenu* top = TopLevel();
    if (top->m_hWnd)
        ::DestroyWindow(top->m_hWnd);
}

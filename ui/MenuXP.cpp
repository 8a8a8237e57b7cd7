// Owner-drawn popup menus: measuring and drawing the entries, the side bar's gradient, and the
// embossed grey icon of a disabled entry.
#include "MenuXP.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "SkinDraw.h"

// Builds popup menus whose entries are CMenuXPItem objects, passed to Windows as item data and
// drawn by this class. The Append methods take over the item, and Windows hands its pointer back
// to MeasureItem and DrawItem, which look it up with FromItemData and leave unknown entries alone.
// Items sit in a process-wide set from construction to destruction, guarded by a mutex.
// FreeEntries deletes a menu's items and CMenuXP submenus while its handle still exists.
IMPLEMENT_DYNAMIC(CMenuXP, CMenu)

namespace {

// Where the monochrome mask is black the pattern lands; elsewhere the target stays.
constexpr DWORD ROP_PATTERN_WHERE_BLACK = 0xB8074A;

// Every item that exists, so that item data of someone else's menu entry (often a small
// number) is recognised without reading through it. Menus may be built on any thread.
std::mutex& LiveItemsLock()
{
    static std::mutex lock;
    return lock;
}

std::set<const CMenuXPItem*>& LiveItems()
{
    static auto* items = new std::set<const CMenuXPItem*>; // never destroyed: static menus may outlive it
    return *items;
}

} // namespace

CMenuXPItem::CMenuXPItem(UINT id, LPCSTR text, HICON icon) : m_id(id), m_strText(text), m_hIcon(icon)
{
    std::lock_guard<std::mutex> lock(LiveItemsLock());
    LiveItems().insert(this);
}

// Makes a side bar entry: size is the band's width, and text names a picture file or, failing
// that, gives the words drawn up the band.
CMenuXPItem::CMenuXPItem(int size, LPCSTR text, HICON icon, UINT id) : CMenuXPItem(id, text, icon)
{
    m_bSideBar = 1;
    m_nSize = size;
}

CMenuXPItem::~CMenuXPItem()
{
    {
        std::lock_guard<std::mutex> lock(LiveItemsLock());
        LiveItems().erase(this);
    }
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

CMenuXPItem* CMenuXPItem::FromItemData(ULONG_PTR data)
{
    auto* item = reinterpret_cast<CMenuXPItem*>(data);
    std::lock_guard<std::mutex> lock(LiveItemsLock());
    return LiveItems().count(item) && item->m_signature == SIGNATURE ? item : nullptr;
}

// The caller owns the returned bitmap. Each pixel picks a palette entry by its position; since x <
// width and y < height, the index stays below steps: 256 steps over 100 rows put row 50 at 128 and
// row 99 at 253.
HBITMAP CreateGradientBitmap(CDC* dc, COLORREF a, COLORREF b, int width, int height, int direction, int steps)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    steps = std::min(std::max(steps, 1), 256);
    // Runs from the first colour at n = 0 to exactly the second at n = steps - 1; a single step
    // would make that divisor 0, so it keeps the first.
    auto channel = [steps](int from, int to, int n) { return steps == 1 ? from : from + MulDiv(to - from, n, steps - 1); };
    std::vector<DWORD> palette((size_t)steps);
    for (int n = 0; n < steps; ++n) {
        // A 32-bit DIB pixel has blue in the low byte, where COLORREF has red, so the channels
        // swap places.
        palette[(size_t)n] = (DWORD)channel(GetBValue(a), GetBValue(b), n) |
                             (DWORD)channel(GetGValue(a), GetGValue(b), n) << 8 |
                             (DWORD)channel(GetRValue(a), GetRValue(b), n) << 16;
    }
    std::vector<DWORD> bits((size_t)width * (size_t)height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int across = steps * x / width, down = steps * y / height;
            int index = down;
            if (direction == GRADIENT_HORIZONTAL)
                index = across;
            else if (direction == GRADIENT_DIAGONAL_DOWN)
                index = (across + down) / 2;
            else if (direction == GRADIENT_DIAGONAL_UP)
                index = (across + steps * (height - 1 - y) / height) / 2;
            bits[(size_t)y * (size_t)width + (size_t)x] = palette[(size_t)index];
        }
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBitmap(dc->m_hDC, &info.bmiHeader, CBM_INIT, bits.data(), &info, DIB_RGB_COLORS);
}

void DrawEmbossedIcon(CDC* dc, HICON icon, const CRect& rect)
{
    const int w = rect.Width(), h = rect.Height();
    CDC mono;
    mono.CreateCompatibleDC(dc);
    CBitmap mask;
    mask.CreateBitmap(w, h, 1, 1, nullptr);
    CBitmap* oldMask = mono.SelectObject(&mask);
    // White marks what stays untouched; dark pixels of the icon turn black on the one-bit mask.
    mono.PatBlt(0, 0, w, h, WHITENESS);
    mono.DrawIconEx(0, 0, icon, w, h, DI_NORMAL);

    // A monochrome source maps black to the text colour and white to the background colour:
    // black must stay black for the pattern to land on the icon's pixels.
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    const COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
    CBrush highlight(GetSysColor(COLOR_BTNHIGHLIGHT));
    CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
    // The highlight goes down one pixel to the right and below, then the shadow covers it, so that
    // only a light edge remains at the lower right.
    CBrush* oldBrush = dc->SelectObject(&highlight);
    dc->BitBlt(rect.left + 1, rect.top + 1, w, h, &mono, 0, 0, ROP_PATTERN_WHERE_BLACK);
    dc->SelectObject(&shadow);
    dc->BitBlt(rect.left, rect.top, w, h, &mono, 0, 0, ROP_PATTERN_WHERE_BLACK);
    dc->SelectObject(oldBrush);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    mono.SelectObject(oldMask);
}

CMenuXP::CMenuXP()
    : m_clrText(GetSysColor(COLOR_MENUTEXT)), m_clrSelectedText(GetSysColor(COLOR_HIGHLIGHT)),
      m_clrDisabledText(GetSysColor(COLOR_GRAYTEXT))
{
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        m_fontMenu.CreateFontIndirect(&metrics.lfMenuFont);
    else
        m_fontMenu.CreateStockObject(DEFAULT_GUI_FONT);
}

// Runs before the CMenu destructor destroys the handle, as FreeEntries reads the entries through
// it.
CMenuXP::~CMenuXP() { FreeEntries(); }

// Deletes the items of this menu's owner-drawn entries and its CMenuXP submenus; a submenu is
// taken out first, so that its own destructor destroys its handle exactly once.
void CMenuXP::FreeEntries()
{
    if (!m_hMenu)
        return;
    // Backwards, because RemoveMenu moves later entries down: taking out entry 2 shifts only 3 and
    // up, which are already done.
    for (int i = GetMenuItemCount() - 1; i >= 0; --i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_SUBMENU;
        if (!GetMenuItemInfo((UINT)i, &info, TRUE))
            continue;
        if (info.hSubMenu) {
            // Only submenus with a permanent CMenuXP object are deleted here; others go with the
            // parent's handle.
            if (CMenuXP* sub = DYNAMIC_DOWNCAST(CMenuXP, CMenu::FromHandlePermanent(info.hSubMenu))) {
                RemoveMenu((UINT)i, MF_BYPOSITION);
                delete sub;
            }
        }
        // info was read before the removal, so the item of a removed submenu entry is freed as
        // well.
        if (info.fType & MFT_OWNERDRAW)
            delete CMenuXPItem::FromItemData(info.dwItemData);
    }
}

// Hands out the pending column break once; the entry that takes it starts the new column.
UINT CMenuXP::TakeBreakFlag()
{
    const UINT flags = m_bBreak ? MF_MENUBREAK : 0;
    m_bBreak = 0;
    return flags;
}

// Takes over item, also on failure. On success the next entry added by AppendODMenu or
// AppendODPopup opens a new column, unless AppendSeparator comes in between.
BOOL CMenuXP::AppendODSeparator(CMenuXPItem* item)
{
    if (!AppendMenu(MF_SEPARATOR | MF_OWNERDRAW, item->m_id, reinterpret_cast<LPCSTR>(item))) {
        delete item;
        return FALSE;
    }
    m_bBreak = 1;
    return TRUE;
}

BOOL CMenuXP::AppendODMenu(UINT flags, CMenuXPItem* item, ACCEL* accel)
{
    flags |= MF_OWNERDRAW | TakeBreakFlag();
    // The tab lets DrawTextParts set the shortcut against the right edge.
    if (accel)
        item->m_strText += "\t" + FormatAccel(*accel);
    if (!AppendMenu(flags, item->m_id, reinterpret_cast<LPCSTR>(item))) {
        delete item;
        return FALSE;
    }
    return TRUE;
}

BOOL CMenuXP::AppendSeparator()
{
    // A pending break is dropped, so the entry after this separator stays in the same column.
    m_bBreak = 0;
    auto* item = new CMenuXPItem(0, "", nullptr);
    item->m_bSeparator = 1;
    if (!AppendMenu(MF_SEPARATOR | MF_OWNERDRAW, 0, reinterpret_cast<LPCSTR>(item))) {
        delete item;
        return FALSE;
    }
    return TRUE;
}

// Takes over popup and item, and deletes both on failure. popup must come from new, since
// FreeEntries deletes it later.
BOOL CMenuXP::AppendODPopup(UINT flags, CMenuXP* popup, CMenuXPItem* item)
{
    flags |= MF_POPUP | MF_OWNERDRAW | TakeBreakFlag();
    if (!AppendMenu(flags, reinterpret_cast<UINT_PTR>(popup->m_hMenu), reinterpret_cast<LPCSTR>(item))) {
        delete item;
        delete popup;
        return FALSE;
    }
    return TRUE;
}

CString CMenuXP::FormatAccel(const ACCEL& accel)
{
    CString text;
    if (accel.fVirt & FCONTROL)
        text += "Ctrl+";
    if (accel.fVirt & FSHIFT)
        text += "Shift+";
    if (accel.fVirt & FALT)
        text += "Alt+";
    if (accel.fVirt & FVIRTKEY) {
        char name[65] = "";
        // GetKeyNameText expects the scan code in bits 16 to 23: key S, scan code 0x1F on a US
        // keyboard, gives 0x1F0000, and with FCONTROL the text is Ctrl+S.
        const LONG scan = (LONG)MapVirtualKeyA(accel.key, 0) << 16;
        if (GetKeyNameTextA(scan, name, 64) > 0)
            text += name;
    } else if (accel.key != 27) {
        text += (char)accel.key;
    }
    return text;
}

void CMenuXP::CreateBoldFont(CFont& bold) const
{
    LOGFONTA font = {};
    m_fontMenu.GetLogFont(&font);
    font.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(&font);
}

void CMenuXP::MeasureItem(LPMEASUREITEMSTRUCT measure)
{
    const CMenuXPItem* item = CMenuXPItem::FromItemData(measure->itemData);
    if (!item)
        return;
    int width = 0, height = 0;
    if (item->m_bSideBar) {
        width = item->m_nSize;
        height = 1; // the band takes the column's height when drawn; Wine draws no item of height 0
    } else if (item->m_bSeparator) {
        height = GetSystemMetrics(SM_CYMENUCHECK) / 2;
    } else {
        CClientDC dc(nullptr);
        // Measured in bold, since a default entry is drawn bold and the measure data does not say
        // which entry that is; regular text then normally fits too.
        CFont bold;
        CreateBoldFont(bold);
        CFont* old = dc.SelectObject(&bold);
        CRect text(0, 0, 0, 0);
        dc.DrawText(item->m_strText, &text, DT_SINGLELINE | DT_CALCRECT);
        dc.SelectObject(old);
        height = std::max(item->m_nSize + 4, text.Height());
        // With m_nSize 16 and text 80 x 15 the height is max(20, 15) = 20 and the width 32 + 80 +
        // 12 = 124; a check mark 15 wide then leaves 110.
        width = item->m_bNoText ? height : 2 * item->m_nSize + text.Width() + 12;
    }
    // The system adds the check-mark width to owner-drawn entries; a width below zero would
    // wrap round as an unsigned value.
    width += 1 - GetSystemMetrics(SM_CXMENUCHECK);
    measure->itemWidth = (UINT)std::max(width, 0);
    measure->itemHeight = (UINT)height;
}

void CMenuXP::DrawItem(LPDRAWITEMSTRUCT draw)
{
    const CMenuXPItem* item = CMenuXPItem::FromItemData(draw->itemData);
    if (!item)
        return;
    CDC* dc = CDC::FromHandle(draw->hDC);
    const CRect r = draw->rcItem;
    if (item->m_bSideBar) {
        // The band was measured one pixel high, so its vertical extent comes from the clip box
        // instead of rcItem.
        CRect clip;
        dc->GetClipBox(&clip);
        DrawSideBar(dc, CRect(r.left, clip.top, r.right, clip.bottom), item->m_strText);
        return;
    }
    if (item->m_bSeparator) {
        DrawBackground(dc, r, FALSE, FALSE);
        CPen line(PS_SOLID, 1, SEPARATOR_COLOR);
        CPen* old = dc->SelectObject(&line);
        const int y = r.top + r.Height() / 2;
        dc->MoveTo(r.left, y);
        dc->LineTo(r.right, y);
        dc->SelectObject(old);
        return;
    }
    const BOOL selected = (draw->itemState & ODS_SELECTED) != 0;
    const BOOL grayed = (draw->itemState & ODS_GRAYED) != 0;
    const BOOL checked = (draw->itemState & ODS_CHECKED) != 0;
    DrawBackground(dc, r, selected, grayed);
    const CRect square(r.left, r.top, r.left + r.Height(), r.bottom);
    CRect inner = square;
    inner.DeflateRect(2, 2);
    // An icon takes the place of the check mark; a checked entry with an icon shows its state by
    // the frame alone.
    if (item->m_hIcon || checked)
        DrawIconFrame(dc, square, selected, grayed, checked);
    if (item->m_hIcon)
        DrawIcon(dc, inner, item->m_hIcon, selected, grayed, checked);
    else if (checked)
        DrawCheckMark(dc, inner, selected);
    DrawItemText(dc, CRect(r.left + 20, r.top, r.right - item->m_nSize, r.bottom), item->m_strText, selected, grayed,
                 (draw->itemState & ODS_DEFAULT) != 0);
}

void CMenuXP::DrawBackground(CDC* dc, const CRect& rect, BOOL selected, BOOL)
{
    if (!selected) {
        dc->FillSolidRect(&rect, m_clrBackground);
        return;
    }
    dc->FillSolidRect(&rect, m_clrSelectedBar);
    CBrush frame(m_clrSelectedBar);
    dc->FrameRect(&rect, &frame);
}

// The edge is sunken for a checked entry and raised for one merely selected; grayed entries and
// plain ones stay flat.
void CMenuXP::DrawIconFrame(CDC* dc, const CRect& square, BOOL selected, BOOL grayed, BOOL checked)
{
    dc->FillSolidRect(&square, checked && !selected ? GetSysColor(COLOR_BTNHIGHLIGHT) : ICON_FRAME_COLOR);
    if (grayed || !(selected || checked))
        return;
    CRect edge = square;
    dc->DrawEdge(&edge, checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

void CMenuXP::DrawIcon(CDC* dc, const CRect& rect, HICON icon, BOOL, BOOL grayed, BOOL)
{
    if (grayed)
        DrawEmbossedIcon(dc, icon, rect);
    else
        dc->DrawIconEx(rect.left, rect.top, icon, rect.Width(), rect.Height(), DI_NORMAL);
}

void CMenuXP::DrawCheckMark(CDC* dc, const CRect& rect, BOOL)
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    // Centres an 8 x 8 mark: in a 16-pixel square it starts 4 pixels in. The three strokes, each a
    // pixel lower, give it its thickness.
    const int x = rect.left + (rect.Width() - 8) / 2;
    const int y = rect.top + (rect.Height() - 8) / 2;
    for (int stroke = 0; stroke < 3; ++stroke) {
        dc->MoveTo(x, y + 3 + stroke);
        dc->LineTo(x + 2, y + 5 + stroke);
        dc->LineTo(x + 7, y + stroke);
    }
    dc->SelectObject(old);
}

void CMenuXP::DrawItemText(CDC* dc, const CRect& rect, LPCSTR text, BOOL selected, BOOL grayed, BOOL bold)
{
    CFont boldFont;
    if (bold)
        CreateBoldFont(boldFont);
    CFont* old = dc->SelectObject(bold ? &boldFont : &m_fontMenu);
    dc->SetBkMode(TRANSPARENT);
    // Grayed outranks selected, so a disabled entry keeps its grey text under the selection bar.
    const COLORREF color = grayed ? m_clrDisabledText : selected ? m_clrSelectedText : m_clrText;
    DrawTextParts(dc, rect, text, color);
    dc->SelectObject(old);
}

void CMenuXP::DrawTextParts(CDC* dc, const CRect& rect, LPCSTR text, COLORREF color)
{
    const CString all(text);
    const int tab = all.Find('\t');
    dc->SetTextColor(color);
    CRect r = rect;
    // For Open, a tab and Ctrl+O, this draws Open on the left; the part after the tab goes to the
    // right edge of the same rectangle.
    dc->DrawText(tab < 0 ? all : all.Left(tab), &r, DT_SINGLELINE | DT_VCENTER);
    if (tab > 0) {
        r = rect;
        dc->DrawText(all.Mid(tab + 1), &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
}

void CMenuXP::DrawSideBar(CDC* dc, const CRect& rect, LPCSTR text)
{
    const int width = rect.Width() + 3, height = rect.Height();
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap band;
    if (band.Attach(CreateGradientBitmap(dc, m_clrSideBarStart, m_clrSideBarEnd, width, height, GRADIENT_VERTICAL, 256))) {
        CBitmap* old = memory.SelectObject(&band);
        dc->BitBlt(rect.left, rect.top, width, height, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    CBitmap picture;
    if (text && *text && picture.Attach(LoadSkinBitmapFile(text, false))) {
        const CSize size = picture.GetSize();
        CBitmap* old = memory.SelectObject(&picture);
        // The source row works out to size.cy - height, which lines up the bottoms: a picture 200
        // high in a band of 150 is shown from row 50.
        dc->BitBlt(rect.left, rect.top, size.cx, height, &memory, 0, size.cy + rect.top - rect.bottom, SRCCOPY);
        memory.SelectObject(old);
        return;
    }
    CFont font;
    // The angle is in tenths of a degree: 900 makes the text run upward, so it starts near the
    // bottom left corner.
    font.CreateFont(16, 0, 900, 900, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->TextOut(rect.left + 2, rect.bottom - 4, text ? text : "");
    dc->SelectObject(oldFont);
}

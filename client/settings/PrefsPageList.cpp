// The settings window's page list.
#include "PrefsPageList.h"

#include "SkinDraw.h"
#include "SkinPath.h"

namespace {

// Turns an owner-drawn button into a list of collapsible groups with item rows. Layout gives the
// headers and visible items their rectangles; the mouse handlers call it before they test the
// pointer, and DrawItem before it paints. The handlers set flags (hover, selected, collapsed) and
// invalidate; DrawItem turns the flags into pixels. A press on an item moves the selection at
// once, and the button's own click notification follows on release, when the parent can read the
// selected index.
const COLORREF kHoverColour = RGB(219, 228, 248), kSelectedColour = RGB(177, 197, 232);
const COLORREF kTitleColour = RGB(45, 46, 145), kFrameColour = RGB(65, 73, 122);
const UINT kHoverPeriod = 10;

void FillRect(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

} // namespace

BEGIN_MESSAGE_MAP(CPrefsPageList, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPrefsPageList::~CPrefsPageList() { RemoveAll(); }

int CPrefsPageList::AddGroup(const char* title)
{
    m_groups.push_back(std::make_unique<PrefsGroup>());
    m_groups.back()->title = title;
    return GroupCount() - 1;
}

int CPrefsPageList::AddItem(const char* text, int group)
{
    if (group < 0 || group >= GroupCount())
        return -1;
    // Items are numbered over all groups in the order they were added; m_items owns them and the
    // group holds plain pointers.
    m_items.push_back(std::make_unique<PrefsItem>());
    m_items.back()->text = text;
    m_groups[group]->items.push_back(m_items.back().get());
    if (m_hWnd)
        Invalidate();
    return ItemCount() - 1;
}

void CPrefsPageList::SetItemData(int index, DWORD_PTR data)
{
    if (index >= 0 && index < ItemCount())
        m_items[index]->data = data;
}

DWORD_PTR CPrefsPageList::GetItemData(int index) const
{
    return index >= 0 && index < ItemCount() ? m_items[index]->data : 0;
}

void CPrefsPageList::SelectItem(int index)
{
    // The old mark is cleared first, so no two rows are drawn as selected.
    if (m_nSelected >= 0 && m_nSelected < ItemCount())
        m_items[m_nSelected]->selected = 0;
    if (index < 0 || index >= ItemCount())
        return;
    m_items[index]->selected = 1;
    m_nSelected = index;
    if (m_hWnd)
        Invalidate();
}

void CPrefsPageList::RemoveAll()
{
    // Groups go first because they point to the items.
    m_groups.clear();
    m_items.clear();
    m_nSelected = -1;
}

void CPrefsPageList::Layout(const CRect& client)
{
    // With a row height of 20 and three items, a header takes y 0 to 20, the items 20 to 80, and
    // the next group starts at 80 + GROUP_GAP. A collapsed or empty group takes just its header
    // row, with no gap.
    int y = client.top;
    for (const std::unique_ptr<PrefsGroup>& group : m_groups) {
        group->header = CRect(client.left + 1, y, client.right - 1, y + m_nRowHeight);
        y += m_nRowHeight;
        // The items of a collapsed group keep the rectangles of an earlier layout, so hit tests
        // must skip them.
        if (group->collapsed)
            continue;
        const CRect& h = group->header;
        for (size_t j = 0; j < group->items.size(); ++j)
            group->items[j]->rect = CRect(h.left + 1, h.bottom + m_nRowHeight * static_cast<int>(j), h.right - 1,
                                          h.bottom + m_nRowHeight * static_cast<int>(j + 1));
        if (!group->items.empty())
            y += m_nRowHeight * static_cast<int>(group->items.size()) + GROUP_GAP;
    }
}

void CPrefsPageList::PreSubclassWindow()
{
    HDC dc = ::GetDC(m_hWnd);
    // The text height is measured once, with the font the control has at this moment; DrawGroup
    // centres its rows by it.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    SIZE size = {0, 0};
    if (::GetTextExtentPoint32A(dc, "Hello", 5, &size))
        m_nTextHeight = size.cy;
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    SetTimer(HOVER_TIMER, kHoverPeriod, nullptr);
    CButton::PreSubclassWindow();
}

void CPrefsPageList::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CRect client;
    GetClientRect(&client);
    HDC screen = drawItem->hDC;
    // Everything is drawn into a memory bitmap and copied in one step, so the list does not
    // flicker; OnEraseBkgnd erases nothing for the same reason.
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    FillRect(dc, client, RGB(255, 255, 255));
    Layout(client);
    for (const std::unique_ptr<PrefsGroup>& group : m_groups) {
        const CRect& h = group->header;
        DrawGroup(*group, dc, h.left, h.top, h.right, h.bottom);
    }
    HBRUSH frame = ::CreateSolidBrush(kFrameColour);
    ::FrameRect(dc, &client, frame);
    ::DeleteObject(frame);
    ::BitBlt(screen, 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

void CPrefsPageList::DrawGroup(const PrefsGroup& group, HDC dc, int x, int y, int right, int bottom)
{
    const CString path = g_strSkinPath + (group.collapsed ? "/setting/folder_close.bmp" : "/setting/folder_expand.bmp");
    if (HBITMAP header = LoadSkinBitmapFile(path, false)) {
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(source, header);
        ::BitBlt(dc, x, y, right - x, m_nRowHeight, source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
        ::DeleteObject(header);
    }
    const int offset = (m_nRowHeight - m_nTextHeight) / 2;
    ::SetBkMode(dc, TRANSPARENT);
    HFONT titleFont = ::CreateFontA(12, 0, 0, 0, 800, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    HGDIOBJ oldFont = ::SelectObject(dc, titleFont);
    ::SetTextColor(dc, kTitleColour);
    ::TextOutA(dc, x + 24, y + offset, group.title, group.title.GetLength());
    ::SelectObject(dc, oldFont);
    ::DeleteObject(titleFont);
    if (group.collapsed)
        return;
    ::SetTextColor(dc, RGB(0, 0, 0));
    for (size_t j = 0; j < group.items.size(); ++j) {
        const PrefsItem& item = *group.items[j];
        // The same rows as in Layout, computed again from the header; change both together, or
        // clicks miss the drawn rows.
        const CRect rect(x + 1, bottom + m_nRowHeight * static_cast<int>(j), right - 1,
                         bottom + m_nRowHeight * static_cast<int>(j + 1));
        // Hover is filled before selected, so the selected colour wins when a row is both.
        if (item.hover)
            FillRect(dc, rect, kHoverColour);
        if (item.selected)
            FillRect(dc, rect, kSelectedColour);
        ::TextOutA(dc, rect.left + 2, rect.top + offset, item.text, item.text.GetLength());
    }
}

void CPrefsPageList::UpdateHover(CPoint point)
{
    CRect client;
    GetClientRect(&client);
    Layout(client);
    for (const std::unique_ptr<PrefsGroup>& group : m_groups) {
        group->hover = group->header.PtInRect(point);
        if (group->hover)
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        if (group->collapsed)
            continue;
        for (PrefsItem* item : group->items)
            item->hover = item->rect.PtInRect(point) ? 1 : 0;
    }
    Invalidate();
}

void CPrefsPageList::OnMouseMove(UINT, CPoint point)
{
    UpdateHover(point);
    SetTimer(HOVER_TIMER, kHoverPeriod, nullptr);
    Default();
}

// Notices that the pointer has left, for which no mouse move arrives. While the pointer is inside,
// nothing happens; once it is outside, the hover test with that point clears the marks and the
// timer stops until OnMouseMove sets it again.
void CPrefsPageList::OnTimer(UINT_PTR id)
{
    if (id != HOVER_TIMER)
        return;
    POINT cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    if (window.PtInRect(cursor))
        return;
    ScreenToClient(&cursor);
    UpdateHover(cursor);
    KillTimer(HOVER_TIMER);
}

void CPrefsPageList::OnLButtonDown(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    Layout(client);
    for (size_t g = 0; g < m_groups.size(); ++g) {
        PrefsGroup& group = *m_groups[g];
        if (group.header.PtInRect(point)) {
            group.collapsed = !group.collapsed;
            if (group.collapsed)
                continue;
            // The group just expanded: its items need rectangles before the loop below tests them,
            // and the later groups have moved down.
            Layout(client);
        } else if (group.collapsed) {
            continue;
        }
        for (PrefsItem* item : group.items) {
            if (!item->rect.PtInRect(point)) {
                item->hover = 0;
                continue;
            }
            // SelectItem takes an index over all groups, so the item is looked up by address.
            for (int i = 0; i < ItemCount(); ++i)
                if (m_items[i].get() == item)
                    SelectItem(i);
        }
    }
    Invalidate();
    // The button must see the press too, otherwise it sends no BN_CLICKED and the parent does not
    // change the page.
    Default();
}

BOOL CPrefsPageList::OnEraseBkgnd(CDC*) { return FALSE; }

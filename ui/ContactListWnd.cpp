// The grouped contact list: layout, off-screen painting, hit tests, mouse states, blinking,
// scrolling by rows and dragging an item onto a group header.
#include "ContactListWnd.h"

#include <algorithm>
#include <ctime>

#include "BitmapDlg.h"
#include "SkinDraw.h"
#include "SkinPath.h"

// Keeps groups of items, draws them as one long page and turns the mouse into notifications for a
// derived class. Each paint sets the scroll range, lays out the rectangles, draws the page off
// screen and copies the part in view. Hit tests and partial repaints use the rectangles the last
// paint left, in page coordinates that ignore scrolling. The mouse handlers keep the hot cell, the
// hovered item, the selection and the drag as indexes, so removing entries cancels these states.
// Painting and several of the list's changes take m_lock.
BEGIN_MESSAGE_MAP(CContactListWnd, CWnd)
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_WM_CREATE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEHOVER()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CContactListWnd::CContactListWnd()
{
    InitializeCriticalSection(&m_lock);
    m_font.CreateFont(12, 0, 0, 90, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_TT_ONLY_PRECIS,
                      CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, FF_MODERN, "宋体");
}

CContactListWnd::~CContactListWnd()
{
    // The window goes before the lock, because its handlers may still enter the lock while it is
    // being destroyed.
    DestroyWindow();
    DeleteCriticalSection(&m_lock);
}

// Lookups by index: every public operation goes through them, so an index that a reload made
// stale reaches nothing.

ContactListGroup* CContactListWnd::FindGroup(int group)
{
    // The pointer leads into a vector: adding or removing entries can make it invalid, so it is
    // looked up again after such a change and after callbacks that may cause one.
    return group >= 0 && group < (int)m_groups.size() ? &m_groups[group] : nullptr;
}

const ContactListGroup* CContactListWnd::FindGroup(int group) const
{
    return const_cast<CContactListWnd*>(this)->FindGroup(group);
}

ContactListItem* CContactListWnd::FindItem(int group, int item)
{
    ContactListGroup* g = FindGroup(group);
    return g && item >= 0 && item < (int)g->items.size() ? &g->items[item] : nullptr;
}

const ContactListItem* CContactListWnd::FindItem(int group, int item) const
{
    return const_cast<CContactListWnd*>(this)->FindItem(group, item);
}

// Asks for no repaint itself; the group shows at the next paint. The index returned holds until an
// earlier group is removed or the groups are cleared.
int CContactListWnd::AddGroup(LPCSTR name, int id, BOOL collapsed)
{
    Lock lock(this);
    ContactListGroup g;
    g.id = id;
    g.collapsed = collapsed ? 1 : 0;
    g.caption = name;
    m_groups.push_back(g);
    return (int)m_groups.size() - 1;
}

int CContactListWnd::AddItem(int group, LPCSTR text, int image, DWORD data)
{
    int index = -1;
    {
        // The inner block ends the lock before the repaint is asked for.
        Lock lock(this);
        ContactListGroup* g = FindGroup(group);
        if (!g)
            return -1;
        ContactListItem item;
        item.text = text;
        item.image = image;
        item.data = data;
        g->items.push_back(item);
        index = (int)g->items.size() - 1;
    }
    // Between BeginUpdate and EndUpdate the repaint is left to EndUpdate, so filling a long list
    // costs one.
    if (m_hWnd && !m_nUpdateDepth)
        Invalidate(FALSE);
    return index;
}

void CContactListWnd::SetItem(int group, int item, LPCSTR text, int image, DWORD data)
{
    {
        Lock lock(this);
        ContactListItem* it = FindItem(group, item);
        if (!it)
            return;
        it->text = text;
        it->image = image;
        it->data = data;
    }
    InvalidateCell(group, item, -1, FALSE);
}

void CContactListWnd::SetItemIcons(int group, int item, int icon0, int icon1, int icon2, int icon3)
{
    ContactListItem* it = FindItem(group, item);
    if (!it)
        return;
    const int icons[ContactListItem::SLOT_COUNT] = {icon0, icon1, icon2, icon3};
    // A negative icon number leaves its slot undrawn, as DrawItem skips it.
    std::copy(icons, icons + ContactListItem::SLOT_COUNT, it->icons);
    InvalidateCell(group, item, -1, FALSE);
}

void CContactListWnd::StartBlink(int group, int item, int slot)
{
    ContactListItem* it = FindItem(group, item);
    if (!it || slot < 0 || slot >= ContactListItem::SLOT_COUNT)
        return;
    it->blink[slot] = 1;
    // The phase belongs to the item and not to the slot, so starting one slot also restarts others
    // that blink. Phase 0 is the hidden one, so the icon first disappears.
    it->blinkPhase = it->prevBlinkPhase = 0;
}

// Only the flag is cleared. DrawItem looks at the phase only for blinking slots, so the icon shows
// again whatever phase was reached.
void CContactListWnd::StopBlink(int group, int item, int slot)
{
    ContactListItem* it = FindItem(group, item);
    if (it && slot >= 0 && slot < ContactListItem::SLOT_COUNT)
        it->blink[slot] = 0;
}

int CContactListWnd::GetItemCount(int group) const
{
    const ContactListGroup* g = FindGroup(group);
    return g ? (int)g->items.size() : 0;
}

CString CContactListWnd::GetGroupText(int group) const
{
    Lock lock(this);
    const ContactListGroup* g = FindGroup(group);
    return g ? g->caption : CString();
}

CString CContactListWnd::GetItemText(int group, int item) const
{
    Lock lock(this);
    const ContactListItem* it = FindItem(group, item);
    return it ? it->text : CString();
}

DWORD CContactListWnd::GetItemData(int group, int item) const
{
    // Item -1 asks for the group's id. A result of 0 can be real data or mean that nothing was
    // found.
    if (item == -1) {
        const ContactListGroup* g = FindGroup(group);
        return g ? (DWORD)g->id : 0;
    }
    const ContactListItem* it = FindItem(group, item);
    return it ? it->data : 0;
}

void CContactListWnd::Remove(int group, int item)
{
    ContactListGroup* g = FindGroup(group);
    if (!g)
        return;
    // A negative item removes the group with all its items.
    if (item < 0)
        m_groups.erase(m_groups.begin() + group);
    else if (item < (int)g->items.size())
        g->items.erase(g->items.begin() + item);
    else
        return;
    // The entries behind the removed one have moved up, so stored indexes would now name others.
    CancelMouseStates();
    // Moves the scroll bar up one row, whatever was removed; m_nScrollOffset follows at the next
    // paint, when UpdateScrollRange reads the bar.
    if (m_hWnd)
        SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) - m_nRowHeight);
}

void CContactListWnd::Clear(BOOL withGroups)
{
    {
        Lock lock(this);
        for (ContactListGroup& g : m_groups)
            g.items.clear();
        if (withGroups)
            m_groups.clear();
        // Enters the lock a second time through ClearLeaveQueue, which a critical section allows
        // to the thread that holds it.
        CancelMouseStates();
        m_nScrollOffset = 0;
        m_nContentHeight = 0;
    }
    if (m_hWnd && !m_nUpdateDepth)
        Invalidate(FALSE);
}

void CContactListWnd::BeginUpdate() { ++m_nUpdateDepth; }

void CContactListWnd::EndUpdate()
{
    // Calls nest: after two BeginUpdate calls only the second EndUpdate repaints. One without a
    // matching BeginUpdate does nothing.
    if (m_nUpdateDepth > 0 && --m_nUpdateDepth == 0 && m_hWnd)
        Invalidate(FALSE);
}

// Forgets the drag, selection, hot cell, hover and waiting leave records together, since all of
// them hold indexes. No notification is sent for what is dropped.
void CContactListWnd::CancelMouseStates()
{
    if (m_hWnd)
        KillTimer(TIMER_DRAG);
    if (m_bDragging || m_nDragGroup >= 0)
        ReleaseOwnCapture();
    m_bDragging = 0;
    m_nDragGroup = m_nDragItem = -1;
    ClearLeaveQueue();
    m_selection.clear();
    m_hot = ContactListHit();
    m_nHoverGroup = m_nHoverItem = -1;
}

// The timer and its flag go with the records; OnMouseMove starts a new timer only while the flag
// is clear.
void CContactListWnd::ClearLeaveQueue()
{
    Lock lock(this);
    m_leaveQueue.clear();
    if (m_bLeaveTimer && m_hWnd)
        KillTimer(TIMER_LEAVE);
    m_bLeaveTimer = FALSE;
}

void CContactListWnd::ReleaseOwnCapture()
{
    // A capture held by another window is left alone.
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

namespace {

// The image list handle moves from the caller's object to the member, which leaves the caller's
// object empty. A null list just removes the old pictures.
void TakeOver(CImageList& member, CImageList* list)
{
    member.DeleteImageList();
    if (list)
        member.Attach(list->Detach());
}

} // namespace

void CContactListWnd::SetItemImageList(CImageList* statusIcons)
{
    Lock lock(this);
    TakeOver(m_statusIcons, statusIcons);
}

void CContactListWnd::SetIconImageList(CImageList* itemImages)
{
    Lock lock(this);
    TakeOver(m_itemImages, itemImages);
}

BOOL CContactListWnd::IsGroupCollapsed(int group) const
{
    const ContactListGroup* g = FindGroup(group);
    return g && g->collapsed;
}

// The rectangle is in page coordinates; subtract m_nScrollOffset for the client area. After a
// paint it ends at the text, where DrawItem cut it. Items of a collapsed group keep the rectangle
// from when they were last laid out.
CRect CContactListWnd::GetItemRect(int group, int item) const
{
    const ContactListItem* it = FindItem(group, item);
    return it ? it->rect : CRect();
}

CRect CContactListWnd::GetHeaderRect(int group) const
{
    const ContactListGroup* g = FindGroup(group);
    return g ? g->header : CRect();
}

CRect CContactListWnd::GetIconRect(int group, int item, int slot) const
{
    const ContactListItem* it = FindItem(group, item);
    return it && slot >= 0 && slot < ContactListItem::SLOT_COUNT ? it->iconRects[slot] : CRect();
}

int CContactListWnd::GetBlinkPhase(int group, int item) const
{
    const ContactListItem* it = FindItem(group, item);
    return it ? it->blinkPhase : 0;
}

int CContactListWnd::GetItemIcon(int group, int item, int slot) const
{
    const ContactListItem* it = FindItem(group, item);
    return it && slot >= 0 && slot < ContactListItem::SLOT_COUNT ? it->icons[slot] : -1;
}

void CContactListWnd::GetSelection(int& group, int& item) const
{
    group = item = -1;
    if (!m_selection.empty()) {
        group = m_selection.front().first;
        item = m_selection.front().second;
    }
}

BOOL CContactListWnd::IsSelected(int group, int item) const
{
    return !m_selection.empty() && m_selection.front() == std::make_pair(group, item);
}

// Replaces the old entry, so at most one item is selected. The indexes are not checked, and no
// repaint is asked for.
void CContactListWnd::Select(int group, int item)
{
    m_selection.assign(1, std::make_pair(group, item));
}

// Notifications: empty here, overridden by the contact tree.
void CContactListWnd::OnItemDblClk(int, int) {}
void CContactListWnd::OnIconClick(int, int, int, BYTE) {}
void CContactListWnd::OnItemRClick(int, int, int, int) {}
void CContactListWnd::OnItemClick(int, int, int, int) {}
void CContactListWnd::OnGroupRClick(int, int, int, int) {}
void CContactListWnd::OnBlankRClick(int, int) {}
void CContactListWnd::OnItemHover(int, int, int, int) {}
void CContactListWnd::OnItemLeave(int, int, int, int) {}
void CContactListWnd::OnListLeave() {}
void CContactListWnd::OnItemDrop(int, int, int) {}

// Runs while a window created from code is being created, too: such a window reports no font
// yet, so the device context's own (the system font) is measured.
void CContactListWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    HDC dc = ::GetDC(m_hWnd);
    HFONT font = (HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, "Hello", 5, &size);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // Text height plus 6 pixels: a font 16 high gives rows of 22. Layout and scroll steps are
    // built on this value.
    m_nRowHeight = size.cy + 6;
}

int CContactListWnd::OnCreate(LPCREATESTRUCT)
{
    // An answer of -1 makes Windows give up creating the window.
    if (Default() == -1)
        return -1;
    m_arrows.Create(ARROW_SIZE, ARROW_SIZE, ILC_COLOR24 | ILC_MASK, 2, 1);
    CBitmap arrows;
    // If the file does not load the list stays empty, and DrawHeader then leaves the arrows out.
    if (arrows.Attach(LoadSkinBitmapFile(g_strSkinPath + "main\\Arrows.bmp", false)))
        m_arrows.Add(&arrows, SKIN_KEY_COLOR);
    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    // Runs as long as the window does, whether or not an icon blinks.
    SetTimer(TIMER_BLINK, BLINK_MS);
    return 0;
}

// Takes the first image's width for all slots. Without images it is 0, which makes the slot
// rectangles empty, so they cannot be hit.
int CContactListWnd::StatusIconWidth() const
{
    IMAGEINFO info;
    if (!m_statusIcons.GetSafeHandle() || !m_statusIcons.GetImageInfo(0, &info))
        return 0;
    return info.rcImage.right - info.rcImage.left;
}

void CContactListWnd::RecalcLayout()
{
    Lock lock(this);
    CRect client;
    GetClientRect(&client);
    const int iconWidth = StatusIconWidth();
    // Positions count from the top of the page. With rows of 18, a first group with two items gets
    // its header at 2 to 24 and its items at 24 to 42 and 42 to 60.
    int y = 2;
    for (ContactListGroup& g : m_groups) {
        if (m_nGroupMode) {
            g.header.SetRect(m_nLeftMargin, y, client.Width(), y + m_nRowHeight + 4);
            y += m_nRowHeight + 4;
        } else {
            // HitTest skips an empty header, so without group mode no header can be hit.
            g.header.SetRectEmpty();
        }
        if (g.collapsed)
            continue;
        for (ContactListItem& item : g.items) {
            int right = client.Width() - m_nRightMargin;
            // Slots are placed from the right, the highest outermost. With a client width of 200,
            // a margin of 4, icons 16 wide and a spacing of 2, the last slot spans 180 to 196 and
            // the one before it 162 to 178. The item's own rectangle ends where the slots begin.
            for (int slot = ContactListItem::SLOT_COUNT - 1; slot >= 0; --slot) {
                item.iconRects[slot].SetRect(right - iconWidth, y, right, y + m_nRowHeight);
                right -= iconWidth + m_nIconSpacing;
            }
            item.rect.SetRect(m_nLeftMargin + m_nItemIndent, y, right, y + m_nRowHeight);
            y += m_nRowHeight;
        }
    }
}

void CContactListWnd::UpdateScrollRange()
{
    Lock lock(this);
    CRect client;
    GetClientRect(&client);
    int needed = m_nGroupMode ? (int)m_groups.size() * (m_nRowHeight + 4) : 0;
    for (const ContactListGroup& g : m_groups) {
        if (!g.collapsed)
            needed += (int)g.items.size() * m_nRowHeight;
    }
    // At least the client height, so that the canvas made from it covers the whole window even for
    // a short list.
    m_nContentHeight = std::max(needed, client.Height());
    const bool taller = m_nContentHeight > client.Height();
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // With the page size set, Windows stops the bar at nMax - nPage + 1: a page of 500 in a client
    // area of 200 scrolls to 300 at most.
    info.nMax = m_nContentHeight - 1;
    info.nPage = (UINT)client.Height();
    SetScrollInfo(SB_VERT, &info, TRUE);
    ShowScrollBar(SB_VERT, taller);
    // Read back from the bar, because Windows has fitted the position to the new range; a list
    // that fits its window starts at 0.
    m_nScrollOffset = taller ? GetScrollPos(SB_VERT) : 0;
}

void CContactListWnd::OnPaint()
{
    CPaintDC dc(this);
    m_toolTip.DelTool(this, 0);
    PaintContent(&dc);
}

void CContactListWnd::PaintContent(CDC* dc)
{
    CRect client;
    int offset = 0;
    CDC memory;
    CBitmap canvas;
    {
        Lock lock(this);
        // Has to come before the layout: showing or hiding the scroll bar changes the client width
        // that RecalcLayout and the canvas use. It also sets the content height needed for the
        // canvas.
        UpdateScrollRange();
        RecalcLayout();
        GetClientRect(&client);
        offset = m_nScrollOffset;
        memory.CreateCompatibleDC(dc);
        // The canvas holds the whole page and not just the part in view, so its memory grows with
        // the list. If it cannot be made, nothing is drawn.
        if (!canvas.CreateCompatibleBitmap(dc, client.Width(), m_nContentHeight))
            return;
        CBitmap* oldBitmap = memory.SelectObject(&canvas);
        memory.FillSolidRect(0, 0, client.Width(), m_nContentHeight, RGB(255, 255, 255));
        CFont* oldFont = memory.SelectObject(&m_font);
        for (int g = 0; g < (int)m_groups.size(); ++g)
            DrawGroup(&memory, g, m_hot.group == g);
        memory.SelectObject(oldFont);
        memory.SelectObject(oldBitmap);
    }
    CBitmap* old = memory.SelectObject(&canvas);
    // With an offset of 40 and a client height of 200, rows 40 to 239 of the canvas are shown.
    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, offset, SRCCOPY);
    memory.SelectObject(old);
}

void CContactListWnd::DrawHeader(CDC* dc, const ContactListGroup& g, BOOL hot)
{
    int arrowWidth = ARROW_SIZE, arrowHeight = ARROW_SIZE;
    m_arrows.GetIconSize(&arrowWidth, &arrowHeight);
    CPoint arrowAt(g.header.left + 2, (m_nRowHeight - arrowHeight) / 2 + g.header.top - 1);
    // Image 0 stands for an open group and image 1 for a collapsed one; the header text keeps its
    // place without them.
    if (m_arrows.GetImageCount() > 1)
        m_arrows.Draw(dc, g.collapsed ? 1 : 0, arrowAt, ILD_TRANSPARENT);
    dc->SetTextColor(hot ? m_crGroupHotText : m_crGroupText);
    dc->TextOut(g.header.left + 2 + arrowWidth + 2, g.header.top + 4, g.caption);
}

void CContactListWnd::DrawItem(CDC* dc, int group, int index, ContactListItem& item)
{
    const bool hot = m_hot.group == group && m_hot.item == index;
    // When the pointer is on a status icon, that icon gets the frame below and the item's picture
    // does not.
    const bool iconHot = m_hot.slot >= 0;
    if (IsSelected(group, index)) {
        CRect r(item.rect.left - 1, item.rect.top, item.rect.right, item.rect.bottom - 4);
        dc->FillSolidRect(&r, SELECTION_FILL_COLOR);
        CBrush edge(SKIN_BORDER_COLOR);
        dc->FrameRect(&r, &edge);
    }

    int textLeft = item.rect.left + 2;
    if (item.image >= 0 && m_itemImages.GetSafeHandle()) {
        int w = 0, h = 0;
        m_itemImages.GetIconSize(&w, &h);
        CPoint at(item.rect.left, item.rect.top + 2);
        m_itemImages.Draw(dc, item.image, at, ILD_TRANSPARENT);
        if (hot && !iconHot)
            dc->Draw3dRect(at.x, at.y, w, h, RGB(255, 255, 255), RGB(0, 0, 0));
        textLeft += w + 3;
    }

    dc->SetTextColor(hot ? m_crItemHotText : m_crItemText);
    CRect textRect(textLeft, item.rect.top + 3, item.rect.right, item.rect.bottom);
    dc->DrawText(item.text, -1, &textRect, DT_END_ELLIPSIS);
    const int textEnd = textLeft + dc->GetTextExtent(item.text).cx;
    // Cuts the clickable area down to the text, so the gap between a short text and the icons hits
    // nothing. This is why drawing changes the item; RecalcLayout sets the full width again before
    // the next paint.
    if (item.rect.right > textEnd)
        item.rect.right = textEnd;

    for (int slot = 0; slot < ContactListItem::SLOT_COUNT; ++slot) {
        if (item.icons[slot] < 0)
            continue;
        const CPoint at = item.iconRects[slot].TopLeft();
        // A blinking icon is left out only in phase 0 and is drawn the same in the other phases.
        if (!(item.blink[slot] && item.blinkPhase == 0) && m_statusIcons.GetSafeHandle())
            m_statusIcons.Draw(dc, item.icons[slot], at, ILD_TRANSPARENT);
        if (hot && m_hot.slot == slot) {
            CBrush frame(HOT_ICON_FRAME_COLOR);
            CRect r(at.x - 2, at.y - 1, at.x + 14, at.y + 14);
            dc->FrameRect(&r, &frame);
        }
    }
}

void CContactListWnd::DrawGroup(CDC* dc, int group, BOOL isHotGroup)
{
    ContactListGroup& g = m_groups[group];
    dc->SetBkMode(TRANSPARENT);
    // The header counts as hot only when the pointer is on the header itself, not on an item or
    // icon of the group.
    if (m_nGroupMode)
        DrawHeader(dc, g, isHotGroup && m_hot.item < 0 && m_hot.slot < 0);
    if (g.collapsed)
        return;
    for (int i = 0; i < (int)g.items.size(); ++i)
        DrawItem(dc, group, i, g.items[i]);
}

ContactListHit CContactListWnd::HitTest(CPoint client) const
{
    // Turns the client point into page coordinates, with 4 pixels added: y = 10 at a scroll offset
    // of 40 is looked up at 54.
    const CPoint p(client.x, client.y + m_nScrollOffset + 4);
    ContactListHit hit;
    for (int g = 0; g < (int)m_groups.size(); ++g) {
        const ContactListGroup& group = m_groups[g];
        CRect header = group.header;
        if (!header.IsRectEmpty()) {
            header.left -= 6;
            if (header.PtInRect(p)) {
                hit.group = g;
                return hit;
            }
        }
        // Needed because collapsed items still hold old rectangles, which would answer for rows
        // now in their place.
        if (group.collapsed)
            continue;
        for (int i = 0; i < (int)group.items.size(); ++i) {
            const ContactListItem& item = group.items[i];
            if (item.rect.PtInRect(p)) {
                hit.group = g;
                hit.item = i;
                return hit;
            }
            // A hit on an icon names its item as well, so callers tell the two apart by slot,
            // which is negative for the text.
            for (int slot = 0; slot < ContactListItem::SLOT_COUNT; ++slot) {
                if (item.iconRects[slot].PtInRect(p)) {
                    hit.group = g;
                    hit.item = i;
                    hit.slot = slot;
                    return hit;
                }
            }
        }
    }
    return hit;
}

void CContactListWnd::InvalidateCell(int group, int item, int slot, BOOL erase)
{
    if (!m_hWnd || m_nUpdateDepth)
        return;
    CRect r;
    if (slot >= 0)
        r = GetIconRect(group, item, slot);
    else if (item >= 0)
        r = GetItemRect(group, item);
    else
        r = GetHeaderRect(group);
    // From page to client coordinates, the reverse of the step in HitTest.
    r.OffsetRect(0, -m_nScrollOffset);
    CRect client;
    GetClientRect(&client);
    if (!(r.top < client.top && r.bottom > client.bottom))
        InvalidateRect(&r, erase);
}

void CContactListWnd::CollapseAll()
{
    for (ContactListGroup& g : m_groups)
        g.collapsed = 1;
    Invalidate(FALSE);
}

void CContactListWnd::OnMouseMove(UINT flags, CPoint point)
{
    // Windows ends the tracking once it has reported a hover or a leave, so it is asked for again
    // with each move.
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = HOVER_MS;
    ::TrackMouseEvent(&track);
    m_lastPoint = point;

    // During a drag the groups are kept collapsed, so that their headers are the drop targets, and
    // neither hot cell nor hover is updated.
    if (m_bDragging && (flags & MK_LBUTTON)) {
        bool changed = false;
        for (ContactListGroup& g : m_groups) {
            changed = changed || !g.collapsed;
            g.collapsed = 1;
        }
        if (changed)
            Invalidate(FALSE);
        ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CONTACT_DRAG)));
        return;
    }

    const ContactListHit hit = HitTest(point);
    // Both the old and the new cell are repainted; the old one has to be handled before m_hot is
    // overwritten.
    if (hit != m_hot) {
        if (m_hot.group >= 0)
            InvalidateCell(m_hot.group, m_hot.item, m_hot.slot, FALSE);
        m_hot = hit;
        if (hit.group >= 0)
            InvalidateCell(hit.group, hit.item, hit.slot, FALSE);
    }

    if (hit.item >= 0) {
        if (hit.group == m_nHoverGroup && hit.item == m_nHoverItem)
            return;
        // With no item hovered this passes -1 and -1, and does so for each move over an item until
        // its hover is reported. An override has to accept that.
        OnItemLeave(m_nHoverGroup, m_nHoverItem, point.x, point.y);
        m_nHoverGroup = m_nHoverItem = -1;
        ClearLeaveQueue();
    } else if (hit.group >= 0) {
        if (m_nHoverGroup < 0)
            return;
        OnItemLeave(m_nHoverGroup, m_nHoverItem, point.x, point.y);
        m_nHoverGroup = m_nHoverItem = -1;
        ClearLeaveQueue();
    } else if (m_nHoverGroup >= 0) {
        // Moving onto blank space does not report the leave at once. It is queued for OnTimer, and
        // reaching an item first drops it, which gives the pointer time to cross a gap.
        const CRect r = GetItemRect(m_nHoverGroup, m_nHoverItem);
        LeaveRecord record = {r.left, r.top, m_nHoverGroup, m_nHoverItem, 0};
        GetNow(&record.time);
        Lock lock(this);
        m_leaveQueue.push_back(record);
        if (!m_bLeaveTimer) {
            SetTimer(TIMER_LEAVE, LEAVE_POLL_MS);
            m_bLeaveTimer = TRUE;
        }
        m_nHoverGroup = m_nHoverItem = -1;
    }
}

void CContactListWnd::OnMouseHover(UINT, CPoint)
{
    // Uses the point of the last mouse move, not the one that came with this message.
    const ContactListHit hit = HitTest(m_lastPoint);
    if (hit.item < 0)
        return;
    // On a status icon no hover is reported, yet the item is still recorded as hovered below.
    if (m_hot.slot < 0) {
        const CRect r = GetItemRect(hit.group, hit.item);
        OnItemHover(hit.group, hit.item, r.left, r.top - m_nScrollOffset);
    }
    m_nHoverGroup = hit.group;
    m_nHoverItem = hit.item;
}

void CContactListWnd::OnMouseLeave()
{
    if (m_hot.group >= 0 || m_nHoverGroup >= 0)
        Invalidate(FALSE);
    m_hot = ContactListHit();
    // The hovered item is forgotten without OnItemLeave; OnListLeave stands for it. Leave records
    // already queued stay and are still reported by the timer.
    m_nHoverGroup = m_nHoverItem = -1;
    OnListLeave();
}

void CContactListWnd::BlinkStep()
{
    for (ContactListGroup& g : m_groups) {
        for (ContactListItem& item : g.items) {
            for (int slot = 0; slot < ContactListItem::SLOT_COUNT; ++slot) {
                if (!item.blink[slot])
                    continue;
                // The phase climbs and falls, with the previous phase giving the direction. With
                // one blinking slot it runs 0, 1, 2, 2, 1, 0 and then starts again at 0, so the
                // icon is hidden for two steps in six.
                const int phase = item.blinkPhase;
                if (phase >= item.prevBlinkPhase && item.prevBlinkPhase < 2)
                    item.blinkPhase = std::min(phase + 1, 2);
                else
                    item.blinkPhase = std::max(phase - 1, 0);
                item.prevBlinkPhase = phase;
            }
        }
    }
    Invalidate(FALSE);
}

void CContactListWnd::OnTimer(UINT_PTR id)
{
    if (id == TIMER_LEAVE) {
        LeaveRecord first = {};
        bool due = false;
        {
            Lock lock(this);
            ZyTimeStamp now = 0;
            GetNow(&now);
            // Both times are whole seconds and the difference has to exceed 1, so a record from
            // second 10 is due at 12 and not at 11.
            if (m_bLeaveTimer && !m_leaveQueue.empty() && difftime((time_t)now, (time_t)m_leaveQueue.front().time) > 1.0) {
                first = m_leaveQueue.front();
                due = true;
            }
        }
        if (due) {
            // Only the oldest record is reported and the rest are dropped. The queue is emptied
            // before the callback, which runs outside the lock.
            ClearLeaveQueue();
            OnItemLeave(first.group, first.item, first.x, first.y);
        }
    } else if (id == TIMER_BLINK) {
        BlinkStep();
    } else if (id == TIMER_DRAG) {
        // The press has lasted long enough to become a drag. The timer would repeat, so it is
        // stopped; collapsing the groups brings their headers together as drop targets.
        KillTimer(TIMER_DRAG);
        m_bDragging = 1;
        CollapseAll();
    }
    Default();
}

void CContactListWnd::OnLButtonDown(UINT, CPoint point)
{
    m_selection.clear();
    const ContactListHit hit = HitTest(point);
    if (hit.item >= 0 && hit.slot < 0) {
        // The capture brings the button's release here even when it happens outside the window.
        SetCapture();
        SetTimer(TIMER_DRAG, DRAG_DELAY_MS);
        m_nDragItem = hit.item;
        m_nDragGroup = hit.group;
        Select(hit.group, hit.item);
    } else if (hit.group >= 0) {
        // Reached for a header, where the item is negative, and for a status icon; a press on an
        // item's text does not report a click.
        OnItemClick(point.x, point.y, hit.group, hit.item);
    }
    // Wheel messages go to the window with the focus.
    SetFocus();
    Default();
}

void CContactListWnd::OnLButtonUp(UINT, CPoint point)
{
    const ContactListHit hit = HitTest(point);
    if (hit.group >= 0 && hit.item < 0) {
        // A drop on the item's own group is no move; it only toggles that group.
        if (m_bDragging && hit.group != m_nDragGroup) {
            OnItemDrop(m_nDragGroup, m_nDragItem, hit.group);
            if (ContactListGroup* target = FindGroup(hit.group)) // the drop may have reloaded the list
                target->collapsed = 1;
        }
        // After a drop the target was just set to collapsed, so this toggle opens it. The group is
        // looked up again because the callback may have changed the list.
        if (ContactListGroup* g = FindGroup(hit.group)) {
            g->collapsed = !g->collapsed;
            // Takes back the height that has just vanished: five rows of 18 move the bar up by 90.
            if (g->collapsed)
                ScrollBy(-(int)g->items.size() * m_nRowHeight);
        }
        Invalidate(FALSE);
    } else if (hit.slot >= 0) {
        const ContactListItem* item = FindItem(hit.group, hit.item);
        // The last argument tells the handler whether the icon was blinking when it was clicked.
        OnIconClick(hit.group, hit.item, hit.slot, item ? item->blink[hit.slot] : 0);
    }
    // For a short click this stops the timer before a drag begins.
    KillTimer(TIMER_DRAG);
    ReleaseOwnCapture();
    m_bDragging = 0;
    Default();
}

// A drag whose capture went elsewhere (a message box, another window) never sees its button go
// up: it ends here, so that a later click cannot drop anything.
void CContactListWnd::OnCaptureChanged(CWnd* wnd)
{
    // wnd is the window that now has the capture.
    if (wnd != this) {
        KillTimer(TIMER_DRAG);
        m_bDragging = 0;
    }
    Default();
}

// The second press of a double click arrives as this message and not as WM_LBUTTONDOWN, so it
// starts no drag timer.
void CContactListWnd::OnLButtonDblClk(UINT, CPoint point)
{
    const ContactListHit hit = HitTest(point);
    if (hit.item >= 0 && hit.slot < 0) {
        m_bDragging = 0;
        OnItemDblClk(hit.group, hit.item);
    }
    Default();
}

void CContactListWnd::OnRButtonUp(UINT, CPoint point)
{
    m_selection.clear();
    const ContactListHit hit = HitTest(point);
    if (hit.group >= 0 && hit.item < 0) {
        OnGroupRClick(point.x, point.y, hit.group, -1);
    } else if (hit.item >= 0) {
        // Selected before the notification, so that the handler can already read the item through
        // GetSelection. For a header or blank space the selection stays empty.
        Select(hit.group, hit.item);
        OnItemRClick(point.x, point.y, hit.group, hit.item);
    } else {
        OnBlankRClick(point.x, point.y);
    }
    Default();
}

// Moves only the bar, which Windows keeps within its range. m_nScrollOffset is changed by the
// caller or at the next paint.
void CContactListWnd::ScrollBy(int dy)
{
    SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + dy);
}

void CContactListWnd::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    // Page and end commands move by a single row, just like the line commands.
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
    case SB_TOP:
        if (m_nScrollOffset > 0) {
            ScrollBy(-m_nRowHeight);
            m_nScrollOffset = std::max(m_nScrollOffset - m_nRowHeight, 0);
            Invalidate(FALSE);
        }
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
    case SB_BOTTOM:
        // Stops once the end of the page is in view: 200 + 300 is not below 500. A last step may
        // pass the end by part of a row, which the next paint corrects from the bar's position.
        if (client.Height() + m_nScrollOffset < m_nContentHeight) {
            ScrollBy(m_nRowHeight);
            m_nScrollOffset += m_nRowHeight;
            Invalidate(FALSE);
        }
        break;
    case SB_THUMBTRACK:
        if ((int)pos < m_nContentHeight) {
            m_nScrollOffset = (int)pos;
            Invalidate(FALSE);
        }
        SetScrollPos(SB_VERT, (int)pos);
        break;
    default:
        break;
    }
}

BOOL CContactListWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    // One row for each message; only the sign of delta counts.
    OnVScroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
    return TRUE;
}

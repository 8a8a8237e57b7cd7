// The scroll-bar kit: per-window bar state kept beside a subclass, the non-client layout and
// painting, mouse tracking on the bars, and the redirected scroll-bar calls.
#include "CoolSb.h"

#include <commctrl.h>

#include <algorithm>

#include "ScrollBarCalls.h"

namespace {

// Replaces a window's two standard scroll bars with bars drawn and tracked here. CoolSbAttach
// copies the system's bar state into a WindowState, clears the scroll style bits and installs
// KitProc, which reserves strips beside the client area, paints them and turns mouse input into
// WM_HSCROLL and WM_VSCROLL. Painting, hit testing and dragging share one layout, LayoutAlong, so
// what is drawn is what is hit. The Kit functions read and write the same WindowState for attached
// windows and pass other calls to the system. Scroll messages run foreign code that may end the
// WindowState, so SendScroll's result must be checked before it is used again.
constexpr UINT_PTR kSubclassId = 0xC0015B;
constexpr UINT_PTR kRepeatTimer = 0x5C0B;
// The first repeat comes after 400 ms, later ones every 80 ms, because RepeatStep sets the same
// timer again with the shorter interval.
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatIntervalMs = 80;

// Lengths are in pixels. width is the bar's thickness: the width of a vertical bar, the height of
// a horizontal one. info.nTrackPos has a meaning only while the thumb is dragged.
struct BarState {
    SCROLLINFO info = {sizeof(SCROLLINFO)};
    bool visible = false;
    CoolSbStyle style = COOLSB_STYLE_NORMAL;
    int arrowLength = 0;
    int width = 0;
    int minThumb = 0;
};

// One per attached window, allocated by CoolSbAttach and carried as the subclass's reference data;
// WM_NCDESTROY or CoolSbDetach deletes it. bars is indexed by SB_HORZ (0) and SB_VERT (1).
struct WindowState {
    HWND window = nullptr;
    BarState bars[2];
    // The part the left button went down on; trackBar -1 when none.
    int trackBar = -1;
    UINT trackItem = 0;
    // False while the mouse has left the held arrow or track; tracking goes on, but the repeated
    // steps pause until it comes back.
    bool pressed = false;
    int grabOffset = 0; // thumb drag: mouse position less the thumb's leading edge
};

LRESULT CALLBACK KitProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref);

// The subclass itself is the lookup table, so a window stops being attached at the moment its
// subclass is removed.
WindowState* StateOf(HWND window)
{
    DWORD_PTR ref = 0;
    if (window && ::GetWindowSubclass(window, KitProc, kSubclassId, &ref))
        return reinterpret_cast<WindowState*>(ref);
    return nullptr;
}

// One dimension of a bar's layout: the track between the arrows and the thumb on it.
struct Along {
    // Window coordinates along the bar; the end is exclusive.
    int trackStart = 0, trackEnd = 0;
    int thumbStart = 0, thumbLength = 0; // thumbLength 0: no thumb
};

// The highest position at which the last page still fills the view: 0 to 99 with a page of 10
// gives 90. A page of 0 counts as 1, which gives 99.
int LastPos(const SCROLLINFO& info)
{
    const int page = std::max<int>((int)info.nPage, 1);
    return std::max(info.nMin, info.nMax - page + 1);
}

// Example: a bar from 0 to 200 with arrows of 16, minThumb 8, range 0 to 99, page 10 and position
// 45 has a track of 168, a thumb of 168 * 10 / 100 = 16, and a thumb start of 16 + 152 * 45 / 90 =
// 92.
Along LayoutAlong(int start, int end, int arrowLength, int minThumb, const SCROLLINFO& info)
{
    Along a;
    // On a short bar the arrows shrink to half each instead of overlapping: 20 pixels with arrows
    // of 16 give two of 10 and no track.
    const int arrow = std::min(arrowLength, (end - start) / 2);
    a.trackStart = start + arrow;
    a.trackEnd = end - arrow;
    const int track = a.trackEnd - a.trackStart;
    // Widened before the subtraction, since a range from a large negative to a large positive
    // number does not fit an int.
    const long long range = (long long)info.nMax - info.nMin + 1;
    // A page that covers the range leaves nothing to scroll, so the thumb is left out.
    if (range <= 0 || (long long)info.nPage >= range)
        return a;
    int thumb = info.nPage > 0 ? (int)(track * (long long)info.nPage / range) : 0;
    thumb = std::max(thumb, minThumb);
    // A thumb that does not fit the track is dropped, and the arrows still work.
    if (thumb <= 0 || thumb > track)
        return a;
    const long long span = LastPos(info) - info.nMin;
    const int pos = std::min(std::max(info.nPos, info.nMin), LastPos(info));
    a.thumbLength = thumb;
    // span is 0 for a single position, for example range 0 to 0 with page 0; the test avoids
    // dividing by it.
    a.thumbStart = a.trackStart + (span > 0 ? (int)((track - thumb) * (long long)(pos - info.nMin) / span) : 0);
    return a;
}

void SetAlong(RECT& r, const RECT& bar, bool vertical, int start, int end)
{
    // An empty part becomes an empty rectangle, which PtInRect does not hit and PaintBar skips.
    if (end <= start) {
        SetRectEmpty(&r);
        return;
    }
    if (vertical)
        SetRect(&r, bar.left, start, bar.right, end);
    else
        SetRect(&r, start, bar.top, end, bar.bottom);
}

// The client area relative to the window's top left corner, the origin that GetWindowDC draws
// from. A window at (100, 100) whose client area starts at screen (104, 120) gives (4, 20).
RECT ClientInWindow(HWND window)
{
    RECT frame, client;
    ::GetWindowRect(window, &frame);
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ::OffsetRect(&client, -frame.left, -frame.top);
    return client;
}

// The bar lies just outside the client area, in the strip that OnNcCalcSize cut off. After a
// change of width or visibility the place is right once FrameChanged has had the client area
// computed again.
RECT BarRect(const WindowState& s, int bar)
{
    RECT r = {};
    if (!s.bars[bar].visible)
        return r;
    const RECT c = ClientInWindow(s.window);
    if (bar == SB_VERT)
        SetRect(&r, c.right, c.top, c.right + s.bars[SB_VERT].width, c.bottom);
    else
        SetRect(&r, c.left, c.bottom, c.right, c.bottom + s.bars[SB_HORZ].width);
    return r;
}

// The state the parts are laid out for: while the thumb is dragged, at the dragged position.
SCROLLINFO ShownInfo(const WindowState& s, int bar)
{
    // A copy, so the stored nPos stays what the application last set until it answers the scroll
    // messages.
    SCROLLINFO info = s.bars[bar].info;
    if (s.trackBar == bar && s.trackItem == COOLSB_ITEM_THUMB)
        info.nPos = info.nTrackPos;
    return info;
}

CoolSbParts PartsOf(const WindowState& s, int bar)
{
    const BarState& b = s.bars[bar];
    return CoolSbLayout(BarRect(s, bar), bar == SB_VERT, b.arrowLength, b.minThumb, ShownInfo(s, bar));
}

// rect points into the CoolSbParts given to ListParts, which must outlive the list.
struct PartRef {
    UINT item;
    const RECT* rect;
};

// In painting order.
void ListParts(const CoolSbParts& p, PartRef (&out)[5])
{
    out[0] = {COOLSB_ITEM_ARROW_BEFORE, &p.arrowBefore};
    out[1] = {COOLSB_ITEM_TRACK_BEFORE, &p.trackBefore};
    out[2] = {COOLSB_ITEM_THUMB, &p.thumb};
    out[3] = {COOLSB_ITEM_TRACK_AFTER, &p.trackAfter};
    out[4] = {COOLSB_ITEM_ARROW_AFTER, &p.arrowAfter};
}

// item is written only on a hit. The parts abut without overlapping, so the order of the list does
// not matter here.
bool PartAt(const WindowState& s, int bar, POINT windowPoint, UINT* item)
{
    const CoolSbParts parts = PartsOf(s, bar);
    PartRef list[5];
    ListParts(parts, list);
    for (const PartRef& part : list)
        if (::PtInRect(part.rect, windowPoint)) {
            *item = part.item;
            return true;
        }
    return false;
}

POINT ScreenToWindowPoint(HWND window, POINT screen)
{
    RECT frame;
    ::GetWindowRect(window, &frame);
    return POINT{screen.x - frame.left, screen.y - frame.top};
}

// Asks the parent through WM_NOTIFY and returns its answer, or 0 when there is no parent.
LRESULT Notify(const WindowState& s, HDC dc, DWORD stage, const RECT& rect, UINT item, UINT state, UINT bar)
{
    HWND parent = ::GetParent(s.window);
    if (!parent)
        return 0;
    NMCOOLSBCUSTOMDRAW nm = {};
    nm.hdr.hwndFrom = s.window;
    nm.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(s.window);
    nm.hdr.code = COOLSB_CUSTOMDRAW;
    nm.drawStage = stage;
    nm.hdc = dc;
    nm.rect = rect;
    nm.item = item;
    nm.state = state;
    nm.bar = bar;
    return ::SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void DrawDefaultPart(HDC dc, const RECT& rect, UINT item, bool pressed, bool vertical, CoolSbStyle style)
{
    // DrawFrameControl takes a rectangle it may write to, so it gets a copy.
    RECT r = rect;
    const UINT flat = style == COOLSB_STYLE_FLAT ? DFCS_FLAT : 0;
    switch (item) {
    case COOLSB_ITEM_ARROW_BEFORE:
    case COOLSB_ITEM_ARROW_AFTER: {
        const bool before = item == COOLSB_ITEM_ARROW_BEFORE;
        UINT kind = vertical ? (before ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) : (before ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT);
        ::DrawFrameControl(dc, &r, DFC_SCROLL, kind | flat | (pressed ? DFCS_PUSHED : 0));
        break;
    }
    case COOLSB_ITEM_THUMB:
        if (style == COOLSB_STYLE_FLAT)
            ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNSHADOW));
        else
            ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
        break;
    default:
        ::FillRect(dc, &r, ::GetSysColorBrush(pressed ? COLOR_3DDKSHADOW : COLOR_SCROLLBAR));
        break;
    }
}

// Two rounds of questions: the parent is first asked about the whole bar, and its
// COOLSB_SKIP_DEFAULT there does not suppress the bar but asks for a notification per part. A part
// is then left to the parent only if it gives the same answer again.
void PaintBar(const WindowState& s, HDC dc, int bar)
{
    const RECT whole = BarRect(s, bar);
    if (::IsRectEmpty(&whole))
        return;
    const bool perPart = Notify(s, dc, COOLSB_STAGE_PREPAINT, whole, 0, COOLSB_STATE_NORMAL, bar) == COOLSB_SKIP_DEFAULT;
    const CoolSbParts parts = PartsOf(s, bar);
    PartRef list[5];
    ListParts(parts, list);
    for (const PartRef& part : list) {
        if (::IsRectEmpty(part.rect))
            continue;
        // trackItem keeps its value after tracking ends and the other bar has the same items, so
        // all three conditions are needed.
        const bool pressed = s.trackBar == bar && s.trackItem == part.item && s.pressed;
        const UINT state = pressed ? COOLSB_STATE_PRESSED : COOLSB_STATE_NORMAL;
        if (perPart && Notify(s, dc, COOLSB_STAGE_ITEMPREPAINT, *part.rect, part.item, state, bar) == COOLSB_SKIP_DEFAULT)
            continue;
        DrawDefaultPart(dc, *part.rect, part.item, pressed, bar == SB_VERT, s.bars[bar].style);
    }
}

// The square where the two strips meet belongs to neither bar. The parent is asked about it
// directly, without the whole-bar question of PaintBar.
void PaintCorner(const WindowState& s, HDC dc)
{
    const RECT c = ClientInWindow(s.window);
    const RECT box = {c.right, c.bottom, c.right + s.bars[SB_VERT].width, c.bottom + s.bars[SB_HORZ].width};
    if (Notify(s, dc, COOLSB_STAGE_ITEMPREPAINT, box, 0, COOLSB_STATE_NORMAL, COOLSB_BAR_CORNER) != COOLSB_SKIP_DEFAULT)
        ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_BTNFACE));
}

void PaintBars(const WindowState& s)
{
    if (!s.bars[SB_HORZ].visible && !s.bars[SB_VERT].visible)
        return;
    HDC dc = ::GetWindowDC(s.window);
    if (!dc)
        return;
    PaintBar(s, dc, SB_HORZ);
    PaintBar(s, dc, SB_VERT);
    if (s.bars[SB_HORZ].visible && s.bars[SB_VERT].visible)
        PaintCorner(s, dc);
    ::ReleaseDC(s.window, dc);
}

// Makes the system send WM_NCCALCSIZE, where OnNcCalcSize reads visible and width; change those
// fields before this call.
void FrameChanged(HWND window)
{
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sends the window a scroll code; false when the window went away meanwhile.
bool SendScroll(HWND window, int bar, int code, int pos)
{
    ::SendMessageA(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
    // The handler may have destroyed or detached the window, and the WindowState is deleted with
    // that. After false, callers must not touch their reference to it.
    return ::IsWindow(window) && StateOf(window);
}

// The arrow and track items are the scroll codes of their step (SB_LINEUP ... SB_PAGEDOWN).
int StepCode(UINT item) { return (int)item; }

// Starts on the part under the mouse; a press that hits none changes nothing. The tracking fields
// are set before the capture and the first message, because code run by those can come back into
// KitProc.
void BeginTracking(WindowState& s, int bar, POINT windowPoint)
{
    UINT item = 0;
    if (!PartAt(s, bar, windowPoint, &item))
        return;
    s.trackBar = bar;
    s.trackItem = item;
    s.pressed = true;
    ::SetCapture(s.window);
    if (item == COOLSB_ITEM_THUMB) {
        const CoolSbParts parts = PartsOf(s, bar);
        s.grabOffset = bar == SB_VERT ? windowPoint.y - parts.thumb.top : windowPoint.x - parts.thumb.left;
        s.bars[bar].info.nTrackPos = s.bars[bar].info.nPos;
        PaintBars(s);
        return;
    }
    PaintBars(s);
    // The first step goes out at once; the timer is set only if the window is still attached after
    // it.
    if (SendScroll(s.window, bar, StepCode(item), 0))
        ::SetTimer(s.window, kRepeatTimer, kRepeatDelayMs, nullptr);
}

// Needs trackBar to be 0 or 1, as it indexes bars. What the messages need is copied out first,
// since the fields are reset and the state may be gone after a send.
void EndTracking(WindowState& s)
{
    const int bar = s.trackBar;
    const bool thumb = s.trackItem == COOLSB_ITEM_THUMB;
    const int pos = s.bars[bar].info.nTrackPos;
    // Must precede ReleaseCapture, which sends WM_CAPTURECHANGED at once; with trackBar still set,
    // KitProc would enter EndTracking a second time.
    s.trackBar = -1;
    s.pressed = false;
    ::KillTimer(s.window, kRepeatTimer);
    if (::GetCapture() == s.window)
        ::ReleaseCapture();
    HWND window = s.window;
    if (thumb && !SendScroll(window, bar, SB_THUMBPOSITION, pos))
        return;
    if (!SendScroll(window, bar, SB_ENDSCROLL, 0))
        return;
    // With tracking over, the thumb is drawn at nPos again, so it springs back if the application
    // did not take over the dragged position.
    PaintBars(s);
}

void TrackMouse(WindowState& s, POINT windowPoint)
{
    const int bar = s.trackBar;
    const BarState& b = s.bars[bar];
    if (s.trackItem == COOLSB_ITEM_THUMB) {
        const RECT whole = BarRect(s, bar);
        // Only trackStart is used from this layout, and it does not depend on the position, so the
        // stored info will do.
        const Along a = LayoutAlong(bar == SB_VERT ? whole.top : whole.left, bar == SB_VERT ? whole.bottom : whole.right,
                                    b.arrowLength, b.minThumb, b.info);
        const int along = bar == SB_VERT ? windowPoint.y : windowPoint.x;
        const int pos = CoolSbPosFromThumbOffset(whole, bar == SB_VERT, b.arrowLength, b.minThumb, b.info,
                                                 along - s.grabOffset - a.trackStart);
        // Several pixels can map to one position; the window hears of a drag only when the
        // position changes.
        if (pos == b.info.nTrackPos)
            return;
        // Stored before the message, so that a handler asking for SIF_TRACKPOS gets the new value.
        s.bars[bar].info.nTrackPos = pos;
        if (SendScroll(s.window, bar, SB_THUMBTRACK, pos))
            PaintBars(s);
        return;
    }
    UINT item = 0;
    // While paging, the thumb moves towards the mouse; once it lies under it, the part no longer
    // matches trackItem and the steps pause.
    const bool over = PartAt(s, bar, windowPoint, &item) && item == s.trackItem;
    if (over != s.pressed) {
        s.pressed = over;
        PaintBars(s);
    }
}

void RepeatStep(WindowState& s)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    // The thumb may have moved under a still mouse, which sends no WM_MOUSEMOVE, so the part under
    // the cursor is looked up afresh before each step.
    TrackMouse(s, ScreenToWindowPoint(s.window, cursor));
    ::SetTimer(s.window, kRepeatTimer, kRepeatIntervalMs, nullptr);
    // Last, because the state may be gone once the message has been handled.
    if (s.pressed)
        SendScroll(s.window, s.trackBar, StepCode(s.trackItem), 0);
}

POINT ClientToWindowPoint(HWND window, LPARAM lParam)
{
    // The coordinates are signed: with the mouse captured, a point left of or above the client
    // area arrives as, for example, 0xFFF6, which is -10.
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ::ClientToScreen(window, &p);
    return ScreenToWindowPoint(window, p);
}

LRESULT OnNcCalcSize(const WindowState& s, HWND window, WPARAM wParam, LPARAM lParam)
{
    // The default handling first takes off the border and caption; the strips come off what is
    // left. A client area ending at 300 with a vertical bar of 17 then ends at 283, and BarRect
    // covers 283 to 300.
    const LRESULT result = ::DefSubclassProc(window, WM_NCCALCSIZE, wParam, lParam);
    // With wParam set, lParam points to an NCCALCSIZE_PARAMS whose first rectangle is the one to
    // shrink; otherwise it points to a plain RECT.
    RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    if (s.bars[SB_VERT].visible)
        r->right = std::max(r->left, r->right - s.bars[SB_VERT].width);
    if (s.bars[SB_HORZ].visible)
        r->bottom = std::max(r->top, r->bottom - s.bars[SB_HORZ].width);
    return result;
}

// These codes come back as wParam of WM_NCLBUTTONDOWN, where KitProc picks the bar to track by
// them.
LRESULT OnNcHitTest(const WindowState& s, HWND window, LPARAM lParam)
{
    const POINT p = ScreenToWindowPoint(window, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
    const RECT vertical = BarRect(s, SB_VERT);
    const RECT horizontal = BarRect(s, SB_HORZ);
    if (::PtInRect(&vertical, p))
        return HTVSCROLL;
    if (::PtInRect(&horizontal, p))
        return HTHSCROLL;
    const RECT c = ClientInWindow(window);
    // The corner gets a code that KitProc does not track, so a press there scrolls nothing.
    if (s.bars[SB_VERT].visible && s.bars[SB_HORZ].visible && p.x >= c.right && p.y >= c.bottom &&
        p.x < c.right + s.bars[SB_VERT].width && p.y < c.bottom + s.bars[SB_HORZ].width)
        return HTBORDER;
    return ::DefSubclassProc(window, WM_NCHITTEST, 0, lParam);
}

LRESULT CALLBACK KitProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref)
{
    WindowState& s = *reinterpret_cast<WindowState*>(ref);
    const bool tracking = s.trackBar >= 0;
    switch (message) {
    case WM_NCCALCSIZE:
        return OnNcCalcSize(s, window, wParam, lParam);
    case WM_NCPAINT: {
        // The default painting comes first, so that the bars end up on top of the frame.
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        PaintBars(s);
        return result;
    }
    case WM_NCHITTEST:
        return OnNcHitTest(s, window, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wParam != HTVSCROLL && wParam != HTHSCROLL)
            break;
        BeginTracking(s, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                      ScreenToWindowPoint(window, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}));
        // Not passed on: the default handling of a press on a scroll bar would start the system's
        // own tracking.
        return 0;
    case WM_MOUSEMOVE:
        if (!tracking)
            break;
        TrackMouse(s, ClientToWindowPoint(window, lParam));
        return 0;
    case WM_LBUTTONUP:
        if (!tracking)
            break;
        EndTracking(s);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. Losing it to another window ends the
        // tracking, as the release of the button may no longer arrive here.
        if (tracking && (HWND)lParam != window)
            EndTracking(s);
        break;
    case WM_TIMER:
        // Other timers belong to the window itself and go on to it.
        if (wParam != kRepeatTimer)
            break;
        // A handler that let the button go during the first step ends the tracking before
        // BeginTracking sets the timer; the late tick stops it here.
        if (tracking)
            RepeatStep(s);
        else
            ::KillTimer(window, kRepeatTimer);
        return 0;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, KitProc, kSubclassId);
        // From here on s is gone; the message is passed on with the parameters alone.
        delete &s;
        return ::DefSubclassProc(window, message, wParam, lParam);
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// The redirected calls: the kit's state for attached windows and their two bars.
WindowState* KitBar(HWND window, int bar) { return bar == SB_HORZ || bar == SB_VERT ? StateOf(window) : nullptr; }

// Keeps the rules the layout counts on: nMax not below nMin, a page no longer than the range, and
// a position from nMin to LastPos. Range 0 to 99 with page 10 and position 95 becomes position 90.
void Normalise(SCROLLINFO& si)
{
    if (si.nMax < si.nMin)
        si.nMax = si.nMin;
    const long long range = (long long)si.nMax - si.nMin + 1;
    if ((long long)si.nPage > range)
        si.nPage = (UINT)range;
    si.nPos = std::min(std::max(si.nPos, si.nMin), LastPos(si));
}

BOOL WINAPI KitShowScrollBar(HWND window, int bar, BOOL show)
{
    // KitBar knows the two single bars only, so SB_BOTH is looked up directly.
    WindowState* s = bar == SB_BOTH ? StateOf(window) : KitBar(window, bar);
    if (!s)
        return ZySystemScrollBarCalls().showScrollBar(window, bar, show);
    bool changed = false;
    for (int b : {SB_HORZ, SB_VERT})
        if ((bar == b || bar == SB_BOTH) && s->bars[b].visible != (show != FALSE)) {
            s->bars[b].visible = show != FALSE;
            changed = true;
        }
    // Repeated calls with the same value do not make the window compute its frame again.
    if (changed)
        FrameChanged(window);
    return TRUE;
}

// Takes over the fields named in fMask and returns the position after clamping, which can differ
// from the one asked for. A page covering the range does not hide the bar; it just loses its
// thumb.
int WINAPI KitSetScrollInfo(HWND window, int bar, LPCSCROLLINFO in, BOOL redraw)
{
    WindowState* s = KitBar(window, bar);
    if (!s || !in)
        return ZySystemScrollBarCalls().setScrollInfo(window, bar, in, redraw);
    SCROLLINFO& si = s->bars[bar].info;
    // Compared after Normalise, so a request clamped back to the current position does not
    // repaint: with a last position of 90, setting 95 twice paints once at most.
    const SCROLLINFO before = si;
    if (in->fMask & SIF_RANGE) {
        si.nMin = in->nMin;
        si.nMax = in->nMax;
    }
    if (in->fMask & SIF_PAGE)
        si.nPage = in->nPage;
    if (in->fMask & SIF_POS)
        si.nPos = in->nPos;
    Normalise(si);
    const bool changed = si.nMin != before.nMin || si.nMax != before.nMax || si.nPage != before.nPage ||
                         si.nPos != before.nPos;
    // Painted at once rather than invalidated: a window that sets its range while painting
    // would otherwise paint again for ever.
    if (redraw && changed)
        PaintBars(*s);
    return si.nPos;
}

BOOL WINAPI KitGetScrollInfo(HWND window, int bar, LPSCROLLINFO out)
{
    WindowState* s = KitBar(window, bar);
    if (!s || !out)
        return ZySystemScrollBarCalls().getScrollInfo(window, bar, out);
    const SCROLLINFO& si = s->bars[bar].info;
    if (out->fMask & SIF_RANGE) {
        out->nMin = si.nMin;
        out->nMax = si.nMax;
    }
    if (out->fMask & SIF_PAGE)
        out->nPage = si.nPage;
    if (out->fMask & SIF_POS)
        out->nPos = si.nPos;
    // The scroll message holds just 16 bits of the position, so 70000 arrives as 4464; during
    // SB_THUMBTRACK a handler can get the full value here. Outside a thumb drag this is the
    // current position.
    if (out->fMask & SIF_TRACKPOS)
        out->nTrackPos = s->trackBar == bar && s->trackItem == COOLSB_ITEM_THUMB ? si.nTrackPos : si.nPos;
    return TRUE;
}

int WINAPI KitSetScrollPos(HWND window, int bar, int pos, BOOL redraw)
{
    WindowState* s = KitBar(window, bar);
    if (!s)
        return ZySystemScrollBarCalls().setScrollPos(window, bar, pos, redraw);
    // Read before the change, as the call returns the old position and KitSetScrollInfo returns
    // the new one.
    const int previous = s->bars[bar].info.nPos;
    SCROLLINFO in = {sizeof(in), SIF_POS};
    in.nPos = pos;
    KitSetScrollInfo(window, bar, &in, redraw);
    return previous;
}

int WINAPI KitGetScrollPos(HWND window, int bar)
{
    WindowState* s = KitBar(window, bar);
    return s ? s->bars[bar].info.nPos : ZySystemScrollBarCalls().getScrollPos(window, bar);
}

// Page and position are kept and then fitted to the new range by Normalise, so a smaller range can
// also move the position.
BOOL WINAPI KitSetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw)
{
    WindowState* s = KitBar(window, bar);
    if (!s)
        return ZySystemScrollBarCalls().setScrollRange(window, bar, minPos, maxPos, redraw);
    SCROLLINFO in = {sizeof(in), SIF_RANGE};
    in.nMin = minPos;
    in.nMax = maxPos;
    KitSetScrollInfo(window, bar, &in, redraw);
    return TRUE;
}

BOOL WINAPI KitGetScrollRange(HWND window, int bar, LPINT minPos, LPINT maxPos)
{
    WindowState* s = KitBar(window, bar);
    if (!s)
        return ZySystemScrollBarCalls().getScrollRange(window, bar, minPos, maxPos);
    *minPos = s->bars[bar].info.nMin;
    *maxPos = s->bars[bar].info.nMax;
    return TRUE;
}

// Filled by position, so the entries must keep the order of the fields in ZyScrollBarCalls.
const ZyScrollBarCalls kKitCalls = {KitShowScrollBar, KitSetScrollInfo,  KitGetScrollInfo, KitSetScrollPos,
                                    KitGetScrollPos,  KitSetScrollRange, KitGetScrollRange};

// Applies change to one bar or both and has the frame computed again, since a new size moves the
// client area's edge. FALSE for a window that is not attached or an unknown bar.
template <class F>
BOOL ForBars(HWND window, int bar, F change)
{
    WindowState* s = StateOf(window);
    if (!s || (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH))
        return FALSE;
    for (int b : {SB_HORZ, SB_VERT})
        if (bar == b || bar == SB_BOTH)
            change(s->bars[b]);
    FrameChanged(window);
    return TRUE;
}

} // namespace

// Cuts the bar into parts that follow each other without gaps. With the numbers at LayoutAlong:
// arrow 0 to 16, track 16 to 92, thumb 92 to 108, track 108 to 184, arrow 184 to 200.
CoolSbParts CoolSbLayout(const RECT& bar, bool vertical, int arrowLength, int minThumb, const SCROLLINFO& info)
{
    const int start = vertical ? bar.top : bar.left;
    const int end = vertical ? bar.bottom : bar.right;
    const Along a = LayoutAlong(start, end, arrowLength, minThumb, info);
    CoolSbParts p = {};
    SetAlong(p.arrowBefore, bar, vertical, start, a.trackStart);
    SetAlong(p.arrowAfter, bar, vertical, a.trackEnd, end);
    // Without a thumb the whole track becomes the part before it; the thumb and the part after
    // stay empty.
    if (a.thumbLength == 0) {
        SetAlong(p.trackBefore, bar, vertical, a.trackStart, a.trackEnd);
        return p;
    }
    SetAlong(p.trackBefore, bar, vertical, a.trackStart, a.thumbStart);
    SetAlong(p.thumb, bar, vertical, a.thumbStart, a.thumbStart + a.thumbLength);
    SetAlong(p.trackAfter, bar, vertical, a.thumbStart + a.thumbLength, a.trackEnd);
    return p;
}

// The reverse of LayoutAlong: offset is the distance of the thumb's leading edge from the start of
// the track, limited to the room the thumb can move in.
int CoolSbPosFromThumbOffset(const RECT& bar, bool vertical, int arrowLength, int minThumb, const SCROLLINFO& info,
                             int offset)
{
    const Along a = LayoutAlong(vertical ? bar.top : bar.left, vertical ? bar.bottom : bar.right, arrowLength,
                                minThumb, info);
    const int free = a.trackEnd - a.trackStart - a.thumbLength;
    // Without a thumb, or with one that fills the track, there is nothing to drag, and free would
    // be a divisor of 0.
    if (a.thumbLength == 0 || free <= 0)
        return info.nMin;
    const long long span = LastPos(info) - info.nMin;
    const long long clamped = std::min(std::max(offset, 0), free);
    // Adding half of free rounds to the nearest position: with free 152 and span 90, offset 76
    // gives 6916 / 152 = 45 and offset 77 gives 7006 / 152 = 46.
    return info.nMin + (int)((clamped * span + free / 2) / free);
}

BOOL CoolSbAttach(HWND window)
{
    // A second attach is refused, so an existing state is not replaced and lost.
    if (!::IsWindow(window) || StateOf(window))
        return FALSE;
    auto* s = new WindowState;
    s->window = window;
    // Read before the scroll bits are cleared: they tell which bars are visible, and the whole
    // value is put back if the subclass cannot be set.
    const LONG style = ::GetWindowLongA(window, GWL_STYLE);
    for (int b : {SB_HORZ, SB_VERT}) {
        BarState& bar = s->bars[b];
        SCROLLINFO si = {sizeof(si), SIF_ALL};
        // If the system has no values for the bar, the range stays 0 to 0 with page 0.
        if (ZySystemScrollBarCalls().getScrollInfo(window, b, &si)) {
            bar.info.nMin = si.nMin;
            bar.info.nMax = si.nMax;
            bar.info.nPage = si.nPage;
            bar.info.nPos = si.nPos;
        }
        bar.visible = (style & (b == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
        bar.arrowLength = ::GetSystemMetrics(b == SB_VERT ? SM_CYVSCROLL : SM_CXHSCROLL);
        bar.width = ::GetSystemMetrics(b == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL);
        bar.minThumb = ::GetSystemMetrics(b == SB_VERT ? SM_CYVTHUMB : SM_CXHTHUMB);
    }
    // The system draws no bar of its own from now on.
    ::SetWindowLongA(window, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
    if (!::SetWindowSubclass(window, KitProc, kSubclassId, reinterpret_cast<DWORD_PTR>(s))) {
        ::SetWindowLongA(window, GWL_STYLE, style);
        delete s;
        return FALSE;
    }
    // Comes after the subclass is in place, so that OnNcCalcSize already handles the new
    // calculation and reserves the strips.
    FrameChanged(window);
    return TRUE;
}

BOOL CoolSbDetach(HWND window)
{
    WindowState* s = StateOf(window);
    if (!s)
        return FALSE;
    if (s->trackBar >= 0)
        EndTracking(*s);
    ::RemoveWindowSubclass(window, KitProc, kSubclassId);
    LONG style = ::GetWindowLongA(window, GWL_STYLE);
    for (int b : {SB_HORZ, SB_VERT}) {
        SCROLLINFO si = s->bars[b].info;
        // The stored info has no mask of its own, as the Kit functions do not set it; without one
        // the system would take over none of the values.
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        ZySystemScrollBarCalls().setScrollInfo(window, b, &si, FALSE);
        // The style bits give the system its bars back, including changes of visibility made while
        // attached.
        if (s->bars[b].visible)
            style |= b == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    }
    ::SetWindowLongA(window, GWL_STYLE, style);
    delete s;
    FrameChanged(window);
    return TRUE;
}

BOOL CoolSbIsAttached(HWND window) { return StateOf(window) != nullptr; }

BOOL CoolSbSetStyle(HWND window, int bar, CoolSbStyle style)
{
    return ForBars(window, bar, [style](BarState& b) { b.style = style; });
}

BOOL CoolSbSetSize(HWND window, int bar, int arrowLength, int width)
{
    return ForBars(window, bar, [arrowLength, width](BarState& b) {
        // Negative sizes count as 0: an arrow of 0 lets the track run the whole bar, and a width
        // of 0 leaves a bar that is neither painted nor hit.
        b.arrowLength = std::max(arrowLength, 0);
        b.width = std::max(width, 0);
    });
}

BOOL CoolSbSetMinThumbSize(HWND window, int bar, int size)
{
    // With 0, a bar whose page is 0 has no thumb, because LayoutAlong then has no length to give
    // it.
    return ForBars(window, bar, [size](BarState& b) { b.minThumb = std::max(size, 0); });
}

// Affects the calls for windows that are not attached too; the Kit functions hand those on to the
// system. The table is a static object, so its address stays valid.
void CoolSbRedirectScrollCalls() { ZySetScrollBarCalls(&kKitCalls); }

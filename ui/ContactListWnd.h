// CContactListWnd: an owner-painted list of groups, each a header line over one row per item,
// with status icons that can blink, hover with a delayed leave, dragging an item onto another
// group, and ten notifications that a derived class (the contact tree) overrides.
#pragma once
#include <windows.h>

#include <vector>

#include "UiResource.h"
#include "framework.h"
#include "zycommon.h"

// One row of a group.
struct ContactListItem {
    enum { SLOT_COUNT = 4 };

    DWORD data = 0; // the caller's value
    CString text;
    CRect rect;      // content coordinates; narrowed to the end of the text when painted
    int image = -1;  // index into the item image list, -1 for none
    CRect iconRects[SLOT_COUNT];
    int icons[SLOT_COUNT] = {-1, -1, -1, -1}; // indices into the status-icon list, -1 empty
    BYTE blink[SLOT_COUNT] = {0, 0, 0, 0};
    int blinkPhase = 0; // 0, 1 or 2; a blinking icon is hidden in phase 0
    int prevBlinkPhase = 0;
};

struct ContactListGroup {
    int id = 0;
    int collapsed = 0;
    CString caption;
    std::vector<ContactListItem> items;
    CRect header; // content coordinates; empty outside group mode
};

// What lies under a point: a header (item -1), an item (slot -1) or one of its status icons.
struct ContactListHit {
    int group = -1;
    int item = -1;
    int slot = -1;
    bool operator==(const ContactListHit& o) const { return group == o.group && item == o.item && slot == o.slot; }
    bool operator!=(const ContactListHit& o) const { return !(*this == o); }
};

class CContactListWnd : public CWnd {
public:
    enum {
        TIMER_LEAVE = 0,
        TIMER_BLINK = 100,
        TIMER_DRAG = 101,
        LEAVE_POLL_MS = 500,
        BLINK_MS = 200,
        DRAG_DELAY_MS = 500,
        HOVER_MS = 50,
        ARROW_SIZE = 11,
    };
    static constexpr COLORREF GROUP_TEXT_COLOR = 0x6A190E;
    static constexpr COLORREF GROUP_HOT_TEXT_COLOR = 0xFF0000;
    static constexpr COLORREF ITEM_TEXT_COLOR = 0x000000;
    static constexpr COLORREF ITEM_HOT_TEXT_COLOR = 0xFF0000;
    static constexpr COLORREF SELECTION_FILL_COLOR = 0xFEE9CE;
    static constexpr COLORREF SELECTION_EDGE_COLOR = 0xE8B392;
    static constexpr COLORREF HOT_ICON_FRAME_COLOR = 0xC54E04;

    CContactListWnd();
    ~CContactListWnd() override;

    int AddGroup(LPCSTR name, int id, BOOL collapsed);
    int AddItem(int group, LPCSTR text, int image, DWORD data);
    void SetItem(int group, int item, LPCSTR text, int image, DWORD data);
    void SetItemIcons(int group, int item, int icon0, int icon1, int icon2, int icon3);
    void StartBlink(int group, int item, int slot);
    void StopBlink(int group, int item, int slot);
    int GetItemCount(int group) const;
    // Empty for an unknown group.
    CString GetGroupText(int group) const;
    CString GetItemText(int group, int item) const;
    // The item's data, or the group's id for item -1; 0 for unknown indices.
    DWORD GetItemData(int group, int item) const;
    // Removes the item, or the whole group for a negative item; the caller repaints.
    void Remove(int group, int item);
    void Clear(BOOL withGroups);
    // Between the two, changes of rows ask for no repaint; the end of the outermost pair
    // repaints the whole list once (each request is a round trip to the window system).
    void BeginUpdate();
    void EndUpdate();
    void SetGroupMode(int groupMode) { m_nGroupMode = groupMode; }
    // Each takes over the list's handle: the control destroys it.
    void SetItemImageList(CImageList* statusIcons);
    void SetIconImageList(CImageList* itemImages);

    int GetRowHeight() const { return m_nRowHeight; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    int GetContentHeight() const { return m_nContentHeight; }
    int GetGroupCount() const { return (int)m_groups.size(); }
    BOOL IsGroupCollapsed(int group) const;
    // The item's rectangle in content coordinates, empty for unknown indices.
    CRect GetItemRect(int group, int item) const;
    CRect GetHeaderRect(int group) const;
    CRect GetIconRect(int group, int item, int slot) const;
    int GetBlinkPhase(int group, int item) const;
    // The icon shown in a slot, -1 for none or unknown indices.
    int GetItemIcon(int group, int item, int slot) const;
    // The selected item, or (-1, -1).
    void GetSelection(int& group, int& item) const;
    BOOL IsDragging() const { return m_bDragging; }
    BOOL IsLeavePending() const { return m_bLeaveTimer; }
    ContactListHit GetHotCell() const { return m_hot; }
    ContactListHit HitTest(CPoint client) const;

protected:
    // Notifications, empty here. Group and item are indices, x and y client coordinates
    // unless said otherwise.
    virtual void OnItemDblClk(int group, int item);
    virtual void OnIconClick(int group, int item, int slot, BYTE blinking);
    virtual void OnItemRClick(int x, int y, int group, int item);
    // A header (item -1) or a status icon was pressed.
    virtual void OnItemClick(int x, int y, int group, int item);
    virtual void OnGroupRClick(int x, int y, int group, int item);
    virtual void OnBlankRClick(int x, int y);
    // x, y: the item rectangle's top left in client coordinates.
    virtual void OnItemHover(int group, int item, int x, int y);
    // Group and item may be -1; after a delayed leave x, y are in content coordinates.
    virtual void OnItemLeave(int group, int item, int x, int y);
    virtual void OnListLeave();
    virtual void OnItemDrop(int group, int item, int targetGroup);

    void PreSubclassWindow() override;

    void RecalcLayout();
    void UpdateScrollRange();
    // Steps 2 to 4 of a paint: the whole content drawn off-screen, the visible slice copied
    // to dc at the client origin. Lays out first.
    void PaintContent(CDC* dc);
    void DrawGroup(CDC* dc, int group, BOOL isHotGroup);
    void InvalidateCell(int group, int item, int slot, BOOL erase);
    void BlinkStep();
    void CollapseAll();

    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseHover(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* wnd);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    struct LeaveRecord {
        int x, y, group, item;
        ZyTimeStamp time;
    };
    // A re-entrant lock for the groups, the image lists and the leave queue.
    class Lock {
    public:
        explicit Lock(const CContactListWnd* wnd) : m_cs(&wnd->m_lock) { EnterCriticalSection(m_cs); }
        ~Lock() { LeaveCriticalSection(m_cs); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        CRITICAL_SECTION* m_cs;
    };

    ContactListGroup* FindGroup(int group);
    const ContactListGroup* FindGroup(int group) const;
    ContactListItem* FindItem(int group, int item);
    const ContactListItem* FindItem(int group, int item) const;
    int StatusIconWidth() const;
    void DrawHeader(CDC* dc, const ContactListGroup& g, BOOL hot);
    void DrawItem(CDC* dc, int group, int index, ContactListItem& item);
    // Leaves a drag, the pending leave, the selection and the mouse states behind: the rows
    // they name are about to go.
    void CancelMouseStates();
    void ClearLeaveQueue();
    void ScrollBy(int dy);
    void ReleaseOwnCapture();
    BOOL IsSelected(int group, int item) const;
    void Select(int group, int item);

    CImageList m_statusIcons;
    CImageList m_itemImages;
    CToolTipCtrl m_toolTip;
    std::vector<ContactListGroup> m_groups;
    int m_nRowHeight = 20;
    int m_nLeftMargin = 2;
    int m_nRightMargin = 2;
    int m_nItemIndent = 14;
    int m_nIconSpacing = 7;
    int m_nGroupMode = 1;
    CPoint m_lastPoint;
    int m_nHoverGroup = -1;
    int m_nHoverItem = -1;
    COLORREF m_crGroupText = GROUP_TEXT_COLOR;
    COLORREF m_crGroupHotText = GROUP_HOT_TEXT_COLOR;
    COLORREF m_crItemText = ITEM_TEXT_COLOR;
    COLORREF m_crItemHotText = ITEM_HOT_TEXT_COLOR;
    CFont m_font;
    ContactListHit m_hot;
    int m_nScrollOffset = 0;
    int m_nContentHeight = 0;
    CImageList m_arrows;
    mutable CRITICAL_SECTION m_lock;
    BOOL m_bLeaveTimer = FALSE;
    std::vector<LeaveRecord> m_leaveQueue;
    int m_nDragItem = -1;
    int m_nDragGroup = -1;
    BYTE m_bDragging = 0;
    std::vector<std::pair<int, int>> m_selection; // at most one (group, item)
    int m_nUpdateDepth = 0;
};

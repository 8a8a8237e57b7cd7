// Common controls: image lists, tooltips, list and tree views, rich edits and progress bars.
#pragma once
#include "Collections.h"
#include "Controls.h"

// Wraps the Windows common controls in thin classes whose methods mostly turn into one SendMessage
// to the control's window. Each control class derives from CWnd, and its window must have been
// created before the other methods are of use. CImageList is different: it holds an image list
// handle, calls the ImageList functions on it and destroys it at the end. List and tree views take
// such a list through SetImageList, with ZySafeHandle turning the object into a handle. Calls that
// need a filled structure are defined out of line, and the rest are inline.
class CImageList;
// The image list of list, or null for a null pointer.
HIMAGELIST ZySafeHandle(const CImageList* list);

class CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    // Destroys an image list it still holds.
    ~CImageList() override;

    // The owned handle, or null when there is none. Writing it directly bypasses the destruction
    // of the old list that Attach performs.
    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    // The handle; the object must exist (ZySafeHandle takes a pointer that may be null).
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    static CImageList* FromHandle(HIMAGELIST list);

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // A bitmap strip of images of the given width, with colour as its mask.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    // FALSE when no list is held, so it may be called repeatedly.
    BOOL DeleteImageList();
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL SetImageCount(UINT count) { return ImageList_SetImageCount(m_hImageList, count); }
    // bitmap is dereferenced and must exist; mask may be null. The images are copied, so the
    // caller still owns both bitmaps. The result is the index of the first new image, or -1.
    int Add(CBitmap* bitmap, CBitmap* mask) { return ImageList_Add(m_hImageList, *bitmap, mask ? (HBITMAP)*mask : nullptr); }
    // Pixels of the colour mask become the transparent part of the images. A strip several images
    // wide adds them all.
    int Add(CBitmap* bitmap, COLORREF mask) { return ImageList_AddMasked(m_hImageList, *bitmap, mask); }
    // Appends the icon and returns its index, or -1; the caller still owns the icon.
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask)
    {
        return ImageList_Replace(m_hImageList, index, *bitmap, mask ? (HBITMAP)*mask : nullptr);
    }
    // An index of -1 appends instead of replacing.
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    // Later images move down by one, so indices kept elsewhere must be adjusted. An index of -1
    // removes all images.
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    // Makes a new icon, which the caller must free with DestroyIcon.
    HICON ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
    BOOL Draw(CDC* dc, int index, POINT p, UINT style) { return ImageList_Draw(m_hImageList, index, *dc, p.x, p.y, style); }
    // Returns the previous colour. CLR_NONE gives no background, so images are drawn transparently
    // through their masks.
    COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
    // The bitmaps in info belong to the image list; the caller must not delete them.
    BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
    BOOL GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }
};

// A popup window that serves many tools. The wnd and id given to AddTool identify a tool in the
// later calls, which must repeat them.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool for a rectangle of wnd (id nonzero) or for the whole window wnd (id 0).
    BOOL AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect = nullptr, UINT_PTR id = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* wnd, UINT_PTR id = 0);
    void UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR id = 0);
    void SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect);
    int GetToolCount() const { return (int)SendMessage(TTM_GETTOOLCOUNT); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    // For tools whose window the control does not subclass. AddTool asks for subclassing, so tools
    // added through it do not need this.
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, (LPARAM)msg); }
    // Sets all three times from one value in milliseconds: 500 gives an initial delay of 500, a
    // display time of 5000 and a reshow delay of 100.
    void SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, (LPARAM)delay); }
    // kind is one of the TTDT_ values and changes that time alone.
    void SetDelayTime(DWORD kind, int delay) { SendMessage(TTM_SETDELAYTIME, kind, (LPARAM)delay); }
    // Once a width is set the control wraps longer text and honours line breaks in it; -1 removes
    // the limit. Returns the previous width.
    int SetMaxTipWidth(int width) { return (int)SendMessage(TTM_SETMAXTIPWIDTH, 0, width); }
    void SetTipBkColor(COLORREF color) { SendMessage(TTM_SETTIPBKCOLOR, color); }
    void SetTipTextColor(COLORREF color) { SendMessage(TTM_SETTIPTEXTCOLOR, color); }
    void Pop() { SendMessage(TTM_POP); }

private:
    static void FillToolInfo(TTTOOLINFOA& ti, CWnd* wnd, UINT_PTR id);
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(PROGRESS_CLASSA, nullptr, style, rect, parent, id);
    }
    // Both limits are packed into 16 bits each; larger ones need SetRange32.
    void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, (WPARAM)lower, upper); }
    void GetRange(int& lower, int& upper) const;
    // Returns the previous position, as do OffsetPos and StepIt. A position outside the range is
    // moved to the nearest limit.
    int SetPos(int pos) { return (int)SendMessage(PBM_SETPOS, (WPARAM)pos); }
    int GetPos() const { return (int)SendMessage(PBM_GETPOS); }
    int OffsetPos(int delta) { return (int)SendMessage(PBM_DELTAPOS, (WPARAM)delta); }
    int SetStep(int step) { return (int)SendMessage(PBM_SETSTEP, (WPARAM)step); }
    // Advances by the SetStep amount, 10 unless set. Unlike OffsetPos, it starts again from the
    // low end after passing the high one.
    int StepIt() { return (int)SendMessage(PBM_STEPIT); }
    // Has no effect while visual styles draw the control.
    COLORREF SetBarColor(COLORREF color) { return (COLORREF)SendMessage(PBM_SETBARCOLOR, 0, color); }
    COLORREF SetBkColor(COLORREF color) { return (COLORREF)SendMessage(PBM_SETBKCOLOR, 0, color); }
};

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(WC_LISTVIEWA, nullptr, style, rect, parent, id);
    }
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column) { return (BOOL)SendMessage(LVM_DELETECOLUMN, (WPARAM)column); }
    int GetColumnWidth(int column) const { return (int)SendMessage(LVM_GETCOLUMNWIDTH, (WPARAM)column); }
    // LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER may stand in for a width; the control then
    // measures the contents.
    BOOL SetColumnWidth(int column, int width) { return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, (WPARAM)column, width); }
    // Columns of the header control.
    int GetColumnCount() const;

    int InsertItem(int item, LPCSTR text, int image = -1);
    int InsertItem(const LVITEMA* item) { return (int)SendMessage(LVM_INSERTITEMA, 0, (LPARAM)item); }
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    CString GetItemText(int item, int subItem) const;
    // Later items move up by one index, so delete from the end when removing several by index.
    BOOL DeleteItem(int item) { return (BOOL)SendMessage(LVM_DELETEITEM, (WPARAM)item); }
    BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS); }
    int GetItemCount() const { return (int)SendMessage(LVM_GETITEMCOUNT); }
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const { return (UINT)SendMessage(LVM_GETITEMSTATE, (WPARAM)item, mask); }
    // The check box is a state image: 1 is unchecked and 2 checked. The macro shifts the number
    // left by 12 bits, so TRUE sets 0x2000 and FALSE 0x1000, and the mask leaves selection and
    // focus alone. The view shows boxes only with LVS_EX_CHECKBOXES.
    BOOL SetCheck(int item, BOOL check = TRUE) { return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK); }
    BOOL GetCheck(int item) const { return ((GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) - 1) > 0; }
    // The search begins after item, which is itself left out, so -1 starts at the first item.
    // Gives -1 when nothing matches.
    int GetNextItem(int item, int flags) const { return (int)SendMessage(LVM_GETNEXTITEM, (WPARAM)item, flags); }
    UINT GetSelectedCount() const { return (UINT)SendMessage(LVM_GETSELECTEDCOUNT); }
    // Walks the selected items: the position is the item index plus one.
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    BOOL EnsureVisible(int item, BOOL partialOK) { return (BOOL)SendMessage(LVM_ENSUREVISIBLE, (WPARAM)item, partialOK); }
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    int HitTest(CPoint p, UINT* flags = nullptr) const;
    // The zero mask in wParam means that all extended styles are replaced. To add one, pass
    // GetExtendedStyle() with the new bit or-ed in. Returns the previous styles.
    DWORD SetExtendedStyle(DWORD style) { return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style); }
    DWORD GetExtendedStyle() const { return (DWORD)SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE); }
    CImageList* SetImageList(CImageList* list, int kind);
    BOOL SetBkColor(COLORREF color) { return (BOOL)SendMessage(LVM_SETBKCOLOR, 0, color); }
    // CLR_NONE lets the background show behind the text.
    BOOL SetTextBkColor(COLORREF color) { return (BOOL)SendMessage(LVM_SETTEXTBKCOLOR, 0, color); }
    BOOL SetTextColor(COLORREF color) { return (BOOL)SendMessage(LVM_SETTEXTCOLOR, 0, color); }
    // compare receives the item data of two items, as stored by SetItemData, and not their
    // indices; data is passed through as its third argument. Item indices change after the sort.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) { return (BOOL)SendMessage(LVM_SORTITEMS, data, (LPARAM)compare); }
    CWnd* GetHeaderCtrl() const { return FromHandle((HWND)SendMessage(LVM_GETHEADER)); }

    // Does nothing here; a derived class overrides it to paint the items of an owner-drawn view.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Items are named by HTREEITEM handles, which stay valid until the item is deleted, whereas list
// view indices shift. A null handle means no item.
class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(WC_TREEVIEWA, nullptr, style, rect, parent, id);
    }
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // The other overloads end here. The caller sets the mask, the parent and the place; the result
    // is null on failure.
    HTREEITEM InsertItem(TVINSERTSTRUCTA* insert) { return (HTREEITEM)SendMessage(TVM_INSERTITEMA, 0, (LPARAM)insert); }
    // Deletes the item's whole subtree too, so handles kept to its descendants become invalid.
    BOOL DeleteItem(HTREEITEM item) { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)item); }
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    UINT GetCount() const { return (UINT)SendMessage(TVM_GETCOUNT); }
    // The basis of the navigation calls below. item is the starting point for relative codes; the
    // root, caret and drop target do not depend on it, so those callers pass null.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const
    {
        return (HTREEITEM)SendMessage(TVM_GETNEXTITEM, code, (LPARAM)item);
    }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    // Null clears the selection. Like a user's click, a change sends the parent the selection
    // notifications.
    BOOL SelectItem(HTREEITEM item) { return (BOOL)SendMessage(TVM_SELECTITEM, TVGN_CARET, (LPARAM)item); }
    // Only changes the highlight shown during a drag; the selection stays. Null removes the
    // highlight.
    BOOL SelectDropTarget(HTREEITEM item) { return (BOOL)SendMessage(TVM_SELECTITEM, TVGN_DROPHILITE, (LPARAM)item); }
    BOOL Expand(HTREEITEM item, UINT code) { return (BOOL)SendMessage(TVM_EXPAND, code, (LPARAM)item); }
    BOOL EnsureVisible(HTREEITEM item) { return (BOOL)SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)item); }
    // Looks for a real child item, so a parent whose children are yet to be inserted answers FALSE
    // even if it shows a button.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    HTREEITEM HitTest(CPoint p, UINT* flags = nullptr) const;
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    CImageList* SetImageList(CImageList* list, int kind);
    // Returns the previous height; -1 restores the default. An odd height is rounded down unless
    // the tree has TVS_NONEVENHEIGHT.
    SHORT SetItemHeight(SHORT height) { return (SHORT)SendMessage(TVM_SETITEMHEIGHT, (WPARAM)height); }
    COLORREF SetBkColor(COLORREF color) { return (COLORREF)SendMessage(TVM_SETBKCOLOR, 0, color); }
    COLORREF SetTextColor(COLORREF color) { return (COLORREF)SendMessage(TVM_SETTEXTCOLOR, 0, color); }
    // Sorts the direct children of item by text; deeper levels keep their order.
    BOOL SortChildren(HTREEITEM item) { return (BOOL)SendMessage(TVM_SORTCHILDREN, 0, (LPARAM)item); }

private:
    // The caller sets hItem and the mask, and for text also the buffer and its size.
    BOOL GetItem(TVITEMA* item) const { return (BOOL)SendMessage(TVM_GETITEMA, 0, (LPARAM)item); }
    BOOL SetItem(TVITEMA* item) { return (BOOL)SendMessage(TVM_SETITEMA, 0, (LPARAM)item); }
};

// The rich edit control (version 2, "RichEdit20A"); AfxInitRichEdit2 loads it.
class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // A max of 0 means the control's default limit of 64K characters, not unlimited text. It
    // limits what the user can enter.
    void LimitText(long max = 0) { SendMessage(EM_EXLIMITTEXT, 0, max); }
    long GetLimitText() const { return (long)SendMessage(EM_GETLIMITTEXT); }
    void SetSel(long start, long end);
    void GetSel(long& start, long& end) const;
    CString GetSelText() const;
    // With nothing selected the text is inserted at the caret. Unless canUndo is set, the user
    // cannot undo the change.
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, (LPARAM)text); }
    long GetTextLength() const { return (long)SendMessage(WM_GETTEXTLENGTH); }
    int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
    // The message takes the horizontal amount first, in wParam, the reverse of the parameters
    // here. Negative lines scroll up.
    void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, (WPARAM)chars, lines); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, readOnly); }
    // With sysColor nonzero the system's window background is used and color is ignored. Returns
    // the previous colour.
    COLORREF SetBackgroundColor(BOOL sysColor, COLORREF color)
    {
        return (COLORREF)SendMessage(EM_SETBKGNDCOLOR, sysColor, color);
    }
    BOOL SetDefaultCharFormat(CHARFORMATA& format);
    BOOL SetSelectionCharFormat(CHARFORMATA& format);
    DWORD GetSelectionCharFormat(CHARFORMATA& format) const;
    // Replaces the whole mask and returns the old one. The control sends notifications such as
    // EN_CHANGE only for the ENM_ bits set here, and a new control has none.
    DWORD SetEventMask(DWORD mask) { return (DWORD)SendMessage(EM_SETEVENTMASK, 0, mask); }
    DWORD GetEventMask() const { return (DWORD)SendMessage(EM_GETEVENTMASK); }
    void HideSelection(BOOL hide, BOOL permanent) { SendMessage(EM_HIDESELECTION, hide, permanent); }
    // operation is an ECOOP_ value that tells whether options replace the current ones or are
    // combined with them. Returns the resulting options.
    UINT SetOptions(WORD operation, DWORD options) { return (UINT)SendMessage(EM_SETOPTIONS, operation, options); }
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Paste() { SendMessage(WM_PASTE); }
};

// Common controls: the calls that fill Win32 structures.
#include "CommonControls.h"

#include "Resource.h"
#include "TempMap.h"
#include "WinApp.h"

// Fills the Win32 structures behind the control wrappers and sends them as messages, so the
// controls hold the state and the wrappers keep none of their own. The exception is CImageList,
// which owns a handle: both Create overloads go through Attach, and deletion goes through Detach.
// In the item structures the mask names the members that the control reads or fills, and zeroing
// the structure first gives the rest a defined value. Text goes in and out as ANSI strings,
// through the A forms of the messages.
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

// CImageList

CImageList::~CImageList() { DeleteImageList(); }

HIMAGELIST ZySafeHandle(const CImageList* list) { return list ? list->m_hImageList : nullptr; }

BOOL CImageList::Attach(HIMAGELIST list)
{
    // A null handle leaves the current list in place, so a failed Create does not lose the old
    // images.
    if (!list)
        return FALSE;
    // The held list is destroyed before the new one is stored, so list must be a different handle
    // from the one held.
    DeleteImageList();
    m_hImageList = list;
    return TRUE;
}

// Ownership passes to the caller; the destructor then finds nothing to destroy.
HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

CImageList* CImageList::FromHandle(HIMAGELIST list)
{
    // The first function puts the handle into a wrapper, the second takes it out without
    // destroying the image list. A wrapper deleted with the handle still in it would destroy a
    // list that belongs to someone else.
    return ZyTempWrapper<CImageList>(
        list, [](CImageList* o, void* h) { o->m_hImageList = static_cast<HIMAGELIST>(h); },
        [](CObject* o) { static_cast<CImageList*>(o)->m_hImageList = nullptr; });
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    return Attach(ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), cx, grow, mask,
                                       IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detach empties the member before the handle dies, so a second call returns FALSE instead of
    // destroying it twice.
    return ImageList_Destroy(Detach());
}

// CToolTipCtrl

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    // TTS_NOPREFIX keeps ampersands in the tip text, which the control would otherwise strip.
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | style, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ZySafeHwnd(parent), nullptr);
}

// The structure size of version 5 of the control, which later versions accept too.
void CToolTipCtrl::FillToolInfo(TTTOOLINFOA& ti, CWnd* wnd, UINT_PTR id)
{
    ti = {};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.hwnd = ZySafeHwnd(wnd);
    // The control knows a tool by the pair hwnd and uId. With id 0 the window handle itself is the
    // id, so adding, updating and deleting must use the same wnd and id to reach the same tool.
    ti.uId = id ? id : (UINT_PTR)ti.hwnd;
    if (!id)
        ti.uFlags = TTF_IDISHWND;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect, UINT_PTR id)
{
    TTTOOLINFOA ti;
    FillToolInfo(ti, wnd, id);
    // The control subclasses the window to see its mouse messages, so these tools need no
    // RelayEvent. The flag is or-ed in to keep TTF_IDISHWND.
    ti.uFlags |= TTF_SUBCLASS;
    ti.hinst = AfxGetResourceHandle();
    // With no text the control asks the tool's window for it by notification each time it needs
    // it.
    ti.lpszText = const_cast<LPSTR>(text ? text : LPSTR_TEXTCALLBACKA);
    // Without a rectangle, a tool with an id covers the client area as it is now; it does not
    // follow a later resize unless SetToolRect is called. A whole-window tool needs no rectangle.
    if (rect)
        ti.rect = *rect;
    else if (id)
        ::GetClientRect(ti.hwnd, &ti.rect);
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, UINT textId, LPCRECT rect, UINT_PTR id)
{
    CString text;
    text.LoadString(textId);
    return AddTool(wnd, text, rect, id);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id)
{
    TTTOOLINFOA ti;
    FillToolInfo(ti, wnd, id);
    SendMessage(TTM_DELTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR id)
{
    TTTOOLINFOA ti;
    FillToolInfo(ti, wnd, id);
    ti.hinst = AfxGetResourceHandle();
    // Passed on as it is: a null is not turned into the text callback here, as AddTool does.
    ti.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect)
{
    TTTOOLINFOA ti;
    FillToolInfo(ti, wnd, id);
    // rect is required here and is in client coordinates of wnd.
    ti.rect = *rect;
    SendMessage(TTM_NEWTOOLRECTA, 0, (LPARAM)&ti);
}

// CProgressCtrl

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    PBRANGE range = {};
    // wParam only selects which limit the message returns; both limits arrive in the structure.
    SendMessage(PBM_GETRANGE, FALSE, (LPARAM)&range);
    lower = range.iLow;
    upper = range.iHigh;
}

// CListCtrl

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem)
{
    LVCOLUMNA col = {};
    col.mask = LVCF_FMT | LVCF_TEXT;
    col.fmt = format;
    col.pszText = const_cast<LPSTR>(heading);
    // A negative width or subItem stays out of the mask and the control uses its default; a width
    // of 0 is passed on.
    if (width >= 0) {
        col.mask |= LVCF_WIDTH;
        col.cx = width;
    }
    if (subItem >= 0) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = subItem;
    }
    return (int)SendMessage(LVM_INSERTCOLUMNA, (WPARAM)column, (LPARAM)&col);
}

int CListCtrl::GetColumnCount() const
{
    HWND header = (HWND)SendMessage(LVM_GETHEADER);
    // The view may have no header control, which counts as no columns.
    return header ? (int)::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) : 0;
}

int CListCtrl::InsertItem(int item, LPCSTR text, int image)
{
    LVITEMA lvi = {};
    lvi.mask = LVIF_TEXT;
    lvi.iItem = item;
    lvi.pszText = const_cast<LPSTR>(text);
    // A negative image is left out of the mask, so I_IMAGECALLBACK, which is -1, cannot be
    // requested through this overload.
    if (image >= 0) {
        lvi.mask |= LVIF_IMAGE;
        lvi.iImage = image;
    }
    return InsertItem(&lvi);
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text)
{
    LVITEMA lvi = {};
    // Sub-item 0 is the item's own label. The item index travels in wParam, so iItem stays 0.
    lvi.iSubItem = subItem;
    lvi.pszText = const_cast<LPSTR>(text);
    return (BOOL)SendMessage(LVM_SETITEMTEXTA, (WPARAM)item, (LPARAM)&lvi);
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    // The control copies at most the buffer size; grow until the text fits.
    CString text;
    for (int size = 256; size <= 65536; size *= 4) {
        LVITEMA lvi = {};
        lvi.iSubItem = subItem;
        lvi.cchTextMax = size;
        lvi.pszText = text.GetBuffer(size);
        int copied = (int)SendMessage(LVM_GETITEMTEXTA, (WPARAM)item, (LPARAM)&lvi);
        text.ReleaseBuffer(copied < 0 ? 0 : copied);
        // A full buffer may mean cut text. With 300 bytes the first pass copies 255, which is not
        // below 255, so size becomes 1024; then 300 is below 1023 and the loop ends. The last size
        // is 65536, so longer text comes back cut.
        if (copied < size - 1)
            break;
    }
    return text;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    LVITEMA lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = item;
    lvi.lParam = (LPARAM)data;
    return (BOOL)SendMessage(LVM_SETITEMA, 0, (LPARAM)&lvi);
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    LVITEMA lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = item;
    SendMessage(LVM_GETITEMA, 0, (LPARAM)&lvi);
    // The structure was zeroed, so a failed call gives 0, the same as an item whose data is 0.
    return (DWORD_PTR)lvi.lParam;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEMA lvi = {};
    // Only the bits set in mask change. An item of -1 applies the change to all items.
    lvi.state = state;
    lvi.stateMask = mask;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)item, (LPARAM)&lvi);
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    // GetNextItem gives -1 for no selection, which becomes the null position; item 0 becomes 1 and
    // so differs from null.
    return (POSITION)(INT_PTR)(GetNextItem(-1, LVNI_SELECTED) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    int item = (int)(INT_PTR)pos - 1;
    // With items 0 and 3 selected the position starts at 1; the first call returns 0 and sets it
    // to 4, the second returns 3 and sets it to null. Since it holds an index, deleting the
    // returned item in the loop shifts the items it counts on.
    pos = (POSITION)(INT_PTR)(GetNextItem(item, LVNI_SELECTED) + 1);
    return item;
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const
{
    // The message reads the wanted part (an LVIR_ code) from left, then overwrites the whole
    // rectangle.
    rect->left = (LONG)code;
    return (BOOL)SendMessage(LVM_GETITEMRECT, (WPARAM)item, (LPARAM)rect);
}

int CListCtrl::HitTest(CPoint p, UINT* flags) const
{
    LVHITTESTINFO info = {};
    // The point is in client coordinates; the result is -1 when no item is there, and flags then
    // tells where the point fell.
    info.pt = p;
    int item = (int)SendMessage(LVM_HITTEST, 0, (LPARAM)&info);
    if (flags)
        *flags = info.flags;
    return item;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int kind)
{
    // The message returns the handle of the previous list, handed back in a wrapper.
    return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_SETIMAGELIST, (WPARAM)kind, (LPARAM)ZySafeHandle(list)));
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // When ZyReflectDrawItem answers nonzero the message ends there and the base class does not
    // see it.
    return ZyReflectDrawItem(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

// CTreeCtrl

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>(text);
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return InsertItem(&insert);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    char buffer[1024] = "";
    TVITEMA tvi = {};
    tvi.mask = TVIF_TEXT;
    tvi.hItem = item;
    tvi.pszText = buffer;
    // The size includes the terminator, so at most 1023 bytes of text come back.
    tvi.cchTextMax = sizeof(buffer);
    return GetItem(&tvi) ? CString(buffer) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text)
{
    TVITEMA tvi = {};
    tvi.mask = TVIF_TEXT;
    tvi.hItem = item;
    tvi.pszText = const_cast<LPSTR>(text);
    return SetItem(&tvi);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMA tvi = {};
    tvi.mask = TVIF_PARAM;
    tvi.hItem = item;
    // 0 means either a failed call or stored data of 0.
    return GetItem(&tvi) ? (DWORD_PTR)tvi.lParam : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TVITEMA tvi = {};
    tvi.mask = TVIF_PARAM;
    tvi.hItem = item;
    tvi.lParam = (LPARAM)data;
    return SetItem(&tvi);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TVITEMA tvi = {};
    tvi.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvi.hItem = item;
    BOOL ok = GetItem(&tvi);
    // After a failed call both outputs are 0 from the zeroed structure, so only the return value
    // tells this from image 0.
    image = tvi.iImage;
    selectedImage = tvi.iSelectedImage;
    return ok;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    TVITEMA tvi = {};
    tvi.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvi.hItem = item;
    tvi.iImage = image;
    tvi.iSelectedImage = selectedImage;
    return SetItem(&tvi);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    return (UINT)SendMessage(TVM_GETITEMSTATE, (WPARAM)item, mask);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    TVITEMA tvi = {};
    tvi.mask = TVIF_STATE;
    tvi.hItem = item;
    tvi.state = state;
    tvi.stateMask = mask;
    return SetItem(&tvi);
}

HTREEITEM CTreeCtrl::HitTest(CPoint p, UINT* flags) const
{
    TVHITTESTINFO info = {};
    info.pt = p;
    HTREEITEM item = (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)&info);
    if (flags)
        *flags = info.flags;
    return item;
}

// The message expects the item handle in the first bytes of rect and overwrites them with the
// result. It returns FALSE for an item that is not visible, such as one under a collapsed parent;
// rect then holds no usable rectangle.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    *(HTREEITEM*)rect = item;
    return (BOOL)SendMessage(TVM_GETITEMRECT, textOnly, (LPARAM)rect);
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind)
{
    return CImageList::FromHandle((HIMAGELIST)SendMessage(TVM_SETIMAGELIST, (WPARAM)kind, (LPARAM)ZySafeHandle(list)));
}

// CRichEditCtrl

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Must come first: loading the library registers the window class, and without the class the
    // creation fails.
    AfxInitRichEdit2();
    return CWnd::Create(RICHEDIT_CLASSA, nullptr, style, rect, parent, id);
}

void CRichEditCtrl::SetSel(long start, long end)
{
    // A range of 0 to -1 selects all the text.
    CHARRANGE range = {start, end};
    SendMessage(EM_EXSETSEL, 0, (LPARAM)&range);
}

void CRichEditCtrl::GetSel(long& start, long& end) const
{
    CHARRANGE range = {};
    SendMessage(EM_EXGETSEL, 0, (LPARAM)&range);
    start = range.cpMin;
    end = range.cpMax;
}

CString CRichEditCtrl::GetSelText() const
{
    long start = 0, end = 0;
    GetSel(start, end);
    // GBK: up to two bytes a character, plus the terminator.
    int size = (end > start ? (int)(end - start) * 2 : 0) + 1;
    CString text;
    // The message takes no buffer size, so the buffer must be large enough beforehand: a selection
    // from 3 to 8 gets 5 * 2 + 1 = 11 bytes.
    int copied = (int)SendMessage(EM_GETSELTEXT, 0, (LPARAM)text.GetBuffer(size));
    text.ReleaseBuffer(copied < 0 ? 0 : copied);
    return text;
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMATA& format)
{
    // The control tells the structure's version by its size, so it is set here whatever the caller
    // put there. The caller's dwMask chooses which attributes are applied.
    format.cbSize = sizeof(format);
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&format);
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMATA& format)
{
    format.cbSize = sizeof(format);
    // With nothing selected the format applies to text typed next at the insertion point.
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMATA& format) const
{
    format.cbSize = sizeof(format);
    // Returns the dwMask: the attributes that are the same throughout the selection. The other
    // members of format are not meaningful for a mixed selection.
    return (DWORD)SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
}

// Standard controls: the owner-draw reflection and the few calls that build texts.
#include "Controls.h"

// Routes owner-draw messages to the button, static, list box and combo box wrappers, and holds the
// edit and list calls that need more than one step. A message passed back by the parent enters a
// control's OnChildNotify, which casts lParam to the matching structure, calls the virtual
// function and sets the message result; what is not taken goes on to CWnd. The default functions
// draw and measure nothing, so a derived class supplies the behaviour.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

// Hands the owner-draw messages a parent reflects to the control's virtual functions.
template <class T>
BOOL ReflectOwnerDraw(T* control, UINT message, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_DRAWITEM:
        return ZyReflectDrawItem(control, message, lParam, result);
    case WM_MEASUREITEM:
        control->MeasureItem((LPMEASUREITEMSTRUCT)lParam);
        *result = TRUE;
        return TRUE;
    // Unlike the other cases, the answer itself is the message result: negative, zero or positive
    // gives the sort order of the two items.
    case WM_COMPAREITEM:
        *result = control->CompareItem((LPCOMPAREITEMSTRUCT)lParam);
        return TRUE;
    case WM_DELETEITEM:
        control->DeleteItem((LPDELETEITEMSTRUCT)lParam);
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

// Reads item text through a length message and a text message (list and combo boxes).
int ItemText(const CWnd* control, UINT lengthMessage, UINT textMessage, int index, CString& text)
{
    int length = (int)control->SendMessage(lengthMessage, (WPARAM)index);
    // A bad index makes the control answer -1, so the caller gets an empty text and that negative
    // code.
    if (length < 0) {
        text.Empty();
        return length;
    }
    // The reported length excludes the terminating zero: a text of 5 characters needs 6 bytes.
    char* buffer = text.GetBuffer(length + 1);
    int copied = (int)control->SendMessage(textMessage, (WPARAM)index, (LPARAM)buffer);
    // The count really copied sets the final length, as the reported length may be larger. A
    // failed copy leaves an empty text, while the negative code is still returned.
    text.ReleaseBuffer(copied < 0 ? 0 : copied);
    return copied;
}

} // namespace

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ZyReflectDrawItem(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    // 0 and -1 select the whole text; equal values only place the caret.
    SendMessage(EM_SETSEL, (WPARAM)start, end);
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const
{
    DWORD s = 0, e = 0;
    // The positions come through pointers because the message's return value has just 16 bits for
    // each.
    SendMessage(EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
    start = (int)s;
    end = (int)e;
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ZyReflectDrawItem(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

int CListBox::GetText(int index, CString& text) const
{
    return ItemText(this, LB_GETTEXTLEN, LB_GETTEXT, index, text);
}

UINT CListBox::ItemFromPoint(CPoint p, BOOL& outside) const
{
    // The answer packs two values: 0x00010004 means item 4 is nearest, but the point lies outside
    // the client area.
    DWORD answer = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
    outside = HIWORD(answer);
    return LOWORD(answer);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// 0 means equal, so a sorted owner-drawn list without strings gets no order until this is
// overridden.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectOwnerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

int CComboBox::GetLBText(int index, CString& text) const
{
    return ItemText(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, text);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectOwnerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

// Bitmap push buttons of the skinned dialogs.
#include "SkinButton.h"

#include "SkinDraw.h"
#include "SkinPath.h"

// Loads a button's state images from files, follows the mouse over the button and paints it from
// both. SetBitmaps fills the images and, once the window exists, fits it to the normal one. The
// first mouse move arms tracking; the hover and leave messages it brings set or clear m_bHover and
// invalidate the button, and DrawItem then picks the image from that flag and the item state.
BEGIN_MESSAGE_MAP(CSkinButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_CREATE()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEHOVER()
END_MESSAGE_MAP()

namespace {

// Replaces held with the file's bitmap when it loads.
void LoadState(CBitmap& held, LPCSTR path)
{
    HBITMAP loaded = LoadSkinBitmapFile(path, false);
    if (loaded)
        held.Attach(loaded);
}

} // namespace

BOOL CSkinButton::SetBitmaps(LPCSTR normal, LPCSTR hover, LPCSTR pressed, LPCSTR focus)
{
    // The login window's large and small buttons, which many dialogs use, have focus images.
    CString focusPath;
    // The comparison is on the exact path text, and a match replaces even a focus path the caller
    // passed.
    if (normal) {
        if (g_strSkinPath + "login\\button4_normal.bmp" == normal)
            focusPath = g_strSkinPath + "login\\button4_focus.bmp";
        else if (g_strSkinPath + "login\\button2_normal.bmp" == normal)
            focusPath = g_strSkinPath + "login\\button2_focus.bmp";
        if (!focusPath.IsEmpty())
            focus = focusPath;
    }
    LoadState(m_bmpNormal, normal ? normal : "Button_up.bmp");
    LoadState(m_bmpHover, hover ? hover : "Button_ Select.bmp");
    LoadState(m_bmpPressed, pressed ? pressed : "Button_Disable.bmp");
    LoadState(m_bmpFocus, focus ? focus : "Button_Focus.bmp");

    // Before the window exists only the images are kept, so a button that is to take its bitmap's
    // size needs this call after its creation.
    if (!m_hWnd)
        return TRUE;
    if (m_bmpNormal.m_hObject) {
        CRect rect;
        GetWindowRect(&rect);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&rect);
        CSize size = m_bmpNormal.GetSize();
        MoveWindow(rect.left, rect.top, size.cx, size.cy, TRUE);
    }
    SendMessage(BM_SETSTYLE, BS_OWNERDRAW, TRUE);
    return TRUE;
}

void CSkinButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

BOOL CSkinButton::PreTranslateMessage(MSG* msg)
{
    if (m_tooltip.m_hWnd)
        m_tooltip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rect;
    GetClientRect(&rect);
    const UINT state = item->itemState;
    m_bFocus = (state & ODS_FOCUS) != 0;
    m_bActive = (state & (ODS_FOCUS | ODS_SELECTED | ODS_DEFAULT)) != 0;

    // Hover wins over focus, and an active button without a focus image falls back to the normal
    // one.
    CBitmap* image = &m_bmpNormal;
    if (m_bHover)
        image = &m_bmpHover;
    else if (m_bActive && m_bmpFocus.m_hObject)
        image = &m_bmpFocus;
    DrawBitmap(dc, *image, rect);
    // The pressed image goes over the one just drawn. DrawBitmap uses only the rectangle's size,
    // so the shift moves just the caption: an 80 x 24 button gives (1, 1, 81, 25), with the image
    // still at 0, 0.
    if (state & ODS_SELECTED) {
        rect.OffsetRect(1, 1);
        DrawBitmap(dc, m_bmpPressed, rect);
    }

    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour = dc->SetTextColor((state & ODS_DISABLED) ? ::GetSysColor(COLOR_GRAYTEXT) : m_crText);
    CString caption;
    GetWindowText(caption);
    dc->DrawText(caption, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

void CSkinButton::DrawBitmap(CDC* dc, CBitmap& bitmap, const CRect& rect)
{
    if (!bitmap.m_hObject)
        return;
    CRect target(0, 0, rect.Width(), rect.Height());
    DrawTransparentBitmap(dc, &target, &bitmap);
}

void CSkinButton::OnMouseMove(UINT, CPoint)
{
    // The flag limits tracking to one request until the mouse leaves; a failed request leaves it
    // 0, so the next move tries again.
    if (!m_bTracking) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        m_bTracking = ::_TrackMouseEvent(&track) ? 1 : 0;
    }
    Default();
}

void CSkinButton::OnMouseHover(UINT, CPoint)
{
    m_bHover = 1;
    Invalidate(FALSE);
}

void CSkinButton::OnMouseLeave()
{
    m_bHover = 0;
    m_bTracking = 0;
    Invalidate(FALSE);
}

BOOL CSkinButton::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
}

int CSkinButton::OnCreate(LPCREATESTRUCT) { return (int)Default(); }

// The skin is the row index, so the rows must keep the order of LoginButtonSkin. SetBitmaps fills
// in the null focus path for two of them: LOGIN_SKIN_BUTTON2 is 3, whose button2_normal.bmp brings
// in button2_focus.bmp.
void SetLoginButtonSkin(CSkinButton& button, LoginButtonSkin skin)
{
    static const char* const files[][3] = {
        {"button4_normal.bmp", "button4_hover.bmp", "button4_down.bmp"},
        {"MinimizeNormal.bmp", "MinimizeHover.bmp", "Minimizedown.bmp"},
        {"CloseNormal.bmp", "CloseHover.bmp", "Closedown.bmp"},
        {"button2_normal.bmp", "button2_hover.bmp", "button2_down.bmp"},
    };
    const CString folder = g_strSkinPath + "login\\";
    button.SetBitmaps(folder + files[skin][0], folder + files[skin][1], folder + files[skin][2], nullptr);
}

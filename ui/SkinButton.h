// CSkinButton: an owner-drawn push button drawn from up to four bitmap files (normal, hover,
// pressed, focus), with hover tracking and the hand cursor.
#pragma once
#include "CommonControls.h"
#include "Controls.h"

// Caption colour after construction.
constexpr COLORREF SKINBUTTON_TEXT_COLOR = 0x734132;

class CSkinButton : public CButton {
    DECLARE_MESSAGE_MAP()
public:
    CSkinButton() = default;

    // Full paths, or null for the fallback files of the current directory. A file that does
    // not load keeps the bitmap held before. The button takes the size of its normal bitmap.
    BOOL SetBitmaps(LPCSTR normal, LPCSTR hover, LPCSTR pressed, LPCSTR focus);
    void SetTextColor(COLORREF colour) { m_crText = colour; }

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    // Copies the held bitmap, stretched to the rectangle's size, to the button's top-left corner.
    void DrawBitmap(CDC* dc, CBitmap& bitmap, const CRect& rect);

    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    int OnCreate(LPCREATESTRUCT create);
    void OnMouseLeave();
    void OnMouseHover(UINT flags, CPoint point);

    COLORREF m_crText = SKINBUTTON_TEXT_COLOR;
    CBitmap m_bmpNormal;
    CBitmap m_bmpHover;
    CBitmap m_bmpPressed;
    CBitmap m_bmpFocus;
    int m_bHover = 0;     // the mouse rests over the button
    int m_bActive = 0;    // focused, pressed or the default button, at the last drawing
    int m_bFocus = 0;     // focused at the last drawing
    BYTE m_bTracking = 0; // a hover-and-leave request is armed
    CToolTipCtrl m_tooltip;
};

// The skins of the login windows' buttons, which other skinned windows share too, under
// g_strSkinPath + "login\".
enum LoginButtonSkin { LOGIN_SKIN_BUTTON, LOGIN_SKIN_MINIMIZE, LOGIN_SKIN_CLOSE, LOGIN_SKIN_BUTTON2 };
void SetLoginButtonSkin(CSkinButton& button, LoginButtonSkin skin);

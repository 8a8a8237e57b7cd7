// CFlatButton: an owner-drawn flat button with an icon, raised under the mouse and sunken
// while pressed.
#pragma once
#include "framework.h"

class CFlatButton : public CButton {
public:
    enum { ICON_LEFT = 0, ICON_ABOVE = 1 };
    static constexpr COLORREF BACK_COLOR = 0xEDF2F1;

    CFlatButton();
    ~CFlatButton() override;

    // Icons from the resources at their default size: first when hovered or pressed, second
    // (or the first when 0) at rest. Redraws at once.
    void SetIcon(UINT hoverIcon, UINT normalIcon, BYTE width, BYTE height);
    BOOL IsHovering() const { return m_bHover; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;
    void OnCaptureChanged(CWnd* wnd);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnKillFocus(CWnd* newWnd);
    void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void DrawRelief(CDC* dc, const CRect& r, bool sunken);
    void DrawIcon(CDC* dc, const CRect& r, CRect& textArea, bool hasText, bool pressed, bool disabled);
    void FreeIcons();

    int m_nAlign = ICON_LEFT;
    BOOL m_bShowText = TRUE;
    BOOL m_bDrawBorder = TRUE; // the thin relief in flat mode
    BOOL m_bIsFlat = TRUE;
    BOOL m_bHover = FALSE;
    BOOL m_bDrawFocus = FALSE;
    HCURSOR m_hCursor = nullptr;
    HICON m_hIconHover = nullptr;
    HICON m_hIconNormal = nullptr;
    BYTE m_cyIcon = 0;
    BYTE m_cxIcon = 0;
    COLORREF m_crBackRest = BACK_COLOR;
    COLORREF m_crTextRest;
    COLORREF m_crBackHover = BACK_COLOR;
    COLORREF m_crTextHover;
};

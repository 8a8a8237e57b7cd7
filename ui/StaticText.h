// CStaticText: a grey static text that turns blue and underlined under the mouse.
#pragma once
#include "StaticHover.h"

class CStaticText : public CStatic {
    DECLARE_DYNAMIC(CStaticText)
public:
    static constexpr COLORREF COLOR_NORMAL = 0x656565;
    static constexpr COLORREF COLOR_HOVER = 0xFF0000;
    enum { HOVER_TIMER = 1, HOVER_POLL_MS = 100 };

    explicit CStaticText(BOOL deleteOnDestroy = FALSE);

    COLORREF GetColor() const { return m_color; }
    BOOL IsHovering() const { return m_bHover; }
    BOOL IsUnderlined() const;

protected:
    LRESULT OnNcHitTest(CPoint point);
    HBRUSH CtlColor(CDC* dc, UINT kind);
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnTimer(UINT_PTR id);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_color = COLOR_NORMAL;
    CFont m_font;
    BOOL m_bDeleteOnDestroy;
    BOOL m_bHover = FALSE;
    UINT_PTR m_nTimerID = HOVER_TIMER;
};

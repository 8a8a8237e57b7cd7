// CStaticLink: a static text that turns red under the mouse, opens its text with the shell
// when clicked and tells its parent about the click.
#pragma once
#include "StaticHover.h"

class CStaticLink : public CStatic {
    DECLARE_DYNAMIC(CStaticLink)
public:
    static constexpr COLORREF COLOR_UNVISITED = 0xFF0000;
    static constexpr COLORREF COLOR_VISITED = 0x800080;
    static constexpr COLORREF COLOR_HOVER = 0x0000FF;
    enum { HOVER_TIMER = 1, HOVER_POLL_MS = 100 };

    CStaticLink(LPCSTR link = nullptr, BOOL deleteOnDestroy = FALSE);

    // Opens the link text with the shell; only a text with a web or mail scheme is opened.
    bool Navigate();
    static bool IsOpenableLink(const char* text);

    COLORREF GetColor() const { return m_color; }
    BOOL IsHovering() const { return m_bHover; }

    CString m_link;

protected:
    LRESULT OnNcHitTest(CPoint point);
    HBRUSH CtlColor(CDC* dc, UINT kind);
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnTimer(UINT_PTR id);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_color = COLOR_UNVISITED;
    CFont m_font;
    BOOL m_bDeleteOnDestroy;
    BOOL m_bHover = FALSE;
    UINT_PTR m_nTimerID = HOVER_TIMER;
};

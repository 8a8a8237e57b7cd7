// CStaticLink: a static text that turns red under the mouse, opens its text with the shell
// when clicked and tells its parent about the click.
#pragma once
#include "StaticHover.h"

class CStaticLink : public CHoverStatic {
    DECLARE_DYNAMIC(CStaticLink)
public:
    static constexpr COLORREF COLOR_UNVISITED = 0xFF0000;
    static constexpr COLORREF COLOR_VISITED = 0x800080;
    static constexpr COLORREF COLOR_HOVER = 0x0000FF;

    CStaticLink(LPCSTR link = nullptr, BOOL deleteOnDestroy = FALSE);

    // Opens the link text with the shell; only a text with a web or mail scheme is opened.
    bool Navigate();
    static bool IsOpenableLink(const char* text);

    CString m_link;

protected:
    LRESULT OnNcHitTest(CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()
};

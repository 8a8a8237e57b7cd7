// CStaticText: a grey static text that turns blue and underlined under the mouse.
#pragma once
#include "StaticHover.h"

class CStaticText : public CHoverStatic {
    DECLARE_DYNAMIC(CStaticText)
public:
    static constexpr COLORREF COLOR_NORMAL = 0x656565;
    static constexpr COLORREF COLOR_HOVER = 0xFF0000;

    explicit CStaticText(BOOL deleteOnDestroy = FALSE);

    BOOL IsUnderlined() const;

protected:
    LRESULT OnNcHitTest(CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()
};

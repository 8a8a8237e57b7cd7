// CGraphButtonEx: a button drawn from four bitmap resources. Its one instance,
// g_comboArrowBitmaps, has no window and holds the combo boxes' arrows.
#pragma once
#include "Controls.h"

// The combo-box arrow bitmaps, 16 x 16, magenta where transparent.
#include "UiResource.h"

class CGraphButtonEx : public CButton {
    DECLARE_DYNAMIC(CGraphButtonEx)
    DECLARE_MESSAGE_MAP()
public:
    CGraphButtonEx() = default;

    // Loads the bitmaps from the resources: the normal one (FALSE at once if it fails), then
    // each nonzero other id. TRUE only when every requested load succeeded.
    BOOL SetBitmaps(UINT normal, UINT dropped, UINT hover, UINT disabled);
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    CBitmap m_bmpNormal;
    CBitmap m_bmpDropped; // second: the combo box's dropped arrow
    CBitmap m_bmpHover;   // third
    CBitmap m_bmpDisabled;

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseLeave();

    COLORREF m_crText = ::GetSysColor(COLOR_BTNTEXT);
    int m_bHover = 0;
    CBitmap* m_pCurrent = &m_bmpNormal;
};

extern CGraphButtonEx g_comboArrowBitmaps;

// Loads the four arrows into g_comboArrowBitmaps, replacing the ones held.
BOOL SetComboArrowBitmaps(UINT normal, UINT dropped, UINT hover, UINT disabled);

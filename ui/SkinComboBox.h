// CSkinComboBox: a combo box with a flat border, a white arrow cell and a bitmap arrow for its
// normal, dropped, hover and disabled states. CBSColorComboBox writes each item in the colour
// kept as the item's data.
#pragma once
#include "Controls.h"

class CSkinComboBox : public CComboBox {
    DECLARE_MESSAGE_MAP()
public:
    CSkinComboBox() = default;

    void PreSubclassWindow() override;
    // The arrow of the current state, from g_comboArrowBitmaps: dropped over hover over
    // enabled; disabled last.
    CBitmap* GetArrowBitmap();

protected:
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    int OnCreate(LPCREATESTRUCT create);
    BOOL OnCloseUp();
    void OnMouseLeave();

    HWND m_hWndCombo = nullptr;   // the control's own window
    HWND m_hWndTracked = nullptr; // the window last given to mouse tracking
    BYTE m_nOptions = 0;          // bit 0: repaint when the hover state changes
    BYTE m_bHovering = 0;
};

class CBSColorComboBox : public CSkinComboBox {
    DECLARE_DYNCREATE(CBSColorComboBox)
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // The template's item height applies.
    void MeasureItem(LPMEASUREITEMSTRUCT) override {}
};

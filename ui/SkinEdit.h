// CSkinEdit: an edit control with a flat one-pixel border and a grey background when disabled.
#pragma once
#include "Controls.h"

#include "SkinDraw.h"

constexpr COLORREF SKINEDIT_DISABLED_COLOR = 0xE9E9E9;

class CSkinEdit : public CEdit {
    DECLARE_MESSAGE_MAP()
public:
    CSkinEdit() = default;

    // Draws the border on a device context with the edit's client origin; the border lies
    // round the client area, on the parent's pixels.
    void DrawBorder(CDC* dc);

protected:
    // Draws the border through the parent's device context, so that it reaches the pixels
    // round the control on every system.
    void PaintBorder();
    void OnPaint();
    void OnNcPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnChar(UINT ch, UINT repeat, UINT flags);

    COLORREF m_crBorder = SKIN_BORDER_COLOR;
    COLORREF m_crDisabled = SKINEDIT_DISABLED_COLOR;
    // Characters that may be typed; empty lets every character through.
    CString m_strAllowed;
};

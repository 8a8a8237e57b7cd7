// CBmpButton: an owner-drawn button base with hover tracking by mouse capture and four
// bitmaps by state; the base of the bitmap progress bar.
#pragma once
#include "framework.h"

class CBmpButton : public CButton {
public:
    CBmpButton();
    ~CBmpButton() override;

    // Resource bitmaps by state; 0 leaves a state without a picture.
    void LoadBitmaps(UINT normal, UINT hover, UINT pressed, UINT disabled);
    BOOL IsHovering() const { return m_bHover; }

    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;
    void OnKillFocus(CWnd* newWnd);
    void OnMouseMove(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* wnd);
    BOOL OnEraseBkgnd(CDC* dc); // answers FALSE without erasing, also for the progress bar
    DECLARE_MESSAGE_MAP()

private:
    HWND m_hToolTip = nullptr; // created on first use, kept inactive
    BOOL m_bHover = FALSE;
    CBitmap m_bmpNormal, m_bmpHover, m_bmpPressed, m_bmpDisabled;
};

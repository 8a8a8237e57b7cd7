// CBmpProgress: a progress bar drawn from two bitmap resources, also set by clicking and
// dragging it.
#pragma once
#include "BmpButton.h"

// Sent to the owner while the user clicks or drags the bar: wParam the new percentage.
#define WM_PROGRESS_POS (WM_USER + 505)

class CBmpProgress : public CBmpButton {
public:
    static constexpr COLORREF TRANSPARENT_KEY = 0x00FF00;

    CBmpProgress();

    // A visible bar over rect; owner receives WM_PROGRESS_POS.
    BOOL Create(const RECT& rect, CWnd* parent, CWnd* owner);
    // Ignored while the user drags and when unchanged; above 100 (as unsigned) is 100.
    void SetPos(UINT percent);
    UINT GetPos() const { return m_nPos; }
    BOOL IsDragging() const { return m_bDragging; }
    CSize GetTrackSize() const { return m_sizeTrack; }

    // The bar as it looks at the current position, drawn at (0, 0) of dc.
    void Render(CDC* dc);

protected:
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    UINT PositionAt(CPoint point) const;
    void TellOwner();

    CBitmap m_bmpTrack, m_bmpFill;
    CSize m_sizeTrack;
    BOOL m_bVertical = FALSE;
    HWND m_hOwner = nullptr;
    BOOL m_bDragging = FALSE;
    UINT m_nPos = 0;
};

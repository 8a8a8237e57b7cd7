// CSplitterBar: a bar between two panes that the user drags to share the space between them.
#pragma once
#include "framework.h"

// Sent in mode 0 to the parent: wParam the bar (CSplitterBar*), lParam the release point in
// screen coordinates (MAKELPARAM).
#define WM_SPLITTER_MOVED (WM_APP + 301)

class CSplitterBar : public CWnd {
    DECLARE_DYNAMIC(CSplitterBar)
public:
    enum { MODE_NOTIFY = 0, MODE_RELAYOUT = 1 };

    explicit CSplitterBar(int mode = MODE_RELAYOUT);

    BOOL Create(DWORD style, CWnd* parent, const RECT& rect, UINT id, BOOL horizontal);
    void SetPanes(CWnd* first, CWnd* second);
    void RelayoutPanes();

    BOOL IsDragging() const { return m_bDragging; }
    int GetLowLimit() const { return m_nLow; }
    int GetHighLimit() const { return m_nHigh; }

protected:
    void OnPaint();
    LRESULT OnNcHitTest(CPoint point);
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    enum DragPhase { DRAG_FIRST, DRAG_MOVE, DRAG_LAST };
    void DrawDragBar(CPoint point, DragPhase phase);

private:
    CPoint ToScreen(CPoint clientPoint) const;
    bool OnBar(CPoint clientPoint) const;
    void TakeParentLimits();

    CRect m_rectBar;      // screen coordinates
    CRect m_rectDragLast; // parent client coordinates
    BOOL m_bDragging = FALSE;
    HWND m_hFirstPane = nullptr;
    HWND m_hSecondPane = nullptr;
    int m_nLow = 0, m_nHigh = 0; // parent client coordinates
    BOOL m_bHorizontal = FALSE;
    int m_nMode;
};

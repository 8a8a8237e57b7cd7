// CBitmapDlg: a free-standing dialog whose whole window is one skin bitmap, shaped by the
// bitmap's magenta pixels and dragged by a band along its top edge. Also the handler bodies
// that many message maps share.
#pragma once
#include <initializer_list>

#include "Dialog.h"

// Height of the drag band along the top edge, and the width left free at its right end for
// the minimise and close buttons.
constexpr int BITMAPDLG_DRAG_BAND_HEIGHT = 25;
constexpr int BITMAPDLG_DRAG_BAND_RIGHT_MARGIN = 60;

class CBitmapDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    CBitmapDlg(UINT templateId, CWnd* parent = nullptr);
    ~CBitmapDlg() override;

    // Loads the background (a full path); on success the window moves to (0, 0) and takes the
    // bitmap's size. A file that does not load changes nothing and answers FALSE.
    BOOL SetBackgroundBitmap(LPCSTR path);
    // The dialog's initialisation (controls bound), and the window shape marked to be built
    // from the background at the first paint. Derived dialogs call it first in their own
    // OnInitDialog, then set their background.
    BOOL OnInitDialog() override;
    // Draws a bitmap file at (x, y) of the client area at natural size, magenta transparent.
    void DrawBitmapFile(int x, int y, LPCSTR path);
    // Gives the window the shape of the background: its rectangle less the key-coloured pixels.
    void BuildRegion(CDC* dc, COLORREF key);

    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

protected:
    void OnPaint();
    LRESULT OnNcHitTest(CPoint point);

    CString m_strBackgroundPath;
    CBitmap m_bmpBackground;
    int m_nRegionDirty = 0;
};

// Shared handler bodies; the window is the one whose map or virtual slot calls them.
// WM_ERASEBKGND that erases nothing.
BOOL OnEraseBkgndNoErase(CWnd* wnd, CDC* dc);
// The click of a minimise button: minimises the dialog.
void OnMinimizeButton(CWnd* wnd);
// Does nothing: buttons without an action, and OnOK or OnCancel kept from closing a dialog.
void EmptyHandler(CWnd* wnd);
// PostNcDestroy of a modeless dialog that owns itself.
void PostNcDestroyDelete(CWnd* wnd);
// True for the key-down of Enter while Ctrl is held: the send key of the message windows.
bool IsCtrlEnter(const MSG* msg);
// The skinned dialogs' WM_CTLCOLOR: static texts, buttons and the dialog itself show the skin
// behind them; edits, list boxes and scroll bars keep their default brush.
HBRUSH SkinDlgCtlColor(CWnd* dialog, CDC* dc, CWnd* control, UINT kind);
// Puts buttons (right to left) along the top right corner of the dialog's client area, for
// templates whose dialog units reach past the background's pixels.
void PlaceTopRightButtons(CWnd* dialog, std::initializer_list<CWnd*> rightToLeft);

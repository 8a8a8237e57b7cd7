// CCorlorDlg: a child page inside another dialog, painted with one fill bitmap stretched over
// its client area, with transparent static texts and buttons.
#pragma once
#include "Dialog.h"

// Fill kinds: the bitmap that a page stretches over itself.
enum CorlorDlgFill {
    CORLORDLG_FILL_REGISTER = 0,   // "skin\register\dlgfill.bmp", the default
    CORLORDLG_FILL_BINDMOBILE = 1, // "skin\bindmobile\bindmobilefill.bmp"
    CORLORDLG_FILL_SEARCH = 2,     // "skin\searchfill.bmp"
};

class CCorlorDlg : public CDialog {
    DECLARE_DYNAMIC(CCorlorDlg)
    DECLARE_MESSAGE_MAP()
public:
    CCorlorDlg(UINT templateId, CWnd* parent = nullptr);

    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

protected:
    // Loads the fill file afresh at every erase; a missing file leaves the default erase.
    BOOL OnEraseBkgnd(CDC* dc);

    int m_nFillKind = CORLORDLG_FILL_REGISTER; // set by the derived constructor
};

// CBaseDlg: the main window's dialog base. Its background is a nine-part skin that stretches
// with the window, its two top corners are cut out of the window's shape by the magenta
// pixels of two shape bitmaps, the whole surface drags the window, and only the top and
// bottom edges resize it.
#pragma once
#include "Dialog.h"

class CBaseDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    // The nine parts, in the order of their files.
    enum SkinPart {
        PART_TOP_LEFT, PART_TOP, PART_TOP_RIGHT,
        PART_LEFT, PART_CENTRE, PART_RIGHT,
        PART_BOTTOM_LEFT, PART_BOTTOM, PART_BOTTOM_RIGHT,
        PART_COUNT
    };
    static const char* const PART_FILES[PART_COUNT];
    static const char LEFT_SHAPE_FILE[];
    static const char RIGHT_SHAPE_FILE[];
    enum {
        TOP_RESIZE_BAND = 3,      // pixels along the top edge that resize
        BOTTOM_RESIZE_BAND = 10,  // pixels along the bottom edge that resize ...
        BOTTOM_RESIZE_INSET = 10, // ... except this near either side
    };

    CBaseDlg(UINT templateId, CWnd* parent = nullptr);
    ~CBaseDlg() override;

    // folder ends with a backslash. Loads the nine parts (a file that does not load leaves its
    // part empty), then shapes the window.
    void SetSkin(LPCSTR folder);
    // The window rectangle less the magenta pixels of the two corner shapes; nothing before
    // SetSkin.
    void UpdateRegion();
    // Exactly the pixels of the bitmap inside rect whose colour is key; the caller deletes it.
    static HRGN RegionFromColor(HBITMAP bitmap, COLORREF key, const CRect& rect);
    // Draws a bitmap file at (x, y) of the client area scaled to width x height (-1: its own),
    // magenta transparent; nothing when the file does not load.
    void DrawBitmapFile(int x, int y, LPCSTR path, int width, int height);
    // Paints the nine parts over a window of window's size; nothing without the top-left part.
    void DrawSkin(CDC* dc, const CRect& window);

    const CString& GetSkinFolder() const { return m_strSkinFolder; }
    CSize GetPartSize(int part) const { return m_partSizes[part]; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnNcHitTest(CPoint point);
    void OnSize(UINT type, int cx, int cy);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

    // Loads a bitmap file at its own size; false when it does not load.
    static bool LoadBitmapFile(LPCSTR path, CBitmap& bitmap, CSize& size);
    // Takes the magenta pixels of the shape file, placed x pixels from the left, out of region.
    void CutCornerRegion(HRGN region, LPCSTR file, bool alignRight, int windowWidth);

    CString m_strSkinFolder;
    CBitmap m_parts[PART_COUNT];
    CSize m_partSizes[PART_COUNT];
    CBrush m_whiteBrush;
};

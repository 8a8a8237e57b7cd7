// CPrefsCaption: the settings window's caption (control 1002): a bitmap from its top-left
// corner and the current page's caption in bold over it.
#pragma once
#include "framework.h"

class CPrefsCaption : public CStatic {
    DECLARE_MESSAGE_MAP()
public:
    CPrefsCaption();
    ~CPrefsCaption() override;

    // Stores the path and, once the window exists, loads it.
    void SetBitmap(const char* path);
    const CString& GetBitmapPath() const { return m_strBitmap; }
    bool HasBitmap() const { return m_hBitmap != nullptr; }

protected:
    // Drops the old bitmap; an empty path or a file that does not load leaves none.
    void LoadBitmap();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

    CString m_strBitmap;
    HBITMAP m_hBitmap = nullptr;
    HFONT m_hFont;
};

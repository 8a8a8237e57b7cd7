// CMenuXP: a popup menu whose entries are all owner-drawn: a side bar down the left, white
// rows, a framed selection, separators, icons, check marks and grey embossed icons. The menu
// owns its CMenuXPItem entries and its CMenuXP submenus and frees them with itself.
#pragma once
#include "framework.h"

// The item data of one entry; the menu recognises its own items by the signature.
class CMenuXPItem {
public:
    static constexpr DWORD SIGNATURE = 0x0505A0A0;
    enum { ICON_SIZE = 16 };

    // An ordinary entry; the item owns icon.
    CMenuXPItem(UINT id, LPCSTR text, HICON icon);
    // The side-bar entry, size pixels wide.
    CMenuXPItem(int size, LPCSTR text, HICON icon, UINT id);
    virtual ~CMenuXPItem();
    CMenuXPItem(const CMenuXPItem&) = delete;
    CMenuXPItem& operator=(const CMenuXPItem&) = delete;

    // The item behind a menu entry's data, or null when the data is not a live item of ours.
    static CMenuXPItem* FromItemData(ULONG_PTR data);

    DWORD m_signature = SIGNATURE;
    UINT m_id;
    BYTE m_bSeparator = 0;
    BYTE m_bSideBar = 0;
    BYTE m_bNoText = 0;
    CString m_strText;
    HICON m_hIcon;
    int m_nSize = ICON_SIZE;
};

enum GradientDirection {
    GRADIENT_HORIZONTAL = 0,
    GRADIENT_VERTICAL = 1,
    GRADIENT_DIAGONAL_DOWN = 2, // top left to bottom right
    GRADIENT_DIAGONAL_UP = 3,   // bottom left to top right
};

// A device bitmap of width x height running from colour a to b in at most 256 steps; the
// caller deletes it. Null for an empty size.
HBITMAP CreateGradientBitmap(CDC* dc, COLORREF a, COLORREF b, int width, int height, int direction, int steps);

// The icon in relief: its dark pixels in the highlight colour one pixel right and down, then
// in the shadow colour at rect.
void DrawEmbossedIcon(CDC* dc, HICON icon, const CRect& rect);

class CMenuXP : public CMenu {
    DECLARE_DYNAMIC(CMenuXP)
public:
    static constexpr COLORREF BACKGROUND_COLOR = 0xFFFFFF;
    static constexpr COLORREF SELECTION_COLOR = 0xE8B392;
    static constexpr COLORREF SEPARATOR_COLOR = 0xE8B392;
    static constexpr COLORREF SIDEBAR_COLOR = 0xF6D7BB;
    static constexpr COLORREF ICON_FRAME_COLOR = 0xFFF4EF;

    CMenuXP();
    ~CMenuXP() override;

    // Each takes ownership of the item (and the submenu) it is given, also when it fails.
    // The side bar: the next entry starts a new column.
    BOOL AppendODSeparator(CMenuXPItem* item);
    BOOL AppendODMenu(UINT flags, CMenuXPItem* item, ACCEL* accel = nullptr);
    BOOL AppendSeparator();
    BOOL AppendODPopup(UINT flags, CMenuXP* popup, CMenuXPItem* item);

    void SetSelectedBarColor(COLORREF color) { m_clrSelectedBar = color; }
    // "Ctrl+", "Shift+", "Alt+" and the key's name or character.
    static CString FormatAccel(const ACCEL& accel);

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measureItem) override;

protected:
    virtual void DrawBackground(CDC* dc, const CRect& rect, BOOL selected, BOOL grayed);
    virtual void DrawIconFrame(CDC* dc, const CRect& square, BOOL selected, BOOL grayed, BOOL checked);
    virtual void DrawIcon(CDC* dc, const CRect& rect, HICON icon, BOOL selected, BOOL grayed, BOOL checked);
    virtual void DrawSideBar(CDC* dc, const CRect& rect, LPCSTR text);
    virtual void DrawItemText(CDC* dc, const CRect& rect, LPCSTR text, BOOL selected, BOOL grayed, BOOL bold);
    virtual void DrawCheckMark(CDC* dc, const CRect& rect, BOOL selected);
    virtual void DrawTextParts(CDC* dc, const CRect& rect, LPCSTR text, COLORREF color);

private:
    UINT TakeBreakFlag();
    void CreateBoldFont(CFont& bold) const;
    void FreeEntries();

    CFont m_fontMenu;
    COLORREF m_clrBackground = BACKGROUND_COLOR;
    COLORREF m_clrSelectedBar = SELECTION_COLOR;
    COLORREF m_clrText;
    COLORREF m_clrSelectedText;
    COLORREF m_clrDisabledText;
    COLORREF m_clrSideBarStart = SIDEBAR_COLOR;
    COLORREF m_clrSideBarEnd = SIDEBAR_COLOR;
    int m_bBreak = 0; // the next entry starts a new column
};

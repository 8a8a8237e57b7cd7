// CPrefsPageList: the settings window's page list (control 1000, an owner-drawn button): groups
// with a header row and the pages under them, hover highlighting, click selection and groups
// that fold and unfold. Items have one global index, in the order they were added.
#pragma once
#include <memory>
#include <vector>

#include "framework.h"

struct PrefsItem {
    DWORD_PTR data = 0;
    unsigned char hover = 0;
    unsigned char selected = 0;
    CString text;
    CRect rect;
};

struct PrefsGroup {
    int collapsed = 0;
    int hover = 0;
    CString title = "title";
    std::vector<PrefsItem*> items; // shared with the list's global items
    CRect header;
};

class CPrefsPageList : public CButton {
    DECLARE_MESSAGE_MAP()
public:
    enum { ROW_HEIGHT = 21, GROUP_GAP = 10, HOVER_TIMER = 1 };

    CPrefsPageList() = default;
    ~CPrefsPageList() override;

    int AddGroup(const char* title);
    int AddItem(const char* text, int group);
    void SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int GetSelectedIndex() const { return m_nSelected; }
    void SelectItem(int index);
    void RemoveAll();

    // Header and item rectangles for the client rectangle, as painted (folded items keep the
    // rectangles of their last layout).
    void Layout(const CRect& client);
    const PrefsGroup& Group(int index) const { return *m_groups[index]; }
    const PrefsItem& Item(int index) const { return *m_items[index]; }
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    int ItemCount() const { return static_cast<int>(m_items.size()); }

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    void DrawGroup(const PrefsGroup& group, HDC dc, int x, int y, int right, int bottom);
    // Hover flags for point (client coordinates).
    void UpdateHover(CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);

    std::vector<std::unique_ptr<PrefsGroup>> m_groups;
    std::vector<std::unique_ptr<PrefsItem>> m_items;
    int m_nRowHeight = ROW_HEIGHT;
    int m_nTextHeight = 12;
    int m_nSelected = -1;
};

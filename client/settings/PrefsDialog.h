// CPrefsDialog: the container of a settings window (template 163): the page list on the left,
// the caption over the page frame, and "确定", "取消", "应用". Each page is created the first
// time it is shown and moved into the frame.
#pragma once
#include <memory>
#include <vector>

#include "PrefsCaption.h"
#include "PrefsPageList.h"
#include "SAPrefsSubDlg.h"
#include "SkinButton.h"

#define WM_PREFS_SHOW_PAGE (WM_APP + 100)

struct PrefsPage {
    CSAPrefsSubDlg* page; // owned by the derived window
    UINT templateId;
    CString caption;
    CString titleBitmap;
};

class CPrefsDialog : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CPrefsDialog(CWnd* parent = nullptr);
    ~CPrefsDialog() override;

    int AddGroup(const char* title) { return m_pageList.AddGroup(title); }
    bool AddPage(CSAPrefsSubDlg& page, const char* caption, const char* titleBitmap, int group);
    // Hides the current page and shows page index, created on first use; false for a bad index.
    bool ShowPage(int index);
    bool ShowPageOf(const CSAPrefsSubDlg& page);
    void SetTitle(const char* title) { m_strTitle = title; }
    void SetStartPage(CSAPrefsSubDlg* page) { m_pStartPage = page; }

    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CSAPrefsSubDlg* GetPage(int index) const;
    CPrefsPageList& PageList() { return m_pageList; }
    CPrefsCaption& Caption() { return m_caption; }
    const CRect& PageRect() const { return m_pageRect; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnPageListClick();
    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    LRESULT OnShowPageMessage(WPARAM index, LPARAM);
    // The pages created so far.
    std::vector<CSAPrefsSubDlg*> CreatedPages() const;

    CStatic m_frame;
    CPrefsCaption m_caption;
    CPrefsPageList m_pageList;
    CSkinButton m_btnOK, m_btnCancel, m_btnApply;
    std::vector<std::unique_ptr<PrefsPage>> m_pages;
    int m_nCurrentPage = -1;
    CRect m_pageRect;
    CString m_strTitle;
    CSAPrefsSubDlg* m_pStartPage = nullptr;
    HBITMAP m_hBackground = nullptr;
    HFONT m_hFont;
    HBRUSH m_hWhiteBrush;
};

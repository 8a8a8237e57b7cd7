// CSAPrefsSubDlg: the base of every page of the settings window: a child dialog on white with
// the window's font. Esc does nothing in a page; Enter goes to a multi-line edit that wants it,
// else on to the container, which takes it as "确定".
#pragma once
#include "framework.h"

class CSAPrefsSubDlg : public CDialog {
    DECLARE_DYNAMIC(CSAPrefsSubDlg)
    DECLARE_MESSAGE_MAP()
public:
    CSAPrefsSubDlg() : CSAPrefsSubDlg(0) {}
    explicit CSAPrefsSubDlg(UINT templateId, CWnd* parent = nullptr);
    ~CSAPrefsSubDlg() override;

    UINT GetTemplateId() const { return m_nTemplateId; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override { EndDialog(IDOK); }
    void OnCancel() override { EndDialog(IDCANCEL); }
    virtual BOOL DrawBackground(CDC* dc);

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

    UINT m_nTemplateId;
    HFONT m_hPageFont;
    HBRUSH m_hWhiteBrush;
};

// "宋体" of height 9: the font of the settings window and its pages.
HFONT CreateSettingsFont();
// True when window is an "EDIT" with ES_WANTRETURN: Enter is its own.
bool WantsReturn(HWND window);

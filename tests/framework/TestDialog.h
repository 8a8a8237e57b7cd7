// The framework tests' dialog: template controls bound by DDX_Control, an owner-drawn button,
// a static that colours itself through reflection, and switches for how the dialog ends.
#pragma once
#include "framework.h"

#include <string>
#include <vector>

class COwnerDrawButton : public CButton {
public:
    int m_draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
};

class CReflectStatic : public CStatic {
public:
    CBrush m_brush{RGB(255, 236, 160)};

protected:
    HBRUSH CtlColor(CDC* dc, UINT kind);
    DECLARE_MESSAGE_MAP()
};

class CTestDlg : public CDialog {
public:
    CTestDlg();
    ~CTestDlg() override;
    // Scribbles over the object when it is freed, so that a later use of it crashes.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    static int s_destroyed;
    static int s_nameLostFocus;
    bool m_deleteInPostNcDestroy = false;
    bool m_deleteInCancel = false;
    std::vector<std::string> m_events;
    std::vector<int> m_parentColored; // ids whose WM_CTLCOLOR the dialog answered

    COwnerDrawButton m_drawn;
    CReflectStatic m_label;
    CEdit m_name;
    CComboBox m_kind;
    CBrush m_plainBrush{RGB(255, 255, 255)};

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnCloseButton();
    void OnNameKillFocus() { ++s_nameLostFocus; }
    DECLARE_MESSAGE_MAP()
};

// CDlgToolBar: the address-book manager's tool bar (template 149), a child dialog with flat
// buttons for add, delete, import, merge and move, and the search edit "定位：".
#pragma once
#include "ContactsResource.h"
#include "FlatButton.h"
#include "SkinEdit.h"
#include "framework.h"

class CDlgManagerInfo;

class CDlgToolBar : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    static const char EMPTY_SEARCH_TEXT[];

    explicit CDlgToolBar(CDlgManagerInfo* manager);

    BOOL PreTranslateMessage(MSG* msg) override;
    // Enter and the search command: the search, after a warning when the text is empty.
    void OnSearchCommand();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

    void OnAdd();
    void OnDelete();
    void OnImport();
    void OnMerge();
    void OnMove();
    void OnSearchChange();
    void PostToManager(UINT command);

    enum { BUTTON_COUNT = 5 };
    CDlgManagerInfo* m_pManager;
    CFlatButton m_buttons[BUTTON_COUNT];
    CSkinEdit m_search;
    CBrush m_brush;
};

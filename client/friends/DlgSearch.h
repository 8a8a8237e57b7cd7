// CDlgSearch: the friend search wizard "搜索添加好友" (template 150). Page 1 takes what the user
// knows of someone (MSN account, user number, QQ number, e-mail address) and sends one search
// per filled criterion; page 2 lists the users the service reports, and "加为好友" opens the note
// window for the one selected. Modeless without parent; deletes itself.
#pragma once
#include <utility>
#include <vector>

#include "BitmapDlg.h"
#include "CString.h"
#include "DlgStep1.h"
#include "DlgStep2.h"
#include "SkinButton.h"

namespace zylib {
class CRespond;
}

class CDlgSearch : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];
    static const char CAPTION[];

    CDlgSearch();

    // Raises the open wizard, else creates and shows a new one.
    static void Open();

    int CurrentPage() const { return m_nCurrentPage; }
    CDlgStep1& Step1() { return m_step1; }
    CDlgStep2& Step2() { return m_step2; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    // Enter: page 1 searches, page 2 adds.
    void OnOK() override;
    void OnCancel() override { DestroyWindow(); }
    void OnDestroy();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);

    void AddPage(CDialog& page, UINT templateId);
    void ShowPage(int number);
    // The buttons of a page: "查找" on page 1, "上一步" and "加为好友" on page 2.
    void ShowPageButtons(int number);
    void OnBtnSearch();
    void OnBtnAdd();
    void OnBtnPrev();
    void OnBtnClose() { DestroyWindow(); }
    LRESULT OnSearchResult(zylib::CRespond& answer);

    CRect m_pageRect;
    std::vector<std::pair<int, CDialog*>> m_pages;
    int m_nPageCount = 0;
    int m_nCurrentPage = 0;
    // (text, account kind), in the order the searches go.
    std::pair<CString, int> m_criteria[4];
    CDlgStep1 m_step1;
    CDlgStep2 m_step2;
    CSkinButton m_btnPrev, m_btnFind, m_btnAdd, m_btnClose, m_btnMinimize, m_btnCloseTop;
};

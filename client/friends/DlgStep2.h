// CDlgStep2: the result page of the friend search wizard (template 152): the users found, at
// most four rows of name, gender, place and presence, each with its user id.
#pragma once
#include <vector>

#include "CString.h"
#include "CommonControls.h"
#include "CorlorDlg.h"

class CDlgStep2 : public CCorlorDlg {
public:
    enum { MAX_ROWS = 4 };

    CDlgStep2();

    // Nothing for an empty name or a full list; status 0 is offline.
    void AddResultRow(unsigned __int64 uid, int status, const char* name, int gender, const char* place);
    void ClearResults();
    // The user id of the selected row; 0 with none.
    unsigned __int64 GetSelectedUid() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override {}

    CListCtrl m_list;
    CImageList m_images;
    std::vector<unsigned __int64> m_resultUids; // by row
};

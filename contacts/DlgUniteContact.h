// CDlgUniteContact: the merge of duplicate contacts (CContactMerge) with its modal window
// "合并" (template 158), in which the user picks the value of each field that has conflicting
// values. The object is large and lives on its caller's stack for one merge.
#pragma once
#include "BitmapDlg.h"
#include "ContactMerge.h"
#include "SkinButton.h"
#include "SkinComboBox.h"

// What the merge window and the manager show when a commit found nothing to change.
extern const char MERGE_FAILED_TEXT[];
extern const char MERGE_CAPTION[];

class CDlgUniteContact : public CBitmapDlg, public CContactMerge {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];

    explicit CDlgUniteContact(CContactDb& book, CWnd* parent = nullptr);

    // Mode 2: deletes the duplicates and writes the value chosen for each field; false (and
    // nothing changed) when it cannot.
    bool CommitChosen();
    // The value a field's control holds: the master's for an edit, the chosen entry's for a
    // combo (entry 0 the master value, entry n candidate n-1; empty without a choice).
    CString ChosenValue(int index);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);

    void ShowField(int index);
    void MarkConflictLabel(int index);
    void FillCombo(int index);
    // The field whose label or edit control is; -1 for none.
    int FieldOfLabel(int id) const;
    int FieldOfEdit(int id) const;

    CSkinButton m_btnOK, m_btnCancel, m_btnMinimize, m_btnClose;
    CBSColorComboBox m_combos[MERGE_FIELD_COUNT];
    CBrush m_editBrush;
};

// CDlgEditContact: shows and edits one contact of the address book, or fills in a new one
// (template 132, skin "skin\Edit.bmp"). Modeless; it deletes itself when its window goes.
#pragma once
#include "ContactDlgBase.h"
#include "SkinButton.h"
#include "SkinComboBox.h"

class CDlgEditContact : public CContactDlgBase {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];
    static const char TITLE_SUFFIX[];
    static const char MESSAGE_CAPTION[];
    static const char EMPTY_NAME_TEXT[];
    static const char SAVE_FAILED_TEXT[];

    CDlgEditContact(BOOL isNew, CWnd* parent);

    // Fills the fields from the stored contact (an unknown id leaves them) and lists the
    // window under the id.
    void LoadContact(int id);
    int GetContactId() const { return m_nContactId; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint();
    void OnProvinceChange();
    void OnRegionChange();
    void OnBirthdayChange();

    // The checks in the order of the fields; false after showing the first refusal.
    bool CheckAccounts();
    bool Save();
    void ShowWarning(const char* text);
    void SelectExact(CComboBox& combo, const CString& text);
    CString ItemText(int id) const;

    BOOL m_bNew;
    int m_nContactId = 0;
    CString m_strName;
    // What the hidden region and the birthday held when loaded, written back unless changed.
    CString m_strStoredArea;
    CString m_strStoredBirthday;
    bool m_bRegionChanged = false;
    bool m_bBirthdayChanged = false;
    CFont m_font;
    CSkinButton m_btnOk, m_btnCancel, m_btnMinimize, m_btnClose;
    CSkinComboBox m_cbSex, m_cbYear, m_cbMonth, m_cbDay, m_cbNation, m_cbProvince, m_cbCity;
};

// CBasicInfoDlg: the settings window's card page (template 200): the user's own card with
// nickname, gender, birthday, region, company, two mobile and two fixed-line numbers, two
// e-mail addresses and the head picture. Any edit marks it modified; SubmitCard sends the
// whole card (CMD_SET_CARD) and the answer updates the own profile.
#pragma once
#include "Respond.h"
#include "SAPrefsSubDlg.h"
#include "SkinButton.h"
#include "SkinComboBox.h"
#include "SkinEdit.h"

class CBasicInfoDlg : public CSAPrefsSubDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char CAPTION[]; // of its message boxes
    enum { COMPANY_LIMIT = 160, PICTURE_WIDTH = 56, PICTURE_HEIGHT = 74 };

    CBasicInfoDlg();
    ~CBasicInfoDlg() override;

    int IsModified() const { return m_nModified; }
    // Refused with a message box when the nickname is empty; else the card goes out and the
    // page stays modified until the answer. A send that fails at once is shown as the failure.
    void SubmitCard();
    // The card as "key=value\r\n" lines, from the controls.
    CString BuildCardInfo();
    // Loads the own photo again (or the stand-in) and redraws.
    void ReloadHeadPicture();
    // The file the head picture came from; empty when none loaded.
    const CString& GetHeadPicturePath() const { return m_strPicturePath; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDestroy();
    void FillCombos();
    void FillFromProfile();
    // The three birthday texts; the stored birthday when a combo has no selection.
    CString BirthdayText();
    CString RegionCode();
    CString Text(int id) const;
    void OnFieldChanged() { m_nModified = 1; }
    void OnSelChangeProvince();
    void OnBtnUploadPhoto();
    void OnPaint();
    LRESULT OnCardResponse(zylib::CRespond& answer);
    // The answer's outcome: the profile on success, the message box, clean again.
    void ShowResult(bool success);

    CEdit m_edUid;
    CSkinEdit m_edNickname, m_edCompany, m_edMobile1, m_edMobile2, m_edPhone1, m_edPhone2, m_edEmail1, m_edEmail2;
    CSkinComboBox m_cbGender, m_cbYear, m_cbMonth, m_cbDay, m_cbNation, m_cbProvince, m_cbCity;
    CSkinButton m_btnUpload;
    int m_nModified = 0;
    bool m_bUploading = false;
    HBITMAP m_hPicture = nullptr;
    CString m_strPicturePath;
};

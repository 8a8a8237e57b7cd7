// CDlgAddContactPerson: the add-contact chooser (template 198, skin "skin\searchwizard.bmp"):
// a new entry of the address book, or a search among the service's users (only while signed
// in). Modal from the main window, modeless from the contact tree; ended, it stays hidden.
#pragma once
#include "BitmapDlg.h"
#include "SkinButton.h"

class CDlgAddContactPerson : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];

    explicit CDlgAddContactPerson(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    CSkinButton m_btnNext, m_btnCancel, m_btnClose;
};

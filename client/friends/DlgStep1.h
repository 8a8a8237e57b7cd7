// CDlgStep1: the criteria page of the friend search wizard (template 151): the MSN account,
// user number, QQ number and e-mail address of the user looked for.
#pragma once
#include "CString.h"
#include "CorlorDlg.h"

class CDlgStep1 : public CCorlorDlg {
public:
    CDlgStep1();

    // The text of the criterion of an account kind (AccountKind 0, 3, 4, 5); other kinds leave
    // text as it is.
    void GetCriterion(CString& text, int kind);

protected:
    // Enter inside the page: the wizard turns it into its own Enter.
    void OnOK() override;
    void OnCancel() override {}
};

// Enter inside a page of the wizard, posted to the wizard.
void PostEnterToWizard(CWnd* page);

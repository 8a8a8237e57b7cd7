// CPersonalAccountDlg: the settings window's accounts page (template 206); its bound accounts
// come later, the page keeps its place in the list until then.
#pragma once
#include "SAPrefsSubDlg.h"
#include "resource.h"

class CPersonalAccountDlg : public CSAPrefsSubDlg {
public:
    CPersonalAccountDlg() : CSAPrefsSubDlg(IDD_PERSONAL_ACCOUNT) {}
};

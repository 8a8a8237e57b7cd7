// CDlgUser: the client's main window (template 139). It exists, hidden, from start-up to exit;
// a second start of the client finds it by its title.
#pragma once
#include "framework.h"

// The main window's title, by which a second start finds the running client.
extern const char USER_WINDOW_TITLE[];

class CDlgUser : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    CDlgUser();
    ~CDlgUser() override;

    // Creates the window hidden, with the desktop as parent.
    BOOL Create();

protected:
    BOOL OnInitDialog() override;
    // Closing the main window only hides it.
    void OnBtnClose();
    void OnCancel() override;
    void OnOK() override;
};

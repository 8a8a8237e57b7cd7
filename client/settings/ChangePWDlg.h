// CChangePWDlg: the settings window's password page (template 207): the address-book password
// and the account password, each changed when its box is checked. Submit checks every checked
// group and sends CMD_CHANGE_PASSWORD once per group (the account first); the page is pending
// while a box is checked or an answer is still due.
#pragma once
#include "Respond.h"
#include "SAPrefsSubDlg.h"

class CChangePWDlg : public CSAPrefsSubDlg {
    DECLARE_MESSAGE_MAP()
public:
    enum { TYPE_ACCOUNT = 1, TYPE_BOOK = 2, EDIT_LIMIT = 22, MIN_LENGTH = 4, MAX_LENGTH = 24 };
    static const char CAPTION[];  // of the empty, mismatch and answer messages
    static const char WARNING[];  // of the length and format messages

    // A group's check box, edits and refusal texts.
    struct Group;

    CChangePWDlg();
    ~CChangePWDlg() override;

    int IsPending() const { return m_bBookFlag || m_bZyFlag || m_nAnswersDue > 0; }
    void Submit();
    // Not empty, and every character in '!' to '~' but the apostrophe.
    static bool IsValidPassword(const char* text);

protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnCheckBookPassword();
    void OnCheckZyPassword();
    void EnableEdits();
    // The group's first refusal as a message box; true when it passes.
    bool CheckGroup(const Group& group);
    bool SendChange(const Group& group);
    LRESULT OnResponse(zylib::CRespond& answer);
    // Ends the pending state of the boxes and shows the outcome of type.
    void ShowResult(int type, bool success);
    // A changed account password for the login window's re-logins and the remembered login.
    void TakeNewAccountPassword();

    unsigned char m_bBookFlag = 0, m_bZyFlag = 0;
    int m_nAnswersDue = 0;
    CString m_strNewAccountPassword; // until the account answer; wiped then
};

// Overwrites the text's characters before it is emptied.
void WipeText(CString& text);

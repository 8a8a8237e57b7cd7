// CDlgGroupName: the modal question for a group name (template 210), asked by the
// address-book manager and the contact tree.
#pragma once
#include "ContactsResource.h"
#include "framework.h"

class CDlgGroupName : public CDialog {
public:
    CDlgGroupName(const char* caption, const char* prompt, CWnd* parent = nullptr);

    // The text the edit starts with.
    void SetName(const char* name) { m_strName = name; }
    // The entered name without white space at either end.
    CString GetName() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CString m_strCaption;
    CString m_strPrompt;
    CString m_strName;
};

// Runs the question modally; name holds the text to start with and receives the trimmed
// input. True on OK.
bool AskGroupName(CWnd* parent, const char* caption, const char* prompt, CString& name);

// CContactDlgBase: the skinned window of one contact, listed in g_openContactWindows under
// its contact while it exists.
#pragma once
#include <map>

#include "BitmapDlg.h"

// The open editor of each contact id; a contact has at most one.
extern std::map<int, CWnd*> g_openContactWindows;

class CContactDlgBase : public CBitmapDlg {
public:
    CContactDlgBase(UINT templateId, CWnd* parent);
    // Drops this window's entry.
    ~CContactDlgBase() override;

protected:
    // Lists this window under id, in place of any entry it had.
    void RegisterContactWindow(int id);
    void UnregisterContactWindow();
};

class CDlgEditContact;

// The program's icon (large and small) and a button of its own on the task bar.
void ShowAsProgramWindow(CWnd* window);

// A new editor window without a parent (hidden); null when it could not be created. The
// editor deletes itself when its window goes.
CDlgEditContact* CreateContactEditor(BOOL isNew);
// Raises the contact's open editor (shown, on top, foreground), or creates, loads and shows
// a new one; the main window's OpenContactEditor.
void ShowContactEditor(int id);

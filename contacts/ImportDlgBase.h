// CImportDlgBase: what the import wizard and the import dialogs share. Each is modeless,
// created with no parent, has a task-bar button with the program's icon, centres itself and
// deletes itself once its window is gone; closing destroys the window.
#pragma once
#include "BitmapDlg.h"

class CDlgProgress;

class CImportDlgBase : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    explicit CImportDlgBase(UINT templateId);

    // Creates the window from the template, with no parent; false (the object deleted) when
    // the template cannot be made.
    bool CreateAndShow();

protected:
    // The frame (icon, task-bar button), the caption, the background under the
    // program's skin folder, and the window centred.
    void SetUpImportWindow(const char* caption, const char* skinFile);
    // Creates the busy bar, hidden, at the top-left corner of the control placeId (keeping
    // the bar's own size).
    void PlaceProgress(CDlgProgress& progress, int placeId);
    // Hidden, set and shown again, so that the text is drawn anew over the skin.
    void SetStatusText(int statusId, const char* text);

    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
};

// The skin of the import dialogs other than the wizard.
extern const char IMPORT_SKIN[];

// What the import windows report to: the signed-in user's book (null without one), the login
// state and the contact list's refresh, through the registered contact-windows host.
class CContactDb;
CContactDb* ImportTargetBook();

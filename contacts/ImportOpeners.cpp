// The import windows' openers.
#include "ImportOpeners.h"

#include "DlgImportFile.h"
#include "DlgImportMail.h"
#include "DlgImportMobile.h"
#include "DlgImportWizard.h"

// Opens import windows that own themselves, so no pointer to them is kept here. The wizard is
// looked up by its title first and raised if found, while the file, mail and mobile openers make a
// new window on each call. The QQ and MSN opener goes through a registered function.
bool ShowImportWizard()
{
    if (HWND open = ::FindWindowA(nullptr, CDlgImportWizard::WINDOW_TITLE)) {
        ::ShowWindow(open, SW_RESTORE);
        ::BringWindowToTop(open);
        ::SetForegroundWindow(open);
        return true;
    }
    return (new CDlgImportWizard(-1))->CreateAndShow();
}

bool ShowImportFile() { return (new CDlgImportFile)->CreateAndShow(); }

bool ShowImportMail() { return (new CDlgImportMail)->CreateAndShow(); }

bool ShowImportMobile() { return (new CDlgImportMobile)->CreateAndShow(); }

namespace {
ImportQqMsnOpener g_importQqMsnOpener = nullptr;
} // namespace

void SetImportQqMsnOpener(ImportQqMsnOpener opener) { g_importQqMsnOpener = opener; }

// The null test comes first, so a call before registration returns false.
bool ShowImportQqMsn() { return g_importQqMsnOpener && g_importQqMsnOpener(); }

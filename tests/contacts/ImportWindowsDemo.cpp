// The import wizard, the CSV file window, the mail-program window with its bar running and the
// mobile-phone form in the program's skin, shown for a while (screenshots).
#include <cstdlib>

#include "ContactsResource.h"
#include "DemoBook.h"
#include "DemoRun.h"
#include "DlgImportFile.h"
#include "DlgImportMail.h"
#include "DlgImportMobile.h"
#include "DlgImportWizard.h"

namespace {

// The mail window with its busy bar running, as while its imports are under way.
class DemoMail : public CDlgImportMail {
public:
    void RunBar()
    {
        CheckDlgButton(IDC_IMPORT_FOXMAIL, BST_CHECKED);
        SetStatus(FOXMAIL_STATUS);
        m_progress.ShowWindow(SW_SHOW);
        m_progress.Start();
    }
};

void Place(CImportDlgBase* window, int x, int y)
{
    window->CreateAndShow();
    window->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

int main(int argc, char** argv)
{
    const UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 20;
    DemoBook demo;
    if (!demo.Open())
        return 1;

    Place(new CDlgImportWizard(-1), 10, 10);
    auto* file = new CDlgImportFile;
    Place(file, 320, 10);
    file->SetDlgItemText(IDC_IMPORT_FILE_PATH, "C:\\我的文档\\通信录.csv");
    auto* mail = new DemoMail;
    Place(mail, 10, 340);
    mail->RunBar();
    Place(new CDlgImportMobile, 450, 340);

    RunDemoFor(seconds);
    for (const char* title : {CDlgImportWizard::WINDOW_TITLE, CDlgImportFile::WINDOW_TITLE,
                              CDlgImportMail::WINDOW_TITLE, "导入手机通信录联系人信息"})
        while (HWND open = ::FindWindowA(nullptr, title))
            ::DestroyWindow(open);
    return 0;
}

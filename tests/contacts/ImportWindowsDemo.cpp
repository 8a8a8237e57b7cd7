// The import wizard, the CSV file window, the mail-program window with its bar running and the
// mobile-phone form in the program's skin, shown for a while (screenshots).
#include <cstdlib>

#include "BookOnlyHost.h"
#include "ContactsResource.h"
#include "DlgImportFile.h"
#include "DlgImportMail.h"
#include "DlgImportMobile.h"
#include "DlgImportWizard.h"
#include "SkinFixtures.h"
#include "SkinPath.h"
#include "TempDir.h"
#include "WinApp.h"
#include "ZyCommBook.h"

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

void CALLBACK CloseAll(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(0); }

} // namespace

int main(int argc, char** argv)
{
    const UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 20;
    g_strAppPath = ProgramFolder().c_str();
    g_strSkinPath = g_strAppPath + "skin\\";
    TempDir dir;
    CContactDb book(1);
    book.SetBaseDir(dir.Dir().c_str());
    if (!book.SetUser("10001", "demo") || !book.Open())
        return 1;
    BookOnlyHost host(&book);
    SetContactWindowsHost(&host);

    Place(new CDlgImportWizard(-1), 10, 10);
    auto* file = new CDlgImportFile;
    Place(file, 320, 10);
    file->SetDlgItemText(IDC_IMPORT_FILE_PATH, "C:\\我的文档\\通信录.csv");
    auto* mail = new DemoMail;
    Place(mail, 10, 340);
    mail->RunBar();
    Place(new CDlgImportMobile, 450, 340);

    ::SetTimer(nullptr, 0, seconds * 1000, CloseAll);
    while (AfxPumpMessage()) {
    }
    for (const char* title : {CDlgImportWizard::WINDOW_TITLE, CDlgImportFile::WINDOW_TITLE,
                              CDlgImportMail::WINDOW_TITLE, "导入手机通信录联系人信息"})
        while (HWND open = ::FindWindowA(nullptr, title))
            ::DestroyWindow(open);
    SetContactWindowsHost(nullptr);
    return 0;
}

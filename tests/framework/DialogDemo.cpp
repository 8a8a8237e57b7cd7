// Shows the framework tests' dialog for a look (screenshots); it closes itself after a while.
#include "TestDialog.h"
#include "TestResource.h"

#include <cstdlib>

namespace {

void CALLBACK CloseAll(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(0); }

} // namespace

int main(int argc, char** argv)
{
    UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 10;
    CTestDlg dlg;
    if (!dlg.Create(IDD_TEST))
        return 1;
    dlg.CenterWindow();
    dlg.ShowWindow(SW_SHOW);
    ::SetTimer(nullptr, 0, seconds * 1000, CloseAll);
    while (AfxPumpMessage()) {
    }
    return 0;
}

// Shows the framework tests' dialog for a look (screenshots); it closes itself after a while.
#include "DemoRun.h"
#include "TestDialog.h"
#include "TestResource.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 10;
    CTestDlg dlg;
    if (!dlg.Create(IDD_TEST))
        return 1;
    dlg.CenterWindow();
    dlg.ShowWindow(SW_SHOW);
    RunDemoFor(seconds);
    return 0;
}

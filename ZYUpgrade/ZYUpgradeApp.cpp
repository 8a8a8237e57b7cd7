/*
 * Runs the tool as a single modal dialog: InitInstance takes the single-instance mutex, reads the
 * target from the command line, shows the dialog and returns FALSE, so the application's own
 * message loop does not start afterwards.
 */
#include "ZYUpgradeApp.h"

#include <commctrl.h>

#include "ZYUpgradeDlg.h"

const char UPGRADE_INSTANCE_MUTEX_NAME[] = "UPGRADE_INSTANCE";
HANDLE g_hUpgradeMutex = nullptr;

namespace {
const char APP_TITLE[] = "ZYUpgrade";
// Named as the framework's wizard names it; nothing is ever written under it.
const char REGISTRY_KEY[] = "应用程序向导生成的本地应用程序";
}

BEGIN_MESSAGE_MAP(CZYUpgradeApp, CWinApp)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CZYUpgradeApp::CZYUpgradeApp(UpgradeSignerReader readSigner) : CWinApp(APP_TITLE), m_readSigner(readSigner) {}

BOOL CZYUpgradeApp::InitInstance()
{
    g_hUpgradeMutex = ::CreateMutexA(nullptr, FALSE, UPGRADE_INSTANCE_MUTEX_NAME);
    // The last error must be read directly after CreateMutexA, which returns a valid handle even
    // when the name already exists.
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
        return FALSE;

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey(REGISTRY_KEY);

    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    m_strTarget = commandLine.m_strFileName;

    CZYUpgradeDlg dlg(m_strTarget, m_readSigner);
    dlg.DoModal();
    return FALSE;
}

int CZYUpgradeApp::ExitInstance() { return CWinApp::ExitInstance(); }

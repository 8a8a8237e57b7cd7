// The upgrade tool: waits until the client has ended, opens the installer it was given and
// ends.
#pragma once
#include "framework.h"
#include "UpgradeTarget.h"

extern const char UPGRADE_INSTANCE_MUTEX_NAME[];
// The tool's own single-instance mutex; not owned, it lasts as long as the process.
extern HANDLE g_hUpgradeMutex;

class CZYUpgradeApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    // readSigner tells the signer of the target (Authenticode in the program).
    explicit CZYUpgradeApp(UpgradeSignerReader readSigner);

    BOOL InitInstance() override;
    int ExitInstance() override;

    CString m_strTarget; // the first plain command-line parameter

private:
    UpgradeSignerReader m_readSigner;
};

// CZYApp: the client's application object: single-instance guard, start-up of the
// process-wide objects and the long-lived windows, and their tear-down at exit.
#pragma once
#include "framework.h"

// The single-instance mutex; the upgrade tool takes it too while it runs an installer.
extern const char INSTANCE_MUTEX_NAME[];
// Shown by a second start that finds neither window of the running client.
extern const char ALREADY_RUNNING_TEXT[];
// The version the client reports to the service.
extern const char CLIENT_VERSION[];

class CZYApp : public CWinApp {
public:
    CZYApp();

    // False ends the process at once (second instance, or a failed start).
    BOOL InitInstance() override;
    // Frees in order: COM, the frame with its windows, the address book, the protocol client.
    // Does nothing in a second instance; skips what a failed start did not create.
    int ExitInstance() override;

private:
    // Another client runs: raise its main or login window, or say that it runs.
    void RaiseRunningClient();

    HANDLE m_hInstanceMutex = nullptr; // kept open, never owned, until the process ends
    bool m_bPastGuard = false;         // this process is the only client
};

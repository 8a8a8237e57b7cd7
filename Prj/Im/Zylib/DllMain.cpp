// Entry point of Zylib.dll. Windows Sockets is started once, on first use (ZylibStartup), not
// here: DllMain runs under the loader lock and at every thread attach and detach.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(instance);
    return TRUE;
}

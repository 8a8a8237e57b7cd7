// The entry of ZYUpgrade.exe: the application object with the Authenticode check.
#include "ZYUpgradeApp.h"

CZYUpgradeApp theApp(AuthenticodeSigner);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow)
{
    return AfxWinMain(instance, previous, cmdLine, cmdShow);
}

// The upgrade tool with a signer check the tests can steer (Wine cannot verify Authenticode):
// a file's signer is the text of "<file>.signer" beside it.
#include "ZYUpgradeApp.h"

namespace {
CString SignerFromSideFile(const char* path)
{
    CString sideFile = CString(path) + ".signer";
    HANDLE file = ::CreateFileA(sideFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return CString();
    char text[256];
    DWORD got = 0;
    ::ReadFile(file, text, sizeof text, &got, nullptr);
    ::CloseHandle(file);
    return CString(text, (int)got);
}
}

CZYUpgradeApp theApp(SignerFromSideFile);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow)
{
    return AfxWinMain(instance, previous, cmdLine, cmdShow);
}

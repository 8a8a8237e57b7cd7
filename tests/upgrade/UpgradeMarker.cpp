// Stands in for an installer: writes its command line into "<its own path>.ran" and ends.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH - 4);
    if (length == 0 || length >= MAX_PATH - 4)
        return 1;
    lstrcatA(path, ".ran");
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    const char* commandLine = GetCommandLineA();
    DWORD put = 0;
    WriteFile(file, commandLine, lstrlenA(commandLine), &put, nullptr);
    CloseHandle(file);
    return 0;
}

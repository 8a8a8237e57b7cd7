// The program folder: where the running program's file lies.
#include "zycommon.h"

#include <cstring>

// Cuts the executable's full path after its last backslash; a path cut short at MAX_PATH or too
// long for buffer fails and leaves buffer untouched.
bool GetAppDir(char* buffer, int size)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return false;
    char* slash = std::strrchr(path, '\\');
    if (!slash)
        return false;
    slash[1] = '\0';
    if (static_cast<int>(std::strlen(path)) >= size)
        return false;
    std::strcpy(buffer, path);
    return true;
}

// The phone's animations copied from the build's program folder into a session's fresh one.
#pragma once
#include <windows.h>

#include "CString.h"
#include "zycommon.h"

inline void CopyPhoneAnimations(const CString& appPath)
{
    char folder[MAX_PATH];
    if (!GetAppDir(folder, sizeof(folder)))
        return;
    CreateDirectoryA(appPath + "gif", nullptr);
    for (const char* name : {"netphone.gif", "PhoneNormal.gif", "PhoneHoldOn.gif", "PhoneRing.gif"})
        CopyFileA(CString(folder) + "gif\\" + name, appPath + "gif\\" + name, FALSE);
}

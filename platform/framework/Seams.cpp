// Default bodies of the seams: the real Win32 calls.
#include "Seams.h"

#include <mmsystem.h>
#include <shellapi.h>

namespace {

// The sound and file-dialog libraries are loaded on their first call, not with the program:
// nothing calls them before the login window shows, and under Wine loading them (the dialogs
// bring the printing libraries along) is a good part of the start. From the system folder only.
FARPROC SystemFunction(const char* library, const char* name)
{
    HMODULE module = ::LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? ::GetProcAddress(module, name) : nullptr;
}

BOOL WINAPI PlaySoundOnDemand(LPCSTR sound, HMODULE module, DWORD flags)
{
    static const auto play = reinterpret_cast<decltype(&::PlaySoundA)>(SystemFunction("winmm.dll", "PlaySoundA"));
    return play && play(sound, module, flags);
}

BOOL WINAPI GetOpenFileNameOnDemand(OPENFILENAMEA* ofn)
{
    static const auto open =
        reinterpret_cast<decltype(&::GetOpenFileNameA)>(SystemFunction("comdlg32.dll", "GetOpenFileNameA"));
    return open && open(ofn);
}

BOOL WINAPI GetSaveFileNameOnDemand(OPENFILENAMEA* ofn)
{
    static const auto save =
        reinterpret_cast<decltype(&::GetSaveFileNameA)>(SystemFunction("comdlg32.dll", "GetSaveFileNameA"));
    return save && save(ofn);
}

} // namespace

ZyMessageBoxSeam& ZyMessageBoxHook()
{
    static ZyMessageBoxSeam seam(&::MessageBoxA);
    return seam;
}

ZyShellExecuteSeam& ZyShellExecuteHook()
{
    static ZyShellExecuteSeam seam(&::ShellExecuteA);
    return seam;
}

ZyPlaySoundSeam& ZyPlaySoundHook()
{
    static ZyPlaySoundSeam seam(&PlaySoundOnDemand);
    return seam;
}

ZyFileDialogSeam& ZyGetOpenFileNameHook()
{
    static ZyFileDialogSeam seam(&GetOpenFileNameOnDemand);
    return seam;
}

ZyFileDialogSeam& ZyGetSaveFileNameHook()
{
    static ZyFileDialogSeam seam(&GetSaveFileNameOnDemand);
    return seam;
}

ZyMessageBeepSeam& ZyMessageBeepHook()
{
    static ZyMessageBeepSeam seam(&::MessageBeep);
    return seam;
}

ZyShellNotifyIconSeam& ZyShellNotifyIconHook()
{
    static ZyShellNotifyIconSeam seam(&::Shell_NotifyIconA);
    return seam;
}

// Default bodies of the seams: the real Win32 calls.
#include "Seams.h"

#include <mmsystem.h>
#include <shellapi.h>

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
    static ZyPlaySoundSeam seam(&::PlaySoundA);
    return seam;
}

ZyFileDialogSeam& ZyGetOpenFileNameHook()
{
    static ZyFileDialogSeam seam(&::GetOpenFileNameA);
    return seam;
}

ZyFileDialogSeam& ZyGetSaveFileNameHook()
{
    static ZyFileDialogSeam seam(&::GetSaveFileNameA);
    return seam;
}

ZyMessageBeepSeam& ZyMessageBeepHook()
{
    static ZyMessageBeepSeam seam(&::MessageBeep);
    return seam;
}

// bench_bare_dialog: the reference of the start-up figure, a bare Win32 program that shows one
// dialog from an in-memory template and ends when it is closed. Built a second time as
// bench_bare_first_steps, which first takes the client's first steps that no code of ours can
// make cheaper (COM, the common controls, the rich edit control, OLE): the floor of the figure.
// Built a third time as bench_bare_client_dlls, which first loads the DLLs that ZY.exe imports
// (its own three and the system's), without running any code of the client.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <initializer_list>

namespace {

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE) {
        DestroyWindow(dialog);
        PostQuitMessage(0);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// A dialog template: header, no menu, the default class, the title, no controls.
struct Template {
    DLGTEMPLATE header;
    WORD menu = 0, windowClass = 0;
    wchar_t title[12] = L"bare dialog";
};

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
#ifdef ZY_BARE_CLIENT_DLLS
    // ZY.exe's imports (i686-w64-mingw32-objdump -p ZY.exe), each with what it loads itself.
    for (const char* dll : {"Zylib.dll", "zycommon.dll", "zysoftphone.dll", "advapi32.dll", "bcrypt.dll",
                            "comctl32.dll", "crypt32.dll", "gdi32.dll", "msimg32.dll", "ole32.dll", "oleaut32.dll",
                            "shell32.dll", "user32.dll", "wintrust.dll", "ws2_32.dll"})
        if (!LoadLibraryA(dll))
            return 1;
#endif
#ifdef ZY_BARE_FIRST_STEPS
    CoInitialize(nullptr);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    LoadLibraryA("riched20.dll");
    OleInitialize(nullptr);
#endif
    Template dialog = {};
    dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_CENTER;
    dialog.header.cx = 200;
    dialog.header.cy = 120;
    if (!CreateDialogIndirectParamW(instance, &dialog.header, nullptr, DialogProc, 0))
        return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// The windows of the service's web pages on screen, for a look (not a test), on the fake
// engine, which shows the address of its page: web_windows_demo register|upload|about. The
// window closes itself after 12 s.
#include <string>

#include "DlgLogin.h"
#include "DlgRegWeb.h"
#include "DlgZYAbout.h"
#include "FakeWebSite.h"
#include "SkinPath.h"
#include "UpPicture.h"
#include "zycommon.h"

namespace {
CWinApp g_demoApp("ZY");

void CALLBACK CloseActive(HWND, UINT, UINT_PTR, DWORD)
{
    PostMessageA(GetActiveWindow(), WM_CLOSE, 0, 0);
    PostMessageA(GetForegroundWindow(), WM_COMMAND, IDCANCEL, 0);
}
} // namespace

int main(int argc, char** argv)
{
    const std::string which = argc > 1 ? argv[1] : "register";
    char folder[MAX_PATH] = "";
    GetAppDir(folder, sizeof folder);
    g_strAppPath = folder;
    g_strSkinPath = g_strAppPath + "skin\\";
    FakeWebSite site;
    SetTimer(nullptr, 0, 12000, &CloseActive);
    if (which == "upload") {
        CUpPicture upload(nullptr, "10000", "PK10000");
        upload.DoModal();
    } else if (which == "about") {
        CDlgZYAbout about;
        about.DoModal();
    } else {
        CDlgLogin login; // never shown: the wizard writes into it
        CDlgRegWeb wizard(&login);
        wizard.DoModal();
    }
    return 0;
}

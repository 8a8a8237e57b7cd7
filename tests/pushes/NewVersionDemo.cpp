// The installer download dialog on screen, for a look (not a test): a scripted server sends
// part of the installer and stalls; the dialog shows its progress and closes itself after 15 s
// as Escape would.
#include <chrono>
#include <string>
#include <thread>

#include "DlgNewVerDownLoad.h"
#include "ScriptedHttpServer.h"
#include "SkinPath.h"
#include "TempDir.h"

int main()
{
    TempDir dir;
    g_strAppPath = dir.Dir().c_str();
    CreateDirectoryA((dir.Dir() + "upgrade").c_str(), nullptr);

    ScriptedHttpServer server;
    ScriptedHttpServer::Reply stalled = ScriptedHttpServer::Answer(200, std::string(400000, 'x'));
    stalled.pauseAt = stalled.bytes.size() * 57 / 100;
    stalled.pauseMs = 60000;
    server.Queue(ScriptedHttpServer::Answer(200, "")); // the HEAD request
    server.Queue(stalled);

    CDlgNewVerDownLoad dialog;
    dialog.SetDownload(server.Url("/zy/ZY2005Setup.exe").c_str(), CDlgNewVerDownLoad::END_WITH_CANCEL, false);
    std::thread closer([&dialog] {
        std::this_thread::sleep_for(std::chrono::seconds(15));
        PostMessageA(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    INT_PTR result = dialog.DoModal();
    closer.join();
    return result == IDCANCEL ? 0 : 1;
}

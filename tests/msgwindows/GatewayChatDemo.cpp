// Shows the QQ chat window with its history panel and the MSN chat window for a look
// (screenshots), opened by the router for chats that a QQ gateway stand-in sends to its sink.
// Closes itself after a while (seconds as the first argument, 30 by default).
#include <cstdlib>

#include "DlgMSNChat.h"
#include "DlgMsgDispatch.h"
#include "DlgQQChat.h"
#include "DemoRun.h"
#include "GateRecords.h"
#include "GatewayChatHost.h"
#include "MessageWindow.h"
#include "QQGateClient.h"
#include "TempDir.h"
#include "resource.h"

int main(int argc, char** argv)
{
    const UINT seconds = argc > 1 ? static_cast<UINT>(atoi(argv[1])) : 30;
    UseProgramFolderSkins();
    NoticesOnlyHost host;
    CDlgMsgDispatch router(host);
    if (!router.Create())
        return 2;
    TempDir dir;
    const std::string script = dir.File("gate.script");
    WriteWholeFile(script, "login ok\nnolist\nchat 1 3000000000 老王\nchat 0 amy@hotmail.com Amy\n");
    SetEnvironmentVariableA("ZY_QQGATE_SCRIPT", script.c_str());
    auto* gateway = new CQQGateClient;
    gateway->SetSink(&router);
    GateContact own = MakeOwnQqContact("20001");
    if (!gateway->Login(&own, "demo") ||
        !PumpMessagesUntil([&router] { return !router.GetMSNChatWindows().empty(); }, 10000))
        return 3;
    delete gateway;

    CDlgQQChat* qq = router.GetQQChatWindows().at(0);
    qq->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    qq->SendDlgItemMessage(IDC_QQCHAT_INPUT, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("晚上一起吃饭吗？"));
    qq->OnToggleHistory();
    CDlgMSNChat* msn = router.GetMSNChatWindows().at(0);
    msn->SetWindowPos(nullptr, 490, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    msn->SendDlgItemMessage(IDC_MSNCHAT_INPUT, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Hi Amy, 周末有空吗？"));

    RunDemoFor(seconds);
    qq->DestroyWindow();
    msn->DestroyWindow();
    delete qq;
    delete msn;
    return 0;
}

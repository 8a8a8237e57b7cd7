// For the gateway chat test and demo: a message router's host that only keeps notices (gateway
// chats ask nothing of the main window), and the skins of the program folder.
#pragma once
#include "MsgDispatchHost.h"
#include "SkinFixtures.h"
#include "SkinPath.h"

class NoticesOnlyHost : public IMsgDispatchHost {
public:
    CNoticeList& GetNotices() override { return notices; }
    void StartBlink(int, int) override {}
    void StopBlink(int, int) override {}
    void OnPhoneSignal(unsigned __int64, int, const CString&) override {}

    CNoticeList notices;
};

// Points the program and skin folders at the build's program folder.
inline void UseProgramFolderSkins()
{
    g_strAppPath = ProgramFolder().c_str();
    g_strSkinPath = g_strAppPath + "skin\\";
}

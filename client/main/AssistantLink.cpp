// The assistant's host: the session's address book, the main window's notices and its
// manager button.
#include "AssistantLink.h"

#include "AIFrame.h"
#include "AssistantHost.h"
#include "ClientSession.h"
#include "DlgUser.h"
#include "MainFrm.h"
#include "SessionHooks.h"
#include "resource.h"

namespace {

// Ties the assistant to the session and the main window. InstallAssistant registers one static
// host and two hooks: the start hook creates the frame and starts its thread unless it has one,
// and the stop hook does nothing without a frame. The host looks the main window up at each call
// and drops the call when there is none.
class CMainAssistantHost : public IAssistantHost {
public:
    CContactDb* GetContactBook() override { return GetSession().m_pContactDb; }
    void AddAssistantNotice(const char* text) override
    {
        if (CDlgUser* user = GetMainWindow())
            user->AddAssistantNotice(text);
    }
    void OpenBookManager() override
    {
        // The high word of wParam is 0, which is BN_CLICKED, so this acts as a click on the button
        // and runs later on the window's own thread.
        if (CDlgUser* user = GetMainWindow())
            ::PostMessageA(user->m_hWnd, WM_COMMAND, IDC_USER_BOOK_MANAGER, 0);
    }
};

CMainAssistantHost g_host;

void StartAssistant()
{
    CreateAIFrame();
    if (g_pAIFrame && !g_pAIFrame->HasThread())
        g_pAIFrame->Start();
}

void StopAssistant()
{
    if (g_pAIFrame)
        g_pAIFrame->Stop();
}

} // namespace

void InstallAssistant()
{
    SetAssistantHost(&g_host);
    SetAssistantHooks({&StartAssistant, &StopAssistant});
}

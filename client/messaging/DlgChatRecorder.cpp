// The history panel of the leave-message windows.
#include "DlgChatRecorder.h"

#include "ContactDb.h"
#include "OwnProfile.h"
#include "ZYGlobals.h"
#include "resource.h"

// Keeps one history panel per owner window and docks it below that window. The owner holds the
// panel pointer and passes it by reference to Toggle, which fills it on the first call and from
// then on only shows or hides the panel. PlaceUnder sets the panel's position and width, and the
// resulting move message lets OnMove stretch the list to match.
IMPLEMENT_DYNAMIC(CDlgChatRecorder, CDialog)

BEGIN_MESSAGE_MAP(CDlgChatRecorder, CDialog)
    ON_WM_MOVE()
END_MESSAGE_MAP()

CDlgChatRecorder::CDlgChatRecorder() : CDialog(IDD_CHAT_RECORDER) {}

void CDlgChatRecorder::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_CHAT_RECORDER_LIST, m_list); }

BOOL CDlgChatRecorder::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (g_pContactDb)
        m_list.SetSource(&g_pContactDb->Messages(), g_ownProfile.uid, g_ownProfile.nikename);
    return TRUE;
}

void CDlgChatRecorder::LoadRecords(unsigned __int64 uid) { m_list.LoadRecords(uid); }

void CDlgChatRecorder::OnMove(int, int)
{
    // The move message can arrive while the dialog is still being created, before DoDataExchange
    // has attached the list.
    if (!m_list.m_hWnd)
        return;
    CRect client, list;
    GetClientRect(&client);
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    // Only the right edge follows the panel, 5 pixels short of it: with the list at left 10 in a
    // client area 300 wide, the width is 300 - 5 - 10 = 285.
    m_list.MoveWindow(list.left, list.top, client.right - 5 - list.left, list.Height());
}

void CDlgChatRecorder::PlaceUnder(CWnd* owner, CDlgChatRecorder* panel, PanelWidth width)
{
    if (!panel || !panel->m_hWnd)
        return;
    CRect below, own;
    owner->GetWindowRect(&below);
    panel->GetWindowRect(&own);
    panel->MoveWindow(below.left, below.bottom, width == PANEL_OWNER_WIDTH ? below.Width() : own.Width(),
                      own.Height());
}

bool CDlgChatRecorder::Toggle(CWnd* owner, CDlgChatRecorder*& panel, PanelWidth width)
{
    if (!panel) {
        panel = new CDlgChatRecorder;
        if (!panel->Create(IDD_CHAT_RECORDER, owner)) {
            // The owner's pointer goes back to null, so the next click tries to create the panel
            // again.
            delete panel;
            panel = nullptr;
            return false;
        }
        PlaceUnder(owner, panel, width);
    } else if (panel->IsWindowVisible()) {
        panel->ShowWindow(SW_HIDE);
        return false;
    }
    panel->ShowWindow(SW_SHOW);
    return true;
}

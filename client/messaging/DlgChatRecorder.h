// CDlgChatRecorder: the history panel (template 202) docked under a leave-message window (the
// stored messages with the window's peer) or a QQ chat window. Its owner window deletes it.
#pragma once
#include "ChatRecordList.h"
#include "framework.h"

// How a panel docks under its owner: as wide as the owner, or its own width kept.
enum PanelWidth { PANEL_OWNER_WIDTH, PANEL_OWN_WIDTH };

class CDlgChatRecorder : public CDialog {
    DECLARE_DYNAMIC(CDlgChatRecorder)
    DECLARE_MESSAGE_MAP()
public:
    CDlgChatRecorder();

    // Re-reads the stored messages with uid.
    void LoadRecords(unsigned __int64 uid);
    const CChatRecordList& List() const { return m_list; }

    // The history button of a window: creates the panel under owner the first time, then hides
    // a visible panel or shows a hidden one. True when the panel is shown.
    static bool Toggle(CWnd* owner, CDlgChatRecorder*& panel, PanelWidth width);
    // Directly under owner, at its left edge, its own height kept; nothing for a null panel.
    static void PlaceUnder(CWnd* owner, CDlgChatRecorder* panel, PanelWidth width);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnMove(int x, int y);
    void OnOK() override {}
    void OnCancel() override {}

    CChatRecordList m_list;
};

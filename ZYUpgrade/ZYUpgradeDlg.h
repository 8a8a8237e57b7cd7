// The tool's only window: a small status text while it waits for the client to end.
#pragma once
#include "framework.h"
#include "UpgradeTarget.h"

#define WM_START_UPGRADE (WM_USER + 111)
#define IDT_WAIT_MAIN_EXIT 187

extern const char MAIN_INSTANCE_MUTEX_NAME[];

class CZYUpgradeDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    // target is opened only when it is an allowed upgrade file (see UpgradeTarget.h).
    CZYUpgradeDlg(const CString& target, UpgradeSignerReader readSigner, CWnd* parent = nullptr);

    void SetStatusText(const char* text);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnTimer(UINT_PTR id);
    LRESULT OnStartUpgrade(WPARAM wParam, LPARAM lParam);

private:
    // Takes the client's mutex when no client holds it; waitingText is shown otherwise.
    void CheckMainGone(const char* waitingText);

    HICON m_hIcon;
    CString m_strStatus;
    HANDLE m_hMainMutex = nullptr; // the client's mutex while the tool holds it
    bool m_bMainGone = false;
    UINT_PTR m_nTimer = 0;
    CString m_strTarget;
    UpgradeSignerReader m_readSigner;
};

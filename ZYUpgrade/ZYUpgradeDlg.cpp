/*
 * Polls until the client has ended, then opens the target. OnInitDialog makes the first check and
 * starts the timer; each tick checks again or, once the client's mutex is held, stops the timer
 * and posts WM_START_UPGRADE. The handler of that message tests the target, opens it if allowed,
 * and closes the dialog in either case.
 */
#include "ZYUpgradeDlg.h"

#include <shellapi.h>

#include "resource.h"

const char MAIN_INSTANCE_MUTEX_NAME[] = "MAROX_INSTANCE";

namespace {
const char WAITING_FIRST_TEXT[] = "等待Marox退出...";
const char WAITING_TEXT[] = "等待marox退出...";
const char PREPARING_TEXT[] = "正在准备更新...";
const UINT WAIT_MAIN_EXIT_MS = 2000;
// The about-box command of a system menu; the tool has no about box.
const UINT SYSCOMMAND_SWALLOWED = 0x10;
}

BEGIN_MESSAGE_MAP(CZYUpgradeDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_TIMER()
    ON_MESSAGE(WM_START_UPGRADE, OnStartUpgrade)
END_MESSAGE_MAP()

CZYUpgradeDlg::CZYUpgradeDlg(const CString& target, UpgradeSignerReader readSigner, CWnd* parent)
    : CDialog(IDD_ZYUPGRADE_DIALOG, parent), m_hIcon(AfxGetApp()->LoadIcon(IDR_UPGRADE_MAINFRAME)),
      m_strTarget(target), m_readSigner(readSigner)
{
}

void CZYUpgradeDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_UPGRADE_STATUS, m_strStatus);
}

void CZYUpgradeDlg::SetStatusText(const char* text)
{
    m_strStatus = text;
    // FALSE moves data from the member to the control, through DoDataExchange.
    UpdateData(FALSE);
}

BOOL CZYUpgradeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    CheckMainGone(WAITING_FIRST_TEXT);
    m_nTimer = SetTimer(IDT_WAIT_MAIN_EXIT, WAIT_MAIN_EXIT_MS, nullptr);
    return TRUE;
}

void CZYUpgradeDlg::CheckMainGone(const char* waitingText)
{
    // The mutex is never owned; the existence of its name alone tells whether a client is running.
    HANDLE mutex = ::CreateMutexA(nullptr, FALSE, MAIN_INSTANCE_MUTEX_NAME);
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        SetStatusText(waitingText);
        // A handle kept here would keep the name alive, and later checks would still find it after
        // the client had ended.
        if (mutex)
            ::CloseHandle(mutex);
        m_bMainGone = false;
        return;
    }
    m_hMainMutex = mutex;
    SetStatusText(PREPARING_TEXT);
    // If the mutex could not be created, the flag stays false and the next tick tries again.
    m_bMainGone = mutex != nullptr;
}

void CZYUpgradeDlg::OnSysCommand(UINT id, LPARAM)
{
    // Windows uses the low four bits of the command id itself, so they are masked off: 0x12 counts
    // as 0x10.
    if ((id & 0xFFF0) == SYSCOMMAND_SWALLOWED)
        return;
    Default();
}

void CZYUpgradeDlg::OnPaint()
{
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
    CRect client;
    GetClientRect(&client);
    int x = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CZYUpgradeDlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }

void CZYUpgradeDlg::OnTimer(UINT_PTR)
{
    // The opening comes one tick after the mutex is taken: if the client ends at 5 s, the tick at
    // 6 s takes it and the tick at 8 s posts the message.
    if (m_bMainGone) {
        KillTimer(m_nTimer);
        PostMessage(WM_START_UPGRADE, 0, 0);
    } else {
        CheckMainGone(WAITING_TEXT);
    }
    Default();
}

LRESULT CZYUpgradeDlg::OnStartUpgrade(WPARAM, LPARAM)
{
    if (!m_strTarget.IsEmpty() &&
        IsAllowedUpgradeTarget(m_strTarget, UpgradeFolder(), ZY_UPGRADE_SIGNER, m_readSigner))
        ::ShellExecuteA(nullptr, "open", m_strTarget, nullptr, nullptr, SW_SHOWNORMAL);
    // Released only after the open call, so the client's mutex name exists while the installer is
    // being launched.
    if (m_hMainMutex) {
        ::CloseHandle(m_hMainMutex);
        m_hMainMutex = nullptr;
    }
    EndDialog(IDOK);
    return 0;
}

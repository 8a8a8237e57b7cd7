// The busy indicator: one bar stepped by a 50 ms timer.
#include "DlgProgress.h"

#include "ProgressRes.h"

// Runs a looping busy bar in a child dialog: once the window exists, Start arms a timer, each tick
// advances and draws the position, and Stop kills the timer and empties the bar. Start and Stop
// need the dialog created first, since the bar and the timer belong to its window.
BEGIN_MESSAGE_MAP(CDlgProgress, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgProgress::CDlgProgress(CWnd* parent) : CDialog(IDD_PROGRESS, parent)
{
}

BOOL CDlgProgress::Create()
{
    return CDialog::Create(IDD_PROGRESS, m_pParentWnd);
}

BOOL CDlgProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nCounter = 0;
    CRect place;
    if (CWnd* placeholder = GetDlgItem(IDC_PROGRESS_PLACE)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
    }
    m_progress.Create(place, this, this);
    m_progress.ShowWindow(SW_SHOW);
    m_progress.SetPos(0);
    return TRUE;
}

void CDlgProgress::Start()
{
    m_nCounter = 0;
    m_progress.SetPos(0);
    m_nTimer = SetTimer(IDT_STEP, STEP_MS);
}

void CDlgProgress::Stop()
{
    KillTimer(IDT_STEP);
    m_nTimer = 0;
    m_progress.SetPos(0);
}

void CDlgProgress::OnTimer(UINT_PTR)
{
    // Wraps after 99, so the position stays within 0 to 99: 98 becomes 99, and 99 becomes 0.
    m_nCounter = m_nCounter + 1 >= STEPS ? 0 : m_nCounter + 1;
    m_progress.SetPos(static_cast<UINT>(m_nCounter));
    Default();
}

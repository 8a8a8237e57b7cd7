// The installer download of an offered upgrade.
#include "DlgNewVerDownLoad.h"

#include "LoginSettings.h"
#include "Seams.h"
#include "SkinPath.h"
#include "resource.h"

// Runs one installer download behind a modal dialog, from the first status text to starting the
// upgrade tool. SetDownload must come before DoModal, because opening the dialog starts the worker
// at once. The worker's messages merely update this record and the completion flag, except a
// failure, which is handled on arrival. A timer turns the record into progress and the flag into
// the signature check and the hand-over.
DownloadProgress g_downloadProgress = {0, 0, 0, CString()};

namespace {
// The task's time-outs in seconds and its tries.
enum { TASK_TIMEOUT_S = 90, TASK_TRIES = 5 };
const char NOTICE_CAPTION[] = "ZY2005提醒您";
const char UPGRADE_TOOL[] = "ZYUpgrade.exe";
} // namespace

BEGIN_MESSAGE_MAP(CDlgNewVerDownLoad, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_DOWNLOAD_EVENT, OnDownloadEvent)
END_MESSAGE_MAP()

CDlgNewVerDownLoad::CDlgNewVerDownLoad(CWnd* parent) : CDialog(IDD_NEW_VERSION, parent) {}

// Covers a dialog that was never shown as well; after OnDestroy the timer id is already 0, so no
// window is needed here.
CDlgNewVerDownLoad::~CDlgNewVerDownLoad() { StopDownload(); }

void CDlgNewVerDownLoad::SetDownload(const CString& url, int endMode, bool askBeforeInstall)
{
    m_strUrl = url;
    m_nEndMode = endMode;
    m_bAskBeforeInstall = askBeforeInstall;
    m_strInstallerPath = InstallerPath(g_strAppPath, url);
}

void CDlgNewVerDownLoad::SetStatusText(const char* text) { m_status.SetWindowText(text); }

CString CDlgNewVerDownLoad::FailureText()
{
    CString host, object;
    unsigned short port;
    // A service address that cannot be parsed is shown whole instead of its host.
    if (!CHttpDownload::ParseUrl(ServicePage(""), host, object, port))
        host = ServicePage("");
    return "下载失败，请稍候再试！建议您到网站(" + host + ")下载。";
}

void CDlgNewVerDownLoad::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NEW_VERSION_PROGRESS, m_progress);
    DDX_Control(dx, IDC_NEW_VERSION_STATUS, m_status);
}

BOOL CDlgNewVerDownLoad::OnInitDialog()
{
    // The base class runs DoDataExchange, which attaches m_status and m_progress; StartDownload
    // writes to both.
    CDialog::OnInitDialog();
    StartDownload();
    return TRUE;
}

void CDlgNewVerDownLoad::StartDownload()
{
    SetStatusText("准备下载...");
    // The record is global and outlives a dialog, so an earlier download's counts would otherwise
    // show at the first tick.
    g_downloadProgress = DownloadProgress{0, 0, 0, CString()};
    m_bComplete = false;
    m_bEnded = false;

    DownloadTask task;
    task.nSendTimeout = task.nRecvTimeout = task.nConnectTimeout = TASK_TIMEOUT_S;
    task.nTries = TASK_TRIES;
    task.strUrl = m_strUrl;
    task.strLocalPath = m_strInstallerPath;
    task.hWnd = m_hWnd;
    task.bNotify = 1;
    task.nMessage = WM_DOWNLOAD_EVENT;

    // A program folder without an "upgrade" folder yet gets one.
    ::CreateDirectoryA(InstallerFolder(g_strAppPath), nullptr);
    // Emptied before the thread starts, or the new installer could be deleted along with the old
    // files.
    EmptyFolder(InstallerFolder(g_strAppPath));
    if (!m_strUrl.IsEmpty()) {
        CInstallerDownload* download = new CInstallerDownload(task);
        m_worker.Start(download);
        download->Release();
    }
    m_nTimer = SetTimer(IDT_PROGRESS, PROGRESS_INTERVAL_MS);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
}

// Asks the thread to stop and waits a bounded time, handling what it sends meanwhile; a thread
// that does not end in time sends nothing more and stops at its next check.
void CDlgNewVerDownLoad::StopDownload()
{
    StopTimer();
    // Set before Stop, which handles sent messages while it waits: a failure event arriving then
    // would otherwise open a message box during closing.
    m_bEnded = true;
    m_worker.Stop();
}

void CDlgNewVerDownLoad::StopTimer()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
}

// Leaves the thread alone: a failure event's sender waits for its handler to return.
void CDlgNewVerDownLoad::EndWith(int result)
{
    StopTimer();
    m_bEnded = true;
    // The thread is stopped later, by OnDestroy, after the current handler has returned.
    EndDialog(result);
}

void CDlgNewVerDownLoad::OnCancel()
{
    StopDownload();
    EndDialog(IDCANCEL);
}

void CDlgNewVerDownLoad::OnDestroy()
{
    StopDownload();
    CDialog::OnDestroy();
}

LRESULT CDlgNewVerDownLoad::OnDownloadEvent(WPARAM wParam, LPARAM lParam)
{
    if (m_bEnded)
        return 0;
    switch (wParam) {
    case DOWNLOAD_EVENT_PROGRESS:
        if (lParam)
            g_downloadProgress = *reinterpret_cast<const DownloadProgress*>(lParam);
        break;
    case DOWNLOAD_EVENT_COMPLETE:
        // Just a flag: the next timer tick does the signature check and asks the question, so the
        // thread's SendMessage is not held up by them.
        m_bComplete = true;
        break;
    case DOWNLOAD_EVENT_FAILED:
        FailDownload();
        break;
    default:
        break;
    }
    return 0;
}

void CDlgNewVerDownLoad::OnTimer(UINT_PTR id)
{
    if (id == IDT_PROGRESS && !m_bEnded) {
        if (m_bComplete)
            FinishDownload();
        else if (g_downloadProgress.dwReceived != 0)
            ShowProgress();
    }
    Default();
}

void CDlgNewVerDownLoad::ShowProgress()
{
    const DWORD total = g_downloadProgress.dwTotal;
    const DWORD received = g_downloadProgress.dwReceived;
    SetStatusText("正在下载...");
    // 64-bit: an installer of more than 42 MB overflows received * 100 in 32 bits.
    int percent = total == 0 ? 0 : static_cast<int>(static_cast<unsigned __int64>(received) * 100 / total);
    // 30 of 120 bytes give 25; more bytes than announced, such as 150 of 100, would give 150 and
    // are shown as 100.
    m_progress.SetPos(percent > 100 ? 100 : percent);
}

void CDlgNewVerDownLoad::FinishDownload()
{
    m_progress.SetPos(100);
    SetStatusText("下载完成");
    if (!IsTrustedInstaller(g_strAppPath, m_strInstallerPath)) {
        DeleteFileA(m_strInstallerPath);
        // This also stops the timer; m_bComplete stays true, so another tick would run the check
        // again.
        FailDownload();
        return;
    }
    // Ended before the question, whose message loop would otherwise let the timer call this method
    // again. EndDialog does not destroy the window at once, so m_hWnd can still own the box.
    EndWith(IDOK);
    // Without the question, quitting the client is left to the caller of DoModal.
    if (!m_bAskBeforeInstall) {
        StartUpgradeTool();
        return;
    }
    if (ZyMessageBox(m_hWnd, "新版本已经下载成功。您是否现在安装？", "ZY2005", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        StartUpgradeTool();
        PostQuitMessage(0);
    }
}

// The failure message, then the end the end mode asks for.
void CDlgNewVerDownLoad::FailDownload()
{
    StopTimer();
    ZyMessageBox(m_hWnd, FailureText(), NOTICE_CAPTION, MB_OK | MB_ICONQUESTION);
    if (m_nEndMode == END_WITH_OK || m_nEndMode == END_WITH_CANCEL)
        EndWith(m_nEndMode == END_WITH_OK ? IDOK : IDCANCEL);
}

void CDlgNewVerDownLoad::StartUpgradeTool()
{
    // Quoted so that a program folder with spaces in its name stays one argument.
    CString argument = "\"" + m_strInstallerPath + "\"";
    ZyShellExecute(nullptr, "open", g_strAppPath + UPGRADE_TOOL, argument, g_strAppPath, SW_SHOWNORMAL);
}

// The installer's path, its download thread and its signature check.
#include "InstallerDownload.h"

#include <atomic>

namespace {
// Places an offered installer in the upgrade folder, downloads it on a worker thread and checks
// its signer. The file name comes from the URL, and the finished file is checked against the same
// folder. The worker ends with a single event to its window, unless it was stopped or has no
// window.
const char UPGRADE_FOLDER[] = "upgrade\\";

std::atomic<UpgradeSignerReader> g_signerReader{nullptr};

bool IsPlainFileName(const CString& name)
{
    // A URL ending in "setup.exe?v=2" is refused for its '?', and one ending in '/' for its empty
    // name.
    return !name.IsEmpty() && name != "." && name != ".." && name.FindOneOf("\\/:*?\"<>|") < 0;
}
} // namespace

CString InstallerFolder(const CString& appPath) { return appPath + UPGRADE_FOLDER; }

CString InstallerPath(const CString& appPath, const CString& url)
{
    CString name = url.Mid(url.ReverseFind('/') + 1);
    return InstallerFolder(appPath) + (IsPlainFileName(name) ? name : CString());
}

void EmptyFolder(const CString& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(folder + "*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA(folder + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

UpgradeSignerReader InstallerSignerReader()
{
    // Read once, so that the value tested is also the value returned if another thread changes it
    // in between.
    UpgradeSignerReader reader = g_signerReader;
    return reader ? reader : AuthenticodeSigner;
}

void SetInstallerSignerReader(UpgradeSignerReader reader) { g_signerReader = reader; }

bool IsTrustedInstaller(const CString& appPath, const CString& path)
{
    return IsAllowedUpgradeTarget(path, InstallerFolder(appPath), ZY_UPGRADE_SIGNER, InstallerSignerReader());
}

void CInstallerDownload::Run()
{
    const int result = RunDownloadTask(m_download, m_task);
    if (StopRequested() || !m_task.hWnd)
        return;
    const WPARAM event = result == DOWNLOAD_DONE ? WPARAM(DOWNLOAD_EVENT_COMPLETE) : WPARAM(DOWNLOAD_EVENT_FAILED);
    // SendMessage holds this thread until the dialog's handler returns.
    SendMessage(m_task.hWnd, WM_DOWNLOAD_EVENT, event, 0);
}

// The installer of an offered upgrade: where it is downloaded to, the thread that downloads it
// and the signature check before it is handed to the upgrade tool.
#pragma once
#include "CString.h"
#include "HttpDownload.h"
#include "StoppableWorker.h"
#include "UpgradeTarget.h"

// Sent to the dialog after the download thread has closed the complete file; lParam 0.
enum { DOWNLOAD_EVENT_COMPLETE = 4 };

// The "upgrade" folder of the program folder appPath (which ends with a backslash).
CString InstallerFolder(const CString& appPath);
// The folder plus the URL's text after its last '/' (the whole URL when it has none); the
// folder alone when that text is no plain file name, so that nothing can be written to it.
CString InstallerPath(const CString& appPath, const CString& url);
// Deletes the files, not the subfolders, of folder.
void EmptyFolder(const CString& folder);

// Who tells the signer of a file: Authenticode unless a test has put its own reader in place.
UpgradeSignerReader InstallerSignerReader();
void SetInstallerSignerReader(UpgradeSignerReader reader); // nullptr: Authenticode again
// True when path is a plain file of the upgrade folder signed by the configured signer.
bool IsTrustedInstaller(const CString& appPath, const CString& path);

// Runs one download task on a stoppable thread: progress messages as the task says, then
// DOWNLOAD_EVENT_COMPLETE or DOWNLOAD_EVENT_FAILED, sent only while no stop was requested.
class CInstallerDownload : public CWorkerState {
public:
    explicit CInstallerDownload(const DownloadTask& task) : m_task(task) {}

private:
    void Run() override;
    void OnStopRequested() override { m_download.Cancel(); }

    DownloadTask m_task;
    CHttpDownload m_download;
};

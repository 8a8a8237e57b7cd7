// CDlgNewVerDownLoad: the modal dialog (template 213) that downloads an offered version's
// installer into the "upgrade" folder and hands it, once its signature verifies, to the upgrade
// tool. DoModal: IDOK when the download completed or failed with end mode 1; IDCANCEL when it
// failed with end mode 0 or the dialog was closed with Escape.
#pragma once
#include "CommonControls.h"
#include "InstallerDownload.h"
#include "framework.h"

// What the dialog's message handler copies and its timer reads, both on the main thread.
extern DownloadProgress g_downloadProgress;

class CDlgNewVerDownLoad : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum { IDT_PROGRESS = 1, PROGRESS_INTERVAL_MS = 200 };
    // How a failed download ends the dialog; other values leave it open.
    enum { END_WITH_CANCEL = 0, END_WITH_OK = 1 };

    explicit CDlgNewVerDownLoad(CWnd* parent = nullptr);
    ~CDlgNewVerDownLoad() override;

    // Before DoModal.
    void SetDownload(const CString& url, int endMode, bool askBeforeInstall);
    const CString& GetInstallerPath() const { return m_strInstallerPath; }
    void SetStatusText(const char* text);

    // The failure message's text, with the host of the service's web site.
    static CString FailureText();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Escape: the download thread is stopped before the dialog ends.
    void OnCancel() override;
    void OnOK() override {}
    void OnDestroy();
    LRESULT OnDownloadEvent(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);

    void StartDownload();
    void StopDownload();
    void StopTimer();
    void EndWith(int result);
    void ShowProgress();
    // The installer is complete: verified, then handed over, or refused as a failure.
    void FinishDownload();
    void FailDownload();
    void StartUpgradeTool();

    CProgressCtrl m_progress;
    CStatic m_status;
    CString m_strUrl;
    int m_nEndMode = END_WITH_OK;
    bool m_bAskBeforeInstall = false;
    UINT_PTR m_nTimer = 0;
    CString m_strInstallerPath;

    CStoppableWorker m_worker;
    bool m_bComplete = false; // the thread reported the closed, complete file
    bool m_bEnded = false;    // the dialog is ending: later events are ignored
};

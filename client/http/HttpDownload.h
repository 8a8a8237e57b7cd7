// The HTTP/1.1 downloader: fetches one file into a local file on a worker thread of its own
// and reports progress and failure to a window with WM_DOWNLOAD_EVENT.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <vector>

#include "CString.h"
#include "HttpHeader.h"
#include "HttpText.h"
#include "zycommon.h"

// Sent, never posted, to the task's window. wParam DOWNLOAD_EVENT_PROGRESS: lParam points to a
// DownloadProgress, valid only during the send; DOWNLOAD_EVENT_FAILED: lParam 0.
#define WM_DOWNLOAD_EVENT (WM_USER + 120)
enum { DOWNLOAD_EVENT_PROGRESS = 2, DOWNLOAD_EVENT_FAILED = 3 };

// Kinds of DownloadProgress: a download opens with OPEN, SIZE and DATA in a row; each block
// written then sends DATA.
enum { DOWNLOAD_PROGRESS_SIZE = 1, DOWNLOAD_PROGRESS_OPEN = 2, DOWNLOAD_PROGRESS_DATA = 3 };

// Results of CHttpDownload::Download.
enum { DOWNLOAD_DONE = 0, DOWNLOAD_UP_TO_DATE = 1, DOWNLOAD_CANCELLED = 2, DOWNLOAD_FAILED = 3 };

// Retry modes of CHttpDownload::SetRetry.
enum { DOWNLOAD_RETRY_NONE = 0, DOWNLOAD_RETRY_LIMITED = 1, DOWNLOAD_RETRY_UNLIMITED = 2 };

// One download, allocated by the starter with new and deleted by DownloadThreadProc.
struct DownloadTask {
    int nSendTimeout = 90;    // seconds
    int nTries = 5;
    int nRecvTimeout = 90;    // seconds
    int nConnectTimeout = 90; // seconds
    CString strUrl;
    CString strLocalPath;
    HWND hWnd = nullptr;      // nullptr: nothing is reported
    DWORD bNotify = 0;        // progress messages as well as the failure
    UINT nMessage = 0;        // the progress message, WM_DOWNLOAD_EVENT
};

// What a progress message points to; the receiver copies what it keeps.
struct DownloadProgress {
    int nKind;
    DWORD dwTotal;    // the announced content length
    DWORD dwReceived; // bytes in the local file so far
    CString strFileName;
};

class CHttpDownload {
public:
    enum { BUFFER_SIZE = 10240 };
    enum { MAX_HEADER_SIZE = 16384, MAX_REDIRECTS = 10, MAX_SEND_RESTARTS = 3 };
    enum { DEFAULT_MAX_TRIES = 10 };
    // How often a socket wait looks at the cancel flag.
    enum { CANCEL_CHECK_MS = 100 };
    enum { DEFAULT_CONNECT_TIMEOUT = 120000, DEFAULT_RECV_TIMEOUT = 10000,
           DEFAULT_SEND_TIMEOUT = 10000 };

    CHttpDownload();
    ~CHttpDownload();
    CHttpDownload(const CHttpDownload&) = delete;
    CHttpDownload& operator=(const CHttpDownload&) = delete;

    void SetNotify(HWND hWnd, UINT nMessage, BOOL bEnable);
    // nMaxTries 0 under DOWNLOAD_RETRY_LIMITED means 10.
    void SetRetry(int nMode, int nPauseMs, int nMaxTries);
    void SetServerAuth(const char* user, const char* password, BOOL bEnable);
    // Milliseconds; 0 or less keeps the value set before.
    void SetTimeouts(int sendMs, int recvMs, int connectMs);
    // Makes a running Download end with DOWNLOAD_CANCELLED; safe from any thread.
    void Cancel() { m_bCancel = true; }
    bool IsCancelled() const { return m_bCancel; }

    static bool ParseUrl(const CString& url, CString& host, CString& object, unsigned short& port);
    // A Last-Modified value (GMT) as seconds since 1970 UTC; false when it holds no usable time.
    static bool ParseHttpDate(const CString& text, ZyTimeStamp& time);

    // A HEAD request: the content length and last-modified time of url.
    bool QueryInfo(const CString& url, DWORD& size, ZyTimeStamp& lastModified);
    // bSkipCheck false: an existing local file of the same size and time is left in place.
    int Download(const CString& url, const CString& localPath, bool bSkipCheck);

private:
    enum Outcome { OUTCOME_OK, OUTCOME_NETWORK, OUTCOME_FAILED, OUTCOME_CANCELLED };
    enum SendResult { SEND_OK, SEND_TIMEOUT, SEND_ERROR };
    enum Answer { ANSWER_OK, ANSWER_REDIRECT, ANSWER_NETWORK, ANSWER_FAILED };

    // Connection and request (HttpConnection.cpp).
    bool SetUrl(const CString& url);
    Outcome Request(const char* verb);
    Outcome RequestOnce(const char* verb, bool& redirected);
    bool Connect();
    bool ResolveHost(in_addr& address) const;
    void CloseSocket();
    SendResult SendRequest(const char* verb);
    CString BuildRequest(const char* verb) const;
    Outcome ReadHeader();
    int ReadLine(CString& line, int maxLength);
    int Fill();
    int WaitSocket(bool bWrite, int timeoutMs) const;

    // The answer's header (HttpConnection.cpp).
    Answer ParseResponse();
    Answer FollowLocation(const CString& location);

    // The download itself (HttpDownload.cpp).
    int Finish(int result);
    bool IsUpToDate() const;
    Outcome SaveBody();
    Outcome ReceiveBody(HANDLE file);
    bool NextTry();
    void NotifyProgress(int nKind);
    CString ServerFileName() const;

    CString m_strUrl;
    CString m_strLocalPath;

    std::atomic<bool> m_bCancel{false};

    int m_nTotalSize = 0;
    int m_nContentLength = 0;
    int m_nPassBytes = 0;

    CString m_strStatusLine;
    CHttpHeader m_header;

    ZyTimeStamp m_lastModified = 0;
    CString m_strReferer;
    CString m_strUserAgent = "HttpDownload/2.0";

    int m_nConnectTimeout = DEFAULT_CONNECT_TIMEOUT;
    int m_nRecvTimeout = DEFAULT_RECV_TIMEOUT;
    int m_nSendTimeout = DEFAULT_SEND_TIMEOUT;

    int m_nRetryMode = DOWNLOAD_RETRY_NONE;
    int m_nRetryPause = 0;
    int m_nMaxTries = 0;
    int m_nTries = 0;

    bool m_bNotify = false;
    HWND m_hNotifyWnd = nullptr;
    UINT m_nNotifyMessage = 0;
    bool m_bStartNotified = false;

    bool m_bServerAuth = false;
    CString m_strUser;
    CString m_strPassword;

    CString m_strHost;
    CString m_strObject;
    unsigned short m_nPort = 80;

    SOCKET m_socket = INVALID_SOCKET;
    std::vector<char> m_buffer;
    int m_nBufferStart = 0; // unread bytes of m_buffer are [start, end)
    int m_nBufferEnd = 0;
    bool m_bWinsock = false;
};

// A task's settings on download, its HEAD request, then the download itself unless download
// was cancelled meanwhile; a DOWNLOAD_* result. Reports only progress.
int RunDownloadTask(CHttpDownload& download, const DownloadTask& task);

// The worker-thread procedure of one download; param is a DownloadTask it deletes. Returns 0.
UINT DownloadThreadProc(LPVOID param);

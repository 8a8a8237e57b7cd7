// The downloader's settings, the download into the local file with its retries and progress
// messages, and the worker-thread procedure.
#include "HttpDownload.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// 100-ns units between 1601-01-01 (FILETIME) and 1970-01-01.
const __int64 kFileTimeEpoch = 116444736000000000LL;
const __int64 kFileTimeSecond = 10000000LL;
const int kUpToDateSeconds = 2;
const int kTaskRetryPauseMs = 5;

// Creates the last folder level alone: for "C:\a\b\f.exe" it asks for "C:\a\b", which works if
// "C:\a" exists. A failure is not reported here; it shows when SaveBody cannot create the file.
void CreateParentFolder(const CString& path)
{
    int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    if (slash <= 0)
        return;
    CString folder = path.Left(slash);
    if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryA(folder, nullptr);
}

// The task's time-outs are seconds, the downloader's milliseconds.
int SecondsToMs(int seconds)
{
    // Capped before the multiplication so that the int cannot overflow: 90 gives 90000, 3000000
    // gives 2147483000.
    return seconds > INT_MAX / 1000 ? INT_MAX / 1000 * 1000 : seconds * 1000;
}

}  // namespace

CHttpDownload::CHttpDownload() : m_buffer(BUFFER_SIZE)
{
    WSADATA data;
    // Only a successful WSAStartup may be paired with WSACleanup, so the result is kept for the
    // destructor.
    m_bWinsock = WSAStartup(MAKEWORD(2, 0), &data) == 0;
}

CHttpDownload::~CHttpDownload()
{
    CloseSocket();
    if (m_bWinsock)
        WSACleanup();
}

void CHttpDownload::SetNotify(HWND hWnd, UINT nMessage, BOOL bEnable)
{
    m_hNotifyWnd = hWnd;
    m_nNotifyMessage = nMessage;
    m_bNotify = bEnable && hWnd && IsWindow(hWnd);
}

void CHttpDownload::SetRetry(int nMode, int nPauseMs, int nMaxTries)
{
    m_nRetryMode = nMode;
    m_nRetryPause = std::max(nPauseMs, 0);
    m_nMaxTries = nMode == DOWNLOAD_RETRY_LIMITED && nMaxTries == 0 ? DEFAULT_MAX_TRIES : nMaxTries;
}

void CHttpDownload::SetServerAuth(const char* user, const char* password, BOOL bEnable)
{
    m_bServerAuth = bEnable && user && *user;
    m_strUser = m_bServerAuth ? user : "";
    m_strPassword = m_bServerAuth && password ? password : "";
}

void CHttpDownload::SetTimeouts(int sendMs, int recvMs, int connectMs)
{
    if (sendMs > 0)
        m_nSendTimeout = sendMs;
    if (recvMs > 0)
        m_nRecvTimeout = recvMs;
    if (connectMs > 0)
        m_nConnectTimeout = connectMs;
}

bool CHttpDownload::QueryInfo(const CString& url, DWORD& size, ZyTimeStamp& lastModified)
{
    m_strReferer.Empty();
    if (!SetUrl(url))
        return false;
    Outcome outcome = Request("HEAD");
    CloseSocket();
    if (outcome != OUTCOME_OK)
        return false;
    size = m_nContentLength;
    lastModified = m_lastModified;
    return true;
}

// Each pass of the loop is one complete try: request, checks, body. Only OUTCOME_NETWORK leads to
// another pass, and only while NextTry agrees; the other outcomes end through Finish, which closes
// the socket.
int CHttpDownload::Download(const CString& url, const CString& localPath, bool bSkipCheck)
{
    m_bCancel = false;
    // Counts over the whole call: failed requests and broken bodies draw on the same allowance.
    m_nTries = 0;
    m_bStartNotified = false;
    m_strReferer.Empty();
    m_strLocalPath = localPath;
    m_strLocalPath.Trim();
    CreateParentFolder(m_strLocalPath);
    if (!SetUrl(url) || m_strLocalPath.IsEmpty())
        return DOWNLOAD_FAILED;
    for (;;) {
        Outcome outcome = Request("GET");
        if (outcome == OUTCOME_OK) {
            // An announced length of 0 is a failure at once, without a retry and before the local
            // file is touched.
            if (m_nContentLength == 0)
                return Finish(DOWNLOAD_FAILED);
            // Must come before SaveBody, which empties the file this test looks at.
            if (!bSkipCheck && IsUpToDate())
                return Finish(DOWNLOAD_UP_TO_DATE);
            outcome = SaveBody();
            if (outcome == OUTCOME_OK)
                return Finish(DOWNLOAD_DONE);
        }
        if (outcome == OUTCOME_CANCELLED)
            return Finish(DOWNLOAD_CANCELLED);
        if (outcome != OUTCOME_NETWORK || !NextTry())
            return Finish(DOWNLOAD_FAILED);
    }
}

int CHttpDownload::Finish(int result)
{
    CloseSocket();
    return result;
}

// The local file has the answer's size and lies within 2 seconds of its last-modified time.
bool CHttpDownload::IsUpToDate() const
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(m_strLocalPath, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (data.nFileSizeHigh != 0 || data.nFileSizeLow != static_cast<DWORD>(m_nContentLength))
        return false;
    __int64 written = (static_cast<__int64>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    // Both times are brought to 100-ns units since 1970. A difference of 20000000 either way still
    // passes, 20000001 does not.
    __int64 difference = written - kFileTimeEpoch - m_lastModified * kFileTimeSecond;
    return difference <= kUpToDateSeconds * kFileTimeSecond &&
           difference >= -kUpToDateSeconds * kFileTimeSecond;
}

// Writes the body into the local file from its first byte on.
CHttpDownload::Outcome CHttpDownload::SaveBody()
{
    // CREATE_ALWAYS empties an existing file, so a retry cannot leave bytes of the previous try
    // behind the new ones. Others may open the file for reading meanwhile, but not for writing.
    HANDLE file = CreateFileA(m_strLocalPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return OUTCOME_FAILED;
    m_nTotalSize = m_nContentLength;
    m_nPassBytes = 0;
    // The opening messages go out once per Download. A retry sends no second OPEN; the window just
    // sees dwReceived start again from a low value.
    if (!m_bStartNotified) {
        m_bStartNotified = true;
        NotifyProgress(DOWNLOAD_PROGRESS_OPEN);
        NotifyProgress(DOWNLOAD_PROGRESS_SIZE);
        NotifyProgress(DOWNLOAD_PROGRESS_DATA);
    }
    Outcome outcome = ReceiveBody(file);
    CloseHandle(file);
    CloseSocket();
    return outcome;
}

// Reads up to the content length and no further; a connection that ends early or a failed write
// is a network failure, retried from an empty file.
CHttpDownload::Outcome CHttpDownload::ReceiveBody(HANDLE file)
{
    while (m_nPassBytes < m_nContentLength) {
        if (m_bCancel)
            return OUTCOME_CANCELLED;
        int available = Fill();
        if (available <= 0)
            return OUTCOME_NETWORK;
        // Bytes beyond the content length stay in the buffer: with 12000 announced, 10240 written
        // and 2000 available, the block is 1760.
        int block = std::min(available, m_nContentLength - m_nPassBytes);
        DWORD written = 0;
        if (!WriteFile(file, &m_buffer[m_nBufferStart], block, &written, nullptr) ||
            written != static_cast<DWORD>(block))
            return OUTCOME_NETWORK;
        m_nBufferStart += block;
        m_nPassBytes += block;
        NotifyProgress(DOWNLOAD_PROGRESS_DATA);
    }
    return OUTCOME_OK;
}

// Counts a try and pauses; false when the retry mode allows no further try.
bool CHttpDownload::NextTry()
{
    if (m_nRetryMode == DOWNLOAD_RETRY_LIMITED) {
        if (m_nTries > m_nMaxTries)
            return false;
        ++m_nTries;
    } else if (m_nRetryMode != DOWNLOAD_RETRY_UNLIMITED) {
        return false;
    }
    Sleep(m_nRetryPause);
    return true;
}

void CHttpDownload::NotifyProgress(int nKind)
{
    if (!m_bNotify)
        return;
    DownloadProgress progress = {nKind, static_cast<DWORD>(m_nTotalSize), static_cast<DWORD>(m_nPassBytes),
                                 ServerFileName()};
    // SendMessage returns after the window has handled the message, which is why a pointer to this
    // local struct may be passed. The download stands still for that time.
    SendMessage(m_hNotifyWnd, m_nNotifyMessage, DOWNLOAD_EVENT_PROGRESS, reinterpret_cast<LPARAM>(&progress));
}

// The last segment of the object path, or the whole path when it has none.
CString CHttpDownload::ServerFileName() const
{
    int slash = std::max(m_strObject.ReverseFind('/'), m_strObject.ReverseFind('\\'));
    // For "/files/a.exe" the result is "a.exe"; for "/" it is "/" itself rather than an empty
    // name.
    if (slash < 0 || m_strObject.GetLength() < 2)
        return m_strObject;
    return m_strObject.Mid(slash + 1);
}

int RunDownloadTask(CHttpDownload& download, const DownloadTask& task)
{
    if (task.hWnd)
        download.SetNotify(task.hWnd, task.nMessage, task.bNotify);
    download.SetRetry(DOWNLOAD_RETRY_LIMITED, kTaskRetryPauseMs, task.nTries);
    download.SetServerAuth("", "", FALSE);
    download.SetTimeouts(SecondsToMs(task.nSendTimeout), SecondsToMs(task.nRecvTimeout),
                         SecondsToMs(task.nConnectTimeout));
    // The server sees a HEAD request first; its answer is not needed.
    DWORD size;
    ZyTimeStamp modified;
    // size and modified stay unset when this fails, so they must not be read without testing the
    // result. A failed HEAD does not stop the download.
    download.QueryInfo(task.strUrl, size, modified);
    // Tested here because Download clears the cancel flag at its start, which would lose a cancel
    // made during the HEAD request.
    if (download.IsCancelled())
        return DOWNLOAD_CANCELLED;
    return download.Download(task.strUrl, task.strLocalPath, false);
}

UINT DownloadThreadProc(LPVOID param)
{
    // Takes ownership first, so the task is deleted on each way out.
    std::unique_ptr<DownloadTask> task(static_cast<DownloadTask*>(param));
    if (!task)
        return 0;
    int result;
    {
        // The inner block destroys the downloader before the failure message, so its socket and
        // its use of Winsock are released by the time the window reacts.
        CHttpDownload download;
        result = RunDownloadTask(download, *task);
    }
    // Depends on hWnd, not on bNotify: this message is sent even when progress messages are off.
    if (result != DOWNLOAD_DONE && task->hWnd)
        SendMessage(task->hWnd, WM_DOWNLOAD_EVENT, DOWNLOAD_EVENT_FAILED, 0);
    return 0;
}

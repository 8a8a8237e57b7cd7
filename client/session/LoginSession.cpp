// Failure texts, user folders, the photo and the requests of a login answer.
#include "LoginSession.h"

#include <stdlib.h>

#include "HttpDownload.h"
#include "Request.h"
#include "StoppableWorker.h"
#include "ZyCommands.h"

namespace {
// The photo download: its time-outs (90 s each), tries and the pause between tries.
enum { PHOTO_TIMEOUT_MS = 90 * 1000, PHOTO_TRIES = 5, PHOTO_RETRY_PAUSE_MS = 5 };
const char PARTIAL_SUFFIX[] = ".part";

// The file is fetched under a temporary name and appears under its own name only when
// complete, so that the login window's timer never takes a partial photo.
class CPhotoDownload : public CWorkerState {
public:
    CPhotoDownload(const char* url, const char* path) : m_url(url), m_path(path)
    {
        // At most five tries with 5 ms between them, so a dead URL ends the job instead of keeping
        // the worker busy for ever.
        m_download.SetRetry(DOWNLOAD_RETRY_LIMITED, PHOTO_RETRY_PAUSE_MS, PHOTO_TRIES);
        m_download.SetTimeouts(PHOTO_TIMEOUT_MS, PHOTO_TIMEOUT_MS, PHOTO_TIMEOUT_MS);
    }

private:
    void Run() override
    {
        CString partial = m_path + PARTIAL_SUFFIX;
        DWORD size;
        ZyTimeStamp modified;
        m_download.QueryInfo(m_url, size, modified);
        // A stop that arrives while QueryInfo runs is seen here and the download is not begun. The
        // made-up DOWNLOAD_CANCELLED then takes the same path as a failed download, which deletes
        // the partial file.
        const int result = StopRequested() ? DOWNLOAD_CANCELLED : m_download.Download(m_url, partial, true);
        // Both names lie in the same folder, so the move is a plain rename and replaces an older
        // photo in one step.
        if (result == DOWNLOAD_DONE)
            MoveFileExA(partial, m_path, MOVEFILE_REPLACE_EXISTING);
        else
            DeleteFileA(partial);
    }
    void OnStopRequested() override { m_download.Cancel(); }

    CString m_url;
    CString m_path;
    CHttpDownload m_download;
};
} // namespace

// Only a wrong account or password counts for the throttle, and only an unknown account offers
// registration. With the label "QQ号码", LOGIN_ERR_ACCOUNT gives "QQ号码错！"; a code without its own
// case gets the general text and neither flag.
LoginFailure DescribeLoginFailure(int retcode, const char* label)
{
    switch (retcode) {
    case LOGIN_ERR_ACCOUNT:
        return {CString(label) + "错！", true, false};
    case LOGIN_ERR_PASSWORD:
        return {"登录密码错！", true, false};
    case LOGIN_ERR_NOT_REGISTERED:
        return {CString(label) + "未注册", false, true};
    default:
        return {"用户登录失败！", false, false};
    }
}

CString RegistrationQuestion(const LoginFailure& failure) { return failure.text + ",您现在是否注册?"; }

bool ParseLoginUid(const char* text, unsigned __int64* uid)
{
    if (!text || !*text)
        return false;
    unsigned __int64 value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
        // Testing after each digit keeps the sum from overflowing: value is below 10^11 before the
        // next step, so it stays below 10^12. "99999999999" passes and "100000000000" is refused;
        // *uid is written only on success.
        if (value >= LOGIN_UID_LIMIT)
            return false;
    }
    *uid = value;
    return true;
}

CString UserNumberText(unsigned __int64 uid)
{
    CString text;
    text.Format("%I64u", uid);
    return text;
}

// No separator is put between the two parts, so appPath must end with a backslash: "C:\App\" and
// 123 give "C:\App\123\".
CString UserFolder(const char* appPath, unsigned __int64 uid) { return appPath + UserNumberText(uid) + "\\"; }

CString DownloadedPhotoPath(const char* appPath, unsigned __int64 uid)
{
    return appPath + UserNumberText(uid) + ".bmp";
}

CString UserPhotoPath(const char* appPath, unsigned __int64 uid)
{
    return UserFolder(appPath, uid) + UserNumberText(uid) + ".bmp";
}

void CreateUserFolders(const char* appPath, unsigned __int64 uid)
{
    CString folder = UserFolder(appPath, uid);
    // CreateDirectoryA makes only the last part of a path, so the user's folder has to come before
    // its subfolders.
    CreateDirectoryA(folder, nullptr);
    for (const char* sub : {"Data", "Downloads", "RecFile"})
        CreateDirectoryA(folder + sub, nullptr);
}

bool PlaceDownloadedPhoto(const char* appPath, unsigned __int64 uid)
{
    CString downloaded = DownloadedPhotoPath(appPath, uid);
    if (GetFileAttributesA(downloaded) == INVALID_FILE_ATTRIBUTES)
        return false;
    // CopyFileA does not create folders, so CreateUserFolders must have run for this uid. After a
    // failed copy the downloaded file stays in place and a later call can try again.
    if (!CopyFileA(downloaded, UserPhotoPath(appPath, uid), FALSE))
        return false;
    DeleteFileA(downloaded);
    return true;
}

bool StartPhotoDownload(CStoppableWorker& worker, const char* url, const char* localPath)
{
    if (!url || !*url)
        return false;
    // The earlier job has to end first, since a download to the same localPath would write the
    // same partial file.
    worker.Stop();
    CPhotoDownload* job = new CPhotoDownload(url, localPath);
    const bool started = worker.Start(job);
    // This function gives up its own hold on the job whether or not the thread started, so job
    // must not be used below.
    job->Release();
    return started;
}

unsigned ParseBookVersion(const char* text)
{
    if (!text || !*text)
        return 0;
    unsigned __int64 value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        value = value * 10 + (*p - '0');
        // The largest accepted text is "4294967295"; "4294967296" gives 0. The caller cannot tell
        // a bad text from a real version 0, and ConnectUserBook passes on neither.
        if (value > 0xFFFFFFFFULL)
            return 0;
    }
    return static_cast<unsigned>(value);
}

// The user number goes out twice, as a 64-bit value and as decimal text. The chain ends at the
// first setter that fails, so after false the request is only partly filled.
bool BuildOwnCardRequest(CRequest& request, unsigned __int64 uid)
{
    return request.SetCommand(CMD_QUERY_USER) && request.SetUint16(FIELD_TYPE, QUERY_USER_OWN_CARD) &&
           request.SetUint64(FIELD_ZYUID, uid) && request.SetUint8(FIELD_USERTYPE, 0) &&
           request.SetString(FIELD_USERID, UserNumberText(uid));
}

bool BuildFriendStatesRequest(CRequest& request, unsigned __int64 uid)
{
    return request.SetCommand(CMD_FRIEND_STATES) && request.SetUint16(FIELD_TYPE, FRIEND_STATES_ALL) &&
           request.SetUint64(FIELD_ZYUID, uid);
}

bool BuildLoginRequest(CRequest& request, int usertype, const char* account, const char* password)
{
    return request.SetCommand(CMD_LOGIN) && request.SetUint8(FIELD_USERTYPE, static_cast<unsigned char>(usertype)) &&
           request.SetString(FIELD_USERID, account) && request.SetString(FIELD_USERPWD, password);
}

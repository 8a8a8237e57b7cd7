// What a login answer sets in motion that needs no window: the failure texts, the bound of
// the user number, the user's folders, the follow-up requests and the photo download.
#pragma once
#include <windows.h>

#include "CString.h"

class CRequest;
class CStoppableWorker;

// "retcode" values of a refused login.
enum {
    LOGIN_ERR_ACCOUNT = 0x3002,
    LOGIN_ERR_PASSWORD = 0x3003,
    LOGIN_ERR_NOT_REGISTERED = 0x5001,
};

struct LoginFailure {
    CString text;            // shown in the login tip
    bool countsFailedLogin;  // a wrong account or password counts for the throttle
    bool offersRegistration; // the account is unknown: ask whether to register
};

// The failure of retcode (not 0); label is the login window's id label ("QQ号码", ...).
LoginFailure DescribeLoginFailure(int retcode, const char* label);
// The question shown after a failure that offers registration.
CString RegistrationQuestion(const LoginFailure& failure);

// User numbers of 12 digits or more are refused.
const unsigned __int64 LOGIN_UID_LIMIT = 100000000000ULL;
// The answer's "uid": false when it is not a decimal number below LOGIN_UID_LIMIT.
bool ParseLoginUid(const char* text, unsigned __int64* uid);
// The service's address-book version ("adresslistver"): an unsigned 32-bit decimal; 0 for
// empty, malformed or larger texts.
unsigned ParseBookVersion(const char* text);

CString UserNumberText(unsigned __int64 uid);
// <app><uid>\ and the photo's two places: <app><uid>.bmp while downloading,
// <app><uid>\<uid>.bmp as the windows show it.
CString UserFolder(const char* appPath, unsigned __int64 uid);
CString DownloadedPhotoPath(const char* appPath, unsigned __int64 uid);
CString UserPhotoPath(const char* appPath, unsigned __int64 uid);

// Creates <app><uid> with "Data", "Downloads" and "RecFile" in it; existing ones stay and
// failures are ignored.
void CreateUserFolders(const char* appPath, unsigned __int64 uid);

// When the downloaded photo is there: moves it over the user's photo (replacing an older
// one) and returns true.
bool PlaceDownloadedPhoto(const char* appPath, unsigned __int64 uid);
// Starts the download of url into localPath on worker (no window is told), stopping the
// worker's earlier download first; false when url is empty or the thread does not start.
// Stopping the worker cancels the download.
bool StartPhotoDownload(CStoppableWorker& worker, const char* url, const char* localPath);

// The follow-up requests of a good login: the own card and the friends' presence.
bool BuildOwnCardRequest(CRequest& request, unsigned __int64 uid);
bool BuildFriendStatesRequest(CRequest& request, unsigned __int64 uid);

// The fields of CMD_LOGIN.
bool BuildLoginRequest(CRequest& request, int usertype, const char* account, const char* password);

// The own card answer's "type".
enum { QUERY_USER_OWN_CARD = 8, FRIEND_STATES_ALL = 2 };

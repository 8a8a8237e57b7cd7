// CClientSession: the one home of the signed-in session, without any window code. It holds the
// process-wide objects (the protocol client, the address book, the machine-wide store, the own
// profile, the login state and the was-online flag), sets the program and skin folders, and
// runs the steps of a login that need no window. The globals of ZYGlobals.h and OwnProfile.h
// name its members; windows reach it through GetSession() and decide nothing about the session
// themselves: the window shows, the session decides.
#pragma once
#include <windows.h>

#include "CString.h"
#include "OwnProfile.h"
#include "StoppableWorker.h"

class CContactDb;
class CGlobalDb;
class CKeyValueRecord;
class CRequest;
class CZyClient;
namespace zylib {
class CRespond;
}

// Values of the login state (CMainFrame::LoginState).
enum {
    LOGIN_STATE_OFFLINE = 0, // not logged in, or offline after a logout, a lost link or a forced logout
    LOGIN_STATE_ONLINE = 1,
    LOGIN_STATE_LOCAL = 7,   // offline use of a remembered account's local address book
};

// What the main window does after the store's BOOK_SESSION notice.
enum SessionNoticeAction {
    SESSION_NOTICE_NONE = 0,      // nothing changed
    SESSION_NOTICE_FORCED_OFF,    // signed in elsewhere: offline, no automatic re-login
    SESSION_NOTICE_LINK_LOST,     // offline; the re-login tick brings the session back
};

// What the user typed for a login, as the login window hands it over.
struct LoginInput {
    int usertype;
    CString account;
    CString password;
    bool remember; // "记住密码"
};

class CClientSession {
public:
    CClientSession();
    ~CClientSession();
    CClientSession(const CClientSession&) = delete;
    CClientSession& operator=(const CClientSession&) = delete;

    // Start-up and exit, in the application's order.
    void CreateProtocolClient(const char* clientVersion);
    // Both end with a backslash; the skins are in the program folder's "skin\" unless given.
    void SetProgramFolder(const char* folder, const char* skinFolder = nullptr);
    void CreateContactDb();
    // Flushes and deletes the address book (nothing when there is none).
    void CloseContactDb();
    // Stops the photo download, flushes and deletes the address book, deletes the client.
    void Close();
    // Replaces the machine-wide store by the one at path (nullptr: none).
    void OpenGlobalDb(const char* path);
    // Deletes the machine-wide store; nothing may use it afterwards.
    void DeleteGlobalDb();

    // A good login answer of user uid, before the main window shows: login state, own profile,
    // remembered account, last login, stored profile, user folders, the opened address book.
    void BeginSignIn(const zylib::CRespond& answer, unsigned __int64 uid, const LoginInput& input);
    // After the main window shows: the friend-list import after a registration (registerKind),
    // the own card and presence requests, the message store's owner, the photo, the assistant
    // and the placeholder mail. True when the profile names a photo, whose download has been
    // started (the login window polls for it); without one the old photo file is deleted.
    bool StartSignedInWork(int registerKind, const char* password);
    // Offline use of the remembered account zyuid: its stored profile and its address book.
    void StartOfflineUse(const char* zyuid, const char* password);
    // The bound mailbox a good login answer asks to check, with its password (the first 1023
    // characters of "emailpsw"); nullptr when the answer has no "usercomm", the profile no
    // first mail address or the mailbox no password.
    const CKeyValueRecord* MailboxToCheck(const zylib::CRespond& answer, CString* password) const;
    // The own card answer: its card fields, when it is the own card's good answer.
    void ApplyOwnCardAnswer(const zylib::CRespond& answer);

    // Fetches the own photo into its download place, stopping an earlier fetch; false when
    // the profile has no photo address.
    bool StartPhotoDownload();
    // Moves the last fetched photo, once completely downloaded, into its user's folder; true
    // when it did.
    bool PlaceDownloadedPhoto();

    // Presence. SendStatus sends CMD_SET_STATUS (0 offline, 1 online, 2 away); with 0 also the
    // client's status and the login state go offline. GoOffline is the user's own choice: it
    // also clears the was-online flag, so no re-login follows.
    bool SendStatus(unsigned char status);
    void GoOffline();
    // Logged in: a login state other than offline and offline use.
    bool IsLoggedIn() const { return m_nLoginState != LOGIN_STATE_OFFLINE && m_nLoginState != LOGIN_STATE_LOCAL; }
    // The store's BOOK_SESSION value with the protocol client's link state (ZyLinkState) at
    // that moment; changes the login state and the was-online flag and says what to show.
    SessionNoticeAction OnSessionNotice(int value, int linkState);
    // The 10 s re-login tick: notes a session that has been online, then true when a login
    // request is due (was online, no link, not logged in).
    bool ReloginDue(int linkState);

    const CString& AppPath() const;
    CString UserFolder() const;
    bool WasOnline() const { return m_bWasOnline; }
    void SetWasOnline(bool wasOnline) { m_bWasOnline = wasOnline; }
    // An upgrade download is under way: a login-server time-out then offers no offline use.
    bool IsUpgradePending() const { return m_bUpgradePending; }
    void SetUpgradePending(bool pending) { m_bUpgradePending = pending; }

    // The state the globals name (g_pZyClient, g_pContactDb, g_pGlobalDb, g_ownProfile,
    // g_strPhotoKey, CMainFrame::LoginState).
    CZyClient* m_pZyClient = nullptr;
    CContactDb* m_pContactDb = nullptr;
    CGlobalDb* m_pGlobalDb = nullptr;
    OwnProfile m_ownProfile = {};
    CString m_strPhotoKey;
    int m_nLoginState = LOGIN_STATE_OFFLINE;

private:
    void Send(CRequest& request, bool built);
    void OpenUserBook(const char* number, const char* password);

    unsigned __int64 m_nPhotoUid = 0; // whose photo the last download fetches
    bool m_bWasOnline = false;
    bool m_bUpgradePending = false;
    CStoppableWorker m_photoWorker;
};

// The client's session.
CClientSession& GetSession();

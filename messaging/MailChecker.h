// CMailChecker: watches the mailbox bound to the user's account. A worker thread counts the
// mailbox's messages whose ids the seen-mail store does not hold and posts the count to the
// main window as WM_NEW_MAIL whenever it changes; opening the web mail lets the next pass mark
// every current message seen.
#pragma once
#include <windows.h>

#include <atomic>
#include <memory>

#include "MailServerConfig.h"
#include "Seams.h"
#include "StoppableWorker.h"

class CContactDb;

// Posted to the notify window: wParam = lParam = the number of unseen messages.
#define WM_NEW_MAIL 0x920

// What a pass needs of a POP3 session (CPop3Session in the program).
class IMailSession {
public:
    virtual ~IMailSession() = default;
    // 0 when logged in and listed.
    virtual int Login(const char* server, unsigned short port, const char* user, const char* password,
                      const std::atomic<bool>* run) = 0;
    virtual int GetCount() = 0;
    virtual void GetMessageInfo(int index, char* id, char* text, int size) = 0;
};

// The session a checker thread makes, and one step of its waits between passes (ms, with the
// run flag that ends the wait; default: a POP3 session and Sleep). Tests put fakes in place.
using ZyMailSessionSeam = ZySeam<std::unique_ptr<IMailSession>()>;
using ZyMailWaitSeam = ZySeam<void(DWORD ms, const std::atomic<bool>& run)>;
ZyMailSessionSeam& ZyMailSessionHook();
ZyMailWaitSeam& ZyMailWaitHook();

class CMailChecker {
public:
    enum {
        POP3_PORT = 110,
        MAIL_WAIT_STEP_MS = 500,
        READ_INTERVAL = 60,   // seconds until the next pass after a server was read
        RETRY_INTERVAL = 10,  // after no server was read
        MIN_INTERVAL = 10,
        PASSWORD_MAX = 1023,
    };

    CMailChecker();
    // Stops a running thread as Stop does.
    virtual ~CMailChecker();
    CMailChecker(const CMailChecker&) = delete;
    CMailChecker& operator=(const CMailChecker&) = delete;

    void SetNotifyWnd(HWND window);
    // Keeps the store, the address and the password (the one it replaces is wiped) and reads
    // the record. False when the address has no "@" (servers and user unchanged) or the
    // servers or the user come out empty.
    bool Configure(CContactDb* database, const char* address, const char* password, const MailRecord* record);
    // At least MIN_INTERVAL; every pass sets its own interval afterwards.
    void SetInterval(int seconds);
    // False when POP3 is not enabled or no thread could be made; a running thread is stopped first.
    bool Start();
    // False when no thread runs; else ends it (at its next wait step) and forgets it.
    bool Stop();
    // 0 after opening the web mail (or when web mail is not enabled), -1 when its login fails.
    int OpenWebMail();

    bool IsRunning() const;
    const MailServerConfig& GetConfig() const;
    CString GetServerList() const;
    CString GetUser() const;
    int GetInterval() const;
    int GetLastPostedCount() const;

private:
    class CRun;
    CRun* m_run; // shared with the thread
    CStoppableWorker m_worker;
};

// What the tray icon's clicks and menu do to the rest of the client. CTrayActions is the
// program's set: the session, the main window, its notices and openers, the login window.
#pragma once
#include "CString.h"

class CNoticeList;
struct NoticeRecord;

class ITrayActions {
public:
    virtual ~ITrayActions() = default;

    virtual int LoginState() = 0;
    // The main window's notices; null when there is no main window.
    virtual CNoticeList* Notices() = 0;

    // The double click's windows; each gets a notice already taken out of the list.
    virtual void ShowPhone() = 0;
    virtual void OpenSms(const NoticeRecord& notice) = 0;
    virtual void OpenNotice(const NoticeRecord& notice) = 0;
    // The first queued chat (the chat window takes its notices).
    virtual void OpenQueuedChat() = 0;
    // Shows the main window normally when it is minimised or hidden.
    virtual void RestoreMainWindow() = 0;

    // The menu's commands.
    virtual void GoOffline() = 0;
    virtual void LogIn() = 0;
    virtual void OpenPersonalSettings() = 0;
    virtual void OpenAbout() = 0;
    // The offline status, then the frame hides and the program quits.
    virtual void Exit() = 0;
};

class CTrayActions : public ITrayActions {
public:
    int LoginState() override;
    CNoticeList* Notices() override;
    void ShowPhone() override;
    void OpenSms(const NoticeRecord& notice) override;
    void OpenNotice(const NoticeRecord& notice) override;
    void OpenQueuedChat() override;
    void RestoreMainWindow() override;
    void GoOffline() override;
    void LogIn() override;
    void OpenPersonalSettings() override;
    void OpenAbout() override;
    void Exit() override;
};

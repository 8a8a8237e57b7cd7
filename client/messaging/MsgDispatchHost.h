// What the message router asks of the main window that owns it: the pending notices, the
// blinking of a contact's message icon, and the phone window for call signals.
#pragma once
#include "NoticeList.h"

// The contact row's icon slot that blinks for waiting messages.
enum { MESSAGE_ICON_SLOT = 3 };

class IMsgDispatchHost {
public:
    virtual ~IMsgDispatchHost() = default;

    virtual CNoticeList& GetNotices() = 0;
    // Blinking of an icon of the contact's row in the contact tree (id 0 finds no row).
    virtual void StartBlink(int contactId, int slot) = 0;
    virtual void StopBlink(int contactId, int slot) = 0;
    // Hands a call signal (type 2) to the phone window, which is created hidden first when the
    // main window has none yet.
    virtual void OnPhoneSignal(unsigned __int64 uid, int subtype, const CString& text) = 0;
};

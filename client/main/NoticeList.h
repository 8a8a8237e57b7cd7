// The main window's pending notices: chat texts, calls, SMS and notices that wait for the
// user. The address-book assistant's thread adds to the list too, so every operation holds
// the list's lock for that operation alone.
#pragma once
#include <list>
#include <mutex>
#include <vector>

#include "CString.h"

// What a notice is about.
enum NoticeCategory { NOTICE_WINDOW = 0, NOTICE_CHAT = 1, NOTICE_CALL = 2, NOTICE_SMS = 3 };

struct NoticeRecord {
    int category = NOTICE_WINDOW;
    int kind = 0;               // for NOTICE_WINDOW: 0 text, 1 friend request, 2 assistant notice
    unsigned __int64 uid = 0;   // the sender
    CString text;
    CString text2;              // for a chat: the sender's nickname
    CString token;
    int status = 0;
};

class CNoticeList {
public:
    void Add(const NoticeRecord& notice);
    // A copy of the oldest notice; false when there is none.
    bool PeekFirst(NoticeRecord* notice) const;
    // Removes the oldest notice into notice; false when there is none.
    bool TakeFirst(NoticeRecord* notice);
    // Removes every notice of the sender, oldest first.
    std::vector<NoticeRecord> TakeAllOf(unsigned __int64 uid);
    size_t Count() const;

private:
    mutable std::mutex m_noticeLock;
    std::list<NoticeRecord> m_notices;
};

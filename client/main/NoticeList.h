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
// Kinds of NOTICE_WINDOW notices.
enum NoticeKind { NOTICE_KIND_TEXT = 0, NOTICE_KIND_FRIEND_REQUEST = 1, NOTICE_KIND_ASSISTANT = 2 };

// Another user's card; each text keeps at most its width minus one bytes.
struct FriendCard {
    unsigned __int64 uid = 0;
    char nikename[9] = "";
    int gender = 0;
    char birthday[9] = "";
    char area[8] = ""; // a 7-digit region code
    char company[161] = "";
    unsigned char level = 0;
    char picture[160] = "";
    char mphone1[17] = "", mphone2[17] = "";
    char email1[49] = "", email2[49] = "";
    char phone1[33] = "", phone2[33] = "";
};

struct NoticeRecord {
    int category = NOTICE_WINDOW;
    int kind = NOTICE_KIND_TEXT; // for NOTICE_WINDOW; 0 otherwise
    unsigned __int64 uid = 0;    // the sender; 0 when none
    CString text;
    CString text2;               // friend request and chat: the nickname; SMS: the number
    unsigned token = 0;          // friend request: sent back with the answer as received
    FriendCard card;             // friend request: the requester's card
    unsigned short status = 0;   // friend request: its "type"
};

class CNoticeList {
public:
    void Add(const NoticeRecord& notice);
    // A copy of the oldest notice; false when there is none.
    bool PeekFirst(NoticeRecord* notice) const;
    // Removes the oldest notice into notice; false when there is none.
    bool TakeFirst(NoticeRecord* notice);
    // Removes the oldest notice of category into notice; false when there is none.
    bool TakeFirstOf(int category, NoticeRecord* notice);
    bool HasAny(int category) const;
    // The category that goes first: any call, else any SMS, else any notice of the notice
    // window, else chat. False when the list is empty.
    bool TopCategory(int* category) const;
    // Removes the oldest notice of the top category into notice, unless that is chat (the
    // chat window takes those itself); false when nothing was taken.
    bool TakeTopUnlessChat(NoticeRecord* notice);
    // Removes every notice of the sender, oldest first.
    std::vector<NoticeRecord> TakeAllOf(unsigned __int64 uid);
    size_t Count() const;

private:
    mutable std::mutex m_noticeLock;
    std::list<NoticeRecord> m_notices;
};

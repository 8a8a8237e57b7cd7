// The notices and texts the main window makes of the service's pushes: friend requests and
// their outcomes, service messages, system notices, incoming SMS and assistant notices.
#pragma once
#include "CString.h"
#include "NoticeList.h"

class CKeyValueRecord;

// A push's text fields ("" when absent) and groups (nullptr when absent).
class IPushFields {
public:
    virtual ~IPushFields() = default;
    virtual CString Field(const char* name) const = 0;
    virtual const CKeyValueRecord* Group(const char* name) const = 0;
};

// CMD_FRIEND_REQUEST: a category-0 kind-1 notice with the requester's card.
NoticeRecord FriendRequestNotice(const IPushFields& push);
// CMD_SERVICE_MESSAGE: false when "msg" is empty.
bool ServiceMessageNotice(const IPushFields& push, NoticeRecord* notice);
// CMD_SMS_RECEIVED, while no SMS window is open: a category-3 notice.
NoticeRecord IncomingSmsNotice(const IPushFields& push);
NoticeRecord AssistantNotice(const char* text);
// CMD_SYSTEM_NOTICE: "uid(time): content"; empty when the content is absent or empty.
CString SystemNoticeText(const IPushFields& push);

// What a CMD_ADD_FRIEND_RESULT outcome does to the address book, and the text shown.
enum AddFriendAction {
    ADD_FRIEND_NOTHING,
    ADD_FRIEND_WITH_CARD,   // accepted: the card, the user id and the status
    ADD_FRIEND_BASIC,       // refused: the basic fields only
    ADD_FRIEND_IF_ABSENT,   // already a friend: the whole card when no contact has the user id
};
struct AddFriendOutcome {
    AddFriendAction action;
    bool notice;  // the text is queued as a notice; otherwise it is a message, when not empty
    CString text;
};
AddFriendOutcome DescribeAddFriendResult(int result, const CString& nickname);

namespace zylib {
class CRespond;
}

// The fields of a delivered answer or push.
class CAnswerFields : public IPushFields {
public:
    explicit CAnswerFields(const zylib::CRespond& answer) : m_answer(answer) {}
    CString Field(const char* name) const override;
    const CKeyValueRecord* Group(const char* name) const override;

private:
    const zylib::CRespond& m_answer;
};

// Notices and texts of pushes.
#include "PushNotices.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "KeyValueRecord.h"
#include "PushRules.h"
#include "Respond.h"

namespace {

// Keeps at most size - 1 bytes of value, never splitting a GBK character.
template <size_t N>
void CopyField(char (&target)[N], const CString& value)
{
    size_t length = 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(value.GetString());
    while (bytes[length]) {
        // A lead byte right before the terminator counts as a single byte, otherwise the scan
        // would step over the end of the text.
        const size_t step = (IsGbkLeadByte(bytes[length]) && bytes[length + 1]) ? 2 : 1;
        // For the 9-byte nikename, seven letters followed by a two-byte character give 7 + 2 > 8,
        // so the copy stops after the seven letters.
        if (length + step > N - 1)
            break;
        length += step;
    }
    memcpy(target, value.GetString(), length);
    target[length] = '\0';
}

// Turns a malformed id into 0, the value NoticeRecord uses for no sender.
unsigned __int64 PushedUid(const CString& text)
{
    unsigned __int64 uid = 0;
    return ParsePushedUid(text, &uid) ? uid : 0;
}

} // namespace

// Collects the request into one record that can wait in the list after the push is gone. A missing
// group leaves the matching card fields at their empty defaults, and a missing requester leaves
// uid 0, by which OnFriendRequest drops the record.
NoticeRecord FriendRequestNotice(const IPushFields& push)
{
    NoticeRecord notice;
    notice.category = NOTICE_WINDOW;
    notice.kind = NOTICE_KIND_FRIEND_REQUEST;
    notice.uid = PushedUid(push.Field("frdzyuid"));
    notice.text = push.Field("message");
    // The token is unsigned and has to go back as received; strtoul keeps values such as
    // 4000000000, which do not fit an int.
    notice.token = static_cast<unsigned>(strtoul(push.Field("token"), nullptr, 10));
    notice.status = static_cast<unsigned short>(atoi(push.Field("type")));
    if (const CKeyValueRecord* basic = push.Group("friendbasicinfo")) {
        // text2 keeps the whole nickname for display, while the card's copy is cut to its field
        // width.
        notice.text2 = basic->Get("nikename");
        notice.card.uid = notice.uid;
        CopyField(notice.card.nikename, notice.text2);
        CopyField(notice.card.birthday, basic->Get("birthday"));
        CopyField(notice.card.area, basic->Get("area"));
        CopyField(notice.card.company, basic->Get("company"));
        CopyField(notice.card.picture, basic->Get("picture"));
        notice.card.gender = atoi(basic->Get("gender"));
        notice.card.level = static_cast<unsigned char>(atoi(basic->Get("level")));
    }
    if (const CKeyValueRecord* comm = push.Group("cardcomminfo")) {
        CopyField(notice.card.email1, comm->Get("email1"));
        CopyField(notice.card.email2, comm->Get("email2"));
        CopyField(notice.card.mphone1, comm->Get("mphone1"));
        CopyField(notice.card.mphone2, comm->Get("mphone2"));
        CopyField(notice.card.phone1, comm->Get("phone1"));
        CopyField(notice.card.phone2, comm->Get("phone2"));
    }
    return notice;
}

// An empty message returns false and leaves notice untouched. Otherwise the record is first reset,
// so nothing from an earlier use remains and the defaults make it a text notice for the notice
// window.
bool ServiceMessageNotice(const IPushFields& push, NoticeRecord* notice)
{
    CString message = push.Field("msg");
    if (message.IsEmpty())
        return false;
    *notice = NoticeRecord();
    notice->text = push.Field("msgtitle") + ": " + message;
    return true;
}

NoticeRecord IncomingSmsNotice(const IPushFields& push)
{
    NoticeRecord notice;
    notice.category = NOTICE_SMS;
    // The message loses its final character here, so the notice's text is one character shorter
    // than the pushed field.
    notice.text = DropLastCharacter(push.Field("msg"));
    notice.text2 = SmsSenderNumber(push.Field("phonenum"));
    return notice;
}

NoticeRecord AssistantNotice(const char* text)
{
    NoticeRecord notice;
    notice.kind = NOTICE_KIND_ASSISTANT;
    // A null text becomes an empty one, so the notice is still made.
    notice.text = text ? text : "";
    return notice;
}

// Gives "sender(time): body", or empty text when there is no content, by which OnSystemNotice
// knows not to open a window. A malformed sender is shown as 0.
CString SystemNoticeText(const IPushFields& push)
{
    const CKeyValueRecord* content = push.Group("content");
    if (!content || !content->GetData() || content->GetLength() <= 0)
        return CString();
    // The length is passed on because the group's data is a counted block and need not end in a
    // zero byte.
    CString body(content->GetData(), content->GetLength());
    // The largest 64-bit id has 20 digits, so 24 bytes hold it with its terminator.
    char uid[24];
    snprintf(uid, sizeof uid, "%llu", static_cast<unsigned long long>(PushedUid(push.Field("fromUID"))));
    return CString(uid) + "(" + push.Field("sendtime") + "): " + body;
}

// Maps the service's result to a book action, a choice between queued notice and message box, and
// the text. Only acceptance (0) and refusal (0x4006) become notices; the other results go to a box
// at once.
AddFriendOutcome DescribeAddFriendResult(int result, const CString& nickname)
{
    // The mask lets a code that arrives as a negative 16-bit number still match: -28670 becomes
    // 0x9002.
    switch (result & 0xFFFF) {
    case 0:
        return {ADD_FRIEND_WITH_CARD, true, nickname + "对方已同意将您添加为好友，您现在可以与该好友通信了！"};
    case 0x4006:
        // A refusal still stores a contact, but from the basic fields alone and so without a user
        // id.
        return {ADD_FRIEND_BASIC, true, nickname + "对方拒绝了您添加好友的请求。"};
    case 0x4001:
        return {ADD_FRIEND_IF_ABSENT, false, nickname + "该用户已在您的好友列表中，无需重复添加。"};
    case 0x4002:
        return {ADD_FRIEND_NOTHING, false, nickname + "请不要添加自己，请添加其他人为好友！"};
    case 0x4003:
        return {ADD_FRIEND_NOTHING, false,
                nickname + "您的好友还未注册成为ZY用户，请先邀请您的好友注册，再添加其为好友!!"};
    case 0x4004:
    case 0x9002:
        return {ADD_FRIEND_NOTHING, false, nickname + "您的联系人暂不在线，无法执行您的操作！!"};
    case 0x4005:
        return {ADD_FRIEND_NOTHING, false, nickname + "服务器正忙，请稍候再试。"};
    case 0x4007:
        return {ADD_FRIEND_NOTHING, false, nickname + "该用户尚不在您的好友列表中，请先添加其为好友!"};
    default:
        return {ADD_FRIEND_NOTHING, false, nickname};
    }
}

// With Group below, adapts a protocol answer to IPushFields, so the functions above depend on that
// interface and not on CRespond.
CString CAnswerFields::Field(const char* name) const { return m_answer.GetField(name); }

const CKeyValueRecord* CAnswerFields::Group(const char* name) const { return m_answer.GetGroup(name); }

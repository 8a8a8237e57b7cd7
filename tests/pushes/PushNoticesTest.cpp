// Notices made of pushes, the notice list between threads and the notice button's blink.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "KeyValueRecord.h"
#include "NoticeBlink.h"
#include "PushNotices.h"

namespace {

// Plays the part of a received push, holding its fields and groups in two maps, so that the
// functions turning pushes into notices can be tested without a connection. What a test does not
// set reads as an empty string or a null group, which is how incomplete pushes are made. Set
// returns the object, so a short push fits in one expression. The later tests leave pushes aside:
// they fill a notice list from two threads and let its pending notices drive the blink.
class TablePush : public IPushFields {
public:
    TablePush& Set(const char* name, const char* value)
    {
        m_fields[name] = value;
        return *this;
    }
    CKeyValueRecord& AddGroup(const char* name)
    {
        // Adding a name again replaces its record, and a reference handed out earlier for that
        // name is then no longer valid.
        auto& group = m_groups[name];
        group.reset(new CKeyValueRecord);
        return *group;
    }
    CString Field(const char* name) const override
    {
        auto found = m_fields.find(name);
        return found == m_fields.end() ? CString() : CString(found->second.c_str());
    }
    const CKeyValueRecord* Group(const char* name) const override
    {
        auto found = m_groups.find(name);
        return found == m_groups.end() ? nullptr : found->second.get();
    }

private:
    std::map<std::string, std::string> m_fields;
    // The records are held by pointer, so a reference from AddGroup stays good while other groups
    // are added.
    std::map<std::string, std::unique_ptr<CKeyValueRecord>> m_groups;
};

TEST(FriendRequestNoticeTest, CardFromBothGroupsWithinItsWidths)
{
    TablePush push;
    // The values sit at the edges of their types. The id is the largest 64-bit number, the token
    // lies above 2147483647, and 65537 is 0x10001, of which the low 16 bits leave 1.
    push.Set("frdzyuid", "18446744073709551615").Set("token", "4000000000").Set("message", "加我").Set("type", "65537");
    CKeyValueRecord& basic = push.AddGroup("friendbasicinfo");
    basic.Set("nikename", "\xD5\xC5\xC8\xFD\xC0\xEE\xCB\xC4\xCD\xF5"); // five GBK characters, 10 bytes
    basic.Set("gender", "1");
    basic.Set("birthday", "19800101");
    basic.Set("area", "12345678");
    basic.Set("level", "3");
    CKeyValueRecord& comm = push.AddGroup("cardcomminfo");
    comm.Set("mphone1", "13812345678");
    comm.Set("email2", "b@example.com");

    NoticeRecord notice = FriendRequestNotice(push);
    EXPECT_EQ(NOTICE_WINDOW, notice.category);
    EXPECT_EQ(NOTICE_KIND_FRIEND_REQUEST, notice.kind);
    EXPECT_EQ(18446744073709551615ULL, notice.uid);
    EXPECT_EQ(18446744073709551615ULL, notice.card.uid);
    EXPECT_EQ("加我", std::string(notice.text));
    EXPECT_EQ(4000000000u, notice.token); // above the signed range
    EXPECT_EQ(1, notice.status); // unsigned 16-bit
    // The notice's own text keeps the whole name; only the card's field below is cut to its width.
    EXPECT_EQ("\xD5\xC5\xC8\xFD\xC0\xEE\xCB\xC4\xCD\xF5", std::string(notice.text2));
    EXPECT_STREQ("\xD5\xC5\xC8\xFD\xC0\xEE\xCB\xC4", notice.card.nikename); // 8 bytes, no half character
    EXPECT_STREQ("19800101", notice.card.birthday);
    // Eight digits were given and seven are kept, so an overlong value is shortened and not
    // refused.
    EXPECT_STREQ("1234567", notice.card.area);
    EXPECT_EQ(1, notice.card.gender);
    EXPECT_EQ(3, notice.card.level);
    EXPECT_STREQ("13812345678", notice.card.mphone1);
    EXPECT_STREQ("b@example.com", notice.card.email2);
    EXPECT_STREQ("", notice.card.email1);
}

TEST(FriendRequestNoticeTest, MissingGroupsAndMalformedIdLeaveTheCardEmpty)
{
    TablePush push;
    // A negative id must become 0. Converted as it stands, -5 would turn into a huge unsigned id
    // that could belong to somebody.
    push.Set("frdzyuid", "-5").Set("message", "hi");
    NoticeRecord notice = FriendRequestNotice(push);
    EXPECT_EQ(0u, notice.uid);
    EXPECT_EQ(0u, notice.token);
    EXPECT_EQ("", std::string(notice.text2));
    EXPECT_STREQ("", notice.card.nikename);
    EXPECT_EQ(0u, notice.card.uid);
}

TEST(PushNoticeTest, ServiceMessagesSmsAssistantAndSystemTexts)
{
    NoticeRecord notice;
    // A title without a message makes no notice, and the function says so by returning false.
    EXPECT_FALSE(ServiceMessageNotice(TablePush().Set("msgtitle", "t"), &notice));
    ASSERT_TRUE(ServiceMessageNotice(TablePush().Set("msgtitle", "维护").Set("msg", "今晚"), &notice));
    EXPECT_EQ("维护: 今晚", std::string(notice.text));
    EXPECT_EQ(NOTICE_WINDOW, notice.category);
    EXPECT_EQ(NOTICE_KIND_TEXT, notice.kind);

    // The country code 86 is taken off the sender, so 8613812345678 becomes 13812345678. Of the
    // three characters of the message the notice shows the first two.
    NoticeRecord sms = IncomingSmsNotice(TablePush().Set("phonenum", "8613812345678").Set("msg", "你好啊"));
    EXPECT_EQ(NOTICE_SMS, sms.category);
    EXPECT_EQ("你好", std::string(sms.text));
    EXPECT_EQ("13812345678", std::string(sms.text2));

    NoticeRecord assistant = AssistantNotice("导入完成");
    EXPECT_EQ(NOTICE_KIND_ASSISTANT, assistant.kind);
    EXPECT_EQ(0u, assistant.uid);

    TablePush system;
    system.Set("fromUID", "10001").Set("sendtime", "2005-01-02 03:04");
    // The sender and the time are set, but without a content group there is nothing to tell, so
    // the whole text stays empty.
    EXPECT_EQ("", std::string(SystemNoticeText(system)));
    // The length is in bytes: four characters of two bytes each in GBK.
    system.AddGroup("content").SetData("停机通知", 8);
    EXPECT_EQ("10001(2005-01-02 03:04): 停机通知", std::string(SystemNoticeText(system)));
}

TEST(AddFriendResultTest, OutcomeTable)
{
    // Action and notice are separate columns because one does not follow from the other: a refusal
    // still adds the friend with basic data and raises a notice, while an existing friend raises
    // none.
    struct Case {
        int result;
        AddFriendAction action;
        bool notice;
        const char* text;
    } cases[] = {
        {0, ADD_FRIEND_WITH_CARD, true, "阿明对方已同意将您添加为好友，您现在可以与该好友通信了！"},
        {0x4006, ADD_FRIEND_BASIC, true, "阿明对方拒绝了您添加好友的请求。"},
        {0x4001, ADD_FRIEND_IF_ABSENT, false, "阿明该用户已在您的好友列表中，无需重复添加。"},
        {0x14005, ADD_FRIEND_NOTHING, false, "阿明服务器正忙，请稍候再试。"}, // low 16 bits
        {0x9002, ADD_FRIEND_NOTHING, false, "阿明您的联系人暂不在线，无法执行您的操作！!"},
        {0x1234, ADD_FRIEND_NOTHING, false, "阿明"},
    };
    for (const Case& c : cases) {
        // Only the low 16 bits of the result choose the row, so 0x14005 is read as 0x4005. The
        // name comes before the text in every row, and an unknown code leaves the name alone.
        AddFriendOutcome outcome = DescribeAddFriendResult(c.result, "阿明");
        EXPECT_EQ(c.action, outcome.action) << c.result;
        EXPECT_EQ(c.notice, outcome.notice) << c.result;
        EXPECT_EQ(c.text, std::string(outcome.text)) << c.result;
    }
    // With neither a known code nor a name nothing is left to show.
    EXPECT_EQ("", std::string(DescribeAddFriendResult(0x1234, "").text));
}

TEST(NoticeListTest, TwoThreadsAddWhileTheMainThreadTakesWindowNotices)
{
    CNoticeList list;
    const int perThread = 2000;
    auto produce = [&list](int category) {
        for (int i = 0; i < perThread; ++i) {
            // The maker sets a category of its own, which is replaced so that one function can
            // serve both threads.
            NoticeRecord notice = AssistantNotice("n");
            notice.category = category;
            list.Add(notice);
        }
    };
    std::thread assistant(produce, NOTICE_WINDOW);
    std::thread router(produce, NOTICE_CHAT);
    int taken = 0;
    NoticeRecord notice;
    // A failed take only means that no window notice is there yet, so the loop tries again. It
    // ends after exactly 2000 takes, and a notice lost between the threads would keep it from
    // ending.
    while (taken < perThread) {
        if (list.TakeFirstOf(NOTICE_WINDOW, &notice)) {
            EXPECT_EQ(NOTICE_WINDOW, notice.category);
            ++taken;
        }
    }
    assistant.join();
    router.join();
    EXPECT_FALSE(list.HasAny(NOTICE_WINDOW));
    EXPECT_TRUE(list.HasAny(NOTICE_CHAT));
    // All 2000 chat notices are still there, so taking by category skipped them and removed none.
    EXPECT_EQ(static_cast<size_t>(perThread), list.Count());
}

TEST(NoticeBlinkTest, BlinksWhileWindowNoticesArePendingAndStopsAfterTheLast)
{
    CNoticeList list;
    CNoticeBlink blink;
    // The blink never sees the list, only whether a window notice is pending at this step.
    NoticeBlinkStep idle = blink.Next(list.HasAny(NOTICE_WINDOW));
    EXPECT_STREQ(CNoticeBlink::NORMAL_IMAGE, idle.image);
    EXPECT_FALSE(idle.redraw);

    list.Add(AssistantNotice("a"));
    list.Add(AssistantNotice("b"));
    // Each step with something pending changes the picture, so two steps in a row must differ.
    const char* first = blink.Next(list.HasAny(NOTICE_WINDOW)).image;
    const char* second = blink.Next(list.HasAny(NOTICE_WINDOW)).image;
    EXPECT_STRNE(first, second);

    NoticeRecord notice;
    ASSERT_TRUE(list.TakeFirstOf(NOTICE_WINDOW, &notice));
    // One of the two notices is left, so the blinking goes on. The third step shows the first
    // picture again, which makes the cycle two steps long.
    NoticeBlinkStep still = blink.Next(list.HasAny(NOTICE_WINDOW));
    EXPECT_TRUE(still.redraw);
    EXPECT_STREQ(first, still.image);

    ASSERT_TRUE(list.TakeFirstOf(NOTICE_WINDOW, &notice));
    // With the last notice gone the very next step returns to the normal picture, whichever one
    // was showing.
    NoticeBlinkStep stopped = blink.Next(list.HasAny(NOTICE_WINDOW));
    EXPECT_STREQ(CNoticeBlink::NORMAL_IMAGE, stopped.image);
    EXPECT_FALSE(stopped.redraw);
    EXPECT_FALSE(list.TakeFirstOf(NOTICE_WINDOW, &notice));
}

} // namespace

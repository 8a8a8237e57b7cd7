// The message router: routing by type, chat texts stamped, stored and noticed or queued, file
// offers and answers, the opening of queued messages, and pushes between users through the
// local service.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BookColumns.h"
#include "ContactDb.h"
#include "DemoFriend.h"
#include "DlgFileRec.h"
#include "DlgFileSend.h"
#include "DlgMsgDispatch.h"
#include "DlgZYChat.h"
#include "FakeClock.h"
#include "MessageBoxRecorder.h"
#include "OwnProfile.h"
#include "Request.h"
#include "Seams.h"
#include "ServiceClient.h"
#include "SignedInSession.h"
#include "ZYGlobals.h"
#include "ZyClient.h"

namespace {

constexpr unsigned __int64 kOwn = SignedInSession::kUid;  // 10001
constexpr unsigned __int64 kFriend = DEMO_FRIEND_UID;     // the demo friend, played by the service
constexpr unsigned __int64 kOther = 10000;
// Upper-case hex, two digits a byte for the sixteen bytes of a GUID, so that it can be compared as
// text with what FormatGuidHex returns.
const char kGuidText[] = "0123456789ABCDEFFEDCBA9876543210";

// Starts and stops share one record type and one list, so a test can check their order as well as
// their number.
struct Blink {
    int contactId;
    int slot;
    bool start;
    bool operator==(const Blink& o) const { return contactId == o.contactId && slot == o.slot && start == o.start; }
};

struct PhoneSignal {
    unsigned __int64 uid;
    int subtype;
    CString text;
};

// Stands in for the window that owns the router. It keeps a real notice list and writes down each
// blink and phone call, so the tests see what the router asked for and in which order.
class FakeHost : public IMsgDispatchHost {
public:
    CNoticeList& GetNotices() override { return notices; }
    void StartBlink(int id, int slot) override { blinks.push_back({id, slot, true}); }
    void StopBlink(int id, int slot) override { blinks.push_back({id, slot, false}); }
    void OnPhoneSignal(unsigned __int64 uid, int subtype, const CString& text) override
    {
        signals.push_back({uid, subtype, text});
    }

    CNoticeList notices;
    std::vector<Blink> blinks;
    std::vector<PhoneSignal> signals;
};

// The receiver defaults to the signed-in user, so only a test of the address check has to name
// another one.
UserMessage Message(int type, int subtype, unsigned __int64 from, const char* text, unsigned __int64 to = kOwn)
{
    UserMessage m;
    m.type = type;
    m.subtype = subtype;
    m.touid = to;
    m.fromuid = from;
    m.text = text;
    return m;
}

// The received messages stored for a peer, oldest first.
std::vector<CString> StoredFrom(unsigned __int64 peer)
{
    CDbRecordset rs;
    CString uid;
    uid.Format("%I64u", peer);
    std::vector<CString> texts;
    // A failed query gives an empty list, the same as no stored text, so an expected empty result
    // can't tell the two apart.
    if (!g_pContactDb->Messages().SelectMessages(rs, 0, uid, -1, 1, 0, 0))
        return texts;
    // A row counts only with flag "1" and the peer as its fromid; other rows the query returns are
    // passed over.
    for (; !rs.IsEOF(); rs.MoveNext())
        if (rs.GetFieldByName("flag") == "1" && rs.GetFieldByName("fromid") == uid)
            texts.push_back(rs.GetFieldByName("content"));
    return texts;
}

// The local time 2005-01-02 03:04:05 as the clock's milliseconds since 1970.
__int64 LocalTimeMs(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    // The third field is the day of the week, which SystemTimeToFileTime ignores, so zero will do
    // for any date.
    SYSTEMTIME local = {year, month, 0, day, hour, minute, second, 0};
    FILETIME localFile, utc;
    SystemTimeToFileTime(&local, &localFile);
    LocalFileTimeToFileTime(&localFile, &utc);
    const unsigned __int64 ticks = (static_cast<unsigned __int64>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    // FILETIME counts steps of 100 ns from 1601. The subtracted constant is the distance to 1970
    // in those steps, and 10000 of them make a millisecond.
    return static_cast<__int64>((ticks - 116444736000000000ULL) / 10000ULL);
}

class MsgDispatchTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so TearDown must cope
    // with a router that has no windows. kOther gets an account but no contact entry, which later
    // tests rely on.
    void SetUp() override
    {
        // A second user, and the demo friend that the service plays.
        CTestService& service = fixture.Service();
        service.AddAccount(kOther, "demo123", "演示用户");
        AddDemoFriend(service);
        ASSERT_TRUE(fixture.Start()) << fixture.Error();
        ASSERT_TRUE(fixture.SignIn()) << fixture.Error();
        friendId = AddContact(kFriend, "测试好友");
        ASSERT_NE(0, friendId);
        ASSERT_TRUE(router.Create());
    }
    // Each loop walks a copy of the router's list, because a window takes itself off that list
    // while it is destroyed and would upset an iterator over the original. This runs before the
    // members are destroyed, so the router is still there to be told.
    void TearDown() override
    {
        // Windows the router opened are the test's to close.
        for (auto* w : std::vector<CDlgZYChat*>(router.GetChatWindows()))
            w->DestroyWindow();
        for (auto* w : std::vector<CDlgFileSend*>(router.GetSendWindows()))
            w->DestroyWindow();
        for (auto* w : std::vector<CDlgFileRec*>(router.GetReceiveWindows()))
            w->DestroyWindow();
    }

    // Returns the new contact's id, or 0 when the insert fails. The blink tests expect that id
    // back for the friend, and 0 for a sender who isn't a contact.
    static int AddContact(unsigned __int64 uid, const char* nickname)
    {
        CString uidText;
        uidText.Format("%I64u", uid);
        g_pContactDb->ClearNew();
        g_pContactDb->SetNewField(NIKENAME, nickname);
        g_pContactDb->SetNewField(ZYUID, uidText);
        return g_pContactDb->InsertNew(0) ? g_pContactDb->GetLastNewId() : 0;
    }

    // A chat text from the signed-in user, as the send window sends it.
    static bool SendChat(unsigned __int64 to, const char* text)
    {
        CRequest chat;
        // The chain stops at the first field that can't be set, so a half-filled request is never
        // sent and the caller gets false.
        return chat.SetCommand(CMD_USER_MESSAGE) && chat.SetUint16(FIELD_TYPE, MSG_TYPE_CHAT) &&
               chat.SetUint16(FIELD_SUBTYPE, 0) && chat.SetUint64(FIELD_TOUID, to) &&
               chat.SetUint64(FIELD_FROMUID, kOwn) && chat.SetString(FIELD_MESSAGE, text) && g_pZyClient->Send(chat);
    }

    // Delivers a push as the protocol client does: one reference for the window.
    void Deliver(int command, zylib::CRespond* push) { router.SendMessage(WM_PROTOCOL_EVENT, command, (LPARAM)push); }

    // The order of these members matters: the router takes the host in its constructor, and
    // destruction runs backwards, so the router goes first, then the host, and the signed-in
    // session last.
    SignedInSession fixture;
    FakeHost host;
    CDlgMsgDispatch router{host};
    int friendId = 0;
};

} // namespace

// --- Routing and release ---

TEST_F(MsgDispatchTest, EveryDeliveryReleasesThePushOnce)
{
    // SendMessage returns only after the router has handled the push, so the count can be checked
    // at once. Create adds one: a missed release would leave base + 1, and a second release would
    // spoil the count the other way.
    const long base = zylib::CRespond::LiveCount();
    // The commands cover a user message, the same value with a higher bit set, an answer to
    // another command and a transport event. The release must not depend on whether the router has
    // a use for the command.
    for (int command : {int(CMD_USER_MESSAGE), CMD_USER_MESSAGE | 0x10000, int(CMD_LOGIN), int(EVT_TRANSPORT_ERROR)}) {
        Deliver(command, zylib::CRespond::Create());
        EXPECT_EQ(base, zylib::CRespond::LiveCount()) << command;
    }
    router.SendMessage(WM_PROTOCOL_EVENT, CMD_USER_MESSAGE, 0);  // a null answer is ignored
    EXPECT_EQ(base, zylib::CRespond::LiveCount());
}

TEST_F(MsgDispatchTest, PushesOfEveryTypeFromTheServiceAreRoutedAndReleased)
{
    ServiceClient other(fixture.Service());
    ASSERT_TRUE(other.SignIn(kOther, "demo123"));
    const long base = zylib::CRespond::LiveCount();
    ASSERT_TRUE(other.SendMessage(kOwn, "你好"));
    ASSERT_TRUE(other.SendMessage(kOwn, "guid:0123456789ABCDEFFEDCBA9876543210\r\n", MSG_TYPE_CALL, 0));
    // This answer names a GUID that no window has, so it leaves neither a signal nor a notice.
    ASSERT_TRUE(other.SendMessage(kOwn, "guid:FFFF\r\n", MSG_TYPE_FILE, FILE_REFUSED));
    // The pushes reach the router as window messages on this thread, so the test has to pump while
    // it waits. The call gives the one signal and the chat the one notice.
    ASSERT_TRUE(PumpMessagesUntil([&] { return host.signals.size() == 1 && host.notices.Count() == 1; }, 10000));
    ASSERT_TRUE(PumpMessagesUntil([&] { return zylib::CRespond::LiveCount() == base; }, 5000));

    EXPECT_EQ(kOther, host.signals[0].uid);
    EXPECT_EQ(0, host.signals[0].subtype);
    EXPECT_EQ(CString("guid:") + kGuidText + "\r\n", host.signals[0].text);
    // The sender isn't in the contact list, yet the text is stored under the sender's uid.
    EXPECT_EQ(std::vector<CString>{"你好"}, StoredFrom(kOther));
}

TEST_F(MsgDispatchTest, AMessageForAnotherUserIsDropped)
{
    // Each of the three types is tried, since the receiver must be checked before the routing by
    // type. A chat that slipped through would show as a notice and a stored row, a call as a
    // signal, an offer as a window.
    router.Route(Message(MSG_TYPE_CHAT, 0, kFriend, "not for us", kOther));
    router.Route(Message(MSG_TYPE_CALL, 0, kFriend, "", kOther));
    router.Route(Message(MSG_TYPE_FILE, FILE_OFFER, kFriend, "guid:00\r\n", kOther));
    EXPECT_EQ(0u, host.notices.Count());
    EXPECT_TRUE(host.signals.empty());
    EXPECT_TRUE(router.GetReceiveWindows().empty());
    EXPECT_TRUE(StoredFrom(kFriend).empty());
}

TEST_F(MsgDispatchTest, CallSignalsGoToThePhoneAndOtherTypesNowhere)
{
    router.Route(Message(MSG_TYPE_CALL, 5, kFriend, ""));
    // Only the signal of the call before may be there afterwards: this type adds no second signal
    // and no notice.
    router.Route(Message(3, 0, kFriend, "ignored"));
    ASSERT_EQ(1u, host.signals.size());
    EXPECT_EQ(kFriend, host.signals[0].uid);
    EXPECT_EQ(5, host.signals[0].subtype);
    EXPECT_EQ(0u, host.notices.Count());
}

// --- Chat texts ---

TEST_F(MsgDispatchTest, AChatIsStampedWithTheLocalTimeUnpaddedAndStoredUnstamped)
{
    // The fixed time is built from local time and the router turns it back into local time, so the
    // expected stamp holds in every time zone.
    FakeClock clock(LocalTimeMs(2005, 1, 2, 3, 4, 5));
    router.OnChatText("早上好", kFriend);
    NoticeRecord notice;
    ASSERT_TRUE(host.notices.PeekFirst(&notice));
    // Month, day and time parts carry no leading zero: 2005-01-02 03:04:05 reads 2005-1-2 3:4:5.
    // The stamp has a line of its own, and the text follows after three spaces.
    EXPECT_EQ("留言内容 ( 2005-1-2 3:4:5 )\r\n   早上好", notice.text);
    EXPECT_EQ(NOTICE_CHAT, notice.category);
    EXPECT_EQ(kFriend, notice.uid);
    // The nickname comes from the contact entry made in SetUp; OnChatText is given only the uid.
    EXPECT_EQ("测试好友", notice.text2);
    EXPECT_EQ(std::vector<CString>{"早上好"}, StoredFrom(kFriend));
}

TEST_F(MsgDispatchTest, TwoChatsWithoutAWindowGiveTwoNoticesThatOpenInOrder)
{
    router.OnChatText("第一条", kFriend);
    router.OnChatText("第二条", kFriend);
    router.OnChatText("别人的", kOther);
    ASSERT_EQ(3u, host.notices.Count());
    // Each notice starts the blinking again, even for a contact that blinks already. kOther has no
    // contact entry, so its blink carries id 0.
    EXPECT_EQ((std::vector<Blink>{{friendId, 3, true}, {friendId, 3, true}, {0, 3, true}}), host.blinks);

    // Opening takes both of the friend's notices off the list: the older one is shown at once, the
    // later one waits in the window's own queue, and the blinking stops.
    CDlgZYChat* window = router.OpenChatWithQueued(kFriend);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(kFriend, window->GetPeerUid());
    EXPECT_EQ("测试好友", window->GetPeerName());
    EXPECT_NE(-1, window->GetMessageText().Find("第一条"));
    ASSERT_EQ(1u, window->GetQueue().size());
    EXPECT_NE(-1, window->GetQueue()[0].Find("第二条"));
    EXPECT_TRUE(host.blinks.back() == (Blink{friendId, 3, false}));
    // The other sender's notice still waits.
    EXPECT_EQ(1u, host.notices.Count());
}

TEST_F(MsgDispatchTest, OpeningWithoutAPeerTakesTheFirstNoticesSender)
{
    router.OnChatText("a1", kOther);
    router.OnChatText("f1", kFriend);
    router.OnChatText("a2", kOther);
    // Uid 0 means no peer chosen. The first notice, a1, names kOther, and then all of kOther's
    // notices are taken: a1 is shown and a2 queued, although f1 lies between them. Only f1 is
    // left.
    CDlgZYChat* window = router.OpenChatWithQueued(0);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(kOther, window->GetPeerUid());
    EXPECT_NE(-1, window->GetMessageText().Find("a1"));
    ASSERT_EQ(1u, window->GetQueue().size());
    EXPECT_NE(-1, window->GetQueue()[0].Find("a2"));
    NoticeRecord left;
    ASSERT_TRUE(host.notices.PeekFirst(&left));
    EXPECT_EQ(kFriend, left.uid);

    // No notice at all: an empty window.
    host.notices.TakeAllOf(kFriend);
    // With the list empty there is no sender to take, so the peer stays 0. The window opened for
    // kOther isn't used again, which makes two in the list.
    CDlgZYChat* empty = router.OpenChatWithQueued(0);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->GetPeerUid());
    EXPECT_EQ(2u, router.GetChatWindows().size());
}

TEST_F(MsgDispatchTest, AChatWhileThePeersWindowIsOpenIsQueuedThereAndAClosedWindowLeavesTheList)
{
    router.OnChatText("first", kFriend);
    CDlgZYChat* window = router.OpenChatWithQueued(kFriend);
    ASSERT_NE(nullptr, window);
    // Forgets the start and stop of the first text, so that a blink caused by the second one would
    // show.
    host.blinks.clear();
    router.OnChatText("second", kFriend);
    EXPECT_EQ(0u, host.notices.Count());
    EXPECT_TRUE(host.blinks.empty());
    ASSERT_EQ(1u, window->GetQueue().size());
    EXPECT_NE(-1, window->GetQueue()[0].Find("second"));
    EXPECT_TRUE(window->IsWindowVisible());
    // Storing doesn't depend on the window: the first text came as a notice and the second went
    // straight to the queue, and both are in the database.
    EXPECT_EQ((std::vector<CString>{"first", "second"}), StoredFrom(kFriend));

    window->DestroyWindow();  // deletes itself
    EXPECT_TRUE(router.GetChatWindows().empty());
    // With its window gone the peer is back to notices. The old pointer must not be used from here
    // on.
    router.OnChatText("third", kFriend);
    EXPECT_EQ(1u, host.notices.Count());
}

// --- File messages ---

TEST_F(MsgDispatchTest, AnOfferOpensOneReceiveWindowPerPeer)
{
    // An offer is a list of name:value lines, each ended by CRLF. The checks below find the guid,
    // name and length again in the window.
    const CString offer = CString("guid:") + kGuidText + "\r\nname:报告.doc\r\nlength:2048\r\ntime:1104635045\r\n";
    router.OnTransferMessage(FILE_OFFER, offer, kFriend);
    ASSERT_EQ(1u, router.GetReceiveWindows().size());
    CDlgFileRec* receive = router.GetReceiveWindows()[0];
    EXPECT_EQ(kFriend, receive->GetPeerUid());
    EXPECT_EQ("报告.doc", receive->GetFileName());
    EXPECT_EQ(2048u, receive->GetFileLength());
    EXPECT_EQ(kGuidText, FormatGuidHex(receive->GetGuid()));
    EXPECT_TRUE(receive->IsWindowVisible());

    router.OnTransferMessage(FILE_OFFER, "guid:11112222333344445555666677778888\r\nname:second.txt\r\n", kFriend);
    EXPECT_EQ(1u, router.GetReceiveWindows().size()) << "a second offer only raises the open window";
    // The second offer's name and GUID are not taken over, so an offer the user is looking at
    // can't change under them.
    EXPECT_EQ("报告.doc", receive->GetFileName());

    const unsigned __int64 friendUid = kFriend;
    // Both keys are passed by address, and null leaves that key out of the search. The result
    // tells the kind of window along with the pointer.
    const TransferWindow byPeer = router.FindTransferWindow(nullptr, &friendUid);
    EXPECT_EQ(TRANSFER_RECEIVE, byPeer.kind);
    EXPECT_EQ(receive, byPeer.window);
    const TransferWindow byGuid = router.FindTransferWindow(receive->GetGuid(), nullptr);
    EXPECT_EQ(receive, byGuid.window);
    unsigned char unknown[16] = {};
    EXPECT_EQ(TRANSFER_NONE, router.FindTransferWindow(unknown, nullptr).kind);
}

TEST_F(MsgDispatchTest, ASendRequestAsksForAFileOnlyWithoutAnOpenTransferWindow)
{
    int asked = 0;
    // Answers the file dialog in place of the user for as long as the scope object lives, and
    // counts how often the router asks.
    ZySeamScope<ZyFileDialogSeam> dialog(ZyGetOpenFileNameHook(), [&](OPENFILENAMEA* ofn) -> BOOL {
        ++asked;
        // The mask picks out the two flags that must be set; the router may set others as well.
        EXPECT_EQ(static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), ofn->Flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        lstrcpynA(ofn->lpstrFile, "C:\\files\\photo.jpg", ofn->nMaxFile);
        return TRUE;
    });
    router.OnTransferMessage(FILE_SEND_ASKED, "", kFriend);
    ASSERT_EQ(1, asked);
    ASSERT_EQ(1u, router.GetSendWindows().size());
    CDlgFileSend* send = router.GetSendWindows()[0];
    EXPECT_EQ(kFriend, send->GetPeerUid());
    EXPECT_EQ("C:\\files\\photo.jpg", send->GetFile());

    router.OnTransferMessage(FILE_SEND_ASKED, "", kFriend);
    EXPECT_EQ(1, asked) << "an open window for the peer: nothing happens";
    // One transfer window per peer counts for both directions, so an offer opens nothing while a
    // send to that peer is open.
    router.OnTransferMessage(FILE_OFFER, "guid:00\r\n", kFriend);
    EXPECT_TRUE(router.GetReceiveWindows().empty()) << "the send window is the peer's transfer window";
}

TEST_F(MsgDispatchTest, AnswersReachTheWindowOfTheirGuidOnlyFromItsPeer)
{
    const CString file = fixture.AppPath() + "a.txt";
    // The send window is given a real file of three bytes, closed again here so that the window
    // can open it.
    HANDLE h = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, "abc", 3, &written, nullptr);
    CloseHandle(h);
    ZySeamScope<ZyFileDialogSeam> dialog(ZyGetOpenFileNameHook(), [&](OPENFILENAMEA* ofn) -> BOOL {
        lstrcpynA(ofn->lpstrFile, file, ofn->nMaxFile);
        return TRUE;
    });
    MessageBoxRecorder boxes; // the send window shows each answer it takes
    router.OnTransferMessage(FILE_SEND_ASKED, "", kFriend);
    ASSERT_EQ(1u, router.GetSendWindows().size());
    CDlgFileSend* send = router.GetSendWindows()[0];
    // The window's own GUID is read back, so the answers below fail to match only where the test
    // means them to.
    const CString guidLine = "guid:" + FormatGuidHex(send->GetGuid()) + "\r\n";

    // Right GUID but wrong sender, then right sender but unknown GUID: the two must match together
    // before an answer is taken.
    router.OnTransferMessage(FILE_ACCEPTED, guidLine + "offset:0\r\n tcpport:5100\r\n", kOther);
    EXPECT_EQ(0u, boxes.Count()) << "an answer from someone else is dropped";
    router.OnTransferMessage(FILE_ACCEPTED, "guid:00112233445566778899AABBCCDDEEFF\r\n", kFriend);
    EXPECT_EQ(0u, boxes.Count()) << "a GUID of no window is dropped";
    // Sender and GUID both match here, so it is the subtype alone that makes these go unanswered.
    for (int ignored : {int(FILE_CONTACT_NOTICE), 9, 10})
        router.OnTransferMessage(ignored, guidLine, kFriend);
    EXPECT_EQ(0u, boxes.Count());
    // The one answer that meets every condition. Its message box also proves that the silence
    // before came from the router's checks and not from a wrong GUID line.
    router.OnTransferMessage(FILE_REFUSED, guidLine, kFriend);
    EXPECT_EQ(1u, boxes.Count());
    EXPECT_EQ("对方拒绝", boxes.Last().text);
}

TEST_F(MsgDispatchTest, AClosedFileWindowLeavesItsList)
{
    router.OnTransferMessage(FILE_OFFER, CString("guid:") + kGuidText + "\r\n", kFriend);
    ASSERT_EQ(1u, router.GetReceiveWindows().size());
    router.GetReceiveWindows()[0]->DestroyWindow();
    EXPECT_TRUE(router.GetReceiveWindows().empty());
    const unsigned __int64 friendUid = kFriend;
    // The search by peer must forget the window too, or the friend's next offer would find a
    // window that no longer exists.
    EXPECT_EQ(TRANSFER_NONE, router.FindTransferWindow(nullptr, &friendUid).kind);
}

// --- Between users through the local service ---

TEST_F(MsgDispatchTest, AChatBetweenTwoClientsIsStoredAndTheDemoFriendsEchoArrives)
{
    ServiceClient other(fixture.Service());
    ASSERT_TRUE(other.SignIn(kOther, "demo123"));
    ASSERT_TRUE(other.SendMessage(kOwn, "从另一个客户端"));
    ASSERT_TRUE(PumpMessagesUntil([&] { return host.notices.Count() == 1; }, 10000));
    EXPECT_EQ(std::vector<CString>{"从另一个客户端"}, StoredFrom(kOther));

    // Our answer reaches the other client with our id as its sender.
    ASSERT_TRUE(SendChat(kOther, "收到"));
    ASSERT_TRUE(other.WaitFor(CMD_USER_MESSAGE, 1));
    EXPECT_EQ("收到", other.EventsOf(CMD_USER_MESSAGE)[0].fields.at(FIELD_MESSAGE));

    // The demo friend sends every chat text back.
    ASSERT_TRUE(SendChat(kFriend, "回声"));
    // Two, because kOther's notice from above is still waiting when the echo adds its own.
    ASSERT_TRUE(PumpMessagesUntil([&] { return host.notices.Count() == 2; }, 10000));
    // The text we sent to the friend doesn't count here, only the one that came back.
    EXPECT_EQ(std::vector<CString>{"回声"}, StoredFrom(kFriend));
    CDlgZYChat* window = router.OpenChatWithQueued(kFriend);
    ASSERT_NE(nullptr, window);
    EXPECT_NE(-1, window->GetMessageText().Find("回声"));
}

// The main window's pushes against the local test service on 127.0.0.1: a second client's
// presence and friend request reaching the running window, the service's other pushes, the
// upgrade offered at login (declined, downloaded and handed over, tampered) and the version
// check, and the address-book synchronisation of a fresh sign-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClientSession.h"
#include "ContactDb.h"
#include "DbRecordset.h"
#include "DlgSysMsg.h"
#include "DlgUser.h"
#include "InstallerDownload.h"
#include "LoginSession.h"
#include "MainWindowHost.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "NoticeBlink.h"
#include "Request.h"
#include "SoundTable.h"
#include "ServiceClient.h"
#include "SignedInSession.h"
#include "TempDir.h"
#include "TopWindows.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"

namespace {

const unsigned __int64 kUid = SignedInSession::kUid;
// Both have accounts on the service, but only the first is made a friend of the user, so the
// second serves as the control in presence tests.
const unsigned __int64 kFriend = 10002, kStranger = 10003;

CWinApp g_testApp("ZY");

// The installers of these tests carry their "signature" as their first bytes (Wine cannot
// verify Authenticode).
const char kSigned[] = "SIGNED-INSTALLER";
// Stands in for the real signer check. The 16 characters of the mark are compared without the
// closing zero; a file that is shorter or starts otherwise yields an empty signer, which the
// upgrade code must refuse.
CString SignerOfTestInstaller(const char* path)
{
    return ReadWholeFile(path).compare(0, sizeof kSigned - 1, kSigned) == 0 ? CString(ZY_UPGRADE_SIGNER) : CString();
}

// The notice windows of this process.
std::vector<HWND> NoticeWindows() { return OwnTopWindows(CDlgSysMsg::WINDOW_TITLE); }

class PushWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strAppPath = session.AppPath(); // set again by Start; the upgrade folder is under it
        // The accounts and the friendship are set up in the callback that Start runs, so they are
        // in place before any client signs in.
        ASSERT_TRUE(session.Start([this](CTestService& s) {
            s.AddAccount(kFriend, "friend1", "好友甲");
            s.AddAccount(kStranger, "stranger", "路人乙");
            s.MakeFriends(kUid, kFriend);
            // Read while Start runs, so a derived fixture must set it before calling this SetUp.
            if (m_keepBooks)
                s.SetDataFolder(m_books.Dir().c_str());
        })) << session.Error();
        ASSERT_TRUE(windows.Open());
        user = windows.user;
    }
    // The order matters: windows that could still react go first, then the client threads, so that
    // nothing more arrives while the main window closes.
    void TearDown() override
    {
        // NoticeWindows returns its own list, so destroying the windows during the loop doesn't
        // disturb it.
        for (HWND window : NoticeWindows())
            DestroyWindow(window);
        if (CZyClient* client = GetSession().m_pZyClient)
            client->StopThread();
        if (other)
            other->Client().StopThread();
        // The second client holds on to the service, so it is released here, well before the
        // session that owns the service.
        other.reset();
        windows.Close();
        // A quit message left in this thread's queue would end the message loop of the next test,
        // so a waiting one is taken out.
        MSG quit;
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }

    bool Online() const { return GetSession().m_nLoginState == LOGIN_STATE_ONLINE; }
    // The second client, signed in.
    ServiceClient& Other(unsigned __int64 uid, const char* password)
    {
        // One second client at a time: a new call replaces the earlier one, and the reference
        // returned before it becomes invalid. The check is an EXPECT because a fatal assertion
        // can't be used in a function that returns a value.
        other.reset(new ServiceClient(service));
        EXPECT_TRUE(other->SignIn(uid, password)) << uid;
        return *other;
    }
    CContactDb& Book() { return *GetSession().m_pContactDb; }
    // The contact starts with status 0, so a different status later can only come from a push or a
    // download.
    void AddContact(unsigned __int64 uid, const char* name)
    {
        Book().ClearNew();
        Book().SetNewField(NIKENAME, name);
        Book().SetNewField(ZYUID, UserNumberText(uid));
        Book().SetNewField(ZYSTATUS, "0");
        ASSERT_TRUE(Book().InsertNew(1, 1, 1));
    }
    // A column of the contact of uid; "<none>" when no contact has that user id.
    std::string ContactField(unsigned __int64 uid, int column)
    {
        // The waits call this over and over, also before the contact exists, so a missing one must
        // give a plain value and not a failure.
        CDbRecordset rs;
        return Book().SelectContactByUid(rs, UserNumberText(uid)) ? rs.GetField(column).GetString() : "<none>";
    }
    // Finds a contact that has lost its user id or never had one, which the lookup by id can't.
    // With several of the same name the first one answers.
    std::string ContactFieldByName(const char* name, int column)
    {
        CDbRecordset rs;
        Book().SelectContacts(rs);
        for (; !rs.IsEOF(); rs.MoveNext())
            if (rs.GetField(NIKENAME) == name)
                return rs.GetField(column).GetString();
        return "<none>";
    }
    void DeleteContactsNamed(const char* name)
    {
        // The ids are collected first and deleted afterwards, so no row disappears while the
        // recordset is being walked.
        std::vector<CString> ids;
        CDbRecordset rs;
        for (Book().SelectContacts(rs); !rs.IsEOF(); rs.MoveNext())
            if (rs.GetField(NIKENAME) == name)
                ids.push_back(rs.GetField(IDKEY));
        for (const CString& id : ids)
            Book().DeleteContact(id);
    }
    size_t Notices() { return user->GetNotices().Count(); }
    void Click(int id)
    {
        user->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)user->GetDlgItem(id)->m_hWnd);
    }
    // The last argument is the sender as the client will see it; pushes that don't depend on a
    // sender leave it at 0.
    void Push(unsigned short command, const ServiceFields& fields, unsigned __int64 from = 0)
    {
        ASSERT_NE(0, service.PushTo(kUid, command, fields, from));
    }

    // Declared before the session and so destroyed after it: the folder must outlast the service
    // that keeps its data there.
    TempDir m_books;
    bool m_keepBooks = false;
    SignedInSession session;
    CTestService& service = session.Service();
    // Declared after the service, so it is released first even if TearDown didn't get that far.
    std::unique_ptr<ServiceClient> other;
    MessageBoxRecorder boxes;
    MainWindowHost windows;
    CDlgUser* user = nullptr;
};

} // namespace

TEST(NoticeWindowTitle, TheTimeHasNoLeadingZeros)
{
    SYSTEMTIME nineOhFive = {};
    // Single digits throughout: padded output would read 2026-01-02,09:05:07 and fail the
    // comparison.
    nineOhFive.wYear = 2026, nineOhFive.wMonth = 1, nineOhFive.wDay = 2, nineOhFive.wHour = 9, nineOhFive.wMinute = 5,
    nineOhFive.wSecond = 7;
    EXPECT_EQ("系统通知(2026-1-2,9:5:7)", std::string(CDlgSysMsg::TitleText(nineOhFive)));
}

// A missing image leaves the button's bitmap as it was, so the button would not blink.
TEST(NoticeButtonSkin, BothBlinkImagesAreInTheSkin)
{
    // GetAppDir gives the folder with its closing backslash, as the name is appended directly.
    char folder[MAX_PATH];
    ASSERT_TRUE(GetAppDir(folder, sizeof folder));
    for (const char* image : {CNoticeBlink::NORMAL_IMAGE, CNoticeBlink::HIGHLIGHT_IMAGE})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((std::string(folder) + "skin\\" + image).c_str())) << image;
}

TEST_F(PushWindowTest, AFriendsPresenceOnAnotherClientReachesTheAddressBook)
{
    ASSERT_TRUE(session.SignIn()) << session.Error();
    // Both contacts are in the book before the friend signs in, because a presence push updates
    // existing contacts. The stranger is there to show that nobody else's status moves.
    AddContact(kFriend, "好友甲");
    AddContact(kStranger, "路人乙");
    InstallDefaultSounds(g_pGlobalDb); // as the login window does
    std::vector<std::string> sounds;
    // Sounds are recorded instead of played. The path can be null in a PlaySound call, so it is
    // checked before it becomes a string.
    ZySeamScope<ZyPlaySoundSeam> sound(ZyPlaySoundHook(), [&](LPCSTR path, HMODULE, DWORD) {
        sounds.push_back(path ? path : "");
        return TRUE;
    });

    ServiceClient& friendClient = Other(kFriend, "friend1");
    ASSERT_TRUE(PumpMessagesUntil([&] { return ContactField(kFriend, ZYSTATUS) == "1"; }));
    // Fatal, since the next line reads the first entry.
    ASSERT_EQ(1u, sounds.size());
    EXPECT_NE(std::string::npos, sounds[0].find("online.wav")) << sounds[0];

    // Going to 2 and then to 0 must change the book without a second sound.
    ASSERT_TRUE(friendClient.SetStatus(2));
    ASSERT_TRUE(PumpMessagesUntil([&] { return ContactField(kFriend, ZYSTATUS) == "2"; }));
    ASSERT_TRUE(friendClient.SetStatus(0));
    ASSERT_TRUE(PumpMessagesUntil([&] { return ContactField(kFriend, ZYSTATUS) == "0"; }));
    EXPECT_EQ(1u, sounds.size()) << "only coming online plays the sound";
    EXPECT_EQ("0", ContactField(kStranger, ZYSTATUS));
}

TEST_F(PushWindowTest, AFriendRequestFromAnotherClientOpensFromTheNoticeButton)
{
    ASSERT_TRUE(session.SignIn()) << session.Error();
    ServiceClient& stranger = Other(kStranger, "stranger");
    ASSERT_TRUE(stranger.AddFriend(kUid, "我是路人乙"));
    ASSERT_TRUE(PumpMessagesUntil([&] { return Notices() == 1; }));
    // Peeking leaves the notice in the queue, where the click below needs to find it.
    NoticeRecord queued;
    ASSERT_TRUE(user->GetNotices().PeekFirst(&queued));
    EXPECT_EQ(NOTICE_KIND_FRIEND_REQUEST, queued.kind);
    EXPECT_EQ(kStranger, queued.uid);
    EXPECT_EQ(kStranger, queued.card.uid);
    EXPECT_STREQ("路人乙", queued.card.nikename);
    EXPECT_NE(0u, queued.token);

    // The click takes the notice out of the queue and opens its window in one step, so the count
    // is back to 0 and a further click has nothing to open.
    Click(IDC_USER_NOTICES);
    const std::vector<HWND> windows = NoticeWindows();
    ASSERT_EQ(1u, windows.size());
    const std::string text = WindowText(GetDlgItem(windows[0], IDC_SYS_MSG_TEXT));
    EXPECT_NE(std::string::npos, text.find("路人乙(ZY号码:10003)想添加您为好友，是否通过验证？")) << text;
    EXPECT_NE(std::string::npos, text.find("附言: 我是路人乙")) << text;
    EXPECT_EQ("同意", WindowText(GetDlgItem(windows[0], IDC_SYS_MSG_AGREE)));
    EXPECT_EQ("拒绝", WindowText(GetDlgItem(windows[0], IDC_SYS_MSG_REFUSE)));
    EXPECT_EQ(0u, Notices());
    Click(IDC_USER_NOTICES);
    EXPECT_EQ(1u, NoticeWindows().size()) << "nothing more is pending";
}

TEST_F(PushWindowTest, AddFriendOutcomesWriteTheAddressBookAndTellTheUser)
{
    ASSERT_TRUE(session.SignIn()) << session.Error();
    AddContact(kFriend, "好友甲");
    // Both cards are lists of key=value lines ending in CR LF. The first holds the basic fields,
    // the second the phone and mail.
    const CString card = "nikename=新朋友\r\ngender=1\r\ncompany=某公司\r\n";
    const CString comm = "mphone1=13900000001\r\nemail1=new@zy.example\r\n";
    // The result decides what is stored and how the user is told. Result 0 writes the full contact
    // and queues a notice; 16390 writes it without user id and mobile; 16385 (0x4001) writes the
    // full contact but shows a message box; 16386 (0x4002) writes nothing and shows a message box.
    struct {
        const char* result;
        unsigned __int64 uid;
        const char* name;
        const char* zyuid;   // of the written contact; "<none>" for no contact
        const char* mobile;
        const char* notice;  // queued text, or nullptr
        const char* message; // message box text, or nullptr
    } cases[] = {
        {"0", 20001, "新朋友", "20001", "13900000001", "新朋友对方已同意将您添加为好友，您现在可以与该好友通信了！", nullptr},
        {"16390", 20002, "新朋友", "", "", "新朋友对方拒绝了您添加好友的请求。", nullptr}, // 0x4006: basic fields only
        {"16385", 20003, "新朋友", "20003", "13900000001", nullptr, "新朋友该用户已在您的好友列表中，无需重复添加。"},
        {"16386", 20004, "新朋友", "<none>", "<none>", nullptr, "新朋友请不要添加自己，请添加其他人为好友！"},
    };
    for (const auto& c : cases) {
        DeleteContactsNamed(c.name); // an earlier case's contact would answer for this one
        // Both counts are taken before the push, because each case answers through one of the two
        // and the wait ends on whichever grows.
        const size_t notices = Notices(), shown = boxes.Count();
        Push(CMD_ADD_FRIEND_RESULT, {{"frienduid", Decimal(c.uid)}, {"result", c.result}, {"type", "1"},
                                     {"friendbasicinfo", card}, {"cardcomminfo", comm}});
        ASSERT_TRUE(PumpMessagesUntil([&] { return Notices() > notices || boxes.Count() > shown; })) << c.result;
        EXPECT_EQ(c.zyuid, ContactFieldByName(c.name, ZYUID)) << c.result;
        EXPECT_EQ(c.mobile, ContactFieldByName(c.name, MOBILE1)) << c.result;
        NoticeRecord notice;
        if (c.notice) {
            // Taking the notice out keeps the queue from filling up over the cases.
            ASSERT_TRUE(user->GetNotices().TakeFirstOf(NOTICE_WINDOW, &notice)) << c.result;
            EXPECT_EQ(c.notice, std::string(notice.text)) << c.result;
        }
        if (c.message) {
            ASSERT_EQ(shown + 1, boxes.Count()) << c.result;
            EXPECT_EQ(c.message, boxes.Last().text);
            EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
        }
    }
    // Already a friend, and in the book: the message only.
    const size_t shown = boxes.Count();
    Push(CMD_ADD_FRIEND_RESULT, {{"frienduid", Decimal(kFriend)}, {"result", "16385"}, {"friendbasicinfo", "nikename=好友甲\r\n"}});
    ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() > shown; }));
    int count = 0;
    CDbRecordset rs;
    // Every contact with the friend's id is counted, so a duplicate written by the push would give
    // 2.
    for (Book().SelectContacts(rs); !rs.IsEOF(); rs.MoveNext())
        count += rs.GetField(ZYUID) == UserNumberText(kFriend);
    EXPECT_EQ(1, count);
}

TEST_F(PushWindowTest, ServiceNoticesQueueOrOpenTheirWindowAndSmsWaitsUnlessItsWindowIsOpen)
{
    ASSERT_TRUE(session.SignIn()) << session.Error();
    Push(CMD_SERVICE_MESSAGE, {{"msgtitle", "维护"}, {"msg", "今晚升级"}});
    Push(CMD_SERVICE_MESSAGE, {{"msgtitle", "空的"}, {"msg", ""}});
    Push(CMD_SMS_RECEIVED, {{"phonenum", "8613912345678"}, {"msg", "你好啊"}});
    // Three pushes but only two notices: the service message with an empty text is dropped. The
    // extra 200 ms give a wrongly queued third one time to show up.
    ASSERT_TRUE(PumpMessagesUntil([&] { return Notices() == 2; }));
    PumpMessagesFor(200);
    NoticeRecord notice;
    ASSERT_TRUE(user->GetNotices().TakeFirstOf(NOTICE_WINDOW, &notice));
    EXPECT_EQ("维护: 今晚升级", std::string(notice.text));
    ASSERT_TRUE(user->GetNotices().TakeFirstOf(NOTICE_SMS, &notice));
    // The leading 86 is removed, so 8613912345678 is queued as 13912345678, the form without the
    // country code.
    EXPECT_EQ("13912345678", std::string(notice.text2));
    EXPECT_EQ("你好", std::string(notice.text));
    EXPECT_EQ(0u, Notices()) << "an empty service message is not queued";

    // A system notice takes another path than the service message: its window opens as soon as it
    // arrives, without a click on the notice button.
    Push(CMD_SYSTEM_NOTICE, {{"fromUID", "10002"}, {"sendtime", "2026-12-19 09:00"}, {"content", "系统将于今晚维护"}});
    ASSERT_TRUE(PumpMessagesUntil([&] { return NoticeWindows().size() == 1; }));
    const std::string text = WindowText(GetDlgItem(NoticeWindows()[0], IDC_SYS_MSG_TEXT));
    EXPECT_NE(std::string::npos, text.find("\r\n10002(2026-12-19 09:00): 系统将于今晚维护\r\n")) << text;
    EXPECT_EQ("确定", WindowText(GetDlgItem(NoticeWindows()[0], IDC_SYS_MSG_AGREE)));
    EXPECT_EQ(0u, Notices()) << "system notices are not queued";
    // Noted before the click, so that only requests sent from here on are examined.
    const size_t requests = service.Requests().size();
    SendMessageA(NoticeWindows()[0], WM_COMMAND, MAKEWPARAM(IDC_SYS_MSG_AGREE, BN_CLICKED),
                 (LPARAM)GetDlgItem(NoticeWindows()[0], IDC_SYS_MSG_AGREE));
    EXPECT_TRUE(NoticeWindows().empty()) << "确定 closes a system notice";
    PumpMessagesFor(200);
    // Keepalives are let through because the client sends them by itself, whatever the window
    // does.
    for (size_t i = requests; i < service.Requests().size(); ++i)
        EXPECT_EQ(CMD_KEEPALIVE, service.Requests()[i].command) << "the window sends nothing";

    // A plain window with this title plays the SMS window, which the main window must find by its
    // title. It is created hidden, so it can only become visible through the push.
    HWND sms = CreateWindowExA(0, "STATIC", "手机通信", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Push(CMD_SMS_RECEIVED, {{"phonenum", "13912345678"}, {"msg", "再见了"}});
    ASSERT_TRUE(PumpMessagesUntil([&] { return IsWindowVisible(sms) != FALSE; }));
    PumpMessagesFor(200);
    EXPECT_EQ(0u, Notices());
    DestroyWindow(sms);
}

TEST_F(PushWindowTest, FriendsListsSetPresenceAndARemovalClearsOnlyItsSendersUserId)
{
    ASSERT_TRUE(session.SignIn()) << session.Error();
    AddContact(kFriend, "好友甲");
    AddContact(kStranger, "路人乙");
    AddContact(20009, "别人");
    // Each entry has nine bytes: the user id in eight, high byte first, then the status. 0x27 0x12
    // is 10002 and 0x27 0x13 is 10003. The three bytes at the end are no full entry and must be
    // ignored.
    const char entries[] = {0, 0, 0, 0, 0, 0, 0x27, 0x12, 1,  // 10002 online
                            0, 0, 0, 0, 0, 0, 0x27, 0x13, 2,  // 10003 away
                            0, 0, 0};                         // a ragged tail
    // The length is passed along because the data begins with zero bytes, where a plain C string
    // would end.
    Push(CMD_FRIEND_STATES, {{"retcode", "0"}, {"friendslist", CString(entries, sizeof entries)}});
    // Waits for the second entry of the list, so the first has been handled when it is checked.
    ASSERT_TRUE(PumpMessagesUntil([&] { return ContactField(kStranger, ZYSTATUS) == "2"; }));
    EXPECT_EQ("1", ContactField(kFriend, ZYSTATUS));
    EXPECT_EQ("0", ContactField(20009, ZYSTATUS));

    // The two pushes that must do nothing go before the one that counts. When the last has taken
    // effect, the others have had their turn too.
    Push(CMD_DELETE_FRIEND, {{"retcode", "0"}}, kUid); // from the user himself: nothing
    Push(CMD_DELETE_FRIEND, {{"retcode", "5"}}, kStranger);
    Push(CMD_DELETE_FRIEND, {{"retcode", "0"}}, kFriend);
    ASSERT_TRUE(PumpMessagesUntil([&] { return ContactField(kFriend, ZYUID) == "<none>"; }));
    PumpMessagesFor(200);
    EXPECT_EQ("", ContactFieldByName("好友甲", ZYUID)) << "the contact stays, without its user id";
    EXPECT_EQ(UserNumberText(kStranger).GetString(), ContactField(kStranger, ZYUID));
}

TEST_F(PushWindowTest, ADeclinedRecommendedUpgradeLetsTheLoginGoOn)
{
    service.SetUpgradeType(0);
    // The address is only there to be offered. The user declines, so nothing is fetched from it.
    service.SetDownUrl("http://127.0.0.1:9/none.exe");
    // The answer is set before the login because the question appears while the login is being
    // held back.
    boxes.SetAnswer(IDNO);
    ASSERT_TRUE(windows.ClickLogin());
    ASSERT_TRUE(PumpMessagesUntil([&] { return Online(); }, 10000)) << "the held login was sent";
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("ZY已经发布新版本，为了更好的使用ZY，建议您立即升级。您是否升级？", boxes.Last().text);
    EXPECT_EQ("ZY2005", boxes.Last().caption);
    EXPECT_FALSE(GetSession().IsUpgradePending());
}

TEST_F(PushWindowTest, AnOfferedUpgradeIsDownloadedVerifiedAndHandedOverAndTheLoginIsNeverSent)
{
    // The mark plus 20000 filler bytes, 20016 in all; the whole content is compared after the
    // download.
    const std::string installer = std::string(kSigned) + std::string(20000, 'z');
    ASSERT_TRUE(service.ServeInstaller("zysetup.exe", installer));
    service.SetUpgradeType(0);
    boxes.SetAnswer(IDYES);
    // Set before the login starts the download, and put back to null once the hand-over is
    // recorded, so that later tests don't inherit it.
    SetInstallerSignerReader(SignerOfTestInstaller);
    std::vector<std::string> opened;
    ZySeamScope<ZyShellExecuteSeam> shell(ZyShellExecuteHook(), [&](HWND, LPCSTR, LPCSTR file, LPCSTR parameters, LPCSTR, int) {
        // Program and parameters are joined with a space, so one comparison covers both.
        opened.push_back(std::string(file ? file : "") + " " + (parameters ? parameters : ""));
        return reinterpret_cast<HINSTANCE>(42);
    });

    ASSERT_TRUE(windows.ClickLogin());
    ASSERT_TRUE(PumpMessagesUntil([&] { return !opened.empty(); }, 20000));
    SetInstallerSignerReader(nullptr);
    const std::string upgrade = std::string(session.AppPath()) + "upgrade\\zysetup.exe";
    // The installer isn't run directly: ZYUpgrade.exe is started with its path as a quoted
    // parameter, which holds together even if the folder has spaces.
    EXPECT_EQ(std::string(session.AppPath()) + "ZYUpgrade.exe \"" + upgrade + "\"", opened[0]);
    EXPECT_EQ(installer, ReadWholeFile(upgrade));
    PumpMessagesFor(500);
    EXPECT_EQ(0u, service.Count(CMD_LOGIN)) << "the client quits: the held login is not sent";
    EXPECT_FALSE(Online());
    // The upgrade stays pending after the hand-over, whereas declining it cleared the flag and
    // released the login.
    EXPECT_TRUE(GetSession().IsUpgradePending());
}

TEST_F(PushWindowTest, ATamperedInstallerIsRefusedWithAMessageAndTheLoginGoesOn)
{
    // The content lacks the mark at its start, so the test's signer reader returns an empty signer
    // for it.
    ASSERT_TRUE(service.ServeInstaller("zysetup.exe", "NOT-SIGNED" + std::string(20000, 'z')));
    service.SetUpgradeType(0);
    boxes.SetAnswer(IDYES);
    SetInstallerSignerReader(SignerOfTestInstaller);
    std::vector<std::string> opened;
    ZySeamScope<ZyShellExecuteSeam> shell(ZyShellExecuteHook(), [&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, int) {
        opened.push_back(file ? file : "");
        return reinterpret_cast<HINSTANCE>(42);
    });

    ASSERT_TRUE(windows.ClickLogin());
    ASSERT_TRUE(PumpMessagesUntil([&] { return Online(); }, 20000)) << "the login goes on after the refusal";
    SetInstallerSignerReader(nullptr);
    EXPECT_TRUE(opened.empty());
    // Two boxes: the offer, answered with yes, and then the failure message. Nothing was started
    // in between.
    ASSERT_EQ(2u, boxes.Count());
    EXPECT_EQ(0u, boxes.Last().text.find("下载失败，请稍候再试！")) << boxes.Last().text;
    // The refused file must not stay in the upgrade folder, where it could be mistaken for a good
    // download.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesA((std::string(session.AppPath()) + "upgrade\\zysetup.exe").c_str()));
}

TEST_F(PushWindowTest, TheVersionCheckTellsAnUpToDateClientSo)
{
    ASSERT_TRUE(session.SignIn()) << session.Error();
    // The request is sent through the client itself, without the window. The answer still arrives
    // at the main window, which shows the box.
    CRequest check;
    ASSERT_TRUE(check.SetCommand(CMD_CHECK_VERSION) && check.SetUint16(FIELD_TYPE, 0) &&
                check.SetString(FIELD_CLIENTVER, "1.0.9") && GetSession().m_pZyClient->Send(check));
    ASSERT_TRUE(PumpMessagesUntil([&] { return boxes.Count() == 1; }));
    EXPECT_EQ(0u, boxes.Last().text.find("您的ZY已经是最新版本，无需升级，\r\nZY最新版本信息请关注ZY官方网站"));
    EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
}

class FreshSignInTest : public PushWindowTest {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which hands the folder to the service while starting
        // it.
        m_keepBooks = true;
        PushWindowTest::SetUp();
    }
};

// The service seeds the account's book with its friend in "我的好友"; the fresh folder has none.
// The friend is online before the sign-in: the presence after the login finds no contact yet,
// the one asked for after the download does.
TEST_F(FreshSignInTest, AFreshSignInDownloadsTheSeededBookIntoTheTreeWithItsPresence)
{
    Other(kFriend, "friend1");
    ASSERT_TRUE(windows.ClickLogin());
    ASSERT_TRUE(PumpMessagesUntil([&] { return Online(); }, 10000));
    ASSERT_TRUE(PumpMessagesUntil([&] { return ContactField(kFriend, NIKENAME) == "好友甲"; }, 20000));
    // The contact can be in the store while the download is still running, so the flag and the
    // tree are checked only after it has finished.
    ASSERT_TRUE(PumpMessagesUntil([&] { return !user->GetBookSync().IsDownloadRunning(); }));
    EXPECT_FALSE(Book().NeedsDownload());
    bool shown = false;
    CContactTree& tree = user->GetTree();
    // The name is searched for anywhere in any group's items, so the test depends neither on the
    // order of groups nor on what else an item shows.
    for (int group = 0; group < tree.GetGroupCount(); ++group)
        for (int item = 0; item < tree.GetItemCount(group); ++item)
            shown |= tree.GetItemText(group, item).Find("好友甲") >= 0;
    EXPECT_TRUE(shown) << "the tree reloaded the downloaded book";
    // The presence is asked for after the download and arrives on its own, so it gets a separate
    // wait.
    EXPECT_TRUE(PumpMessagesUntil([&] { return ContactField(kFriend, ZYSTATUS) == "1"; }));
}

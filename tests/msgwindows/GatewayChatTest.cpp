// The QQ and MSN chat windows that the message router opens for a gateway chat: one window per
// contact, found again by QQ number or exact MSN account, hidden on close; the QQ window's
// history panel and send button; chats from a gateway stand-in given the router's sink.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DlgChatRecorder.h"
#include "DlgMSNChat.h"
#include "DlgMsgDispatch.h"
#include "DlgQQChat.h"
#include "GateRecords.h"
#include "GatewayChatHost.h"
#include "MessageWindow.h"
#include "QQGateClient.h"
#include "TempDir.h"
#include "resource.h"

namespace {

// Chat records built here go to the router through its sink call, which only posts a message; the
// tests then pump the queue and look at the router's window lists. The fixture gives each of its
// tests a fresh host and router, and destroys and frees the windows the router opened. One test
// leaves the router without a window to see that nothing is posted, and the last feeds the same
// sink from a scripted gateway client, so its chats arrive in the script's order.
GateChatRecord QqChat(unsigned int number, const char* name = "老王")
{
    // Zeroing the record matters twice: the fields of the other kind stay empty, and the last byte
    // of each text stays 0.
    GateChatRecord record = {};
    record.kind = GATE_CHAT_QQ;
    // Copying the four bytes keeps numbers above 2147483647, such as 3000000000, intact whether
    // the field is signed or not.
    memcpy(&record.peer.qqNumber, &number, sizeof number);
    // strncpy writes no terminator when the text fills its limit. Copying at most one byte less
    // than the field leaves the zero from the initialisation at its end.
    strncpy(record.peer.name, name, sizeof record.peer.name - 1);
    return record;
}

GateChatRecord MsnChat(const char* account, const char* name = "Amy")
{
    GateChatRecord record = {};
    record.kind = GATE_CHAT_MSN;
    strncpy(record.peer.msnAccount, account, sizeof record.peer.msnAccount - 1);
    strncpy(record.peer.name, name, sizeof record.peer.name - 1);
    return record;
}

// Reads the number back as QqChat stored it, byte for byte, so 3000000000 compares as unsigned and
// not as a negative value.
unsigned int QqNumberOf(const GateContact& contact)
{
    unsigned int number = 0;
    memcpy(&number, &contact.qqNumber, sizeof number);
    return number;
}

CString InputText(CWnd* window, int id)
{
    CString text;
    window->GetDlgItemText(id, text);
    return text;
}

class GatewayChatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramFolderSkins();
        // The router needs its own window before any chat is delivered, as its sink posts to that
        // window; without one a chat is dropped and the call still returns true.
        ASSERT_TRUE(router.Create());
    }
    void TearDown() override
    {
        // The router never frees its chat windows (they live until the process ends).
        for (CDlgQQChat* window : router.GetQQChatWindows()) {
            // The window goes before its object, because messages sent during destruction are
            // still handled by that object. The router's list keeps the stale pointers, so nothing
            // may use it after this.
            window->DestroyWindow();
            delete window;
        }
        for (CDlgMSNChat* window : router.GetMSNChatWindows()) {
            window->DestroyWindow();
            delete window;
        }
    }

    // A chat through the router's sink, handled once its post has been taken from the queue.
    void Deliver(const GateChatRecord& record)
    {
        // True is also the answer when nothing was posted, so this does not prove that a window
        // will open; the tests check the lists for that.
        ASSERT_TRUE(router.OnGatewayChat(&record));
        HWND target = router.m_hWnd;
        // The peek leaves the message in the queue, so the pump is what dispatches it. The handler
        // runs on this same thread, so once no such message is left the chat has been handled and
        // the lists can be read.
        PumpMessagesUntil([target] {
            MSG msg;
            return !PeekMessageA(&msg, target, WM_GATEWAY_CHAT, WM_GATEWAY_CHAT, PM_NOREMOVE);
        });
    }
    // The command is sent, not posted: its handler has finished when this returns, and the next
    // line can check the result without pumping.
    void Click(CWnd* window, int id) { window->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // Declared before the router, which is constructed with it; members are destroyed in reverse
    // order, so the host outlives the router.
    NoticesOnlyHost host;
    CDlgMsgDispatch router{host};
};

// --- Finding the contact's window ---

TEST_F(GatewayChatTest, OneQqWindowPerNumberRaisedByItsNextChat)
{
    Deliver(QqChat(3000000000u, "老王"));
    Deliver(QqChat(10001, "小李"));
    ASSERT_EQ(2u, router.GetQQChatWindows().size());
    CDlgQQChat* first = router.GetQQChatWindows()[0];
    CDlgQQChat* second = router.GetQQChatWindows()[1];
    EXPECT_EQ(3000000000u, QqNumberOf(first->GetContact()));
    EXPECT_EQ("老王", GateContactName(first->GetContact()));
    EXPECT_EQ(second->m_hWnd, GetForegroundWindow());

    // Same number, different name: the window is found by number alone, so the count stays at two
    // and the older window comes to the front.
    Deliver(QqChat(3000000000u, "改了名字"));
    ASSERT_EQ(2u, router.GetQQChatWindows().size());
    EXPECT_EQ(first->m_hWnd, GetForegroundWindow());
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ("老王", GateContactName(first->GetContact())) << "the first record stays";
    EXPECT_TRUE(router.GetMSNChatWindows().empty());
}

TEST_F(GatewayChatTest, MsnAccountsAreComparedExactlyWithinTheirBytes)
{
    Deliver(MsnChat("amy@hotmail.com"));
    // Differs from the first account only in the case of one letter and gets its own window. The
    // third chat then matches the first window, giving two windows for three chats.
    Deliver(MsnChat("Amy@hotmail.com"));
    Deliver(MsnChat("amy@hotmail.com"));
    ASSERT_EQ(2u, router.GetMSNChatWindows().size());
    EXPECT_EQ("Amy@hotmail.com", GateContactMsnAccount(router.GetMSNChatWindows()[1]->GetContact()));

    // An account filling all its 128 bytes: the bytes after it are not part of it.
    GateChatRecord full = MsnChat("");
    // Fills the field to its last byte, leaving no terminator inside it. A comparison that ran on
    // into the next field would meet x in one record and y in the other and open two windows, for
    // a total of four and not three.
    memset(full.peer.msnAccount, 'a', sizeof full.peer.msnAccount);
    GateChatRecord sameAccount = full;
    memset(full.peer.reserved1, 'x', sizeof full.peer.reserved1);
    memset(sameAccount.peer.reserved1, 'y', sizeof sameAccount.peer.reserved1);
    Deliver(full);
    Deliver(sameAccount);
    EXPECT_EQ(3u, router.GetMSNChatWindows().size());
    EXPECT_TRUE(router.GetQQChatWindows().empty());
}

TEST_F(GatewayChatTest, OtherKindsOpenNothing)
{
    // The record is otherwise a valid QQ chat, so the kind alone decides that no window opens.
    // 0xFFFF covers the top of the 16-bit range.
    for (unsigned short kind : {2, 7, 0xFFFF}) {
        GateChatRecord record = QqChat(10001);
        record.kind = kind;
        Deliver(record);
    }
    EXPECT_TRUE(router.GetQQChatWindows().empty());
    EXPECT_TRUE(router.GetMSNChatWindows().empty());
}

TEST_F(GatewayChatTest, EachWindowTakesItsSkinAndTitle)
{
    struct Case {
        CGateChatDlg* window;
        const char* title;
    };
    Deliver(QqChat(10001));
    Deliver(MsnChat("amy@hotmail.com"));
    for (const Case& c : {Case{router.GetQQChatWindows().at(0), "QQ聊天"},
                          Case{router.GetMSNChatWindows().at(0), "MSN聊天"}}) {
        CRect rect;
        c.window->GetWindowRect(&rect);
        EXPECT_EQ(CSize(460, 400), CSize(rect.Width(), rect.Height())) << c.title << ": the background loaded";
        CString title;
        c.window->GetWindowText(title);
        EXPECT_EQ(c.title, title);
        // This style gives a top-level window its own taskbar button, so each chat can be reached
        // there.
        EXPECT_TRUE(c.window->GetExStyle() & WS_EX_APPWINDOW);
    }
    EXPECT_EQ("此处放好友名字", InputText(router.GetQQChatWindows()[0], IDC_QQCHAT_NAME));
}

// Create is left out on purpose, so the router has no window handle. Both a real record and a null
// one must be accepted without posting anything.
TEST(GatewayChatSink, ARouterWithoutItsWindowPostsNothing)
{
    NoticesOnlyHost host;
    CDlgMsgDispatch router(host);
    const GateChatRecord record = QqChat(10001);
    EXPECT_TRUE(router.OnGatewayChat(&record));
    EXPECT_TRUE(router.OnGatewayChat(nullptr));
    MSG msg;
    // A window handle of -1 makes the peek return only messages that belong to no window. Posting
    // to a null handle would put the chat there, where no window procedure would ever get it.
    EXPECT_FALSE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), WM_GATEWAY_CHAT, WM_GATEWAY_CHAT, PM_REMOVE))
        << "no message of the thread";
    EXPECT_TRUE(router.GetQQChatWindows().empty());
}

// --- Closing ---

TEST_F(GatewayChatTest, AClosedWindowHidesStaysListedAndReturnsWithTheNextChat)
{
    struct Case {
        GateChatRecord record;
        int closeId;
    };
    // Three ways of closing the QQ window and one for MSN. Each QQ case has its own number, so its
    // first delivery appends a new window and back() is the one to close.
    const Case cases[] = {{QqChat(10001), IDC_QQCHAT_CLOSE},
                          {QqChat(10002), IDC_QQCHAT_CLOSE_TOP},
                          {QqChat(10003), IDCANCEL},
                          {MsnChat("amy@hotmail.com"), IDC_MSNCHAT_CLOSE}};
    for (const Case& c : cases) {
        Deliver(c.record);
        // The two lists hold different pointer types; the cast gives both branches the common base
        // type.
        CGateChatDlg* window = c.record.kind == GATE_CHAT_QQ
                                   ? static_cast<CGateChatDlg*>(router.GetQQChatWindows().back())
                                   : router.GetMSNChatWindows().back();
        Click(window, c.closeId);
        EXPECT_FALSE(window->IsWindowVisible()) << c.closeId;
        // Closing hides but does not destroy. The handle must stay valid, because the next chat
        // shows this same window again.
        EXPECT_TRUE(IsWindow(window->m_hWnd));

        Deliver(c.record);
        EXPECT_TRUE(window->IsWindowVisible()) << c.closeId;
    }
    // Eight deliveries for four contacts leave three QQ windows and one MSN window, so no
    // reopening added a second one.
    EXPECT_EQ(3u, router.GetQQChatWindows().size());
    EXPECT_EQ(1u, router.GetMSNChatWindows().size());
}

// --- The QQ window's history panel and send button ---

TEST_F(GatewayChatTest, HistoryPanelTogglesUnderTheWindowAtItsOwnWidthAndFollowsIt)
{
    Deliver(QqChat(10001));
    CDlgQQChat* window = router.GetQQChatWindows().at(0);
    // The panel does not exist until the first toggle creates it; later toggles hide and show that
    // same object.
    EXPECT_EQ(nullptr, window->GetHistory());
    Click(window, IDC_QQCHAT_HISTORY);
    CDlgChatRecorder* panel = window->GetHistory();
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(panel->IsWindowVisible());
    CRect below, under;
    window->GetWindowRect(&below);
    panel->GetWindowRect(&under);
    const int ownWidth = under.Width();
    EXPECT_EQ(below.bottom, under.top);
    EXPECT_EQ(below.left, under.left);
    EXPECT_NE(below.Width(), ownWidth) << "the panel keeps its own width";

    window->OnToggleHistory();
    EXPECT_FALSE(panel->IsWindowVisible());
    window->OnToggleHistory();
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(panel, window->GetHistory());

    // Moving the window sends its move messages before the call returns, so the panel must already
    // be at the new place on the next lines, with its own width unchanged.
    window->MoveWindow(below.left + 30, below.top + 20, below.Width(), below.Height());
    window->GetWindowRect(&below);
    panel->GetWindowRect(&under);
    EXPECT_EQ(below.bottom, under.top);
    EXPECT_EQ(below.left, under.left);
    EXPECT_EQ(ownWidth, under.Width());

    // Closing the window takes the panel along; the next toggle brings it back.
    Click(window, IDC_QQCHAT_CLOSE);
    EXPECT_FALSE(panel->IsWindowVisible());
    Deliver(QqChat(10001));
    // A new chat shows the window again but not the panel. One toggle is then enough to show it,
    // so hiding by close and hiding by toggle leave the same state.
    EXPECT_FALSE(panel->IsWindowVisible());
    window->OnToggleHistory();
    EXPECT_TRUE(panel->IsWindowVisible());
}

TEST_F(GatewayChatTest, SendEmptiesTheInputAndAddsNothingToTheConversation)
{
    Deliver(QqChat(10001));
    CDlgQQChat* window = router.GetQQChatWindows().at(0);
    // Replacing the empty selection inserts the text at the caret, much as typing or pasting
    // would.
    window->SendDlgItemMessage(IDC_QQCHAT_INPUT, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("你好，在吗？"));
    ASSERT_EQ("你好，在吗？", InputText(window, IDC_QQCHAT_INPUT));
    Click(window, IDC_QQCHAT_SEND);
    EXPECT_EQ("", InputText(window, IDC_QQCHAT_INPUT));
    EXPECT_EQ("", InputText(window, IDC_QQCHAT_CONVERSATION));
    EXPECT_TRUE(window->IsWindowVisible());
}

// --- Through a gateway stand-in ---

TEST_F(GatewayChatTest, ChatsFromAGatewayGivenTheRoutersSinkOpenTheirWindowsInOrder)
{
    TempDir dir;
    const std::string script = dir.File("gate.script");
    // Five chats should give three windows: kind 7 opens nothing, the repeated 3000000000 finds
    // its first window, and 10001 and the MSN account each add one.
    WriteWholeFile(script, "login ok\nnolist\nchat 1 3000000000 老王\nchat 7 42\nchat 1 3000000000 老王\n"
                           "chat 1 10001 小李\nchat 0 amy@hotmail.com Amy\n");
    // The variable belongs to the whole process. It is set before the client is created and
    // removed at the end, so that later tests do not run this script.
    SetEnvironmentVariableA("ZY_QQGATE_SCRIPT", script.c_str());
    auto* client = new CQQGateClient;
    // The sink is set before the login, so the router is in place for the chats the script lists
    // after it.
    client->SetSink(&router);
    GateContact own = MakeOwnQqContact("20001");
    ASSERT_TRUE(client->Login(&own, "pw"));
    // The MSN chat is the last line: once its window is there, every chat has been handled.
    EXPECT_TRUE(PumpMessagesUntil([this] { return !router.GetMSNChatWindows().empty(); }, 10000));
    delete client;
    SetEnvironmentVariableA("ZY_QQGATE_SCRIPT", nullptr);

    ASSERT_EQ(2u, router.GetQQChatWindows().size());
    EXPECT_EQ(3000000000u, QqNumberOf(router.GetQQChatWindows()[0]->GetContact()));
    EXPECT_EQ(10001u, QqNumberOf(router.GetQQChatWindows()[1]->GetContact()));
    ASSERT_EQ(1u, router.GetMSNChatWindows().size());
    EXPECT_EQ("amy@hotmail.com", GateContactMsnAccount(router.GetMSNChatWindows()[0]->GetContact()));
    // The window opened last is in front, which matches the order of the script's lines.
    EXPECT_EQ(router.GetMSNChatWindows()[0]->m_hWnd, GetForegroundWindow());
}

} // namespace

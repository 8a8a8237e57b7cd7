// The leave-message window: what it sends and stores, its refusals, one window per peer in
// g_chatWindowMap, and the history panel under it; the received-messages window's queue and reply.
#include <gtest/gtest.h>

#include <richedit.h>

#include <string>

#include "ContactDb.h"
#include "DlgChatRecorder.h"
#include "DlgZYChat.h"
#include "DlgZYChatSend.h"
#include "MessageBoxRecorder.h"
#include "MsgStore.h"
#include "TwoClientsTest.h"
#include "resource.h"

namespace {

class ChatWindowTest : public TwoClientsTest {
protected:
    void TearDown() override
    {
        // Destroying a window takes its entry out of the map, which is what ends this loop.
        // begin() is read afresh in each round because an iterator to the removed entry would no
        // longer be valid.
        while (!g_chatWindowMap.empty())
            g_chatWindowMap.begin()->second->DestroyWindow();
        PumpMessagesFor(50);
        TwoClientsTest::TearDown();
    }

    static CDlgZYChatSend* Open(unsigned __int64 uid, const char* name = "演示用户")
    {
        CDlgZYChatSend* window = OpenChatSendWindow(uid, name);
        PumpMessagesFor(50);
        return window;
    }
    static void Type(CDlgZYChatSend* window, const char* text)
    {
        // EM_REPLACESEL puts the text in at the caret, as a paste would, so a second call adds to
        // the text and does not replace it.
        window->SendDlgItemMessage(IDC_CHAT_SEND_TEXT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    }
    static CString Text(CDlgZYChatSend* window)
    {
        CString text;
        window->GetDlgItemText(IDC_CHAT_SEND_TEXT, text);
        return text;
    }

    MessageBoxRecorder boxes;
};

TEST_F(ChatWindowTest, SendsTheTextWithoutLeadingBlanksStoresItAndCloses)
{
    CDlgZYChatSend* window = Open(kPeer);
    ASSERT_NE(nullptr, window);
    Type(window, "  \t你好\r\n第二行  ");
    // A successful send destroys the window, so the pointer must not be used from here on; the
    // checks go to the map, the peer and the database.
    window->OnOK();
    EXPECT_TRUE(g_chatWindowMap.empty());
    ASSERT_TRUE(peer->WaitFor(CMD_USER_MESSAGE, 1));
    const DeliveredEvent* got = peer->Window().Last(CMD_USER_MESSAGE);
    EXPECT_EQ("0", got->fields.at(FIELD_TYPE));
    EXPECT_EQ("10001", got->fields.at(FIELD_FROMUID));
    const std::string text = got->fields.at(FIELD_MESSAGE).GetString();
    EXPECT_EQ(0u, text.find("你好"));
    EXPECT_NE(std::string::npos, text.find("第二行  ")); // the rich edit keeps its own line break

    CDbRecordset rs;
    ASSERT_TRUE(g_pContactDb->Messages().SelectMessages(rs, 0, "10000", -1, 1, 0, 0));
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ("2", rs.GetFieldByName("flag"));
    EXPECT_EQ("演示用户", rs.GetFieldByName("peername"));
    // Compared with the text the peer received and not with the typed literal, since the rich edit
    // may change the line break. Stored and sent text must be the same, both without the leading
    // blanks.
    EXPECT_EQ(text, rs.GetFieldByName("content").GetString());
}

TEST_F(ChatWindowTest, BlankTextIsNotSentAndTheWindowStays)
{
    CDlgZYChatSend* window = Open(kPeer);
    Type(window, " \r\n ");
    window->OnOK();
    EXPECT_EQ("不能发送空消息，请输入您要发送的内容后再发送给您的好友！", boxes.Last().text);
    EXPECT_EQ(window, FindChatSendWindow(kPeer, false));
    // A message sent by mistake would need time to arrive, so the count of 0 means something only
    // after this wait.
    peer->Window().PumpFor(300);
    EXPECT_EQ(0u, peer->Window().Count(CMD_USER_MESSAGE));
}

TEST_F(ChatWindowTest, TextStopsAtOneHundredCharacters)
{
    CDlgZYChatSend* window = Open(kPeer);
    HWND edit = window->GetDlgItem(IDC_CHAT_SEND_TEXT)->m_hWnd;
    // The keys go through the control's own input handling one by one: the first 100 are taken and
    // the last 20 dropped.
    for (int i = 0; i < 120; ++i)
        ::SendMessageA(edit, WM_CHAR, 'a', 0); // typed
    EXPECT_EQ(100, Text(window).GetLength());
}

TEST_F(ChatWindowTest, OneWindowPerWholeUserId)
{
    CDlgZYChatSend* first = Open(5);
    EXPECT_EQ(first, Open(5));
    // 5 + 2^32 is 4294967301, which cut to 32 bits is 5 again. A map or lookup using a 32-bit id
    // would return the first window here.
    CDlgZYChatSend* high = Open(5 + (1ull << 32)); // the same low 32 bits: another peer
    ASSERT_NE(nullptr, high);
    EXPECT_NE(first, high);
    EXPECT_EQ(2u, g_chatWindowMap.size());
    first->DestroyWindow();
    EXPECT_EQ(nullptr, FindChatSendWindow(5, false));
    EXPECT_EQ(high, FindChatSendWindow(5 + (1ull << 32), false));
}

TEST_F(ChatWindowTest, HistoryPanelSitsUnderTheWindowAndRereadsOnEachShowing)
{
    g_pContactDb->Messages().AddMessage(0, CMsgStore::FLAG_RECEIVED, "10000", "演示用户", "第一条", 0, 0);
    CDlgZYChatSend* window = Open(kPeer);
    // The first toggle creates the panel and shows it, the second hides it, and the third shows
    // the same panel again.
    window->OnToggleHistory();
    CDlgChatRecorder* panel = window->GetHistory();
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(1u, panel->List().GetRecords().size());
    CRect below, under;
    window->GetWindowRect(&below);
    panel->GetWindowRect(&under);
    EXPECT_EQ(below.bottom, under.top);
    EXPECT_EQ(below.left, under.left);
    EXPECT_EQ(below.right, under.right);

    window->OnToggleHistory();
    EXPECT_FALSE(panel->IsWindowVisible());
    // Added while the panel is hidden, so the count of 2 below can only come from reading the
    // store again when it is shown.
    g_pContactDb->Messages().AddMessage(0, CMsgStore::FLAG_RECEIVED, "10000", "演示用户", "第二条", 0, 0);
    window->OnToggleHistory();
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(2u, panel->List().GetRecords().size());

    // Moves the window by 30 and 20 pixels at the same size. The panel must follow by itself, as
    // no toggle comes in between.
    window->MoveWindow(below.left + 30, below.top + 20, below.Width(), below.Height());
    window->GetWindowRect(&below);
    panel->GetWindowRect(&under);
    EXPECT_EQ(below.bottom, under.top);
    EXPECT_EQ(below.left, under.left);
}

TEST_F(ChatWindowTest, ReceivedMessagesAreSteppedThroughInOrderAndAnsweredByReply)
{
    auto* window = new CDlgZYChat(nullptr);
    ASSERT_TRUE(window->Create());
    window->SetPeer(kPeer, "演示用户");
    window->SetMessageText("一");
    CWnd* next = window->GetDlgItem(IDC_ZY_CHAT_NEXT);
    // The first message is shown at once and is not queued, so there is nothing to step to until
    // QueueMessage is called.
    EXPECT_FALSE(next->IsWindowEnabled());
    window->QueueMessage("二");
    window->QueueMessage("三");
    EXPECT_TRUE(next->IsWindowEnabled());
    CString shown;
    // Oldest first: each step takes one message out of the queue, and the button goes off again
    // with the last one.
    for (const char* expected : {"二", "三"}) {
        window->OnNextMessage();
        window->GetDlgItemText(IDC_ZY_CHAT_TEXT, shown);
        EXPECT_EQ(expected, shown);
    }
    EXPECT_FALSE(next->IsWindowEnabled());

    window->OnReply();
    // The reply window is entered in g_chatWindowMap and closed by TearDown. The received-messages
    // window is not in that map, so the test destroys it itself.
    CDlgZYChatSend* reply = FindChatSendWindow(kPeer, false);
    ASSERT_NE(nullptr, reply);
    EXPECT_EQ("演示用户", reply->GetPeerName());
    EXPECT_TRUE(IsWindow(window->m_hWnd) != FALSE); // the received messages stay open
    window->DestroyWindow();
}

} // namespace

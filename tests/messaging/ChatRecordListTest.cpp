// The chat-record list: wrapping, rows from the message store, heights and the right click.
#include <gtest/gtest.h>

#include <string>

#include "ChatRecordList.h"
#include "ContactDb.h"
#include "TempDir.h"

// Checks how a message becomes a row of the chat-record list. The first two tests call the
// wrapping and copying functions directly with byte-exact texts. The others use a list box
// subclassed by the list and a message store in a temporary folder: messages are stored,
// LoadRecords turns them into records and rows, and the test compares both. The store is opened
// before it becomes the list's source and closed after the list is destroyed.
TEST(ChatRecordWrap, BreaksAt42BytesAndKeepsTwoByteCharactersWhole)
{
    const std::string a42(42, 'a'), b38(38, 'b'), c41(41, 'c'), d42(42, 'd');
    // 21 two-byte characters fill a line exactly; a 22nd starts the next one.
    std::string han21;
    for (int i = 0; i < 21; ++i)
        han21 += "汉";
    // One byte then two-byte characters: the 21st would end at byte 43.
    std::string oddHan = "x" + han21;
    // In the odd text the first line stops at 41 bytes, 1 + 20 * 2, which is why its expected
    // value cuts the characters after 40 bytes.
    struct Case {
        const char* name;
        std::string text, wrapped;
    };
    // The first line gets a break even when it is short, a later one only when it is full. So 10
    // bytes end with a break, while 80 become 42, a break and 38 with nothing after them.
    const Case cases[] = {
        {"empty stays empty", "", ""},
        {"a short text gets a line break", "0123456789", "0123456789\r\n"},
        {"exactly 42 bytes is one line", a42, a42 + "\r\n"},
        {"80 bytes: 42, a break, then the 38 left as they are", a42 + b38, a42 + "\r\n" + b38},
        {"a rest of 41 bytes is kept without a break", a42 + c41, a42 + "\r\n" + c41},
        {"a rest of 42 bytes is a full line again", a42 + d42, a42 + "\r\n" + d42 + "\r\n"},
        {"three lines", a42 + d42 + b38, a42 + "\r\n" + d42 + "\r\n" + b38},
        {"21 two-byte characters per line", han21 + "汉", han21 + "\r\n" + "汉"},
        {"a two-byte character never straddles the break", oddHan,
         "x" + han21.substr(0, 40) + "\r\n" + han21.substr(40)},
        {"bytes from 130 are lead bytes, 129 is not", std::string(41, 'a') + "\x81\x81",
         std::string(41, 'a') + "\x81\r\n\x81"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wrapped, std::string(CChatRecordList::WrapText(c.text.c_str()).GetString())) << c.name;
}

TEST(ChatRecordText, CutsToTheFieldWithoutHalfCharacters)
{
    char field[6];
    CopyRecordText(field, sizeof(field), "ab汉字");  // 6 bytes: the last character does not fit
    EXPECT_STREQ("ab汉", field);
    // With one-byte characters the whole field is used: five letters and the closing zero.
    CopyRecordText(field, sizeof(field), "abcdefgh");
    EXPECT_STREQ("abcde", field);
}

namespace {

// The list's parent for the whole program, never shown.
CWnd& Host()
{
    // Created on the first call and then shared by the tests. It is never deleted, so it stays
    // valid as the parent of each test's list box.
    static CWnd* host = [] {
        auto* wnd = new CWnd;
        wnd->CreateEx(0, nullptr, "chat record test host", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
        return wnd;
    }();
    return *host;
}

constexpr unsigned __int64 kOwnUid = 10001;
constexpr unsigned __int64 kPeerUid = 10002;

// Each test gets its own folder, book and list, so stored messages don't carry over from one test
// to the next.
class ChatRecordListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_book.SetBaseDir(m_dir.Dir().c_str());
        ASSERT_TRUE(m_book.SetUser("10001", "pw"));
        ASSERT_TRUE(m_book.Open());
        m_book.Messages().SetOwner(0, "10001");
        // As the history panel's template makes it: variable-height, owner-drawn, with strings.
        HWND control = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VSCROLL | LBS_OWNERDRAWVARIABLE |
                                       LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_SORT,
                                       0, 0, 380, 280, Host().m_hWnd, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_list.SubclassWindow(control));
        m_list.SetSource(&m_book.Messages(), kOwnUid, "我自己");
    }
    void TearDown() override
    {
        m_list.DestroyWindow();
        m_book.Close();
    }

    // Measures one text line in the list's own device context. Expected row heights are multiples
    // of it, so they don't depend on the font size of the machine.
    int HelloHeight()
    {
        CClientDC dc(&m_list);
        return dc.GetTextExtent("Hello").cy;
    }

    TempDir m_dir;
    CContactDb m_book{0};
    CChatRecordList m_list;
};

} // namespace

TEST_F(ChatRecordListTest, LoadsThePeersMessagesNewestOnTop)
{
    CMsgStore& store = m_book.Messages();
    ASSERT_TRUE(store.AddMessage(0, CMsgStore::FLAG_RECEIVED, "10002", "测试好友", "你好", 0, 0));
    ASSERT_TRUE(store.AddMessage(0, CMsgStore::FLAG_SENT, "10002", "测试好友", "hi", 0, 0));
    ASSERT_TRUE(store.AddMessage(0, CMsgStore::FLAG_RECEIVED, "30003", "别人", "not ours", 0, 0));
    ASSERT_TRUE(store.AddMessage(0, CMsgStore::FLAG_RECEIVED, "10002", "测试好友", "third", 0, 0));

    // Loading must clear old rows first; if this one stayed, the count would be 4 instead of 3.
    m_list.AddString("left over");
    m_list.LoadRecords(kPeerUid);

    const auto& records = m_list.GetRecords();
    ASSERT_EQ(3u, records.size());
    ASSERT_EQ(3, m_list.GetCount());
    EXPECT_STREQ("third\r\n", records[0].content);
    EXPECT_STREQ("hi\r\n", records[1].content);
    EXPECT_STREQ("你好\r\n", records[2].content);
    // A received message shows the peer, a sent one the user.
    EXPECT_EQ(kPeerUid, records[0].fromId);
    EXPECT_STREQ("测试好友", records[0].fromName);
    EXPECT_EQ(kOwnUid, records[1].fromId);
    EXPECT_STREQ("我自己", records[1].fromName);
    // The newer record has the larger lsh, and each row keeps its record's lsh as item data, which
    // ties a row to its record.
    EXPECT_LT(records[1].lsh, records[0].lsh);
    EXPECT_EQ(static_cast<DWORD_PTR>(records[0].lsh), m_list.GetItemData(0));

    CString row;
    m_list.GetText(1, row);
    // The row is the time in brackets, the name, a break, one space and the wrapped text.
    EXPECT_EQ(CString("(") + records[1].dateTime + ") 我自己\r\n hi\r\n", row);
    // Header, text and the empty line after the text's break.
    EXPECT_EQ(3 * HelloHeight(), m_list.GetItemHeight(1));
}

TEST_F(ChatRecordListTest, AnUnopenedStoreGivesAnEmptyList)
{
    CContactDb closed(0);
    m_list.SetSource(&closed.Messages(), kOwnUid, "我自己");
    // Gives the load something to clear, so an empty list afterwards shows that rows are removed
    // even when the store has none to offer.
    m_list.AddString("left over");
    m_list.LoadRecords(kPeerUid);
    EXPECT_EQ(0, m_list.GetCount());
    EXPECT_TRUE(m_list.GetRecords().empty());
}

TEST_F(ChatRecordListTest, ALongTextWrapsIntoThreeLines)
{
    // Added directly, without the store, so the time and the exact text are known.
    ChatRecord record = {};
    record.lsh = 5;
    // The two trailing spaces must be gone from the name in the finished row.
    CopyRecordText(record.fromName, sizeof(record.fromName), "测试好友  ");
    CopyRecordText(record.dateTime, sizeof(record.dateTime), "2005-01-02 03:04:05");
    const std::string text(80, 'x');
    CopyRecordText(record.content, sizeof(record.content), text.c_str());
    m_list.AddRecord(record);

    CString row;
    m_list.GetText(0, row);
    EXPECT_EQ(CString("(2005-01-02 03:04:05) 测试好友\r\n ") + std::string(42, 'x').c_str() + "\r\n" +
                  std::string(38, 'x').c_str(),
              row);
    // Header, 42 bytes and 38 bytes make three lines. The text has no closing break, so no empty
    // line is counted, unlike in the row of a short message.
    EXPECT_EQ(3 * HelloHeight(), m_list.GetItemHeight(0));

}

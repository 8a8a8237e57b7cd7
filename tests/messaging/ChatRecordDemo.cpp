// Shows the chat-record list for a look (screenshots): stored messages with a peer, received
// and sent, short and long, Chinese and Latin, wrapped at 42 bytes. Closes itself after a while
// (seconds as the first argument, 20 by default).
#include <cstdlib>

#include "ChatRecordList.h"
#include "ContactDb.h"
#include "DemoRun.h"
#include "TempDir.h"

namespace {

// Stores a short talk in a message store in a temporary folder and shows it in a chat-record list
// until the time is up. The book must be open and its owner set before messages are added, and the
// list needs its source before it loads the peer's records. The list and its parent are destroyed
// before the book closes, because the list was given a pointer to the book's messages.
void FillMessages(CMsgStore& store)
{
    struct Message {
        int flag;
        const char* text;
    };
    const Message messages[] = {
        {CMsgStore::FLAG_RECEIVED, "你好！"},
        {CMsgStore::FLAG_SENT, "你好，最近工作忙吗？周末有空一起去爬山吧，听说香山的红叶正好。"},
        {CMsgStore::FLAG_RECEIVED, "好啊，周六上午九点在东门见。记得带水和相机，我们可以拍一些照片回来给大家看看。"},
        {CMsgStore::FLAG_SENT, "OK, see you at 9 on Saturday at the east gate of the park."},
        {CMsgStore::FLAG_RECEIVED, "没问题"},
    };
    for (const Message& m : messages)
        store.AddMessage(0, m.flag, "10002", "测试好友", m.text, 0, 0);
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number gives 0 seconds.
    const UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 20;
    TempDir dir;
    CContactDb book(0);
    book.SetBaseDir(dir.Dir().c_str());
    if (!book.SetUser("10001", "demo") || !book.Open())
        return 1;
    book.Messages().SetOwner(0, "10001");
    FillMessages(book.Messages());

    CWnd host;
    if (!host.CreateEx(0, nullptr, "聊天记录", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 40, 40, 440, 400, nullptr,
                       nullptr))
        return 1;
    CRect client;
    host.GetClientRect(&client);
    HWND control = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWVARIABLE |
                                       LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_SORT,
                                   0, 0, client.Width(), client.Height(), host.m_hWnd, nullptr, nullptr, nullptr);
    // WM_SETFONT does not copy the font, so this object has to live as long as the control uses
    // it.
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    ::SendMessage(control, WM_SETFONT, (WPARAM)(HFONT)font, FALSE);
    CChatRecordList list;
    if (!list.SubclassWindow(control))
        return 1;
    // The numbers match the texts used for the store: 10001 is the owner and 10002, loaded next,
    // the peer.
    list.SetSource(&book.Messages(), 10001, "测试用户");
    list.LoadRecords(10002);
    // Selects the second row, so that a selected record can be seen beside plain ones.
    list.SetCurSel(1);
    RunDemoFor(seconds);
    list.DestroyWindow();
    host.DestroyWindow();
    book.Close();
    return 0;
}

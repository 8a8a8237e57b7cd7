// The file send and receive windows of the signed-in client against a second client with its own
// transfer engine and the demo friend, through the local service and its relay. The router's
// part (handing each window the messages of its transfer) is played by the test.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DlgFileRec.h"
#include "DlgFileSend.h"
#include "MessageBoxRecorder.h"
#include "TempDir.h"
#include "TransFileSession.h"
#include "TransListener.h"
#include "TransManager.h"
#include "TransferHeader.h"
#include "TransferDlg.h"
#include "TwoClientsTest.h"
#include "WinApp.h"
#include "resource.h"

namespace {

CWinApp g_testApp("ZY");

const char kGuid[] = "00112233445566778899AABBCCDDEEFF";

// i * 131 alone repeats every 256 bytes; i >> 9 adds 1 for each further 512 bytes, so neighbouring
// blocks differ. Bytes 0 and 256 are both 0, but byte 512 is 1. A lost, doubled or swapped block
// therefore shows in a comparison.
std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xFF);
    return s;
}

// Shares its name with the Windows function, which is why the call inside needs the leading "::".
// CREATE_ALWAYS empties a file that is already there.
void WriteFile(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Fills the GUID in memory order, as the header texts are written. The first bytes are 00 11 22
// 33, so Data1 reads as 0x33221100 on a little-endian machine; printing the fields in the usual
// GUID form would not give this text back.
GUID GuidOf(const char* text)
{
    GUID key = {};
    ParseGuidHex(text, strlen(text), reinterpret_cast<unsigned char*>(&key));
    return key;
}

std::string Offer(const char* name, size_t length)
{
    return std::string("guid:") + kGuid + "\r\nname:" + name + "\r\nlength:" + std::to_string(length) +
           "\r\ntime:1700000000\r\n";
}

// The own client works through its windows and g_transManager, the peer through peerEngine. A test
// hands incoming messages to the window by calling ShowOffer or OnPeerAnswer, because no router
// does so here.
class FileWindowTest : public TwoClientsTest {
protected:
    void TearDown() override
    {
        peerEngine.StopAll();
        TwoClientsTest::TearDown();
        // This reads m_hWnd through the pointer, so a test that closes a window has to set the
        // pointer to null: the window object has deleted itself by then.
        if (send && IsWindow(send->m_hWnd))
            send->DestroyWindow();
        if (rec && IsWindow(rec->m_hWnd))
            rec->DestroyWindow();
        PumpMessagesFor(100);
    }

    // The type-1 messages of subtype that reached the peer and the own client.
    size_t PeerGot(int subtype) { return Count(peer->Window(), subtype); }
    size_t OwnGot(int subtype) { return Count(own, subtype); }
    static size_t Count(const ProtocolEventWindow& window, int subtype)
    {
        size_t n = 0;
        // The command is tested first, so the fields are looked up only in user messages. Among
        // the type-1 messages, subtype 0 is the offer, 1 the accept and 2 the refusal.
        for (const DeliveredEvent& e : window.Events())
            n += e.command == CMD_USER_MESSAGE && e.fields.at(FIELD_TYPE) == "1" &&
                 e.fields.at(FIELD_SUBTYPE) == std::to_string(subtype).c_str();
        return n;
    }

    // The peer's own file session for the relay answer it got.
    void StartPeerFile(const GUID& key, const std::string& path, int direction, DWORD length)
    {
        // The session key, address and port all come from the relay answer, so one must have been
        // asked for before this call: by the test through AskRelay, or by the send window once its
        // offer is accepted.
        ASSERT_TRUE(peer->WaitFor(CMD_RELAY_SESSION, 1));
        const DeliveredEvent* relay = peer->Window().Last(CMD_RELAY_SESSION);
        auto* s = new CTransFileSession(key, strtoul(relay->fields.at(FIELD_SESSIONKEY), nullptr, 10), kPeer, kOwn);
        s->SetProto(TRANS_ROLE_INITIATOR, 1, 1);
        s->SetPeerAddrs(inet_addr(relay->fields.at(FIELD_IP)),
                        static_cast<WORD>(strtoul(relay->fields.at(FIELD_PORT), nullptr, 10)));
        ASSERT_EQ(0, s->OpenFile(path.c_str(), direction));
        // A sender learns the length from its file; a receiver knows only what the offer said.
        if (direction == TRANS_RECEIVE)
            s->SetReceiveLength(length);
        ASSERT_EQ(0, peerEngine.Add(s, 3));
    }

    // A receive window for the peer's offer of a file name and length.
    void OpenOffer(const char* name, size_t length)
    {
        ASSERT_TRUE(peer->SendMessage(kOwn, Offer(name, length).c_str(), 1, 0));
        // Waits until the offer has really come in, because LastText(own) below must find it as
        // the latest message.
        ASSERT_TRUE(PumpUntil([&] { return OwnGot(0) == 1; }));
        rec = new CDlgFileRec;
        rec->SetPeerUid(kPeer);
        ASSERT_TRUE(rec->Create());
        rec->ShowWindow(SW_SHOW);
        EXPECT_EQ(0, rec->ShowOffer(0, LastText(own)));
    }

    // Accepts the open offer and starts the peer's sending session from source.
    void AcceptAndStartSending(const std::string& source)
    {
        // The accept has to come before the relay is asked: a relay answer that arrives without
        // one starts no session in the receive window. Waiting for the peer to get the accept
        // keeps the two steps in order.
        rec->OnAccept();
        ASSERT_TRUE(peer->WaitFor(CMD_USER_MESSAGE, 1));
        ASSERT_TRUE(peer->AskRelay(1, kOwn, kGuid));
        StartPeerFile(GuidOf(kGuid), source, TRANS_SEND, 0);
    }

    // A send window for the file at path to uid, its offer sent.
    void OfferFile(unsigned __int64 uid, const std::string& path)
    {
        send = new CDlgFileSend;
        send->SetPeerUid(uid);
        ASSERT_TRUE(send->Create());
        send->ShowWindow(SW_SHOW);
        ASSERT_TRUE(send->SetFile(path.c_str()));
        send->OnSend();
    }

    CString ProgressLine(CWnd* window)
    {
        CString text;
        window->GetDlgItemText(IDC_TRANSFER_PROGRESS, text);
        return text;
    }

    TempDir files;
    // Made without NO_WORKER, so no test here polls it; it runs on while the test pumps messages.
    CTransManager peerEngine;
    MessageBoxRecorder boxes;
    CDlgFileSend* send = nullptr; // windows delete themselves when destroyed
    CDlgFileRec* rec = nullptr;
};

TEST_F(FileWindowTest, AcceptedFileArrivesWholeUnderASafeNameAndClosingThenRefusesNothing)
{
    const std::string source = files.File("x.exe"), bytes = Pattern(300000);
    WriteFile(source, bytes);
    const std::string recFolder = std::string(session.AppPath().GetString()) + "10001\\RecFile\\";
    WriteFile(recFolder + "x.exe", "older"); // stays as it is
    OpenOffer("..\\..\\x.exe", bytes.size());
    // The two "..\" steps of the offered name are dropped and only x.exe is kept. That name is
    // taken in the folder, so the new file gets " (2)" before its extension.
    EXPECT_EQ(recFolder + "x (2).exe", rec->GetSavePath().GetString());
    EXPECT_EQ(bytes.size(), rec->GetFileLength());

    // Two presses: one listener, one accept message with its port.
    rec->OnAccept();
    rec->OnAccept();
    // The worker deletes cancelled entries in its own passes, so the result of Find may be looked
    // at only while the lock is held.
    g_transManager.Lock();
    EXPECT_NE(nullptr, g_transManager.Find(GuidOf(kGuid), TRANS_KIND_LISTENER));
    g_transManager.Unlock();
    ASSERT_TRUE(peer->WaitFor(CMD_USER_MESSAGE, 1));
    // Gives a second accept message the time to arrive; without the wait, the count of 1 could be
    // taken too early.
    peer->Window().PumpFor(300);
    ASSERT_EQ(1u, PeerGot(1));
    unsigned short port = 0;
    ParseTransferHeader(LastText(peer->Window()), nullptr, nullptr, nullptr, nullptr, nullptr, &port);
    EXPECT_GE(port, TRANS_LISTEN_FIRST_PORT);

    ASSERT_TRUE(peer->AskRelay(1, kOwn, kGuid));
    StartPeerFile(GuidOf(kGuid), source, TRANS_SEND, 0);
    // The file gets its final name only when it is whole; until then the data is in a ".part"
    // file. That is why it can be read as soon as it exists.
    ASSERT_TRUE(PumpUntil([&] { return Exists(rec->GetSavePath().GetString()); }));
    EXPECT_TRUE(ReadWholeFile(rec->GetSavePath().GetString()) == bytes);
    EXPECT_EQ("older", ReadWholeFile(recFolder + "x.exe"));
    // Find returning 0 means that the line begins with this text. The blank after the number keeps
    // a longer number with the same first digits from matching.
    ASSERT_TRUE(PumpUntil([&] { return ProgressLine(rec).Find("OFFSET 300000 ") == 0; })) << ProgressLine(rec).GetString();

    rec->OnRefuse(); // the close button
    EXPECT_FALSE(IsWindow(rec->m_hWnd) != FALSE);
    rec = nullptr;
    peer->Window().PumpFor(500);
    // The transfer was complete, so closing the window is no longer a refusal and the peer hears
    // nothing.
    EXPECT_EQ(0u, PeerGot(2));
}

TEST_F(FileWindowTest, ClosingAfterTheAcceptRefusesOnceAndEndsTheListener)
{
    OpenOffer("notes.txt", 100);
    const std::string savePath = rec->GetSavePath().GetString();
    rec->OnAccept();
    rec->OnRefuse();
    rec = nullptr;
    // Two messages are due, the accept and then the refusal. The further wait would let a repeated
    // refusal show up in the counts.
    ASSERT_TRUE(peer->WaitFor(CMD_USER_MESSAGE, 2));
    peer->Window().PumpFor(300);
    EXPECT_EQ(1u, PeerGot(1));
    EXPECT_EQ(1u, PeerGot(2));
    // A refusal carries the GUID line and nothing else, which is enough for the sender to find the
    // transfer it belongs to.
    EXPECT_EQ(std::string("guid:") + kGuid + "\r\n", LastText(peer->Window()).GetString());
    PumpMessagesFor(100); // the worker's next pass deletes what was cancelled
    g_transManager.Lock();
    EXPECT_EQ(nullptr, g_transManager.Find(GuidOf(kGuid), TRANS_KIND_LISTENER));
    g_transManager.Unlock();
    EXPECT_FALSE(Exists(savePath));
}

TEST_F(FileWindowTest, RelayAnswerBeforeAnAcceptReceivesNothing)
{
    OpenOffer("notes.txt", 100);
    ASSERT_TRUE(peer->AskRelay(1, kOwn, kGuid)); // the service pushes it to the own client too
    ASSERT_TRUE(peer->WaitFor(CMD_RELAY_SESSION, 1));
    PumpMessagesFor(500);
    TransStats stats;
    // A negative result means that the engine has no session for this GUID, so the window did not
    // act on the relay answer.
    EXPECT_LT(g_transManager.GetStats(GuidOf(kGuid), &stats), 0);
}

TEST_F(FileWindowTest, ClosingTheReceiveWindowMidTransferCancelsAndKeepsNoFile)
{
    // 24 MiB, so that the transfer is still under way when the first progress is seen and the
    // window is closed.
    const std::string source = files.File("big.bin"), bytes = Pattern(24 << 20);
    WriteFile(source, bytes);
    OpenOffer("big.bin", bytes.size());
    const std::string savePath = rec->GetSavePath().GetString();
    AcceptAndStartSending(source);
    const GUID key = GuidOf(kGuid);
    TransStats stats = {};
    // GetStats comes first in the condition because stats is filled only once the session exists;
    // offset > 0 then proves that data has begun to arrive.
    ASSERT_TRUE(PumpUntil([&] { return g_transManager.GetStats(key, &stats) >= 0 && stats.offset > 0; }));
    rec->OnRefuse();
    rec = nullptr;
    ASSERT_TRUE(peer->WaitFor(CMD_USER_MESSAGE, 2));
    EXPECT_EQ(1u, PeerGot(2)); // the sender hears of it
    // The comma expression refreshes stats before the state is looked at, and the mask takes off
    // the flag bits. The peer's end closes because the receiving end has gone.
    ASSERT_TRUE(PumpUntil([&] { return (peerEngine.GetStats(key, &stats), stats.state & TRANS_STATE_MASK) == TRANS_CLOSED; }));
    EXPECT_FALSE(Exists(savePath));
    EXPECT_FALSE(Exists(savePath + ".part"));
}

TEST_F(FileWindowTest, OfferedFileGoesOutAfterTheAcceptAndArrivesWhole)
{
    const std::string source = files.File("report.doc"), target = files.File("got.doc"), bytes = Pattern(200000);
    WriteFile(source, bytes);
    OfferFile(kPeer, source);
    // The button goes off with the offer, so the same file cannot be offered twice from one
    // window.
    EXPECT_FALSE(send->GetDlgItem(IDC_FILESEND_SEND)->IsWindowEnabled());
    ASSERT_TRUE(peer->WaitFor(CMD_USER_MESSAGE, 1));
    CString name;
    unsigned length = 0;
    unsigned char guid[TRANSFER_GUID_SIZE] = {};
    ParseTransferHeader(LastText(peer->Window()), guid, &name, &length, nullptr, nullptr, nullptr);
    EXPECT_EQ("report.doc", name);
    EXPECT_EQ(bytes.size(), length);
    EXPECT_EQ(0, memcmp(guid, &send->TransferKey(), sizeof guid));

    const CString guidText = FormatGuidHex(guid);
    // The test opens no listener on the port named here. The file travels through the relay, whose
    // address StartPeerFile takes from the relay answer.
    ASSERT_TRUE(peer->SendMessage(kOwn, ("guid:" + guidText + "\r\noffset:0\r\n tcpport:2745\r\n").GetString(), 1, 1));
    ASSERT_TRUE(PumpUntil([&] { return OwnGot(1) == 1; }));
    send->OnPeerAnswer(1, LastText(own));
    EXPECT_EQ("对方同意", boxes.Last().text);
    // No AskRelay call stands before this, unlike in the receive tests: the send window asks for
    // the relay itself when it is given the accept, and the peer gets the answer as well.
    StartPeerFile(send->TransferKey(), target, TRANS_RECEIVE, length);
    ASSERT_TRUE(PumpUntil([&] { return Exists(target); }));
    EXPECT_TRUE(ReadWholeFile(target) == bytes);
    ASSERT_TRUE(PumpUntil([&] { return ProgressLine(send).Find("OFFSET 200000 ") == 0; })) << ProgressLine(send).GetString();
}

TEST_F(FileWindowTest, ClosingTheSendWindowMidTransferLeavesTheReceiverNoFile)
{
    const std::string source = files.File("big.bin"), target = files.File("got.bin"), bytes = Pattern(24 << 20);
    WriteFile(source, bytes);
    OfferFile(kPeer, source);
    ASSERT_TRUE(peer->WaitFor(CMD_USER_MESSAGE, 1));
    const CString guidText = FormatGuidHex(send->GetGuid());
    send->OnPeerAnswer(1, "guid:" + guidText + "\r\n");
    StartPeerFile(send->TransferKey(), target, TRANS_RECEIVE, static_cast<DWORD>(bytes.size()));
    const GUID key = send->TransferKey();
    TransStats stats = {};
    ASSERT_TRUE(PumpUntil([&] { return peerEngine.GetStats(key, &stats) >= 0 && stats.offset > 0; }));
    send->OnCancel();
    send = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (peerEngine.GetStats(key, &stats), stats.state & TRANS_STATE_MASK) == TRANS_CLOSED; }));
    // The peer stopped short of the full length, which shows that the window was closed during the
    // transfer and not after it.
    EXPECT_LT(stats.offset, bytes.size());
    EXPECT_FALSE(Exists(target));
    EXPECT_FALSE(Exists(target + ".part"));
}

TEST_F(FileWindowTest, RefusedOfferIsShownAndTheWindowStays)
{
    const std::string source = files.File("a.txt");
    WriteFile(source, "abc");
    OfferFile(kPeer, source);
    send->OnPeerAnswer(2, "guid:" + FormatGuidHex(send->GetGuid()) + "\r\n");
    EXPECT_EQ("对方拒绝", boxes.Last().text);
    EXPECT_TRUE(IsWindow(send->m_hWnd) != FALSE);
    peer->Window().PumpFor(300);
    // Only an accept makes the window ask for a relay. After a refusal no session may be set up,
    // so the peer sees no relay answer.
    EXPECT_EQ(0u, peer->Window().Count(CMD_RELAY_SESSION));
}

TEST_F(FileWindowTest, FileOf4GiBIsRefusedAtOfferTime)
{
    const std::string source = files.File("huge.bin");
    HANDLE h = CreateFileA(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size;
    // 2^32 bytes, one more than the 32-bit length of the header can hold. Moving the end of the
    // file gives it this size without writing the data.
    size.QuadPart = 0x100000000LL;
    ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h)); // sparse where it can be
    CloseHandle(h);
    OfferFile(kPeer, source);
    EXPECT_EQ(1u, boxes.Count());
    // Still enabled, in contrast to a window whose offer went out: nothing was sent, as the count
    // below confirms.
    EXPECT_TRUE(send->GetDlgItem(IDC_FILESEND_SEND)->IsWindowEnabled());
    peer->Window().PumpFor(500);
    EXPECT_EQ(0u, peer->Window().Count(CMD_USER_MESSAGE));
}

TEST_F(FileWindowTest, FileSentToTheDemoFriendLandsInTheServiceFolder)
{
    const std::string source = files.File("notes.txt"), bytes = Pattern(50000);
    WriteFile(source, bytes);
    OfferFile(kDemo, source);
    // No call of the test answers this offer; the accept comes from the demo friend on the service
    // side. The test only passes it on to the window.
    ASSERT_TRUE(PumpUntil([&] { return OwnGot(1) == 1; }));
    send->OnPeerAnswer(1, LastText(own));
    // The service takes the place of the peer's engine here, so StartPeerFile is not called. The
    // path is read once the service lists the file as received.
    ASSERT_TRUE(PumpUntil([&] { return session.Service().ReceivedFiles().size() == 1; }));
    EXPECT_EQ(serviceData.File("10002\\files\\notes.txt"), session.Service().ReceivedFiles()[0]);
    EXPECT_TRUE(ReadWholeFile(session.Service().ReceivedFiles()[0]) == bytes);
}

} // namespace

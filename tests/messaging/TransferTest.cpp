// The transfer engine against the local service's relay on loopback: files both ways through
// every chunk-size phase, calls, book copies, refusals, and what is left on disk at each end.
#include <algorithm>
#include <thread>

#include "ServiceRelay.h"
#include "TransBookSession.h"
#include "TransFileSession.h"
#include "TransPhoneSession.h"
#include "TransferFixture.h"

namespace {

const DWORD kLoopback = htonl(INADDR_LOOPBACK);

} // namespace

// The two managers stand for the two ends of a transfer. Both are built with NO_WORKER and move on
// when a test polls them, through Drive or PollAll, so a test can stall one end by leaving it out
// of the list it drives.
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(relay.Start()); }

    // Issues a ticket asked for by user A and returns the session key that the sessions present to
    // the relay. A book copy runs between one user and the service, so its ticket has peer 0.
    unsigned Ticket(int mode, const std::string& file = std::string(), unsigned limit = 0)
    {
        RelayTicket t;
        t.mode = mode;
        t.asker = kUserA;
        t.peer = mode == RELAY_BOOK_UPLOAD || mode == RELAY_BOOK_DOWNLOAD ? 0 : kUserB;
        t.file = file;
        t.limit = limit;
        return relay.Issue(t);
    }

    // A file from A (sender) to B (receiver, taking length bytes), registered in both engines;
    // returns the sending session.
    CTransFileSession* StartFile(const GUID& key, const std::string& source, const std::string& target, DWORD length)
    {
        // Both ends share one GUID and one session key, with own and peer user swapped. A second
        // ticket for the receiver would give the two sessions different keys.
        const unsigned sessionKey = Ticket(RELAY_FILE);
        auto* out = new CTransFileSession(key, sessionKey, kUserA, kUserB);
        Prepare(out, TRANS_MODE_FILE, relay.Port());
        EXPECT_EQ(0, out->OpenFile(source.c_str(), TRANS_SEND));
        auto* in = new CTransFileSession(key, sessionKey, kUserB, kUserA);
        Prepare(in, TRANS_MODE_FILE, relay.Port());
        EXPECT_EQ(0, in->OpenFile(target.c_str(), TRANS_RECEIVE));
        // The receiver has to be told where the file ends: it completes at this length, even when
        // the sender's file is longer.
        in->SetReceiveLength(length);
        // From here the manager owns the session and deletes it in the pass after a Cancel. The
        // pointer handed back to the test is good only until then.
        EXPECT_EQ(0, sender.Add(out, 3));
        EXPECT_EQ(0, receiver.Add(in, 3));
        return out;
    }

    template <class Session>
    void Prepare(Session* session, int mode, WORD port)
    {
        session->SetProto(TRANS_ROLE_INITIATOR, TRANS_TYPE_REQUEST, mode);
        // ASSERT_NE returns from the function it stands in and so needs one that returns void.
        // StartFile returns a session, which is why its own checks are EXPECT_EQ.
        ASSERT_NE(INVALID_SOCKET, session->SetPeerAddrs(kLoopback, port));
    }

    CServiceRelay relay;
    CTransManager sender{CTransManager::NO_WORKER}, receiver{CTransManager::NO_WORKER};
    TempDir dir;
};

// Each row ends in another phase of the sender's chunk size: still growing, at its ceiling, or
// shrunk again after the receiver stopped reading and the sockets filled.
TEST_F(TransferTest, FileArrivesWholeInEveryChunkPhase)
{
    // The chunk size grows by a step after a send, so a one-byte file peaks at exactly
    // TRANS_CHUNK_MIN + TRANS_CHUNK_STEP. The 20000 bytes must run out before the ceiling, and 3
    // MiB must be enough to reach it. Changing one of the chunk constants can move a row into
    // another phase.
    const struct {
        const char* phase;
        size_t size;
        bool stallReceiver;
        int minPeak, maxPeak; // the largest chunk the sender reached
    } rows[] = {
        {"a single byte", 1, false, TRANS_CHUNK_MIN + TRANS_CHUNK_STEP, TRANS_CHUNK_MIN + TRANS_CHUNK_STEP},
        {"growing", 20000, false, TRANS_CHUNK_MIN + TRANS_CHUNK_STEP, TRANS_CHUNK_MAX - 1},
        {"at the ceiling", 3 << 20, false, TRANS_CHUNK_MAX, TRANS_CHUNK_MAX},
        {"shrinking on a full socket", 24 << 20, true, TRANS_CHUNK_MAX, TRANS_CHUNK_MAX},
    };
    unsigned n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.phase);
        const GUID key = TestKey(++n);
        const std::string data = Pattern(row.size, n);
        const std::string source = dir.File("source.bin"), target = dir.File("target.bin");
        ASSERT_TRUE(WriteWholeFile(source, data));
        // If the receiver wrote over the old file in place, its last 5000 bytes would survive
        // behind the new data, and the comparison of the whole file would fail.
        ASSERT_TRUE(WriteWholeFile(target, std::string(row.size + 5000, 'x'))); // longer than what comes
        CTransFileSession* out = StartFile(key, source, target, static_cast<DWORD>(row.size));

        int peak = 0;
        bool shrank = false;
        // Samples the chunk size at each check of a Drive condition, as the session is asked only
        // for its present value. The result is true for a state above TRANS_DATA, which covers the
        // complete flag as well as the 0xFFFFFFFF of a session that is gone; the exact state is
        // therefore compared after the loop.
        auto watch = [&] {
            peak = std::max(peak, out->ChunkSize());
            shrank = shrank || out->ChunkSize() < peak;
            return StateOf(sender, key) > TRANS_DATA;
        };
        if (row.stallReceiver) {
            // The receiver reads its reply, then nothing until the sender's sends find no room.
            ASSERT_TRUE(Drive({&sender, &receiver}, [&] { return StateOf(receiver, key) == TRANS_DATA; }));
            // The condition also ends when the sender finishes, so a file that fitted into the
            // socket buffers as a whole would fail at the next check instead of keeping the loop
            // waiting for a shrink.
            ASSERT_TRUE(Drive({&sender}, [&] { return watch() || shrank; }));
            EXPECT_TRUE(shrank);
        }
        // Here watch() is called only for its sampling. Without it the peak of the rows that do
        // not stall would stay 0.
        ASSERT_TRUE(Drive({&sender, &receiver}, [&] {
            watch();
            return StateOf(sender, key) > TRANS_DATA && StateOf(receiver, key) > TRANS_DATA;
        }));
        EXPECT_EQ(TRANS_FLAG_COMPLETE | TRANS_DATA, StateOf(sender, key));
        // Ten more passes give a finished sender the chance to send again. The count must stay at
        // the request plus the file, TRANS_REQUEST_SIZE + 1 for the first row.
        for (int i = 0; i < 10; ++i)
            sender.PollAll();
        EXPECT_EQ(TRANS_REQUEST_SIZE + row.size, out->BytesSent()) << "nothing more once complete";
        const TransStats got = StatsOf(receiver, key);
        EXPECT_EQ(TRANS_FLAG_COMPLETE | TRANS_DATA, got.state);
        EXPECT_EQ(row.size, got.offset);
        EXPECT_GE(peak, row.minPeak);
        EXPECT_LE(peak, row.maxPeak);
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both strings on a failure, up
        // to 24 MiB each.
        EXPECT_TRUE(ReadWholeFile(target) == data) << "received file differs";
        EXPECT_FALSE(FileExists(target + ".part"));

        // Cancel alone does not delete; the next PollAll does. Both ends have to be gone before
        // the next row, which writes the same two paths again.
        sender.Cancel(key, TRANS_KIND_SESSION);
        receiver.Cancel(key, TRANS_KIND_SESSION);
        sender.PollAll();
        receiver.PollAll();
        EXPECT_EQ(0xFFFFFFFFu, StateOf(sender, key)) << "a cancelled session is deleted in the next pass";
    }
}

TEST_F(TransferTest, ReceiverEndsAtTheOfferedLengthWhenTheFileIsLonger)
{
    const GUID key = TestKey(1);
    const std::string data = Pattern(50000, 9);
    const std::string source = dir.File("long.bin"), target = dir.File("short.bin");
    ASSERT_TRUE(WriteWholeFile(source, data));
    StartFile(key, source, target, 30000);

    // Only the receiver is waited for. It stops at 30000 of 50000 bytes, so the sender still has
    // 20000 left and its end state is not part of this test.
    ASSERT_TRUE(Drive({&sender, &receiver}, [&] { return StateOf(receiver, key) & TRANS_FLAG_COMPLETE; }));
    EXPECT_EQ(30000u, StatsOf(receiver, key).offset);
    EXPECT_TRUE(ReadWholeFile(target) == data.substr(0, 30000));
}

TEST_F(TransferTest, CallSessionsOfBothUsersGetTheRelaysTwoPorts)
{
    const GUID key = TestKey(2);
    const unsigned sessionKey = Ticket(RELAY_CALL);
    // Call sessions open no file and skip Prepare, as no SetProto is called for them here. What
    // they bring back is a pair of ports.
    auto* caller = new CTransPhoneSession(key, sessionKey, kUserA, kUserB);
    auto* callee = new CTransPhoneSession(key, sessionKey, kUserB, kUserA);
    for (CTransPhoneSession* s : {caller, callee})
        ASSERT_NE(INVALID_SOCKET, s->SetPeerAddrs(kLoopback, relay.Port()));
    ASSERT_EQ(0, sender.Add(caller, 3));
    ASSERT_EQ(0, receiver.Add(callee, 3));
    ASSERT_TRUE(Drive({&sender, &receiver},
                      [&] { return StateOf(sender, key) == TRANS_DATA && StateOf(receiver, key) == TRANS_DATA; }));

    // The pairs are compared in order, p with p2 and q with q2: both users must see the same port
    // first, and the two ports of a pair must differ.
    WORD p = 0, q = 0, p2 = 0, q2 = 0;
    sender.GetPhonePorts(key, &p, &q);
    receiver.GetPhonePorts(key, &p2, &q2);
    EXPECT_NE(0, p);
    EXPECT_NE(0, q);
    EXPECT_NE(p, q);
    EXPECT_EQ(p, p2);
    EXPECT_EQ(q, q2);

    WORD untouched = 7;
    sender.GetPhonePorts(TestKey(99), &untouched, &untouched);
    EXPECT_EQ(7, untouched);
}

TEST_F(TransferTest, BookGoesUpWholeAndComesDownAtTheAnnouncedSize)
{
    const std::string book = Pattern(70000, 4), kept = dir.File("service-copy.data");
    const std::string local = dir.File("CommBook.data.tmp");
    ASSERT_TRUE(WriteWholeFile(local, book));
    bool whole = false;
    // The relay reports here whether the upload came in whole. The callback holds a reference to a
    // local variable, so the relay must not call it after this test has returned.
    relay.SetReceived([&](const RelayTicket&, bool w) { whole = w; });

    const GUID up = TestKey(3);
    auto* upload = new CTransBookSession(up, Ticket(RELAY_BOOK_UPLOAD, kept, 1 << 20), kUserA);
    Prepare(upload, TRANS_MODE_BOOK_UPLOAD, relay.Port());
    ASSERT_EQ(0, upload->OpenFile(local.c_str(), 5, TRANS_SEND));
    ASSERT_EQ(0, sender.Add(upload, 3));
    // The sender's own state says only that its last byte was sent. The kept copy is read after
    // the relay has reported too, or the comparison could see a file still being written.
    ASSERT_TRUE(Drive({&sender}, [&] { return StateOf(sender, up) > TRANS_DATA && whole; }));
    EXPECT_EQ(TRANS_FLAG_COMPLETE | TRANS_DATA, StateOf(sender, up));
    EXPECT_TRUE(ReadWholeFile(kept) == book);

    const GUID down = TestKey(4);
    const std::string fetched = dir.File("fetched.tmp");
    // No length is set on this session, unlike the receiving end of a file. It takes the size from
    // the relay's reply, and got.size must come out as the 70000 bytes uploaded above.
    auto* download = new CTransBookSession(down, Ticket(RELAY_BOOK_DOWNLOAD, kept), kUserA);
    Prepare(download, TRANS_MODE_BOOK_DOWNLOAD, relay.Port());
    ASSERT_EQ(0, download->OpenFile(fetched.c_str(), 5, TRANS_RECEIVE));
    ASSERT_EQ(0, receiver.Add(download, 3));
    ASSERT_TRUE(Drive({&receiver}, [&] { return StateOf(receiver, down) > TRANS_DATA; }));
    const TransStats got = StatsOf(receiver, down);
    EXPECT_EQ(TRANS_FLAG_COMPLETE | TRANS_DATA, got.state);
    EXPECT_EQ(book.size(), got.size);
    EXPECT_TRUE(ReadWholeFile(fetched) == book) << "flushed once complete";
}

TEST_F(TransferTest, RelayRefusalsEndInABadHandshake)
{
    const std::string local = dir.File("book.tmp");
    ASSERT_TRUE(WriteWholeFile(local, Pattern(5000, 1)));
    // The upload offers 5000 bytes against a limit of 100; the download names a file that no one
    // has written.
    const struct {
        const char* why;
        int mode;
        unsigned sessionKey;
    } rows[] = {
        {"an upload over the service's limit", TRANS_MODE_BOOK_UPLOAD, Ticket(RELAY_BOOK_UPLOAD, dir.File("kept"), 100)},
        {"a download of a book the service lacks", TRANS_MODE_BOOK_DOWNLOAD,
         Ticket(RELAY_BOOK_DOWNLOAD, dir.File("missing"))},
    };
    unsigned n = 10;
    for (const auto& row : rows) {
        const GUID key = TestKey(++n);
        auto* s = new CTransBookSession(key, row.sessionKey, kUserA);
        Prepare(s, row.mode, relay.Port());
        ASSERT_EQ(0, s->OpenFile(row.mode == TRANS_MODE_BOOK_UPLOAD ? local.c_str() : dir.File("down.tmp").c_str(), 1,
                                 row.mode == TRANS_MODE_BOOK_UPLOAD ? TRANS_SEND : TRANS_RECEIVE));
        ASSERT_EQ(0, sender.Add(s, 3));
        // Waits until the handshake is left in whatever way. A session that wrongly got through to
        // the data phase ends the wait too and then fails the exact comparison below.
        ASSERT_TRUE(Drive({&sender}, [&] { return !(StateOf(sender, key) <= TRANS_HANDSHAKE); })) << row.why;
        EXPECT_EQ(TRANS_BAD_HANDSHAKE, StateOf(sender, key)) << row.why;
        // The session is still registered, since no one cancelled it, so the pointer is good; only
        // its socket has been given up.
        EXPECT_EQ(INVALID_SOCKET, s->GetSocket()) << row.why;
    }
}

TEST_F(TransferTest, FilesThatCannotBeTransferredFailToOpen)
{
    const std::string empty = dir.File("empty.bin");
    ASSERT_TRUE(WriteWholeFile(empty, ""));
    const struct {
        const char* what;
        std::string path;
        int direction;
    } rows[] = {
        {"an empty file to send", empty, TRANS_SEND},
        {"a missing file to send", dir.File("missing.bin"), TRANS_SEND},
        {"a file in a missing folder to receive", dir.File("no\\such\\in.bin"), TRANS_RECEIVE},
    };
    for (const auto& row : rows) {
        // These sessions live on the stack and are never added to a manager, which would delete
        // them. Session key 1 belongs to no ticket, and none is needed, as opening the file comes
        // before any connection.
        CTransFileSession file(TestKey(1), 1, kUserA, kUserB);
        EXPECT_EQ(-1, file.OpenFile(row.path.c_str(), row.direction)) << row.what;
        CTransBookSession book(TestKey(2), 1, kUserA);
        EXPECT_EQ(-1, book.OpenFile(row.path.c_str(), 1, row.direction)) << row.what;
    }
}

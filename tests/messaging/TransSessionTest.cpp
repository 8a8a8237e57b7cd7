// The engine's own rules, with a relay the test plays by hand: a reply in two pieces, data in
// the reply's segment, refusals, time-outs on the clock seam, rates, the registry and the
// listener.
#include <thread>

#include "FakeClock.h"
#include "TransBookSession.h"
#include "TransFileSession.h"
#include "TransListener.h"
#include "TransPhoneSession.h"
#include "TransferFixture.h"

namespace {

// Runs transfer sessions and listeners against a relay whose answers the test writes byte by byte.
// Most tests configure a session, hand it to a CTransManager without a worker, and run passes with
// Drive or PollAll until the state or byte count they wait for appears. Because nothing moves
// between passes, states, counters and files can be checked at exact points. A session needs its
// peer address, and a file session its open file, before Add, which starts the connection.
// Sessions accepted by Add belong to the engine, which deletes them after a cancel or at its own
// end.
const DWORD kLoopback = htonl(INADDR_LOOPBACK);
const unsigned kSessionKey = 0x01020304;

// Builds the bytes a session is expected to send. The order is the session's own user first and
// then the other side; a book download has no other side and passes 0.
std::string Request(int mode, unsigned long long own, unsigned long long other)
{
    TransRequestHeader r;
    r.mode = static_cast<unsigned short>(mode);
    r.ownUid = own;
    r.other = other;
    r.sessionKey = kSessionKey;
    unsigned char bytes[TRANS_REQUEST_SIZE];
    BuildTransRequest(r, bytes);
    return std::string(reinterpret_cast<char*>(bytes), sizeof(bytes));
}

} // namespace

class TransSessionTest : public ::testing::Test {
protected:
    // A receiving file session of key towards the hand-played relay, registered and past its
    // request.
    CTransFileSession* Receiving(const GUID& key, DWORD length, const std::string& path)
    {
        // The receiving side is kUserB, so it is the own user in the request and kUserA, the
        // sender, is the other.
        auto* s = new CTransFileSession(key, kSessionKey, kUserB, kUserA);
        s->SetProto(TRANS_ROLE_INITIATOR, TRANS_TYPE_REQUEST, TRANS_MODE_FILE);
        s->SetPeerAddrs(kLoopback, relay.Port());
        EXPECT_EQ(0, s->OpenFile(path.c_str(), TRANS_RECEIVE));
        s->SetReceiveLength(length);
        EXPECT_EQ(0, engine.Add(s, 3));
        // TakeRequest runs no passes itself, so the engine has to connect and send the request
        // before it is called.
        EXPECT_TRUE(Drive({&engine}, [&] { return StateOf(engine, key) == TRANS_HANDSHAKE; }));
        request = relay.TakeRequest();
        return s;
    }

    // Declared first because its constructor starts Winsock and its destructor ends it, so Winsock
    // is up for the whole life of the engine.
    HandPlayedRelay relay;
    CTransManager engine{CTransManager::NO_WORKER};
    TempDir dir;
    std::string request;
};

TEST_F(TransSessionTest, ReplyInTwoPiecesThenDataInTheLastPiecesSegment)
{
    const GUID key = TestKey(1);
    const std::string target = dir.File("in.bin");
    CTransFileSession* s = Receiving(key, 5, target);
    EXPECT_EQ(Request(TRANS_MODE_FILE, kUserB, kUserA), request);
    EXPECT_EQ(38u, s->BytesSent());

    const std::string reply = RelayReply(TRANS_MODE_FILE, 0);
    // One byte short of the 20-byte reply, so the session has to keep what it has and wait.
    ASSERT_TRUE(relay.Send(reply.substr(0, 19)));
    ASSERT_TRUE(Drive({&engine}, [&] { return s->BytesReceived() == 19; }));
    engine.PollAll();
    EXPECT_EQ(TRANS_HANDSHAKE, StateOf(engine, key)) << "19 bytes are not a reply yet";

    // One segment with the last reply byte and five data bytes, which brings the total to 19 + 6 =
    // 25. The five bytes behind the reply must reach the file and not be dropped with the header.
    ASSERT_TRUE(relay.Send(reply.substr(19) + "hello"));
    ASSERT_TRUE(Drive({&engine}, [&] { return StateOf(engine, key) != TRANS_HANDSHAKE && s->BytesReceived() == 25; }));
    engine.PollAll();
    EXPECT_EQ(TRANS_FLAG_COMPLETE | TRANS_DATA, StateOf(engine, key));
    // The content is read under the final name, so completion has also moved it there from the
    // ".part" file.
    EXPECT_EQ("hello", ReadWholeFile(target));
}

TEST_F(TransSessionTest, RefusedOrMalformedReplyEndsTheSessionAndKeepsNoFile)
{
    const std::string target = dir.File("in.bin");
    // Each row differs from an accepted reply in one respect only: the status, the first magic
    // byte or the mode.
    const struct {
        const char* why;
        std::string reply;
    } rows[] = {
        {"status 1", RelayReply(TRANS_MODE_FILE, 1)},
        {"not TS", "XS" + RelayReply(TRANS_MODE_FILE, 0).substr(2)},
        {"a reply of another mode", RelayReply(TRANS_MODE_BOOK_UPLOAD, 0)},
    };
    unsigned n = 0;
    for (const auto& row : rows) {
        const GUID key = TestKey(++n);
        CTransFileSession* s = Receiving(key, 100, target);
        ASSERT_TRUE(relay.Send(row.reply + "data that must not be written"));
        ASSERT_TRUE(Drive({&engine}, [&] { return StateOf(engine, key) != TRANS_HANDSHAKE; })) << row.why;
        EXPECT_EQ(TRANS_BAD_HANDSHAKE, StateOf(engine, key)) << row.why;
        EXPECT_EQ(0u, StatsOf(engine, key).offset) << row.why;
        EXPECT_EQ(INVALID_SOCKET, s->GetSocket()) << row.why;
        EXPECT_FALSE(FileExists(target) || FileExists(target + ".part")) << row.why;
        // The failed session stays registered until it is cancelled, and the next pass removes it.
        engine.Cancel(key, TRANS_KIND_SESSION);
        engine.PollAll();
    }
}

TEST_F(TransSessionTest, CallReplyRefusedKeepsItsPortsAtZero)
{
    const GUID key = TestKey(2);
    auto* s = new CTransPhoneSession(key, kSessionKey, kUserA, kUserB);
    s->SetPeerAddrs(kLoopback, relay.Port());
    ASSERT_EQ(0, engine.Add(s, 3));
    ASSERT_TRUE(Drive({&engine}, [&] { return StateOf(engine, key) == TRANS_HANDSHAKE; }));
    EXPECT_EQ(Request(TRANS_MODE_PHONE, kUserA, kUserB), relay.TakeRequest());
    // The value carries 0x1F40 and 0x2EE0, ports 8000 and 12000, but status 1 means they must not
    // be taken over.
    ASSERT_TRUE(relay.Send(RelayReply(TRANS_MODE_PHONE, 1, true, 0x1F402EE0)));
    ASSERT_TRUE(Drive({&engine}, [&] { return StateOf(engine, key) != TRANS_HANDSHAKE; }));
    EXPECT_EQ(TRANS_BAD_HANDSHAKE, StateOf(engine, key));
    // Starting at 9 makes the zeros below prove that GetPhonePorts wrote both values.
    WORD p = 9, q = 9;
    engine.GetPhonePorts(key, &p, &q);
    EXPECT_EQ(0, p);
    EXPECT_EQ(0, q);
}

TEST_F(TransSessionTest, DownloadWritesNoMoreThanTheAnnouncedSize)
{
    const GUID key = TestKey(3);
    const std::string target = dir.File("book.tmp");
    auto* s = new CTransBookSession(key, kSessionKey, kUserA);
    s->SetProto(TRANS_ROLE_INITIATOR, TRANS_TYPE_REQUEST, TRANS_MODE_BOOK_DOWNLOAD);
    s->SetPeerAddrs(kLoopback, relay.Port());
    // A longer old file is in place, so the ten-byte result also shows that none of its content
    // survives.
    ASSERT_TRUE(WriteWholeFile(target, std::string(100, 'x')));
    ASSERT_EQ(0, s->OpenFile(target.c_str(), 0, TRANS_RECEIVE));
    ASSERT_EQ(0, engine.Add(s, 3));
    ASSERT_TRUE(Drive({&engine}, [&] { return StateOf(engine, key) == TRANS_HANDSHAKE; }));
    EXPECT_EQ(Request(TRANS_MODE_BOOK_DOWNLOAD, kUserA, 0), relay.TakeRequest());
    // The reply's value announces 10 bytes and 15 follow. No receive length is set beforehand,
    // since a download learns its size from the reply.
    ASSERT_TRUE(relay.Send(RelayReply(TRANS_MODE_BOOK_DOWNLOAD, 0, true, 10) + "0123456789extra"));
    ASSERT_TRUE(Drive({&engine}, [&] { return StateOf(engine, key) & TRANS_FLAG_COMPLETE; }));
    EXPECT_EQ(10u, StatsOf(engine, key).offset);
    EXPECT_EQ("0123456789", ReadWholeFile(target));
}

TEST_F(TransSessionTest, CancelledReceiveLeavesNothingUnderEitherName)
{
    const GUID key = TestKey(4);
    const std::string target = dir.File("in.bin");
    ASSERT_TRUE(WriteWholeFile(target, "an older file"));
    CTransFileSession* s = Receiving(key, 1000, target);
    ASSERT_TRUE(relay.Send(RelayReply(TRANS_MODE_FILE, 0) + "0123456789"));
    // BytesReceived counts the 20 reply bytes too, giving 30, while the offset in the statistics
    // counts file data only and stands at 10.
    ASSERT_TRUE(Drive({&engine}, [&] { return s->BytesReceived() == 30; }));
    EXPECT_EQ(10u, StatsOf(engine, key).offset);
    EXPECT_TRUE(FileExists(target + ".part"));

    // The cancel closes and removes the partial file at once, but the session itself leaves the
    // registry in the next pass. After that GetStats fails and StateOf returns 0xFFFFFFFF.
    engine.Cancel(key, TRANS_KIND_SESSION);
    EXPECT_FALSE(FileExists(target + ".part")) << "closed and removed at the cancel";
    engine.PollAll();
    EXPECT_EQ(0xFFFFFFFFu, StateOf(engine, key));
    EXPECT_EQ("an older file", ReadWholeFile(target)) << "the old file is replaced only by a whole one";
}

TEST_F(TransSessionTest, UnreachableRelayTimesOutOnTheClock)
{
    // In place before the session is added, so that its waiting time is measured on this clock
    // from the start.
    FakeClock clock;
    // A port nobody listens on any more.
    WORD closedPort;
    {
        HandPlayedRelay gone;
        closedPort = gone.Port();
    }
    const GUID key = TestKey(5);
    const std::string target = dir.File("never.bin");
    auto* s = new CTransFileSession(key, kSessionKey, kUserB, kUserA);
    s->SetProto(TRANS_ROLE_INITIATOR, TRANS_TYPE_REQUEST, TRANS_MODE_FILE);
    s->SetPeerAddrs(kLoopback, closedPort);
    ASSERT_EQ(0, s->OpenFile(target.c_str(), TRANS_RECEIVE));
    s->SetReceiveLength(10);
    ASSERT_EQ(0, engine.Add(s, 3));
    EXPECT_EQ(TRANS_CONNECTING, StateOf(engine, key));

    // The limit is exclusive: at exactly the time-out nothing is flagged, and one millisecond more
    // sets the flag.
    clock.Advance(TRANS_HANDSHAKE_TIMEOUT_MS);
    engine.PollAll();
    const DWORD before = StateOf(engine, key);
    EXPECT_EQ(0u, before & TRANS_FLAG_TIMED_OUT) << "30 s are not more than 30 s";
    clock.Advance(1);
    engine.PollAll();
    const DWORD state = StateOf(engine, key);
    // The flag is added to the state rather than replacing it. Masking the state bits out leaves
    // the flag alone, and the bits below still tell how far the session came, which was short of
    // data.
    EXPECT_EQ(TRANS_FLAG_TIMED_OUT, state & ~TRANS_STATE_MASK);
    EXPECT_LT(state & TRANS_STATE_MASK, static_cast<DWORD>(TRANS_DATA));
    EXPECT_EQ(INVALID_SOCKET, s->GetSocket());
    EXPECT_FALSE(FileExists(target + ".part"));
    clock.Advance(60000);
    engine.PollAll();
    EXPECT_EQ(state, StateOf(engine, key)) << "a flagged session waits to be cancelled";
}

TEST_F(TransSessionTest, RatesAreBytesPerSecondBeyondFourGigabytesTimesAThousand)
{
    FakeClock clock;
    const GUID key = TestKey(6);
    const size_t size = 6 << 20; // x 1000 is past 32 bits
    CTransFileSession* s = Receiving(key, static_cast<DWORD>(size), dir.File("big.bin"));
    // Sent from another thread because a blocking send of 6 MB can stall until the engine reads,
    // and the engine is driven from this thread.
    std::thread feeder([&] { relay.Send(RelayReply(TRANS_MODE_FILE, 0) + Pattern(size, 3)); });
    const bool all = Drive({&engine}, [&] { return s->BytesReceived() == size + TRANS_REPLY_SIZE; });
    // Joined before the assertion: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the process.
    feeder.join();
    ASSERT_TRUE(all);
    EXPECT_EQ(0u, StatsOf(engine, key).currentIn) << "no rate before 800 ms passed";

    clock.Advance(1000);
    engine.PollAll();
    const TransStats stats = StatsOf(engine, key);
    // With one second on the clock the rate equals the byte count, 6,291,476. In 32 bits, that
    // count times 1000 would wrap to 1,996,508,704 and give a rate of 1,996,508.
    EXPECT_EQ(size + TRANS_REPLY_SIZE, stats.currentIn);
    EXPECT_EQ(size + TRANS_REPLY_SIZE, stats.averageIn);
    EXPECT_EQ(38u, stats.averageOut) << "the request, over one second";
}

TEST_F(TransSessionTest, RegistryRefusesASecondSessionOfAKeyAndKind)
{
    const GUID key = TestKey(7);
    auto* first = new CTransFileSession(key, 1, kUserA, kUserB);
    // On the stack because Add refuses it, so the engine never owns it; first and listener are
    // accepted and must come from new.
    CTransFileSession second(key, 2, kUserA, kUserB);
    auto* listener = new CTransListener(key);
    EXPECT_EQ(-1, engine.Add(nullptr, 3));
    EXPECT_EQ(0, engine.Add(first, 3));
    EXPECT_EQ(0, engine.Add(first, 3)) << "the same session again changes nothing";
    EXPECT_EQ(-1, engine.Add(&second, 3));
    EXPECT_EQ(0, engine.Add(listener, 3)) << "another kind";

    // Cancelling reaches the listener only through a transfer session of its key.
    engine.Cancel(TestKey(8), TRANS_KIND_SESSION);
    engine.Lock();
    EXPECT_EQ(listener, engine.Find(key, TRANS_KIND_LISTENER));
    EXPECT_EQ(first, engine.Find(key, TRANS_KIND_SESSION));
    engine.Unlock();
    // Takes the listener of the same key along. The cancel of key 8 above found no session and so
    // left both entries in place.
    engine.Cancel(key, TRANS_KIND_SESSION);
    engine.PollAll();
    engine.Lock();
    EXPECT_EQ(nullptr, engine.Find(key, TRANS_KIND_LISTENER));
    EXPECT_EQ(nullptr, engine.Find(key, TRANS_KIND_SESSION));
    engine.Unlock();
}

namespace {

// Holds a port on every local address, as another program would.
class PortHolder {
public:
    explicit PortHolder(WORD port) : m_socket(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        // The address is zero, which means every local address. Binding alone occupies the port;
        // no listen call is needed.
        m_held = bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~PortHolder() { closesocket(m_socket); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;
    bool Held() const { return m_held; }

private:
    SOCKET m_socket;
    bool m_held;
};

// The first of three free ports in a row at or after from.
WORD ThreeFreePorts(WORD from)
{
    // Tries separate blocks of three, such as 5000 to 5002 and then 5003 to 5005, so a free run
    // across two blocks is passed over. A result of 0 means that no block was free.
    for (WORD port = from; port < 32000; port += 3) {
        PortHolder a(port), b(static_cast<WORD>(port + 1)), c(static_cast<WORD>(port + 2));
        if (a.Held() && b.Held() && c.Held())
            return port;
    }
    return 0;
}

} // namespace

TEST_F(TransSessionTest, ListenerWalksPastTakenPortsUpTo32767)
{
    const WORD first = ThreeFreePorts(TRANS_LISTEN_FIRST_PORT);
    ASSERT_NE(0, first);
    {
        // With the first two ports taken, the listener has to step twice and end at first + 2.
        PortHolder a(first), b(static_cast<WORD>(first + 1));
        CTransListener listener(TestKey(9));
        EXPECT_EQ(first + 2, listener.Listen(first));
        EXPECT_EQ(first + 2, listener.BoundPort());
        EXPECT_EQ(static_cast<DWORD>(TRANS_HANDSHAKE), listener.GetState());
    }
    {
        // Held() is not asserted here: if another program already has the port, it is just as
        // taken for the listener.
        PortHolder last(TRANS_LISTEN_LAST_PORT);
        CTransListener listener(TestKey(10));
        EXPECT_EQ(0, listener.Listen(TRANS_LISTEN_LAST_PORT)) << "no wrap-around";
        EXPECT_EQ(INVALID_SOCKET, listener.GetSocket());
        EXPECT_EQ(static_cast<DWORD>(TRANS_NEW), listener.GetState());
    }
    CTransListener lastFree(TestKey(11));
    // The temporary holder is destroyed once the condition is evaluated, so the port is free again
    // when Listen tries it. If another program holds it, the check is skipped.
    if (PortHolder(TRANS_LISTEN_LAST_PORT).Held()) {
        EXPECT_EQ(TRANS_LISTEN_LAST_PORT, lastFree.Listen(TRANS_LISTEN_LAST_PORT)) << "the last port itself is tried";
    }
}

TEST_F(TransSessionTest, ListenerClosesConnectionsNobodyAskedFor)
{
    const GUID key = TestKey(12);
    auto* listener = new CTransListener(key);
    const WORD port = listener->Listen(TRANS_LISTEN_FIRST_PORT);
    ASSERT_NE(0, port);
    ASSERT_EQ(0, engine.Add(listener, 3));

    SOCKET stranger = socket(AF_INET, SOCK_STREAM, 0);
    // Bounds the recv below to five seconds, so a connection left open shows up as a time-out
    // instead of hanging the test.
    DWORD timeout = 5000;
    setsockopt(stranger, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = kLoopback;
    a.sin_port = htons(port);
    ASSERT_EQ(0, connect(stranger, reinterpret_cast<sockaddr*>(&a), sizeof(a)));
    // The request is well formed, so the connection is closed for want of a matching session and
    // not for its bytes.
    const std::string request = Request(TRANS_MODE_FILE, kUserA, kUserB);
    send(stranger, request.data(), static_cast<int>(request.size()), 0);
    // The passes run beside the test thread, which blocks in recv until the engine closes the
    // connection.
    std::thread passes([&] {
        for (int i = 0; i < 200; ++i)
            engine.PollAll();
    });
    char c;
    const int got = recv(stranger, &c, 1, 0);
    passes.join();
    closesocket(stranger);
    // An orderly close gives 0 and a reset gives -1, and both are accepted. A time-out also gives
    // -1, so the error code is checked next to rule it out.
    EXPECT_LE(got, 0) << "closed without a reply";
    EXPECT_NE(WSAETIMEDOUT, WSAGetLastError());
    engine.Lock();
    EXPECT_EQ(listener, engine.Find(key, TRANS_KIND_LISTENER));
    EXPECT_EQ(nullptr, engine.Find(key, TRANS_KIND_SESSION)) << "no session for it";
    engine.Unlock();
    EXPECT_EQ(static_cast<DWORD>(TRANS_HANDSHAKE), listener->GetState());
}

TEST_F(TransSessionTest, WorkerServesSessionsAndItsStopClosesWhatRemains)
{
    const GUID key = TestKey(13);
    const std::string target = dir.File("half.bin");
    {
        // Built with its worker, so nothing here calls PollAll and the test can only wait for the
        // results.
        CTransManager worked;
        auto* s = new CTransFileSession(key, kSessionKey, kUserB, kUserA);
        s->SetProto(TRANS_ROLE_INITIATOR, TRANS_TYPE_REQUEST, TRANS_MODE_FILE);
        s->SetPeerAddrs(kLoopback, relay.Port());
        ASSERT_EQ(0, s->OpenFile(target.c_str(), TRANS_RECEIVE));
        s->SetReceiveLength(100);
        ASSERT_EQ(0, worked.Add(s, 3));
        EXPECT_EQ(Request(TRANS_MODE_FILE, kUserB, kUserA), relay.TakeRequest());
        ASSERT_TRUE(relay.Send(RelayReply(TRANS_MODE_FILE, 0) + "half"));
        const DWORD start = GetTickCount();
        // Waits in real time for the four bytes of "half", at most 20 s. With 100 bytes expected,
        // the session is still in its data state when the block ends and the engine is destroyed.
        while (StatsOf(worked, key).offset != 4 && GetTickCount() - start < 20000)
            Sleep(1);
        EXPECT_EQ(static_cast<DWORD>(TRANS_DATA), StateOf(worked, key));
        EXPECT_TRUE(FileExists(target + ".part"));
    }
    EXPECT_FALSE(FileExists(target + ".part")) << "the stopped engine deleted the session and its file";
    EXPECT_FALSE(FileExists(target));
}

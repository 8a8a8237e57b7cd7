// Address-book synchronisation against the local service: the sync of a signed-in library
// client, driven tick by tick as the main window's timer drives it, with the service's relay
// answers and commit answers handed over as the main window's protocol events hand them.
#include <gtest/gtest.h>

#include <winsock2.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BookSync.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "DbRecordset.h"
#include "FakeClock.h"
#include "LoginSession.h"
#include "LoopbackSocket.h"
#include "RelayWire.h"
#include "ServiceFixture.h"
#include "TransManager.h"
#include "TransferHeader.h"
#include "TransWire.h"

namespace {

// Signs library clients in to the local service and checks what their address-book sync does to
// the local book, the service's copy and the requests sent. SyncedClient ties one client, its book
// and its sync together and passes the service's answers on; its ticks start work, and the pumping
// after each tick lets answers arrive. To provoke a failure, a test holds a relay answer back with
// relayToSync and calls OnBookTransfer itself, pointing the sync at a FakeRelay that takes, cuts,
// garbles or refuses the transfer. A rising count of relay or commit answers then shows that the
// sync asked again.
std::vector<std::string> GroupNames(CContactDb& book)
{
    std::vector<std::string> names;
    CDbRecordset rs;
    book.SelectGroups(rs);
    for (; !rs.IsEOF(); rs.MoveNext())
        names.push_back(rs.GetFieldByName("GROUPNAME").GetString());
    return names;
}

// Compares the std::string with the C string, so a group matches by its whole name, byte for byte.
bool Has(const std::vector<std::string>& names, const char* name)
{
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

// A relay of the test for one session on 127.0.0.1: takes the request and replies with status;
// an upload is read to its end; a download is announced with the size of book and gets its
// first sent bytes.
class FakeRelay {
public:
    // With sent left at npos a download gets the whole book. A smaller value cuts it short, and it
    // must not exceed the book's size, since Serve sends that many bytes from m_book. A status
    // other than 0 refuses the session.
    explicit FakeRelay(std::string book, size_t sent = std::string::npos, unsigned short status = 0)
        : m_book(std::move(book)), m_status(status)
    {
        // Measures m_book, because the parameter book has already been moved from.
        m_sent = sent == std::string::npos ? m_book.size() : sent;
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_listener = OpenLoopbackSocket(SOCK_STREAM, m_port);
        // Started last: the thread uses the listener, the book, the status and m_sent at once, so
        // they must be set before it runs.
        m_thread = std::thread([this] { Serve(); });
    }
    // The join also waits for a session in progress, which ends when the peer closes or the
    // expected bytes have arrived. Winsock is released only after the thread has stopped using its
    // sockets.
    ~FakeRelay()
    {
        closesocket(m_listener); // ends a wait for a connection that never came
        m_thread.join();
        WSACleanup();
    }
    WORD Port() const { return m_port; }
    // What an upload sent after its request; read once the session ended.
    std::string Received()
    {
        // Serve's thread fills m_received in one step when reading ends, so an earlier call
        // returns an empty string, not a partial upload.
        std::lock_guard<std::mutex> hold(m_lock);
        return m_received;
    }

private:
    // Runs on m_thread and serves a single connection. A request that is cut short or does not
    // parse gets no reply; the connection is just closed.
    void Serve()
    {
        SOCKET s = accept(m_listener, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        unsigned char request[TRANS_REQUEST_SIZE];
        TransRequestHeader header;
        if (ReceiveAll(s, request, sizeof request) && ParseTransRequest(request, sizeof request, &header)) {
            TransReplyHeader reply;
            reply.mode = header.mode;
            reply.status = m_status;
            // Announces the full size even if fewer bytes will follow. With a book of 8000 bytes
            // and sent at 4000, the client is told 8000 and sees the connection end after 4000.
            reply.size = static_cast<unsigned>(m_book.size());
            unsigned char out[TRANS_REPLY_WITH_VALUE_SIZE];
            send(s, reinterpret_cast<const char*>(out), static_cast<int>(BuildTransReply(reply, out)), 0);
            // After a refusal the relay keeps reading until the client closes, so the client has
            // to give up because of the status; no closed connection helps it.
            if (m_status != 0)
                ReadToEnd(s, 0);
            else if (header.mode == TRANS_MODE_BOOK_DOWNLOAD)
                send(s, m_book.data(), static_cast<int>(m_sent), 0);
            else
                ReadToEnd(s, header.other);
        }
        shutdown(s, SD_BOTH);
        closesocket(s);
    }
    // TCP may deliver the request in pieces, so this loops until n bytes are there. For n = 20
    // with reads of 12 and 8, got goes 0, 12, 20. A close or an error before that returns false.
    static bool ReceiveAll(SOCKET s, unsigned char* data, int n)
    {
        for (int got = 0; got < n;) {
            int r = recv(s, reinterpret_cast<char*>(data) + got, n - got, 0);
            if (r <= 0)
                return false;
            got += r;
        }
        return true;
    }
    // A size of 0 means read until the peer closes or fails. Otherwise reading stops once at least
    // size bytes have come in; the last read may bring more, as it asks for a full buffer.
    void ReadToEnd(SOCKET s, unsigned long long size)
    {
        char buffer[4096];
        std::string received;
        while (size == 0 || received.size() < size) {
            int r = recv(s, buffer, sizeof buffer, 0);
            if (r <= 0)
                break;
            received.append(buffer, r);
        }
        // The lock is taken only after the reading, so Received is not blocked while a transfer is
        // under way.
        std::lock_guard<std::mutex> hold(m_lock);
        m_received = received;
    }

    std::string m_book;
    unsigned short m_status;
    // Bytes of m_book that a download really gets; the announced size stays that of the whole
    // book.
    size_t m_sent;
    SOCKET m_listener;
    WORD m_port = 0;
    std::mutex m_lock;
    std::string m_received;
    std::thread m_thread;
};

// One signed-in client of a user with its own folder, store and sync. Relay and commit
// answers go to the sync unless the test holds them back.
class SyncedClient {
public:
    // A failed sign-in or open does not stop the constructor, it only leaves m_signedIn false, so
    // each test asserts SignedIn() before going on.
    SyncedClient(ServiceClient& client, CTransManager& engine, const std::string& folder, unsigned __int64 uid,
                 const char* password)
        : m_client(client), m_sync(engine), m_book(0)
    {
        CreateDirectoryA(folder.c_str(), nullptr);
        m_book.SetBaseDir(folder.c_str());
        // The order matters: the book is given its user and opened only once the service has
        // accepted the sign-in, and each step is skipped if the one before failed.
        m_signedIn = client.SignIn(uid, password) && m_book.SetUser(std::to_string(uid).c_str(), password) &&
                     m_book.Open();
        // The login answer carries the version of the service's book. Handing it to the local book
        // is what lets NeedsDownload tell that the service has one this folder lacks.
        if (m_signedIn)
            m_book.SetServerBookVersion(ParseBookVersion(client.Window().Last(CMD_LOGIN)->fields.at(FIELD_ADRESSLISTVER)));
        m_sync.Begin(&m_book, &client.Client(), uid);
        m_sync.SetOnBookReplaced([this] { ++replaced; });
        // Dropping comes before holding back, and both return before relayTypes is written, so
        // that list has only the answers the sync saw. Commit answers pass regardless of either
        // switch.
        client.Window().SetObserver([this](int command, const zylib::CRespond& answer) {
            if (command == CMD_RELAY_SESSION && dropRelayAnswers > 0) {
                --dropRelayAnswers;
                return;
            }
            if (command == CMD_RELAY_SESSION && !relayToSync)
                return;
            if (command == CMD_RELAY_SESSION) {
                relayTypes.push_back(answer.GetField(FIELD_TYPE).GetString());
                m_sync.OnBookTransfer(answer);
            } else if (command == CMD_BOOK_UPLOADED) {
                m_sync.OnBookCommitted(answer);
            }
        });
    }

    bool SignedIn() const { return m_signedIn; }
    CContactDb& Book() { return m_book; }
    CBookSync& Sync() { return m_sync; }
    // Counts commit answers, refused ones included, so a refusal followed by a success gives 2.
    size_t Commits() const { return m_client.Window().Count(CMD_BOOK_UPLOADED); }
    // Counts what the window received, including answers dropped or held back from the sync. Tests
    // use it to see that a request was made.
    size_t RelayAnswers() const { return m_client.Window().Count(CMD_RELAY_SESSION); }
    // Needs at least one commit answer, so wait for Commits() first.
    CString LastCommitRetcode() const { return m_client.Window().Last(CMD_BOOK_UPLOADED)->fields.at(FIELD_RETCODE); }
    // The file next to the book that must be gone once a transfer has ended, whether it succeeded
    // or failed.
    std::string TempFile() { return m_book.GetBookFile().GetString() + std::string(".tmp"); }

    // One timer tick, then the events that arrive within a moment.
    void Tick(DWORD pumpMs = 30)
    {
        m_sync.SyncBookTick(LOGIN_STATE_ONLINE);
        m_client.Window().PumpFor(pumpMs);
    }
    // Tests the condition before each tick, so one that already holds costs no tick, and once more
    // after the last. The default of 300 ticks at 30 ms each gives up after roughly 9 seconds.
    bool TickUntil(const std::function<bool()>& done, int ticks = 300)
    {
        for (int i = 0; i < ticks; ++i) {
            if (done())
                return true;
            Tick();
        }
        return done();
    }
    // A direction counts as running from its request on, while the relay answer is still awaited,
    // not just while bytes move.
    bool Idle() const { return !m_sync.IsUploadRunning() && !m_sync.IsDownloadRunning(); }
    const zylib::CRespond::TextMap& LastRelayAnswer() const { return m_client.Window().Last(CMD_RELAY_SESSION)->fields; }
    // Hands the last relay answer, held back from the sync, to it after all.
    void PassLastRelayAnswer()
    {
        // Needs a relay answer to have arrived. The fields are text, so they are converted back to
        // numbers and a GUID for the overload that takes separate values.
        const auto& f = LastRelayAnswer();
        GUID key = {};
        ParseGuidHex(f.at(FIELD_GUID), reinterpret_cast<unsigned char*>(&key));
        m_sync.OnBookTransfer(std::stoi(f.at(FIELD_TYPE).GetString()), std::stoul(f.at(FIELD_SESSIONKEY).GetString()),
                              std::stoul(f.at(FIELD_IP).GetString()), (WORD)std::stoul(f.at(FIELD_PORT).GetString()), key);
    }

    std::vector<std::string> relayTypes; // of the answers handed to the sync
    // Counts down by one per relay answer swallowed; later answers go through again.
    int dropRelayAnswers = 0;
    // While false, relay answers are held back but still counted and kept by the window, so
    // PassLastRelayAnswer can deliver the latest.
    bool relayToSync = true;
    int replaced = 0;

private:
    ServiceClient& m_client;
    CBookSync m_sync;
    CContactDb m_book;
    bool m_signedIn = false;
};

class BookSyncTest : public ServiceFixture {
protected:
    // Shared by all clients of a test. As a fixture member it outlives the SyncedClient objects,
    // which are locals of the test body and whose syncs refer to it.
    CTransManager engine;
    TempDir folders;
};

TEST_F(BookSyncTest, UploadGoesFirstWithOneCommitAndTheDownloadWaitsForIt)
{
    SyncedClient a(SignedIn(kUserA), engine, folders.File("a"), kUserA, "demo123");
    ASSERT_TRUE(a.SignedIn());
    ASSERT_TRUE(a.Book().NeedsDownload()) << "the service holds its seeded book, the new folder none";
    // Now both directions are due, which is the case under test: the upload has to win.
    ASSERT_GT(a.Book().AddGroup("本机分组"), 0);
    ASSERT_TRUE(a.Book().NeedsUpload());

    a.Sync().SyncBookTick(LOGIN_STATE_LOCAL);
    a.Sync().SyncBookTick(LOGIN_STATE_OFFLINE);
    EXPECT_TRUE(a.Idle()) << "nothing runs unless online";

    ASSERT_TRUE(a.TickUntil([&] { return a.Commits() == 1; }));
    EXPECT_EQ((std::vector<std::string>{"3"}), a.relayTypes) << "only the upload was asked for";
    ASSERT_TRUE(a.TickUntil([&] { return a.Idle(); }));
    // Gives a surplus commit or a late download 20 more ticks to show up before the counts are
    // checked again.
    for (int i = 0; i < 20; ++i)
        a.Tick();
    EXPECT_EQ(1u, a.Commits()) << "one commit per upload";
    EXPECT_EQ((std::vector<std::string>{"3"}), a.relayTypes) << "the upload superseded the download";
    EXPECT_FALSE(a.Book().NeedsUpload());
    EXPECT_FALSE(a.Book().NeedsDownload());
    EXPECT_EQ(2, service.BookVersion(kUserA));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(a.TempFile().c_str()));

    // Opens the service's stored file directly from its data folder, so the check does not depend
    // on the sync under test.
    CContactDb served(0);
    served.SetBaseDir(data.Dir().c_str());
    ASSERT_TRUE(served.SetUser("10000", "demo123") && served.Open());
    EXPECT_TRUE(Has(GroupNames(served), "本机分组")) << "the service keeps the uploaded book";
}

TEST_F(BookSyncTest, AChangeOnOneClientReachesASecondClientOfTheAccount)
{
    {
        SyncedClient first(SignedIn(kUserB), engine, folders.File("first"), kUserB, "test456");
        ASSERT_TRUE(first.SignedIn());
        // The group may be added only after the download: a change made earlier would be uploaded
        // first and supersede the seeded book, losing its groups.
        ASSERT_TRUE(first.TickUntil([&] { return first.replaced == 1 && first.Idle(); }))
            << "a fresh sign-in downloads the seeded book";
        EXPECT_TRUE(Has(GroupNames(first.Book()), "同事"));
        ASSERT_GT(first.Book().AddGroup("新同事"), 0);
        ASSERT_TRUE(first.TickUntil([&] { return first.Commits() == 1 && first.Idle(); }));
    }
    SyncedClient second(SignedIn(kUserB), engine, folders.File("second"), kUserB, "test456");
    ASSERT_TRUE(second.SignedIn());
    ASSERT_TRUE(second.TickUntil([&] { return second.replaced == 1 && second.Idle(); }));
    EXPECT_TRUE(Has(GroupNames(second.Book()), "新同事"));
    EXPECT_TRUE(Has(GroupNames(second.Book()), "同事"));
    EXPECT_FALSE(second.Book().NeedsDownload());
    // Type 4 is the download. The second client has no change of its own, so it must not upload.
    EXPECT_EQ((std::vector<std::string>{"4"}), second.relayTypes);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(second.TempFile().c_str()));
}

TEST_F(BookSyncTest, AnUnansweredRequestIsAskedAgainAfterTheTimeOut)
{
    FakeClock clock;
    SyncedClient a(SignedIn(kUserA), engine, folders.File("a"), kUserA, "demo123");
    ASSERT_TRUE(a.SignedIn());
    ASSERT_GT(a.Book().AddGroup("G"), 0);
    a.dropRelayAnswers = 1;
    ASSERT_TRUE(a.TickUntil([&] { return a.RelayAnswers() == 1; })) << "the service answered; the sync never saw it";
    for (int i = 0; i < 5; ++i)
        a.Tick();
    EXPECT_EQ(1u, a.RelayAnswers()) << "no second request while the first may still be answered";
    EXPECT_TRUE(a.Sync().IsUploadRunning());

    // Tests both sides of the limit: 1 ms short of the time-out no new request goes out, and the
    // next millisecond reaches it. The longer pump leaves time for the answer to a premature
    // request to arrive.
    clock.Advance(CBookSync::ANSWER_TIMEOUT_MS - 1);
    a.Tick(100);
    EXPECT_EQ(1u, a.RelayAnswers());
    clock.Advance(1);
    ASSERT_TRUE(a.TickUntil([&] { return a.Commits() == 1 && a.Idle(); }));
    // The dropped answer and the one to the repeated request.
    EXPECT_EQ(2u, a.RelayAnswers());
    EXPECT_FALSE(a.Book().NeedsUpload());
}

TEST_F(BookSyncTest, ARefusedCommitKeepsTheUploadPending)
{
    SyncedClient a(SignedIn(kUserA), engine, folders.File("a"), kUserA, "demo123");
    ASSERT_TRUE(a.SignedIn());
    ASSERT_GT(a.Book().AddGroup("G"), 0);
    // The first upload goes to a relay of the test; the service's own relay session is used up
    // by an empty upload it refuses, so it refuses the commit that follows.
    FakeRelay relay("");
    // The real answer must not reach the sync, or it would upload to the service's relay and the
    // commit would succeed.
    a.relayToSync = false;
    ASSERT_TRUE(a.TickUntil([&] { return a.RelayAnswers() == 1; }));
    a.relayToSync = true;
    {
        // Uses the held-back session key for an upload of size 0, which the service refuses. That
        // spends the session without storing a book.
        RelaySocket refused(service.RelayPort());
        const CString key = a.LastRelayAnswer().at(FIELD_SESSIONKEY);
        ASSERT_TRUE(refused.Send(TransRequest(TRANS_MODE_BOOK_UPLOAD, kUserA, 0, std::stoul(key.GetString()))));
        ASSERT_NE(0, ReplyStatus(refused.Receive(TRANS_REPLY_SIZE)));
    }
    // 0x7F000001 is 127.0.0.1. The key must be the sync's own upload key, as an answer with
    // another one ends the attempt. The upload itself then succeeds, so the sync goes on to the
    // commit.
    a.Sync().OnBookTransfer(BOOK_TRANSFER_UPLOAD, 1, 0x7F000001, relay.Port(), a.Sync().UploadKey());
    ASSERT_TRUE(a.TickUntil([&] { return a.Commits() == 1; })) << a.RelayAnswers();
    EXPECT_EQ("5", a.LastCommitRetcode());
    EXPECT_EQ(ReadWholeFile(a.Book().GetBookFile().GetString()), relay.Received()) << "the upload went to the test";

    // No new change is made here: the refused commit must have left the book marked for upload, so
    // that ticking alone sends it again.
    ASSERT_TRUE(a.TickUntil([&] { return a.Commits() == 2 && a.Idle(); })) << "the pending upload goes again";
    EXPECT_EQ("0", a.LastCommitRetcode());
    EXPECT_FALSE(a.Book().NeedsUpload());
    // Two commits were answered but just one was accepted, so the version is the same as after a
    // single upload.
    EXPECT_EQ(2, service.BookVersion(kUserA));
}

TEST_F(BookSyncTest, ARelayAnswerOfAnotherIdentifierFreesTheDirection)
{
    SyncedClient a(SignedIn(kUserA), engine, folders.File("a"), kUserA, "demo123");
    ASSERT_TRUE(a.SignedIn());
    ASSERT_GT(a.Book().AddGroup("G"), 0);
    a.relayToSync = false;
    ASSERT_TRUE(a.TickUntil([&] { return a.RelayAnswers() == 1; }));
    ASSERT_TRUE(a.Sync().IsUploadRunning());
    // An upload answer carrying the download's key. The sync must give up the attempt at once,
    // without waiting for the time-out, so that the next tick can ask again.
    a.Sync().OnBookTransfer(BOOK_TRANSFER_UPLOAD, 1, 0x7F000001, 1, a.Sync().DownloadKey());
    EXPECT_FALSE(a.Sync().IsUploadRunning());
    a.relayToSync = true;
    ASSERT_TRUE(a.TickUntil([&] { return a.Commits() == 1 && a.Idle(); }));
    EXPECT_FALSE(a.Book().NeedsUpload());
}

TEST_F(BookSyncTest, ADownloadCutHalfWayLeavesTheOldBookIntact)
{
    SyncedClient a(SignedIn(kUserA), engine, folders.File("a"), kUserA, "demo123");
    ASSERT_TRUE(a.SignedIn());
    ASSERT_TRUE(a.Book().NeedsDownload());
    const std::string oldBook = ReadWholeFile(a.Book().GetBookFile().GetString());
    const std::vector<std::string> oldGroups = GroupNames(a.Book());
    ASSERT_FALSE(oldBook.empty());
    const std::string served = ReadWholeFile(data.Dir() + "10000\\CommBook.data");
    // Makes sure that half of the file is a substantial part of a book, not an almost empty
    // transfer.
    ASSERT_GT(served.size(), 1000u);

    FakeRelay relay(served, served.size() / 2);
    a.relayToSync = false;
    ASSERT_TRUE(a.TickUntil([&] { return a.RelayAnswers() == 1; }));
    // Sends the download to the test's relay, which announces the full size and closes after half
    // of it.
    a.Sync().OnBookTransfer(BOOK_TRANSFER_DOWNLOAD, 1, 0x7F000001, relay.Port(), a.Sync().DownloadKey());
    // The second answer is held back too, as relayToSync is still false. The old book can thus be
    // checked before a retry replaces it.
    ASSERT_TRUE(a.TickUntil([&] { return a.RelayAnswers() == 2; })) << "the cut ends the transfer; asked again";
    EXPECT_TRUE(ReadWholeFile(a.Book().GetBookFile().GetString()) == oldBook);
    EXPECT_EQ(oldGroups, GroupNames(a.Book()));
    EXPECT_EQ(0, a.replaced);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(a.TempFile().c_str()));

    a.relayToSync = true;
    // Delivers the held answer to the request already open; the sync would otherwise wait for it
    // until the time-out.
    a.PassLastRelayAnswer();
    ASSERT_TRUE(a.TickUntil([&] { return a.replaced == 1 && a.Idle(); }));
    EXPECT_TRUE(ReadWholeFile(a.Book().GetBookFile().GetString()) == served);
}

TEST_F(BookSyncTest, ADownloadThatIsNotABookLeavesTheOldBookIntact)
{
    SyncedClient a(SignedIn(kUserA), engine, folders.File("a"), kUserA, "demo123");
    ASSERT_TRUE(a.SignedIn());
    const std::string oldBook = ReadWholeFile(a.Book().GetBookFile().GetString());
    // The announced size and the bytes sent agree, so the transfer completes and only the check of
    // the content can reject the file.
    FakeRelay relay(std::string(4096, 'x'));
    a.relayToSync = false;
    ASSERT_TRUE(a.TickUntil([&] { return a.RelayAnswers() == 1; }));
    a.Sync().OnBookTransfer(BOOK_TRANSFER_DOWNLOAD, 1, 0x7F000001, relay.Port(), a.Sync().DownloadKey());
    ASSERT_TRUE(a.TickUntil([&] { return a.RelayAnswers() == 2; })) << "the file is refused; asked again";
    EXPECT_TRUE(ReadWholeFile(a.Book().GetBookFile().GetString()) == oldBook);
    EXPECT_EQ(0, a.replaced);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(a.TempFile().c_str()));
}

TEST_F(BookSyncTest, ARelaySessionTheRelayRefusesFreesTheDirection)
{
    SyncedClient a(SignedIn(kUserA), engine, folders.File("a"), kUserA, "demo123");
    ASSERT_TRUE(a.SignedIn());
    const std::string oldBook = ReadWholeFile(a.Book().GetBookFile().GetString());
    FakeRelay relay("", 0, 5); // refuses, then keeps the connection open
    a.relayToSync = false;
    ASSERT_TRUE(a.TickUntil([&] { return a.RelayAnswers() == 1; }));
    a.Sync().OnBookTransfer(BOOK_TRANSFER_DOWNLOAD, 1, 0x7F000001, relay.Port(), a.Sync().DownloadKey());
    // The relay keeps the connection open after refusing, so a second request shows that the sync
    // ended the transfer on the status alone.
    ASSERT_TRUE(a.TickUntil([&] { return a.RelayAnswers() == 2; })) << "a refused handshake ends the transfer";
    EXPECT_TRUE(ReadWholeFile(a.Book().GetBookFile().GetString()) == oldBook);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(a.TempFile().c_str()));
}

} // namespace

// What ends at the service's relay: each account's seeded book, an upload that becomes the next
// version and its download, and a file that the demo friend accepts into the service's folder.
#include <string>

#include "ContactDb.h"
#include "RelayWire.h"
#include "ServiceFixture.h"

namespace {

// The key arrives as decimal text and may use all 32 bits. It is read as 64 bits first, because a
// value such as 4000000000 does not fit a signed int.
unsigned KeyOf(const DeliveredEvent& answer) { return static_cast<unsigned>(_atoi64(answer.fields.at(FIELD_SESSIONKEY))); }

// Makes test content whose bytes step by 7 modulo 256, so the pattern repeats only after 256 bytes
// and most lost or shifted pieces show up in a comparison. From 'b' it runs 98, 105, 112.
std::string Bytes(size_t n, char seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(seed + i * 7);
    return s;
}

} // namespace

// Adds nothing of its own; the service, its data folder and the signed-in clients come from
// ServiceFixture.
class BookAndFileTest : public ServiceFixture {};

TEST_F(BookAndFileTest, EveryAccountStartsWithItsFriendsInABook)
{
    ServiceClient& a = SignedIn(kUserA);
    EXPECT_EQ("1", a.Window().Last(CMD_LOGIN)->fields.at(FIELD_ADRESSLISTVER));
    // User B has not signed in during this test, so its book does not depend on a sign-in.
    EXPECT_EQ(1, service.BookVersion(kUserB));

    // Opened as the client's store opens a downloaded book.
    TempDir client;
    // CopyFileA does not create folders, so the user's folder has to exist first.
    CreateDirectoryA(client.File("10001").c_str(), nullptr);
    // The store opens a copy, which keeps it away from the file the service itself uses.
    ASSERT_TRUE(CopyFileA((data.Dir() + "10001\\CommBook.data").c_str(), client.File("10001\\CommBook.data").c_str(), FALSE));
    CContactDb book(0);
    book.SetBaseDir(client.Dir().c_str());
    ASSERT_TRUE(book.SetUser("10001", ""));
    ASSERT_TRUE(book.Open());
    CDbRecordset groups;
    ASSERT_TRUE(book.SelectGroups(groups));
    int groupCount = 0;
    for (; !groups.IsEOF(); groups.MoveNext())
        ++groupCount;
    EXPECT_EQ(2, groupCount); // "我的好友" and "同事"
    // 0 is the answer for a contact that was not found.
    EXPECT_NE(0, book.FindContactByUid("10000"));
    const int demo = book.FindContactByUid("10002");
    ASSERT_NE(0, demo);
    EXPECT_EQ("测试好友", book.GetContactName(demo));
}

TEST_F(BookAndFileTest, AnUploadBecomesTheNextVersionAndComesBackOnDownload)
{
    ServiceClient& a = SignedIn(kUserA);
    ASSERT_TRUE(a.AskRelay(RELAY_BOOK_UPLOAD, 0, "11111111111111111111111111111111"));
    ASSERT_TRUE(a.WaitFor(CMD_RELAY_SESSION, 1));
    // 70000 is more than 16 bits can hold, so a length cut to 16 bits anywhere on the way would
    // show.
    const std::string book = Bytes(70000, 'b');
    {
        RelaySocket up(service.RelayPort());
        // For an upload the third argument is the size of the book; for a file transfer the same
        // place holds the other user's id.
        ASSERT_TRUE(up.Send(TransRequest(RELAY_BOOK_UPLOAD, kUserA, book.size(), KeyOf(*a.Window().Last(CMD_RELAY_SESSION)))));
        const std::string reply = up.Receive(TRANS_REPLY_SIZE);
        ASSERT_EQ(20u, reply.size());
        ASSERT_EQ(0, ReplyStatus(reply));
        ASSERT_TRUE(up.Send(book));
        ASSERT_TRUE(a.CommitBook()); // may come before the relay has the last bytes
        ASSERT_TRUE(a.WaitFor(CMD_BOOK_UPLOADED, 1));
    }
    EXPECT_EQ("0", a.Window().Last(CMD_BOOK_UPLOADED)->fields.at(FIELD_RETCODE));
    // Polled, so the test does not rely on the new version being in place when the client gets its
    // answer.
    ASSERT_TRUE(CTestService::WaitFor([&] { return service.BookVersion(kUserA) == 2; }));
    // Compared inside EXPECT_TRUE so that a failure does not print 70000 bytes.
    EXPECT_TRUE(ReadWholeFile(data.Dir() + "10000\\CommBook.data") == book);

    ASSERT_TRUE(a.AskRelay(RELAY_BOOK_DOWNLOAD, 0, "22222222222222222222222222222222"));
    // The upload's session event is still counted, so the download's is the second and Last gives
    // the new key.
    ASSERT_TRUE(a.WaitFor(CMD_RELAY_SESSION, 2));
    RelaySocket down(service.RelayPort());
    // A download sends 0 as the size. The relay tells the real one in four bytes after the 20-byte
    // reply, which makes 24.
    ASSERT_TRUE(down.Send(TransRequest(RELAY_BOOK_DOWNLOAD, kUserA, 0, KeyOf(*a.Window().Last(CMD_RELAY_SESSION)))));
    const std::string reply = down.Receive(TRANS_REPLY_WITH_VALUE_SIZE);
    ASSERT_EQ(24u, reply.size());
    EXPECT_EQ(0, ReplyStatus(reply));
    EXPECT_EQ(book.size(), GetBig(reply, 20, 4));
    EXPECT_TRUE(down.Receive(book.size()) == book);
}

TEST_F(BookAndFileTest, UploadsTheRelayCannotTakeAreRefused)
{
    ServiceClient& a = SignedIn(kUserA);
    for (unsigned long long size : {0ULL, static_cast<unsigned long long>(CServiceData::MAX_BOOK) + 1}) {
        // Counted before asking, so that the wait is for this round's key and not the one from the
        // round before.
        const size_t asked = a.Window().Count(CMD_RELAY_SESSION);
        ASSERT_TRUE(a.AskRelay(RELAY_BOOK_UPLOAD, 0, "33333333333333333333333333333333"));
        ASSERT_TRUE(a.WaitFor(CMD_RELAY_SESSION, asked + 1));
        RelaySocket up(service.RelayPort());
        ASSERT_TRUE(up.Send(TransRequest(RELAY_BOOK_UPLOAD, kUserA, size, KeyOf(*a.Window().Last(CMD_RELAY_SESSION)))));
        EXPECT_NE(0, ReplyStatus(up.Receive(TRANS_REPLY_SIZE))) << size;
        EXPECT_TRUE(up.ClosedByRelay());
    }
    // Both uploads were refused, so there is nothing to commit: the answer is 5 and the version
    // stays at 1.
    ASSERT_TRUE(a.CommitBook());
    ASSERT_TRUE(a.WaitFor(CMD_BOOK_UPLOADED, 1));
    EXPECT_EQ("5", a.Window().Last(CMD_BOOK_UPLOADED)->fields.at(FIELD_RETCODE));
    EXPECT_EQ(1, service.BookVersion(kUserA));
}

TEST_F(BookAndFileTest, TheDemoFriendAcceptsAnOfferedFileIntoTheServiceFolder)
{
    ServiceClient& a = SignedIn(kUserA);
    const char guid[] = "ABCDEF0123456789ABCDEF0123456789";
    const std::string file = Bytes(5000, 'f');
    // The offered name climbs two folders up; the path checked below shows that only "notes.txt"
    // is kept. The length has to match the 5000 bytes sent later.
    ASSERT_TRUE(a.SendMessage(kDemo, (std::string("guid:") + guid + "\r\nname:..\\..\\notes.txt\r\nlength:5000\r\ntime:1\r\n").c_str(), 1, 0));
    ASSERT_TRUE(a.WaitFor(CMD_USER_MESSAGE, 1));
    const DeliveredEvent* accepted = a.Window().Last(CMD_USER_MESSAGE);
    EXPECT_EQ("1", accepted->fields.at(FIELD_SUBTYPE));
    // The whole text is compared, including the space before "tcpport".
    EXPECT_EQ(std::string("guid:") + guid + "\r\noffset:0\r\n tcpport:0\r\n", accepted->fields.at(FIELD_MESSAGE).GetString());

    ASSERT_TRUE(a.AskRelay(RELAY_FILE, kDemo, guid));
    ASSERT_TRUE(a.WaitFor(CMD_RELAY_SESSION, 1));
    RelaySocket s(service.RelayPort());
    // Only one connection is made: the service itself plays the demo friend, so the reply comes
    // without a second socket.
    ASSERT_TRUE(s.Send(TransRequest(RELAY_FILE, kUserA, kDemo, KeyOf(*a.Window().Last(CMD_RELAY_SESSION)))));
    ASSERT_EQ(0, ReplyStatus(s.Receive(TRANS_REPLY_SIZE)));
    ASSERT_TRUE(s.Send(file));
    ASSERT_TRUE(CTestService::WaitFor([&] { return service.ReceivedFiles().size() == 1; }));
    const std::string path = service.ReceivedFiles()[0];
    EXPECT_EQ(data.Dir() + "10002\\files\\notes.txt", path); // a plain name inside the folder
    EXPECT_TRUE(ReadWholeFile(path) == file);

    // The offer served one transfer: a second relay request for it is refused.
    ASSERT_TRUE(a.AskRelay(RELAY_FILE, kDemo, guid));
    // The refusal brings no session event to wait for, so the test pumps messages for a fixed time
    // and then checks that the count has not grown.
    a.Window().PumpFor(300);
    EXPECT_EQ(1u, a.Window().Count(CMD_RELAY_SESSION));
}

// What a login answer sets in motion: failure texts, the user-number bound, the user's folders,
// the follow-up requests and the photo download from a local HTTP server.
#include <gtest/gtest.h>

#include "CommandTable.h"
#include "LoginSession.h"
#include "Request.h"
#include "ScriptedHttpServer.h"
#include "StoppableWorker.h"
#include "TempDir.h"
#include "ZyCommands.h"

namespace {
// Also true for directories, which the folder test makes use of.
bool Exists(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }
}

TEST(LoginSession, FailureTableGivesTextThrottleCountAndRegistrationOffer)
{
    // The label appears in the texts for 0x3002 and 0x5001 but not in the one for 0x3003. Codes
    // without an entry of their own, such as 0x3001 and -1, get the general text, count no failed
    // login and offer no registration.
    struct { int retcode; const char* label; const char* text; bool counts; bool offers; } cases[] = {
        {0x3002, "QQ号码", "QQ号码错！", true, false},
        {0x3003, "QQ号码", "登录密码错！", true, false},
        {0x5001, "ZY号码", "ZY号码未注册", false, true},
        {0x3001, "ZY号码", "用户登录失败！", false, false},
        {-1, "手机号码", "用户登录失败！", false, false},
    };
    for (const auto& c : cases) {
        LoginFailure f = DescribeLoginFailure(c.retcode, c.label);
        EXPECT_EQ(c.text, f.text) << c.retcode;
        EXPECT_EQ(c.counts, f.countsFailedLogin) << c.retcode;
        EXPECT_EQ(c.offers, f.offersRegistration) << c.retcode;
    }
    EXPECT_EQ("ZY号码未注册,您现在是否注册?", RegistrationQuestion(DescribeLoginFailure(0x5001, "ZY号码")));
}

TEST(LoginSession, UserNumbersOfTwelveDigitsOrMoreAreRefused)
{
    // 99999999999 has eleven digits and is the largest number accepted. 18446744073709551617 is
    // 2^64 + 1, which would wrap around to 1 if the digits were added up without a bound.
    struct { const char* text; bool ok; unsigned __int64 uid; } cases[] = {
        {"10001", true, 10001}, {"99999999999", true, 99999999999ULL}, {"100000000000", false, 0},
        {"18446744073709551617", false, 0}, {"", false, 0}, {"12a", false, 0}, {"-1", false, 0},
    };
    for (const auto& c : cases) {
        // The 7 is a marker: after a refusal the output must still hold it.
        unsigned __int64 uid = 7;
        EXPECT_EQ(c.ok, ParseLoginUid(c.text, &uid)) << c.text;
        EXPECT_EQ(c.ok ? c.uid : 7, uid) << c.text;
    }
}

TEST(LoginSession, BookVersionIsAnUnsigned32BitNumber)
{
    // 3000000000 is above the signed limit of 2147483647 and must survive, while 4294967296 is one
    // too many and gives 0. Since 0 also stands for unusable text, callers cannot tell "0" from a
    // bad version. The row " 5" rules out conversions that skip leading blanks.
    struct { const char* text; unsigned version; } cases[] = {
        {"7", 7}, {"4294967295", 4294967295u}, {"3000000000", 3000000000u}, {"4294967296", 0}, {"", 0},
        {"-1", 0}, {"12a", 0}, {" 5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.version, ParseBookVersion(c.text)) << c.text;
}

TEST(LoginSession, FoldersAreCreatedAndExistingOnesStay)
{
    TempDir dir;
    CString app = dir.Dir().c_str();
    // The user's folder and a file in it exist beforehand, so creation has to add the missing
    // subfolders without failing on the folder or emptying it.
    CreateDirectoryA(app + "10001", nullptr);
    WriteWholeFile((app + "10001\\kept.txt").GetString(), "x");
    CreateUserFolders(app, 10001);
    for (const char* sub : {"Data", "Downloads", "RecFile"})
        EXPECT_TRUE(Exists(app + "10001\\" + sub)) << sub;
    EXPECT_TRUE(Exists(app + "10001\\kept.txt"));
    CreateUserFolders(app, 10001);
    EXPECT_EQ(app + "10001\\10001.bmp", UserPhotoPath(app, 10001));
    // The download path lies beside the user's folder, not in it, which keeps an unfinished change
    // of photo away from the current one.
    EXPECT_EQ(app + "10001.bmp", DownloadedPhotoPath(app, 10001));
}

TEST(LoginSession, DownloadedPhotoReplacesTheOlderOneOnlyWhenThere)
{
    TempDir dir;
    CString app = dir.Dir().c_str();
    CreateUserFolders(app, 10001);
    WriteWholeFile(UserPhotoPath(app, 10001).GetString(), "old");
    // With nothing downloaded the call must report false before it touches the old photo. Deleting
    // first and moving afterwards would lose it here.
    EXPECT_FALSE(PlaceDownloadedPhoto(app, 10001));
    EXPECT_EQ("old", ReadWholeFile(UserPhotoPath(app, 10001).GetString()));

    WriteWholeFile(DownloadedPhotoPath(app, 10001).GetString(), "new");
    EXPECT_TRUE(PlaceDownloadedPhoto(app, 10001));
    EXPECT_EQ("new", ReadWholeFile(UserPhotoPath(app, 10001).GetString()));
    // The file is moved, not copied. If it stayed, a caller that polls would keep finding a new
    // photo.
    EXPECT_FALSE(Exists(DownloadedPhotoPath(app, 10001)));
}

TEST(LoginSession, PhotoIsDownloadedFromTheLocalServerAndAppearsOnlyWhenComplete)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(server.IsListening());
    const std::string photo(20000, 'p');
    // Replies are used in order: this empty one answers the HEAD request, the slow one the GET
    // that follows. The request list at the end confirms the pairing.
    server.Queue(ScriptedHttpServer::Answer(200, ""));
    ScriptedHttpServer::Reply slow = ScriptedHttpServer::Answer(200, photo);
    slow.pauseAt = 5000;
    // The pause has to be much longer than the 10 ms polling step, or the test could miss the
    // moment when only the temporary file exists.
    slow.pauseMs = 1500;
    server.Queue(slow);
    TempDir dir;
    CString app = dir.Dir().c_str();
    CString downloaded = DownloadedPhotoPath(app, 10001);
    CStoppableWorker worker;
    ASSERT_TRUE(StartPhotoDownload(worker, server.Url("/photo/10001.bmp").c_str(), downloaded));

    // The server pauses in the middle of the body: the file is still under its temporary name.
    for (int i = 0; i < 1000 && !Exists(downloaded + ".part"); ++i)
        Sleep(10);
    // The loop above gives up after about 10 seconds (1000 rounds of 10 ms) and ends the same way
    // in both cases, so the result must be asserted here.
    ASSERT_TRUE(Exists(downloaded + ".part"));
    EXPECT_FALSE(Exists(downloaded));
    for (int i = 0; i < 1000 && !Exists(downloaded); ++i)
        Sleep(10);
    ASSERT_TRUE(Exists(downloaded));
    // Read as soon as the final name shows up, without another wait: the name itself has to
    // guarantee all 20000 bytes.
    EXPECT_EQ(photo, ReadWholeFile(downloaded.GetString()));
    EXPECT_FALSE(Exists(downloaded + ".part"));
    auto requests = server.Requests();
    // Asserted before the list is indexed below.
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("HEAD", requests[0].method);
    EXPECT_EQ("GET", requests[1].method);
    EXPECT_EQ("/photo/10001.bmp", requests[1].path);
}

TEST(LoginSession, StoppingThePhotoDownloadCancelsItAndLeavesNoFile)
{
    ScriptedHttpServer server;
    server.Queue(ScriptedHttpServer::Answer(200, ""));
    ScriptedHttpServer::Reply slow = ScriptedHttpServer::Answer(200, std::string(20000, 'p'));
    slow.pauseAt = 5000;
    slow.pauseMs = 1500;
    server.Queue(slow);
    TempDir dir;
    CString downloaded = DownloadedPhotoPath(dir.Dir().c_str(), 10001);
    CStoppableWorker worker;
    ASSERT_TRUE(StartPhotoDownload(worker, server.Url("/photo/10001.bmp").c_str(), downloaded));
    for (int i = 0; i < 1000 && !Exists(downloaded + ".part"); ++i)
        Sleep(10);
    // Shows that the transfer has begun, so the stop below interrupts a running download rather
    // than one that never started.
    ASSERT_TRUE(Exists(downloaded + ".part"));
    // Once Stop gives true, the files are checked without polling, so the worker must have removed
    // its temporary file by then.
    EXPECT_TRUE(worker.Stop(10000));
    EXPECT_FALSE(Exists(downloaded)) << "a stopped download never appears as the photo";
    EXPECT_FALSE(Exists(downloaded + ".part"));
}

TEST(LoginSession, FailedPhotoDownloadLeavesNoFile)
{
    // Every answer sends part of the photo, then the connection is cut.
    ScriptedHttpServer server;
    ScriptedHttpServer::Reply cut = ScriptedHttpServer::Answer(200, std::string(20000, 'p'));
    // Cuts the reply 15000 bytes short of its end, so 5000 of the 20000 photo bytes are sent.
    cut.closeAfter = cut.bytes.size() - 15000;
    // A handler instead of queued replies, because it answers however many requests the download
    // makes, each with the same cut.
    server.SetHandler([cut](const ScriptedHttpServer::Request&) { return cut; });
    TempDir dir;
    CString downloaded = DownloadedPhotoPath(dir.Dir().c_str(), 10001);
    CStoppableWorker worker;
    // An empty address is refused at once, and the same worker must still be able to start the
    // real download afterwards.
    EXPECT_FALSE(StartPhotoDownload(worker, "", downloaded));
    ASSERT_TRUE(StartPhotoDownload(worker, server.Url("/photo.bmp").c_str(), downloaded));
    for (int i = 0; i < 6000 && !worker.HasEnded(); ++i)
        Sleep(10);
    ASSERT_TRUE(worker.HasEnded());
    // At least two requests prove that the failure came while fetching the body and not already at
    // the first request.
    EXPECT_GE(server.Requests().size(), 2u) << "the body was asked for";
    EXPECT_FALSE(Exists(downloaded));
    EXPECT_FALSE(Exists(downloaded + ".part"));
}

// The command table is shared by the whole process, so each test loads it and clears it again,
// leaving no definitions behind for later tests.
class LoginRequestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CCommandTable::Instance()->Load("command.xml")); }
    void TearDown() override { CCommandTable::Instance()->Clear(); }
};

TEST_F(LoginRequestTest, LoginAndFollowUpRequestsCarryTheirFields)
{
    CRequest login;
    ASSERT_TRUE(BuildLoginRequest(login, 4, "123456", "qqpass"));
    EXPECT_EQ(CMD_LOGIN, login.GetCommand());
    // Each value is read through the member that matches the field's width: u8 for usertype, u16
    // for type, u64 for zyuid. Reading another member would not test the stored value.
    EXPECT_EQ(4, login.FindValue("usertype")->u8);
    EXPECT_EQ("123456", login.FindValue("userid")->text);
    EXPECT_EQ("qqpass", login.FindValue("userpwd")->text);

    CRequest card;
    // 99999999999 does not fit in 32 bits, so a number narrowed on the way would show. The request
    // carries it twice, as a number in zyuid and as text in userid.
    ASSERT_TRUE(BuildOwnCardRequest(card, 99999999999ULL));
    EXPECT_EQ(CMD_QUERY_USER, card.GetCommand());
    EXPECT_EQ(8, card.FindValue("type")->u16);
    EXPECT_EQ(99999999999ULL, card.FindValue("zyuid")->u64);
    EXPECT_EQ(0, card.FindValue("usertype")->u8);
    EXPECT_EQ("99999999999", card.FindValue("userid")->text);

    CRequest states;
    ASSERT_TRUE(BuildFriendStatesRequest(states, 10001));
    EXPECT_EQ(CMD_FRIEND_STATES, states.GetCommand());
    EXPECT_EQ(2, states.FindValue("type")->u16);
    EXPECT_EQ(10001u, states.FindValue("zyuid")->u64);
}

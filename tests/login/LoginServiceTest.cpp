// A login against the local test service on 127.0.0.1: the answer's profile, the own card, the
// photo the service serves over HTTP.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>

#include "KeyValueRecord.h"
#include "LoginSession.h"
#include "OwnProfile.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "Respond.h"
#include "StoppableWorker.h"
#include "TempDir.h"
#include "TestService.h"
#include "ZyClient.h"

namespace {

// The same number is written out as text in LogIn and in the expected photo key "PK10001", so
// those have to change along with it.
const unsigned __int64 kUid = 10001;

} // namespace

// Runs a real client against a service started for each test. Answers reach the window, whose
// observer passes them to OnAnswer, and that fills the profile and the text members. A test
// therefore has to pump the window before it reads any of them.
class LoginServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Groups may lack keys, and the Apply functions leave such fields as they were, so the
        // profile needs a defined starting state. The later check of picture[0] relies on this.
        memset(&profile, 0, sizeof(profile));
        service.AddAccount(kUid, "test456", "测试用户");
        ASSERT_TRUE(service.Start("command.xml")) << service.LastError();
        ASSERT_TRUE(service.StartPhotoServer());
        ASSERT_TRUE(client.AddLoginServer("127.0.0.1", service.LoginPort()));
        // Set before the subscriptions below, so that no subscribed answer can arrive while there
        // is no observer to take it.
        window.SetObserver([this](int command, const zylib::CRespond& answer) { OnAnswer(command, answer); });
        for (int command : {CMD_LOGIN, CMD_QUERY_USER, CMD_FRIEND_STATES})
            ASSERT_TRUE(client.Subscribe(command, window.Handle()));
    }
    void TearDown() override { service.Stop(); }

    void OnAnswer(int command, const zylib::CRespond& answer)
    {
        if (command == CMD_LOGIN) {
            retcode = answer.GetField("retcode");
            uidText = answer.GetField("uid");
            // Both groups are optional in an answer. A refused login may come without them, and
            // the profile then stays as it was.
            if (const CKeyValueRecord* info = answer.GetGroup("userinfo"))
                ApplyUserInfo(profile, *info);
            if (const CKeyValueRecord* comm = answer.GetGroup("usercomm"))
                ApplyUserComm(profile, *comm, &photoKey);
        } else if (command == CMD_QUERY_USER && answer.GetField("type") == "8" && answer.GetField("retcode") == "0") {
            // Reached only for a successful answer of type 8, the type BuildOwnCardRequest asks
            // for. The code of this answer is not stored, so retcode keeps the login's result.
            if (const CKeyValueRecord* card = answer.GetGroup("cardcomminfo"))
                ApplyCardComm(profile, *card);
        }
    }

    // True means that a login answer arrived, not that the login succeeded; the wrong-password
    // test depends on this. The wait is for a count of exactly one, so call it once per test.
    bool LogIn(const char* password)
    {
        CRequest login;
        return BuildLoginRequest(login, 0, "10001", password) && client.Send(login) &&
               window.PumpUntil([&] { return window.Count(CMD_LOGIN) == 1; });
    }

    CTestService service;
    CZyClient client;
    ProtocolEventWindow window;
    OwnProfile profile;
    CString retcode, uidText, photoKey;
};

TEST_F(LoginServiceTest, WrongPasswordIsAnsweredWithTheCodeThatCountsAFailedLogin)
{
    ASSERT_TRUE(LogIn("wrong"));
    LoginFailure failure = DescribeLoginFailure(atoi(retcode), "ZY号码");
    // This text separates a wrong password from a wrong account: the latter's text would begin
    // with the label passed in.
    EXPECT_EQ("登录密码错！", failure.text);
    EXPECT_TRUE(failure.countsFailedLogin);
}

TEST_F(LoginServiceTest, GoodLoginGivesProfileCardAndPhoto)
{
    ASSERT_TRUE(LogIn("test456"));
    ASSERT_EQ("0", retcode);
    unsigned __int64 uid = 0;
    ASSERT_TRUE(ParseLoginUid(uidText, &uid));
    EXPECT_EQ(kUid, uid);
    EXPECT_STREQ("测试用户", profile.nikename);
    EXPECT_EQ("PK10001", photoKey);

    CRequest card, states;
    ASSERT_TRUE(BuildOwnCardRequest(card, uid) && client.Send(card));
    // Both requests go out before any waiting, and the wait below needs both answers, so their
    // order of arrival does not matter.
    ASSERT_TRUE(BuildFriendStatesRequest(states, uid) && client.Send(states));
    ASSERT_TRUE(
        window.PumpUntil([&] { return window.Count(CMD_QUERY_USER) == 1 && window.Count(CMD_FRIEND_STATES) == 1; }));
    EXPECT_STREQ("13800000000", profile.card.mphone1);

    TempDir dir;
    CString app = dir.Dir().c_str();
    // The folders must exist before the photo is placed: the download lands directly under app,
    // but its final path is inside the user's own folder.
    CreateUserFolders(app, uid);
    ASSERT_NE('\0', profile.picture[0]);
    CStoppableWorker photo;
    ASSERT_TRUE(StartPhotoDownload(photo, profile.picture, DownloadedPhotoPath(app, uid)));
    // The condition does the work itself: each round tries to move the download into place and
    // gives false until the finished file is there.
    ASSERT_TRUE(window.PumpUntil([&] { return PlaceDownloadedPhoto(app, uid); }));
    EXPECT_EQ(CTestService::PhotoOf(kUid), ReadWholeFile(UserPhotoPath(app, uid).GetString()));
}

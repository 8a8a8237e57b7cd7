// The session's steps of a good login and of offline use, with no window at all.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "AccountFormat.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "LoginSession.h"
#include "MessageWindow.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "SavedLogin.h"
#include "SignedInSession.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"

namespace {

// True for folders as well as files, since both have attributes.
bool Exists(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

class ClientSessionTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can take the store
    // and the service as present.
    void SetUp() override { ASSERT_TRUE(fixture.Start()) << fixture.Error(); }
    SignedInSession fixture;
};

} // namespace

TEST_F(ClientSessionTest, SignInRecordsTheUserOpensTheBookAndAsksForCardPresenceAndPhoto)
{
    ASSERT_TRUE(fixture.SignIn()) << fixture.Error();
    CClientSession& session = GetSession();
    EXPECT_EQ(LOGIN_STATE_ONLINE, session.m_nLoginState);
    EXPECT_EQ(SignedInSession::kUid, g_ownProfile.uid);
    EXPECT_STREQ(SignedInSession::kNickname, g_ownProfile.nikename);
    EXPECT_EQ("PK10001", g_strPhotoKey);

    const CString number = UserNumberText(SignedInSession::kUid);
    // The stored profile is looked up by the number as text, the same form the last login is
    // compared with below.
    OwnProfile stored = {};
    EXPECT_TRUE(LoadOwnProfile(g_pGlobalDb, stored, number));
    int kind = -1;
    CString id;
    ASSERT_TRUE(ReadLastLogin(g_pGlobalDb, &kind, &id));
    EXPECT_EQ(ACCOUNT_ZY, kind);
    EXPECT_EQ(number, id);
    EXPECT_TRUE(Exists(session.UserFolder() + "RecFile"));
    EXPECT_EQ(UserFolder(fixture.AppPath(), SignedInSession::kUid), session.UserFolder());

    CTestService& service = fixture.Service();
    // Both requests go out after SignIn has returned, so messages are pumped until they arrive.
    // Asking for exactly 1 also rejects a request sent twice.
    ASSERT_TRUE(PumpMessagesUntil([&] { return service.Count(CMD_QUERY_USER) == 1 && service.Count(CMD_FRIEND_STATES) == 1; },
                                  10000));
    // The condition does work as well: each pass tries to put the photo in place, until the
    // download has finished and it succeeds.
    ASSERT_TRUE(PumpMessagesUntil([&] { return session.PlaceDownloadedPhoto(); }, 10000));
    EXPECT_TRUE(Exists(UserPhotoPath(fixture.AppPath(), SignedInSession::kUid)));
}

TEST_F(ClientSessionTest, SigningInAgainFromAnotherClientEndsTheFirstSessionWithBookSessionZero)
{
    // Declared before the window whose callback refers to it, so it is destroyed after that
    // window.
    std::vector<LPARAM> sessionEnds;
    MessageWindow main([&](UINT message, WPARAM code, LPARAM value, LRESULT&) {
        if (message == WM_BOOK_CHANGED && code == BOOK_SESSION)
            sessionEnds.push_back(value);
        return message == WM_BOOK_CHANGED;
    });
    ASSERT_TRUE(fixture.SignIn()) << fixture.Error();
    // Comes after SignIn, which opens the book that the window registers with.
    g_pContactDb->RegisterNotifyWindow(BOOK_SESSION, main.Handle());

    // A separate client, not the program's own, logs in to the same account. The service then ends
    // the first session, as a login from another machine would make it do.
    CZyClient second;
    ProtocolEventWindow secondWindow;
    ASSERT_TRUE(second.AddLoginServer("127.0.0.1", fixture.Service().LoginPort()));
    ASSERT_TRUE(second.Subscribe(CMD_LOGIN, secondWindow.Handle()));
    CRequest login;
    ASSERT_TRUE(BuildLoginRequest(login, ACCOUNT_ZY, "10001", SignedInSession::kPassword) && second.Send(login));
    // Waits for both effects, the second client's answer and the first one's notice, since they
    // travel on different connections and may come in either order.
    EXPECT_TRUE(PumpMessagesUntil([&] { return !sessionEnds.empty() && secondWindow.Count(CMD_LOGIN) == 1; }, 10000));
    EXPECT_EQ(std::vector<LPARAM>{0}, sessionEnds);
}

TEST_F(ClientSessionTest, OfflineUseLoadsTheStoredProfileAndMarksTheStateLocal)
{
    // The uid stays 0 in the profile handed over for saving, yet 10001 is expected after loading,
    // in line with the account given to StartOfflineUse.
    OwnProfile saved = {};
    strcpy(saved.nikename, "离线");
    ASSERT_TRUE(SaveOwnProfile(g_pGlobalDb, saved, "10001"));
    GetSession().StartOfflineUse("10001", SignedInSession::kPassword);
    EXPECT_EQ(LOGIN_STATE_LOCAL, GetSession().m_nLoginState);
    EXPECT_STREQ("离线", g_ownProfile.nikename);
    EXPECT_EQ(10001u, g_ownProfile.uid);
}

// Remembered logins by kind, their passwords only when remembered, and "LASTLOGIN".
#include <gtest/gtest.h>

#include "AccountFormat.h"
#include "GlobalDb.h"
#include "SavedLogin.h"
#include "TempDir.h"

// Runs the saved-login functions against a CGlobalDb on a file in a temporary folder. Rows go in
// by SaveLogin or RememberLogin, come out one kind at a time through LoadSavedLogins, and the
// loaded list then feeds FindSavedLogin and CheckOfflineLogin, so a test must load before it looks
// up. The last login takes another path, through the database's settings under "LASTLOGIN". Each
// test gets its own fixture and so its own dir and db objects.
class SavedLoginTest : public ::testing::Test {
protected:
    TempDir dir;
    // Stays below dir: members are built in order and destroyed in reverse, so the folder is there
    // before the path is taken and db goes first.
    CGlobalDb db{dir.File("Global.data").c_str()};
};

TEST_F(SavedLoginTest, LoadsOneKindLatestFirstWithRememberedPasswordsOnly)
{
    ASSERT_TRUE(db.SaveLogin(ACCOUNT_QQ, "10001", "123456", "qqpass", 0, 1));
    // Shares zyuid 10001 with the QQ row above; it must neither replace that row nor show up in
    // the QQ list.
    ASSERT_TRUE(db.SaveLogin(ACCOUNT_ZY, "10001", "10001", "zypass", 0, 1));
    ASSERT_TRUE(db.SaveLogin(ACCOUNT_QQ, "10002", "654321", "other", 0, 0));

    SavedLogins logins;
    LoadSavedLogins(&db, ACCOUNT_QQ, logins);
    ASSERT_EQ(2u, logins.size());
    EXPECT_EQ("654321", logins[0].loginId);
    EXPECT_EQ("10002", logins[0].zyuid);
    EXPECT_EQ(0, logins[0].remember);
    EXPECT_EQ("", logins[0].password);
    EXPECT_EQ("123456", logins[1].loginId);
    EXPECT_EQ(1, logins[1].remember);
    EXPECT_EQ("qqpass", logins[1].password);

    // The lookup goes by loginId: 10001 is the zyuid of a loaded row, yet it finds nothing.
    ASSERT_NE(nullptr, FindSavedLogin(logins, "123456"));
    EXPECT_EQ("10001", FindSavedLogin(logins, "123456")->zyuid);
    EXPECT_EQ(nullptr, FindSavedLogin(logins, "10001"));

    // logins still holds two QQ rows here, so a load that finds none has to empty the list.
    LoadSavedLogins(&db, ACCOUNT_MSN, logins);
    EXPECT_TRUE(logins.empty());
    LoadSavedLogins(nullptr, ACCOUNT_QQ, logins);
    EXPECT_TRUE(logins.empty());
}

TEST_F(SavedLoginTest, LastLoginRoundTripsKindAndId)
{
    int kind = -1;
    CString id = "unchanged";
    EXPECT_FALSE(ReadLastLogin(&db, &kind, &id));
    EXPECT_EQ(-1, kind);

    ASSERT_TRUE(WriteLastLogin(&db, ACCOUNT_QQ, "123456"));
    ASSERT_TRUE(WriteLastLogin(&db, ACCOUNT_MSN, "张三@example.com"));
    ASSERT_TRUE(ReadLastLogin(&db, &kind, &id));
    EXPECT_EQ(ACCOUNT_MSN, kind);
    EXPECT_EQ("张三@example.com", id);

    char value[100];
    ASSERT_TRUE(db.Settings().Get("LASTLOGIN", "", sizeof(value), value, nullptr, nullptr));
    // The kind is stored as decimal text, 5 for ACCOUNT_MSN; renumbering the kinds would change
    // the meaning of settings already written.
    EXPECT_STREQ("5", value);

    EXPECT_FALSE(WriteLastLogin(nullptr, ACCOUNT_QQ, "1"));
    EXPECT_FALSE(ReadLastLogin(nullptr, &kind, &id));
}

TEST_F(SavedLoginTest, MalformedLastLoginIsIgnored)
{
    // The id is good but the kind is no number, so the whole read fails and kind keeps its -1.
    db.Settings().Insert("LASTLOGIN", "x", "123456", "");
    int kind = -1;
    CString id;
    EXPECT_FALSE(ReadLastLogin(&db, &kind, &id));
    EXPECT_EQ(-1, kind);
}

TEST_F(SavedLoginTest, OfflineUseNeedsTheRememberedLoginAndItsPassword)
{
    ASSERT_TRUE(db.SaveLogin(ACCOUNT_QQ, "10001", "123456", "qqpass", 0, 1));
    ASSERT_TRUE(db.SaveLogin(ACCOUNT_QQ, "10002", "654321", "notkept", 0, 0));
    ASSERT_TRUE(db.SaveLogin(ACCOUNT_QQ, "", "777777", "nouser", 0, 1));
    SavedLogins logins;
    LoadSavedLogins(&db, ACCOUNT_QQ, logins);

    struct { const char* account; const char* password; OfflineCheck result; const char* zyuid; } cases[] = {
        {"123456", "qqpass", OFFLINE_ALLOWED, "10001"},
        {"123456", "wrong", OFFLINE_WRONG_PASSWORD, ""},
        {"654321", "notkept", OFFLINE_ALLOWED, "10002"}, // checked against its hash
        {"654321", "", OFFLINE_REFUSED, ""},
        {"", "qqpass", OFFLINE_REFUSED, ""},
        {"999999", "qqpass", OFFLINE_REFUSED, ""},
        {"777777", "nouser", OFFLINE_REFUSED, ""},
    };
    for (const auto& c : cases) {
        // New for each row, so an id from an allowed row cannot pass for the result of a refused
        // one.
        CString zyuid;
        EXPECT_EQ(c.result, CheckOfflineLogin(&db, ACCOUNT_QQ, logins, c.account, c.password, &zyuid)) << c.account;
        EXPECT_EQ(c.zyuid, zyuid) << c.account;
    }
    CString zyuid;
    EXPECT_EQ(OFFLINE_REFUSED, CheckOfflineLogin(&db, ACCOUNT_ZY, {}, "123456", "qqpass", &zyuid));
}

TEST_F(SavedLoginTest, RememberedPasswordIsKeptOnlyWhenAskedAndClearingForgetsEveryKind)
{
    ASSERT_TRUE(RememberLogin(&db, ACCOUNT_ZY, "10001", "10001", "kept", true));
    ASSERT_TRUE(RememberLogin(&db, ACCOUNT_QQ, "10001", "123456", "notkept", false));
    SavedLogins logins;
    LoadSavedLogins(&db, ACCOUNT_ZY, logins);
    ASSERT_EQ(1u, logins.size());
    EXPECT_EQ("kept", logins[0].password);
    LoadSavedLogins(&db, ACCOUNT_QQ, logins);
    ASSERT_EQ(1u, logins.size());
    EXPECT_EQ("", logins[0].password);

    // Takes no kind: the ZY and the QQ row, both under zyuid 10001, must go in one call.
    EXPECT_TRUE(ClearSavedLogins(&db));
    for (int kind : {ACCOUNT_ZY, ACCOUNT_QQ}) {
        LoadSavedLogins(&db, kind, logins);
        EXPECT_TRUE(logins.empty()) << kind;
    }
    EXPECT_FALSE(ClearSavedLogins(nullptr));
    EXPECT_FALSE(RememberLogin(nullptr, ACCOUNT_ZY, "1", "1", "x", true));
}

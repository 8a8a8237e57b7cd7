// The machine-wide database: settings, remembered logins and the region tables.
#include <gtest/gtest.h>

#include "GlobalDb.h"
#include "LoginSecret.h"
#include "SqlDb.h"
#include "TempDir.h"

#include <bcrypt.h>
#include <string.h>

// Runs CGlobalDb on a Global.data file of its own in a temporary folder for each test. The tests
// cover settings with their defaults and extras, logins with a recoverable password and a hash to
// check against, the region tables and the user's own profile row. Constructing CGlobalDb on the
// path opens the file, so a second object on the same path shows what was really stored. Two tests
// go past the class to the file itself, one to search its bytes for a password and one to replace
// a stored hash.
class GlobalDbTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so dir has to be declared first: members are initialised in the order of
    // their declaration.
    std::string path = dir.File("Global.data");
};

TEST_F(GlobalDbTest, MissingSettingGivesDefaultAndFalse)
{
    CGlobalDb db(path.c_str());
    ASSERT_TRUE(db.IsOpen());
    char value[32] = "x";
    EXPECT_FALSE(db.Settings().Exists("LOGIN_DB_COUNT"));
    // For a missing key Get still copies the default into the buffer, so a caller can use the
    // value at once, and the false result tells it apart from a stored one.
    EXPECT_FALSE(db.Settings().Get("LOGIN_DB_COUNT", "7", sizeof(value), value, nullptr, nullptr));
    EXPECT_STREQ("7", value);
}

// Insert on a key that exists replaces the value and the extras, so the second LASTLOGIN wins.
// Update works the other way round as well: it creates LOGIN_DB_COUNT, which was not there.
TEST_F(GlobalDbTest, InsertOnExistingKeyKeepsLatestValueAndExtras)
{
    {
        // The block ends this object before the file is opened again, so the values below come
        // from the disk.
        CGlobalDb db(path.c_str());
        EXPECT_TRUE(db.Settings().Insert("LASTLOGIN", "0", "10001", ""));
        EXPECT_TRUE(db.Settings().Insert("LASTLOGIN", "5", "张三@example.com", ""));
        EXPECT_TRUE(db.Settings().Update("LOGIN_DB_COUNT", "12", "", ""));
    }
    CGlobalDb reopened(path.c_str());
    // The starting text in extra2 shows that an empty extra is written to the buffer and not
    // skipped, which would leave old text in it.
    char value[100], extra1[100], extra2[100] = "untouched";
    ASSERT_TRUE(reopened.Settings().Get("LASTLOGIN", "", sizeof(value), value, extra1, extra2));
    EXPECT_STREQ("5", value);
    EXPECT_STREQ("张三@example.com", extra1);
    EXPECT_STREQ("", extra2);
    ASSERT_TRUE(reopened.Settings().Get("LOGIN_DB_COUNT", "", sizeof(value), value, nullptr, nullptr));
    EXPECT_STREQ("12", value);
}

// ab张三 takes six bytes in GBK. A buffer of five leaves four beside the terminator, which hold ab
// and the two bytes of 张. Get still returns true for a value it had to cut.
TEST_F(GlobalDbTest, LongValueIsCutToBufferWithoutSplittingACharacter)
{
    CGlobalDb db(path.c_str());
    db.Settings().Insert("k", "ab张三", "", "");
    char value[5];
    ASSERT_TRUE(db.Settings().Get("k", "", sizeof(value), value, nullptr, nullptr));
    EXPECT_STREQ("ab张", value);
}

// A key with quotes is stored as one whole key. It must not disturb the lookup of another key, and
// the letter before its first quote must not exist as a key by itself.
TEST_F(GlobalDbTest, KeysWithQuotesAreOrdinaryKeys)
{
    CGlobalDb db(path.c_str());
    db.Settings().Insert("a' OR '1'='1", "evil", "", "");
    db.Settings().Insert("SOUND_USER_ONLINE", "sound\\online.wav", "", "");
    char value[64];
    ASSERT_TRUE(db.Settings().Get("SOUND_USER_ONLINE", "", sizeof(value), value, nullptr, nullptr));
    EXPECT_STREQ("sound\\online.wav", value);
    EXPECT_FALSE(db.Settings().Exists("a"));
}

// With the last argument 1 the password is stored in a form that can be turned back into the text.
// That takes the login id as well, so the same stored text under another id must fail.
TEST_F(GlobalDbTest, RememberedPasswordIsProtectedAndComesBack)
{
    const char* password = "Secret-Pass-4711";
    {
        CGlobalDb db(path.c_str());
        ASSERT_TRUE(db.SaveLogin(0, "10001", "10001", password, 0, 1));
        CDbRecordset rs;
        ASSERT_TRUE(db.SelectLoginHistory(rs, 0, ""));
        EXPECT_EQ("10001", rs.GetFieldByName("zyuid"));
        EXPECT_EQ(1, rs.GetFieldIntByName("rememberpwd", -1));
        CString stored = rs.GetFieldByName("loginpwd");
        EXPECT_FALSE(stored.IsEmpty());
        EXPECT_EQ(-1, stored.Find(password));
        char out[1024];
        ASSERT_TRUE(db.DecryptLoginPwd("10001", stored, out, sizeof(out)));
        EXPECT_STREQ(password, out);
        EXPECT_FALSE(db.DecryptLoginPwd("other", stored, out, sizeof(out))) << "bound to the login id";
    }
    // SQLite writes changes to the -wal file first and moves them to the main file later, so the
    // password has to be looked for in both.
    std::string bytes = ReadWholeFile(path) + ReadWholeFile(path + "-wal");
    EXPECT_EQ(std::string::npos, bytes.find(password)) << "never in the clear on disk";
}

// Two things are kept apart here: the recoverable password, stored only on request, and a hash
// that is stored either way. loginpwd is empty in this case, and CheckLoginPwd still works from
// the hash.
TEST_F(GlobalDbTest, PasswordNotRememberedIsNotKeptButCanBeChecked)
{
    CGlobalDb db(path.c_str());
    ASSERT_TRUE(db.SaveLogin(4, "10002", "123456", "qqpass", 0, 0));
    CDbRecordset rs;
    ASSERT_TRUE(db.SelectLoginHistory(rs, 4, ""));
    EXPECT_EQ("", rs.GetFieldByName("loginpwd"));
    EXPECT_EQ(0, rs.GetFieldIntByName("rememberpwd", -1));
    // A failed decrypt has to empty the buffer too; the x would show up as leftover text
    // otherwise.
    char out[1024] = "x";
    EXPECT_FALSE(db.DecryptLoginPwd("123456", rs.GetFieldByName("loginpwd"), out, sizeof(out)));
    EXPECT_STREQ("", out);

    // Kind, login id and password must all match. Each of the three calls after this one changes a
    // single one of them.
    EXPECT_TRUE(db.CheckLoginPwd(4, "123456", "qqpass"));
    EXPECT_FALSE(db.CheckLoginPwd(4, "123456", "qqpasS"));
    EXPECT_FALSE(db.CheckLoginPwd(0, "123456", "qqpass")) << "another account kind";
    EXPECT_FALSE(db.CheckLoginPwd(4, "654321", "qqpass"));
}

namespace {

// A stored hash record of password with the given iteration count, made independently.
CString HashRecord(const char* password, int iterations)
{
    BCRYPT_ALG_HANDLE alg = nullptr;
    // PBKDF2 is built on HMAC, so the provider has to be opened with the HMAC flag.
    BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    unsigned char salt[4] = {1, 2, 3, 4}, key[32] = {};
    BCryptDeriveKeyPBKDF2(alg, reinterpret_cast<PUCHAR>(const_cast<char*>(password)), static_cast<ULONG>(strlen(password)),
                          salt, sizeof(salt), iterations, key, sizeof(key), 0);
    BCryptCloseAlgorithmProvider(alg, 0);
    CString record;
    // The record holds the method, the count, the salt and the key, parted by dollar signs.
    // 01020304 is the salt array above in hex, so the two have to be changed together; the 32 key
    // bytes follow as 64 hex digits.
    record.Format("pbkdf2-sha256$%d$01020304$", iterations);
    for (unsigned char b : key)
        record.AppendFormat("%02x", b);
    return record;
}

} // namespace

// The count is read from the stored record and decides how long a check takes, so it has to be
// held to its bounds before any hashing starts.
TEST_F(GlobalDbTest, StoredHashWithAnIterationCountThisProgramNeverWritesIsRefused)
{
    // The records with 1, MIN - 1 and MAX + 1 are correct hashes of pw, so only their count can be
    // the reason for refusing them. 2147483647 is the largest int, and 99999999999 does not fit
    // into 32 bits: cut down to them it would turn into 1215752191.
    struct Case {
        CString record;
        bool accepted;
    } cases[] = {
        {HashRecord("pw", PASSWORD_ITERATIONS), true},
        {HashRecord("pw", PASSWORD_ITERATIONS_MIN), true},
        {HashRecord("pw", 1), false},
        {HashRecord("pw", PASSWORD_ITERATIONS_MIN - 1), false},
        {HashRecord("pw", PASSWORD_ITERATIONS_MAX + 1), false},
        // Would take hours to check.
        {"pbkdf2-sha256$2147483647$01020304$0000000000000000000000000000000000000000000000000000000000000000", false},
        {"pbkdf2-sha256$99999999999$01020304$0000000000000000000000000000000000000000000000000000000000000000", false},
    };
    CGlobalDb db(path.c_str());
    ASSERT_TRUE(db.SaveLogin(0, "10001", "10001", "pw", 0, 0));
    CSqlDb raw;
    ASSERT_TRUE(raw.Open(path.c_str()));
    for (const Case& c : cases) {
        // The table has a single login, so the update needs no condition. It goes through a second
        // connection while db stays open, and CheckLoginPwd therefore has to read the hash anew on
        // each call.
        CSqlStmt forge(raw.Handle(), "UPDATE logins SET pwdhash = ?");
        ASSERT_TRUE(forge.Bind(1, c.record).Run());
        EXPECT_EQ(c.accepted, db.CheckLoginPwd(0, "10001", "pw")) << c.record.GetString();
    }
}

// A login is identified by its kind and login id. Saving 1001 again replaces its row, so kind 0
// has two rows and not three, and moves it ahead of 1002, which was saved in between.
TEST_F(GlobalDbTest, LoginHistoryIsPerKindLatestFirstAndClearable)
{
    CGlobalDb db(path.c_str());
    db.SaveLogin(0, "1", "1001", "p1", 0, 0);
    db.SaveLogin(0, "2", "1002", "p2", 0, 0);
    db.SaveLogin(5, "3", "a@b.com", "p3", 0, 0);
    db.SaveLogin(0, "1", "1001", "p1new", 0, 1);  // saved again: replaces and comes first

    CDbRecordset rs;
    ASSERT_TRUE(db.SelectLoginHistory(rs, 0, ""));
    ASSERT_EQ(2, rs.GetRecordCount());
    EXPECT_EQ("1001", rs.GetFieldByName("loginid"));
    rs.MoveNext();
    EXPECT_EQ("1002", rs.GetFieldByName("loginid"));
    EXPECT_TRUE(db.CheckLoginPwd(0, "1001", "p1new"));
    EXPECT_FALSE(db.CheckLoginPwd(0, "1001", "p1"));

    ASSERT_TRUE(db.SelectLoginHistory(rs, 0, "1002"));
    EXPECT_EQ(1, rs.GetRecordCount());

    // Clearing covers both kinds used here and takes the hashes along, so a password that was
    // right before no longer passes.
    EXPECT_TRUE(db.ClearLoginHistory());
    EXPECT_FALSE(db.SelectLoginHistory(rs, 0, ""));
    EXPECT_FALSE(db.SelectLoginHistory(rs, 5, ""));
    EXPECT_FALSE(rs.QueryFailed());
    EXPECT_FALSE(db.CheckLoginPwd(5, "a@b.com", "p3"));
}

// Nothing is inserted first: a new database must already hold the regions. Codes are passed as
// text with leading zeros, such as 001, while the column reads as the number 1.
TEST_F(GlobalDbTest, RegionTablesListAndLookUp)
{
    CGlobalDb db(path.c_str());
    CDbRecordset rs;
    ASSERT_TRUE(db.SelectNations(rs));
    EXPECT_EQ("中国", rs.GetFieldByName("name"));
    EXPECT_EQ(1, rs.GetFieldIntByName("national", 0));

    ASSERT_TRUE(db.SelectProvinces(rs, "001"));
    EXPECT_EQ(34, rs.GetRecordCount());
    ASSERT_TRUE(db.SelectCities(rs, "001", "29"));
    EXPECT_EQ("西宁", rs.GetFieldByName("name"));
    EXPECT_EQ(1, rs.GetFieldIntByName("city", 0));

    char n[240], p[240], c[240];
    // The seven digits are three for the nation, two for the province and two for the city:
    // 0011901 splits into 001, 19 and 01.
    ASSERT_TRUE(db.LookupRegion("0011901", n, p, c));
    EXPECT_STREQ("中国", n);
    EXPECT_STREQ("广东", p);
    EXPECT_STREQ("广州", c);
}

TEST_F(GlobalDbTest, MalformedOrUnknownRegionCodesAreRefused)
{
    CGlobalDb db(path.c_str());
    char n[240], p[240], c[240];
    // In turn: empty, one digit short, one too many, an unknown city 99, a space, letters, and an
    // unknown province 99. The last has the right form, so the tables have to be asked as well.
    for (const char* code : {"", "001290", "00129011", "0012999", "999 101", "abc0101", "0019901"})
        EXPECT_FALSE(db.LookupRegion(code, n, p, c)) << code;
    CDbRecordset rs;
    EXPECT_FALSE(db.SelectProvinces(rs, "1' OR 1=1"));
    EXPECT_FALSE(db.SelectCities(rs, "001", "77"));
}

// The profile uses the same column numbers and the same fill, insert and update calls as a contact
// in the book.
TEST_F(GlobalDbTest, OwnProfileRowIsAContactRowKeyedByUid)
{
    CGlobalDb db(path.c_str());
    db.ClearNew();
    db.SetNewField(ZYUID, "10001");
    db.SetNewField(NIKENAME, "老王");
    db.SetNewField(QQ1, "12345");
    ASSERT_TRUE(db.InsertNew(0, 1, 1));
    CDbRecordset rs;
    ASSERT_TRUE(db.SelectContactByUid(rs, "10001"));
    // UpdateByKey wants the key of the row and not the user id, so the key is read from the row
    // found by user id.
    int key = rs.GetFieldInt(IDKEY, 0);
    db.ClearUpdate();
    db.SetUpdateField(NIKENAME, "王五");
    CString keyText;
    keyText.Format("%d", key);
    ASSERT_TRUE(db.UpdateByKey(keyText, 1));
    ASSERT_TRUE(db.SelectContactByUid(rs, "10001"));
    EXPECT_EQ("王五", rs.GetField(NIKENAME));
    EXPECT_EQ("12345", rs.GetField(QQ1));
}

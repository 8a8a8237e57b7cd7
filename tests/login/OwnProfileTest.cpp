// The own profile from the answers' groups, and its row in the machine-wide store.
#include <gtest/gtest.h>

#include <string.h>

#include "GlobalDb.h"
#include "KeyValueRecord.h"
#include "OwnProfile.h"
#include "TempDir.h"

namespace {

CKeyValueRecord Group(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    CKeyValueRecord group;
    for (const auto& e : entries)
        group.Set(e.first, e.second);
    return group;
}

// Clearing with memset works only while OwnProfile consists of plain data; a member such as
// CString would be damaged by it.
OwnProfile Zeroed()
{
    OwnProfile p;
    memset(&p, 0, sizeof(p));
    return p;
}

} // namespace

TEST(OwnProfile, UserInfoFillsFieldsCutToTheirSizesWithoutSplittingCharacters)
{
    OwnProfile p = Zeroed();
    // Each double-byte character takes two bytes, so the five in nikename need ten, more than the
    // field holds. The level 258 is 0x102, of which the low byte 2 remains.
    ApplyUserInfo(p, Group({{"nikename", "小明小明小"}, {"gender", "2"}, {"birthday", "19800101"},
                            {"area", "0861000"}, {"company", "公司"}, {"level", "258"},
                            {"picture", "http://127.0.0.1/p.bmp"}}));
    EXPECT_STREQ("小明小明", p.nikename); // 8 bytes: the fifth character does not fit
    EXPECT_EQ(2, p.gender);
    EXPECT_STREQ("19800101", p.birthday);
    EXPECT_STREQ("0861000", p.area);
    EXPECT_STREQ("公司", p.company);
    EXPECT_EQ(2, p.level); // low 8 bits
    EXPECT_STREQ("http://127.0.0.1/p.bmp", p.picture);

    // Room for three bytes and the terminator: "a" and one double-byte character fill it exactly,
    // and the next character is dropped whole.
    char odd[4];
    CopyProfileText(odd, sizeof(odd), "a张三");
    EXPECT_STREQ("a张", odd);
}

TEST(OwnProfile, MissingKeysLeaveFieldsAsTheyWere)
{
    OwnProfile p = Zeroed();
    strcpy(p.nikename, "old");
    strcpy(p.email1, "old@example.com");
    p.qq1 = 5;
    p.gender = 1;
    CString key = "kept";
    // The group holds only the company, so the name and gender set above must survive. The same
    // goes for email1 and qq1 in the call below.
    ApplyUserInfo(p, Group({{"company", "new"}}));
    ApplyUserComm(p, Group({{"msn1", "m@example.com"}, {"photokey", "PK"}}), &key);
    EXPECT_STREQ("old", p.nikename);
    EXPECT_EQ(1, p.gender);
    EXPECT_STREQ("new", p.company);
    EXPECT_STREQ("old@example.com", p.email1);
    EXPECT_EQ(5u, p.qq1);
    EXPECT_STREQ("m@example.com", p.msn1);
    EXPECT_EQ("PK", key);
}

TEST(OwnProfile, QQNumbersAreUnsigned32Bit)
{
    OwnProfile p = Zeroed();
    // The photo key output is optional, hence the nullptr. 3000000000 lies above the signed range
    // but fits in 32 unsigned bits, whose limit is 4294967295.
    ApplyUserComm(p, Group({{"qq1", "3000000000"}, {"qq2", "99999999999"}}), nullptr);
    EXPECT_EQ(3000000000u, p.qq1);
    EXPECT_EQ(0u, p.qq2); // beyond 32 bits: no number is bound
}

TEST(OwnProfile, CardFillsOnlyTheCardFields)
{
    OwnProfile p = Zeroed();
    strcpy(p.email1, "account@example.com");
    // The key email1 exists in both places. From a card group it must go to p.card.email1 and
    // leave the account's own address alone.
    ApplyCardComm(p, Group({{"email1", "card@example.com"}, {"mphone1", "13800000000"}, {"phone2", "010-1"}}));
    EXPECT_STREQ("account@example.com", p.email1);
    EXPECT_STREQ("card@example.com", p.card.email1);
    EXPECT_STREQ("13800000000", p.card.mphone1);
    EXPECT_STREQ("010-1", p.card.phone2);
}

class OwnProfileStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir because it needs the folder's path, and so also destroyed before it,
    // while the folder still exists.
    CGlobalDb db{dir.File("Global.data").c_str()};
};

TEST_F(OwnProfileStoreTest, SaveInsertsThenUpdatesOneRowAndLoadReadsTheMappedColumns)
{
    OwnProfile p = Zeroed();
    strcpy(p.nikename, "小明");
    strcpy(p.company, "first");
    p.qq1 = 3000000000u;
    strcpy(p.msn1, "m@example.com");
    // Saving and loading are not mirror images: values saved from the card come back in the
    // account's fields. card.phone1 returns as homephone, card.phone2 as officephone, card.mphone1
    // as mobile1 and card.email2 as email2.
    strcpy(p.card.phone1, "010-1");
    strcpy(p.card.phone2, "010-2");
    strcpy(p.card.mphone1, "13800000000");
    strcpy(p.card.email2, "card2@example.com");
    ASSERT_TRUE(SaveOwnProfile(&db, p, "10001"));
    strcpy(p.company, "second");
    // The second save uses the same user number, so it has to update the row; the count of 1 below
    // would be 2 if it inserted again.
    ASSERT_TRUE(SaveOwnProfile(&db, p, "10001"));

    CDbRecordset rs;
    ASSERT_TRUE(db.SelectContacts(rs));
    EXPECT_EQ(1, rs.GetRecordCount());
    // Read back as text to show that the column keeps the unsigned value and does not turn it into
    // a negative number.
    EXPECT_EQ("3000000000", rs.GetField(QQ1));

    OwnProfile loaded = Zeroed();
    ASSERT_TRUE(LoadOwnProfile(&db, loaded, "10001"));
    // The saved profile had a uid of 0, so this value comes from the user number passed as text,
    // not from the structure.
    EXPECT_EQ(10001u, loaded.uid);
    EXPECT_STREQ("小明", loaded.nikename);
    EXPECT_STREQ("second", loaded.company);
    EXPECT_EQ(3000000000u, loaded.qq1);
    EXPECT_STREQ("m@example.com", loaded.msn1);
    EXPECT_STREQ("010-1", loaded.homephone);
    EXPECT_STREQ("010-2", loaded.officephone);
    EXPECT_STREQ("13800000000", loaded.mobile1);
    EXPECT_STREQ("card2@example.com", loaded.email2);
}

TEST_F(OwnProfileStoreTest, LoadOfAnUnknownUserChangesNothing)
{
    OwnProfile p = Zeroed();
    strcpy(p.nikename, "kept");
    EXPECT_FALSE(LoadOwnProfile(&db, p, "424242"));
    EXPECT_STREQ("kept", p.nikename);
    // A null store is answered with false, so callers may save without checking first that the
    // store is open.
    EXPECT_FALSE(SaveOwnProfile(nullptr, p, "1"));
}

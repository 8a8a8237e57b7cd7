// The rules by which the merge takes two values for one: the surname tables, the split of a
// name, and the name and phone comparisons.
#include <gtest/gtest.h>

#include <cstring>

#include "ContactMerge.h"
#include "NameRules.h"
#include "ZyCommBook.h"

namespace {

TEST(SurnameTables, HoldTheirEntriesAndMatchOnlyAtEntryOffsets)
{
    EXPECT_EQ(408, SingleSurnameCount());
    EXPECT_EQ(24, DoubleSurnameCount());
    EXPECT_EQ(816u, std::strlen(SINGLE_SURNAMES));
    EXPECT_TRUE(IsSingleSurname("赵"));
    EXPECT_TRUE(IsSingleSurname("公"));  // the last entry
    EXPECT_TRUE(IsDoubleSurname("万俟"));
    EXPECT_TRUE(IsDoubleSurname("令狐"));
    // The second byte of 赵 and the first of 钱 read as one character, 郧; 俟司 and 马上 span
    // two double entries. A search of the table text would find all three.
    EXPECT_FALSE(IsSingleSurname("郧"));
    EXPECT_FALSE(IsDoubleSurname("俟司"));
    EXPECT_FALSE(IsDoubleSurname("马上"));
}

struct SplitCase {
    const char* name;
    bool splits;
    const char* surname;
    const char* given;
};

TEST(SplitName, TakesTheFirstRuleThatFits)
{
    const SplitCase cases[] = {
        {"张三", true, "张", "三"},          // single surname in front
        {"张三丰", true, "张", "三丰"},
        {"令狐冲", true, "令狐", "冲"},      // double surname in front
        {"令狐", true, "令狐", ""},          // a double surname alone
        {"三张", true, "张", "三"},          // single surname behind
        {"冲令狐", true, "令狐", "冲"},      // double surname behind
        {"欧阳锋", true, "欧", "阳锋"},      // 欧 is a single surname: rule 1 comes first
        {"甲乙", false, "", ""},             // no surname at all
        {"张", false, "", ""},               // shorter than 4 bytes
        {"", false, "", ""},
    };
    for (const SplitCase& c : cases) {
        CString surname, given;
        EXPECT_EQ(c.splits, SplitName(c.name, surname, given)) << c.name;
        if (c.splits) {
            EXPECT_STREQ(c.surname, surname) << c.name;
            EXPECT_STREQ(c.given, given) << c.name;
        }
    }
}

struct SameCase {
    const char* a;
    const char* b;
    bool same;
};

TEST(SameName, OneNameWrittenTwoWays)
{
    const SameCase cases[] = {
        // the other order of surname and given name
        {"张三", "三张", true},
        {"令狐冲", "冲令狐", true},
        {"上官婉", "婉上官", true},
        {"欧阳锋", "锋欧阳", false},  // 欧|阳锋 against 欧阳|锋
        {"张三", "李四", false},
        {"甲乙", "乙甲", false},      // neither splits
        // a prefix or suffix of at least 4 bytes
        {"张三丰", "张三", true},
        {"三丰", "张三丰", true},
        {"张三丰", "李三", false},
        // 2-byte names
        {"张", "张", true},
        {"张", "李", false},
        {"张", "张三", false},
        // an empty side
        {"", "张三", true},
        {"张三", "", true},
    };
    for (const SameCase& c : cases)
        EXPECT_EQ(c.same, SameName(c.a, c.b)) << c.a << " / " << c.b;
}

TEST(SamePhone, TheSameNumberWithOrWithoutItsAreaCode)
{
    const SameCase cases[] = {
        {"01062345678", "62345678", true},
        {"62345678", "01062345678", true},
        {"62345678", "62345679", false},
        {"", "62345678", true},
    };
    for (const SameCase& c : cases)
        EXPECT_EQ(c.same, SamePhone(c.a, c.b)) << c.a << " / " << c.b;
}

TEST(SameMergeValue, EachFieldByItsRule)
{
    const int PHONE2 = 11, MOBILE = 8, EMAIL = 12;
    EXPECT_TRUE(SameMergeValue(PHONE2, "01062345678", "62345678"));  // the second phone by the phone rule
    // Mobiles are compared whole: leading digits make another number.
    EXPECT_FALSE(SameMergeValue(MOBILE, "13912345678", "3912345678"));
    EXPECT_FALSE(SameMergeValue(MOBILE, "", "3912345678"));
    EXPECT_FALSE(SameMergeValue(EMAIL, "a@example.com", "A@example.com"));
    EXPECT_TRUE(SameMergeValue(0, "三张", "张三"));
}

TEST(MergeDisplayText, SexAndBirthdayInWordsOtherTextsCutOnWholeCharacters)
{
    EXPECT_STREQ("保密", CContactMerge::DisplayText(SEX, "0"));
    EXPECT_STREQ("男", CContactMerge::DisplayText(SEX, "1"));
    EXPECT_STREQ("女", CContactMerge::DisplayText(SEX, "2"));
    EXPECT_STREQ("1978年06月15日", CContactMerge::DisplayText(BIRTHDAY, "19780615"));
    EXPECT_STREQ("", CContactMerge::DisplayText(BIRTHDAY, "780615"));
    EXPECT_STREQ("", CContactMerge::DisplayText(BIRTHDAY, "197806150"));
    CString company;
    for (int i = 0; i < 300; ++i)
        company += "中";
    const CString shown = CContactMerge::DisplayText(COMPANY, company);
    EXPECT_EQ(510, shown.GetLength());
    EXPECT_EQ(company.Left(510), shown);
}

} // namespace

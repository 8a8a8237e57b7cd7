// The Foxmail reader over files in memory: fields, lists, memos, index entries and damaged files.
#include "FoxmailAddrBook.h"
#include "FoxmailBookBuilder.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    const char* text;
    const char* key;
    const char* value;
};

class ExtractFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ExtractFieldTest, ValueUpToLineEndTrimmed)
{
    EXPECT_EQ(GetParam().value, CFoxmailAddrBook::ExtractField(GetParam().text, GetParam().key));
}

// A missing key and a value without a line end both give "", so a caller cannot tell them apart.
// The first place where the key's text occurs wins: "Fax: " is found inside "FmFax: 9" before the
// line "Fax: 1" is reached, and gives "9".
INSTANTIATE_TEST_SUITE_P(
    Fields, ExtractFieldTest,
    ::testing::Values(FieldCase{"FirstName: 张\r\nLastName: 三\r\n", "LastName: ", "三"},
                      FieldCase{"NickName:   阿三 \r\n", "NickName: ", "阿三"},
                      FieldCase{"Mobile: 139\r\nNickName: x", "NickName: ", ""},  // last line: no line end
                      FieldCase{"Mobile: 139\r\n", "Company: ", ""},
                      FieldCase{"OICQ: 12345\r\n", "ICQ: ", "12345"},  // plain substring search
                      FieldCase{"FmFax: 9\r\nFax: 1\r\n", "Fax: ", "9"},
                      FieldCase{"OfHomePage: o\r\nHomePage: h\r\n", "HomePage: ", "o"}));

TEST(FoxmailRecord, ReadUint32IsLittleEndianAndUnsigned)
{
    const unsigned char a[] = {0x78, 0x56, 0x34, 0x12};
    const unsigned char b[] = {0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(0x12345678u, CFoxmailAddrBook::ReadUint32LE(a));
    EXPECT_EQ(0x80000000u, CFoxmailAddrBook::ReadUint32LE(b));
}

TEST(FoxmailRecord, PersonListsInterestAndMemo)
{
    CFoxmailContact c;
    // A line that starts with a blank continues the value before it. In Emails it becomes an item
    // of its own, without the blank; Interest keeps line break and blank in one string. The memo
    // is just the first line after the empty line, so "尾" is dropped.
    CFoxmailAddrBook::ParsePerson("Emails: a@x.cn\r\n b@x.cn\r\n c@x.cn\r\nFirstName: 三\r\nLastName: 张\r\n"
                                  "Interest: 读书\r\n 音乐\r\nSex: 1\r\nHomeTel: 010\r\nOfficeTel: 020\r\n"
                                  "\r\n备注一行\r\n尾\r\n\r\n",
                                  c);
    EXPECT_EQ((std::vector<std::string>{"a@x.cn", "b@x.cn", "c@x.cn"}), c.emails);
    EXPECT_EQ("三", c.FirstName);
    EXPECT_EQ("张", c.LastName);
    EXPECT_EQ("读书\r\n 音乐", c.Interest) << "continuation lines stay inside the value";
    EXPECT_EQ("1", c.Sex);
    EXPECT_EQ("010", c.HomeTel);
    EXPECT_EQ("020", c.OfficeTel);
    EXPECT_EQ("备注一行", c.memo);
    EXPECT_TRUE(c.members.empty());
}

TEST(FoxmailRecord, ValuesRunningToTheEndAreEmpty)
{
    // The same object goes through all the calls, so anything left over from one record would show
    // up in the next.
    CFoxmailContact c;
    // Interest runs to the end of the text, with no line such as "Sex: 1" after it, and is lost as
    // a whole; the one-line NickName before it is read.
    CFoxmailAddrBook::ParsePerson("NickName: n\r\nInterest: 读书\r\n 音乐\r\n", c);
    EXPECT_EQ("", c.Interest);
    EXPECT_EQ("n", c.NickName);
    EXPECT_TRUE(c.memo.empty());

    CFoxmailAddrBook::ParsePerson("Mobile: 1\r\nEmails: a@x.cn\r\n", c);
    // One empty item, not an empty list: code that goes by emails.size() counts an address here.
    EXPECT_EQ(std::vector<std::string>{""}, c.emails) << "the last item needs a line end after it";
    EXPECT_EQ("", c.NickName) << "a fresh record";

    CFoxmailAddrBook::ParsePerson("Emails: a@x.cn\r\n", c);
    EXPECT_EQ(std::vector<std::string>{""}, c.emails);
    CFoxmailAddrBook::ParsePerson("OICQ: 777\r\n\r\n备注", c);
    EXPECT_EQ("777", c.ICQ);
}

TEST(FoxmailRecord, GroupMembersAndMemo)
{
    CFoxmailContact g;
    // "X: 1" ends the member list, and the memo is the line after the empty line.
    CFoxmailAddrBook::ParseGroup("Members: 张三\r\n 李四\r\nX: 1\r\n\r\n同学\r\nend", g);
    EXPECT_EQ((std::vector<std::string>{"张三", "李四"}), g.members);
    EXPECT_EQ("同学", g.groupMemo);
    EXPECT_EQ("", g.LastName);

    // Without an empty line in the text the memo is the second line; a text of one line has none.
    CFoxmailAddrBook::ParseGroup("组\r\n第二行\r\n第三行\r\n", g);
    EXPECT_TRUE(g.members.empty());
    EXPECT_EQ("第二行", g.groupMemo);
    CFoxmailAddrBook::ParseGroup("只有一行", g);
    EXPECT_EQ("", g.groupMemo);
}

// Reads fail from a given offset on.
class FailingSource : public FoxmailMemorySource {
public:
    FailingSource(std::string data, uint64_t failFrom) : FoxmailMemorySource(std::move(data)), m_failFrom(failFrom) {}
    bool ReadAt(uint64_t offset, size_t size, std::string& out) override
    {
        // A read passes when it ends at or before m_failFrom; otherwise it fails as a whole and
        // out is not touched. With a limit of 100, twenty bytes at 80 pass and at 81 fail.
        return offset + size <= m_failFrom && FoxmailMemorySource::ReadAt(offset, size, out);
    }

private:
    uint64_t m_failFrom;
};

class FoxmailLoad : public ::testing::Test {
protected:
    // The two sources are gone when this returns, so what book holds must not depend on them. Some
    // tests load more than once into the same book, and each load has to replace the records of
    // the one before.
    bool Load(const FoxmailBookBuilder& b)
    {
        FoxmailMemorySource index(b.Index()), text(b.Box());
        return book.Load(index, text, "a.IND", "a.BOX");
    }
    CFoxmailAddrBook book;
};

TEST_F(FoxmailLoad, EntriesDeletedGroupsAndDisplayNames)
{
    FoxmailBookBuilder b;
    b.Add({"FirstName: 三\r\nLastName: 张\r\n\r\n备注\r\n", "名片名"})
        .Add({"FirstName: 删\r\n", "", false, true})
        .Add({"FirstName: 四\r\n\r\n备注\r\n", "李"})
        .Add({"Members: a@x.cn\r\n b@x.cn\r\n\r\n备注\r\n", "组", true});
    ASSERT_TRUE(Load(b));
    // The deleted entry leaves no gap: records and entries stay in step, so index 1 is the third
    // entry added.
    ASSERT_EQ(3u, book.records.size());
    ASSERT_EQ(3u, book.entries.size());
    EXPECT_EQ("张", book.records[0].LastName) << "a last name of its own is kept";
    EXPECT_EQ("李", book.records[1].LastName) << "the display name stands in for a missing last name";
    EXPECT_EQ("四", book.records[1].FirstName);
    EXPECT_TRUE(book.entries[2].group);
    EXPECT_EQ((std::vector<std::string>{"a@x.cn", "b@x.cn"}), book.records[2].members);
    EXPECT_EQ("组", book.records[2].LastName);
    EXPECT_EQ("a.IND", book.indPath);
    EXPECT_EQ("a.BOX", book.boxPath);
}

TEST_F(FoxmailLoad, CountStopsAtTheEntriesTheIndexHolds)
{
    ASSERT_TRUE(Load(FoxmailBookBuilder().ClaimCount(0xFFFFFFFFu)));
    EXPECT_TRUE(book.records.empty()) << "a 64-byte index holds no entry whatever it claims";

    FoxmailBookBuilder two;
    two.Add({"FirstName: a\r\n"}).Add({"FirstName: b\r\n"}).ClaimCount(3);
    ASSERT_TRUE(Load(two));
    EXPECT_EQ(2u, book.records.size());

    // Six bytes, fewer than the 64 of an index without entries. Load still succeeds, with no
    // records.
    FoxmailMemorySource shortIndex(std::string("\x01\x02\x03\x04\x05\x01", 6)), text("");
    EXPECT_TRUE(book.Load(shortIndex, text, "s.IND", "s.BOX"));
    EXPECT_TRUE(book.records.empty());
}

TEST_F(FoxmailLoad, RecordTextIsCutAtTheEndOfTheBox)
{
    FoxmailTestEntry longer{"NickName: 长\r\n"};
    longer.length = 0x7FFFFFFF;
    FoxmailTestEntry outside{"NickName: 外\r\n"};
    // Starts beyond the end of the box. This is no error: the record is kept with an empty
    // nickname, and the load succeeds.
    outside.offset = 0xFFFFFF00;
    FoxmailBookBuilder b;
    b.Add(longer).Add(outside);
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(2u, book.records.size());
    EXPECT_EQ("长", book.records[0].NickName);
    EXPECT_EQ("", book.records[1].NickName);
}

TEST_F(FoxmailLoad, LongNameIsCutAtWholeCharacters)
{
    std::string name;
    for (int i = 0; i < 80; ++i)
        name += "名";  // 160 bytes
    FoxmailTestEntry e{"Mobile: 1\r\n", name};
    // The index claims 200 bytes, but 157 is the most that is taken. Each character here has two
    // bytes, so byte 157 would be the first half of the 79th; the cut falls back to 78 characters,
    // 156 bytes.
    e.nameLength = 200;
    FoxmailBookBuilder b;
    b.Add(e);
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(1u, book.entries.size());
    EXPECT_EQ(name.substr(0, 156), book.entries[0].displayName) << "157 bytes would end inside a character";
    EXPECT_EQ(name.substr(0, 156), book.records[0].LastName);

    // One-byte characters can use the limit in full: all 157 are kept, although 255 are claimed.
    FoxmailTestEntry ascii{"Mobile: 1\r\n", std::string(157, 'a')};
    ascii.nameLength = 255;
    ASSERT_TRUE(Load(FoxmailBookBuilder().Add(ascii)));
    EXPECT_EQ(157u, book.entries[0].displayName.size());
}

TEST_F(FoxmailLoad, ReadFailureKeepsEarlierRecordsAndFails)
{
    FoxmailBookBuilder b;
    b.Add({"NickName: 一\r\n\r\n备注\r\n"}).Add({"NickName: 二\r\n\r\n备注\r\n"});
    FoxmailMemorySource index(b.Index());
    // Reads fail from where the second record's text begins, so the first can still be read. This
    // needs Load to read the box piece by piece; a single read of the whole box would lose both
    // records.
    FailingSource text(b.Box(), b.Box().find("NickName: 二"));
    EXPECT_FALSE(book.Load(index, text, "f.IND", "f.BOX"));
    ASSERT_EQ(1u, book.records.size());
    EXPECT_EQ("一", book.records[0].NickName);
    EXPECT_EQ("", book.indPath) << "the paths of a failed read are not kept";
}

}  // namespace

// The CSV import into a scratch address book: what each row stores, the rows skipped, the
// files that touch nothing, and the one notice of the batch.
#include "CsvFile.h"
#include "CsvImport.h"
#include "ImportFixture.h"

#include <string>
#include <vector>

namespace {

class CsvImportTest : public ImportFixture {
protected:
    // Each call overwrites the same contacts.csv. The write is checked with EXPECT, since ASSERT
    // needs a function that returns void. stored may stay null when a test does not need the
    // count.
    CsvImportResult Import(const std::string& text, int* stored = nullptr)
    {
        const std::string path = dir.File("contacts.csv");
        EXPECT_TRUE(WriteWholeFile(path, text));
        return ImportCsvFile(book, path.c_str(), stored);
    }
};

TEST_F(CsvImportTest, SixFieldLineIsStoredWholeWithOneBatchNotice)
{
    int stored = 0;
    ASSERT_EQ(CsvImportResult::STORED,
              Import("姓名,电子邮件,QQ,MSN,手机,电话\r\n张三,z@x.cn,12345,z@msn.cn,13912345678,01062345678\r\n", &stored));
    EXPECT_EQ(1, stored);
    EXPECT_EQ(std::vector<std::string>{"张三"}, Column(NIKENAME));
    EXPECT_EQ(std::vector<std::string>{"z@x.cn"}, Column(EMAIL1));
    EXPECT_EQ(std::vector<std::string>{"12345"}, Column(QQ1));
    EXPECT_EQ(std::vector<std::string>{"z@msn.cn"}, Column(MSN1));
    EXPECT_EQ(std::vector<std::string>{"13912345678"}, Column(MOBILE1));
    EXPECT_EQ(std::vector<std::string>{"01062345678"}, Column(HOMEPHONE1));

    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContacts(rs));
    // The batch notice carries a contact id; with a single row stored, it is that of the one
    // contact in the book.
    const LPARAM id = rs.GetFieldInt(IDKEY, 0);
    // The notice window is registered for all codes, so a notice per contact would show up here as
    // an extra pair.
    const std::vector<std::pair<int, LPARAM>> expected{{BOOK_BATCH_ADDED, id}};
    EXPECT_EQ(expected, notices.Take()) << "one notice for the batch, none per contact";
    EXPECT_TRUE(CContactDb::IsBookFile(book.GetBookFile())) << "the book was flushed";
}

// The name is the last of three columns, so it is what follows a line's last comma. "020,2," has
// nothing there and the blank line is empty as a whole, which leaves three of five rows. "030,李四"
// gives a phone and a name but no QQ, as no comma follows its column 1.
TEST_F(CsvImportTest, RowsWithoutNameAreSkippedAndTheOthersKeepTheirOrder)
{
    int stored = 0;
    ASSERT_EQ(CsvImportResult::STORED,
              Import("电话,QQ,姓名\n010,1,王小明\n020,2,\n\n030,李四\n,,赵\xD5\n", &stored));
    EXPECT_EQ(3, stored);
    EXPECT_EQ((std::vector<std::string>{"王小明", "李四", "赵\xD5"}), Column(NIKENAME))
        << "a GBK name, a short line whose last column is its end, a name ending in a lead byte";
    EXPECT_EQ((std::vector<std::string>{"010", "030", ""}), Column(HOMEPHONE1));
    EXPECT_EQ((std::vector<std::string>{"1", "", ""}), Column(QQ1));
    EXPECT_EQ((std::vector<std::string>{"", "", ""}), Column(EMAIL1)) << "a target without a column is empty";
}

TEST_F(CsvImportTest, HeaderWithoutNameStoresNothingButCommits)
{
    // Starts at -1, so the 0 expected below must have been written by the import.
    int stored = -1;
    EXPECT_EQ(CsvImportResult::STORED, Import("name,Email\n张三,z@x.cn\n", &stored));
    EXPECT_EQ(0, stored);
    EXPECT_TRUE(Column(NIKENAME).empty());
    EXPECT_TRUE(notices.Take().empty());
}

TEST_F(CsvImportTest, OneColumnFileStoresNothing)
{
    int stored = -1;
    EXPECT_EQ(CsvImportResult::STORED, Import("姓名\r\n张三\r\n李四\r\n", &stored));
    EXPECT_EQ(0, stored) << "field 0 of a line without comma is empty";
    EXPECT_TRUE(Column(NIKENAME).empty());
}

TEST_F(CsvImportTest, FilesThatCannotBeReadTouchNothing)
{
    EXPECT_EQ(CsvImportResult::UNREADABLE, Import(""));
    EXPECT_EQ(CsvImportResult::UNREADABLE, ImportCsvFile(book, dir.File("none.csv").c_str()));
    // One byte over the cap; a header with a name, so that a read would store rows.
    const std::string head = "姓名,QQ\n", tail = ",1\n张三,";
    // The run of x is the name in the first data row, sized so that head, run and tail add up to
    // MAX_FILE_BYTES + 1.
    const std::string large = head + std::string(CCsvFile::MAX_FILE_BYTES + 1 - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(CCsvFile::MAX_FILE_BYTES + 1, large.size());
    EXPECT_EQ(CsvImportResult::UNREADABLE, Import(large));
    EXPECT_TRUE(Column(NIKENAME).empty());
    EXPECT_TRUE(notices.Take().empty());
}

TEST_F(CsvImportTest, FileAtTheCapIsRead)
{
    std::string text = "姓名,QQ\n张三,1\n";
    // Commas fill the file to exactly the cap. They form a second data line whose name field is
    // empty, so it is skipped and 张三 stays the one contact.
    text += std::string(CCsvFile::MAX_FILE_BYTES - text.size(), ',');
    ASSERT_EQ(CCsvFile::MAX_FILE_BYTES, text.size());
    EXPECT_EQ(CsvImportResult::STORED, Import(text));
    EXPECT_EQ(std::vector<std::string>{"张三"}, Column(NIKENAME));
}

TEST_F(CsvImportTest, ClosedBookStoresNothing)
{
    // The file is readable and its row has a name, so it is the closed book that makes the import
    // fail, with a result of its own and not UNREADABLE.
    book.Close();
    EXPECT_EQ(CsvImportResult::STORE_FAILED, Import("姓名,QQ\n张三,1\n"));
}

} // namespace

// The CSV reader over bytes in memory and files: line ends, the field rules, the refused
// positions and the header words.
#include "CsvFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The length goes in with the bytes, so a NUL inside text reaches the reader. What ReadText
// returns is not looked at; the empty text is judged by its refused fields instead.
CCsvFile Read(const std::string& text)
{
    CCsvFile file;
    file.ReadText(text.data(), text.size());
    return file;
}

// Field column of row, or "(refused)".
std::string Field(const CCsvFile& file, int column, int row)
{
    // A marker tells a plain refusal from one that also wrote: GetField must leave out alone when
    // it returns false, or the case fails with the second text.
    CString out("(untouched)");
    if (!file.GetField(column, row, out))
        return out == "(untouched)" ? "(refused)" : "(refused, but written)";
    // Built with the length, since a NUL inside the field would otherwise end it: "1\0x" has to
    // come back as three bytes.
    return std::string(out.GetString(), out.GetLength());
}

// The Foxmail reader tests have a FieldCase with other members; the unnamed namespaces keep the
// two types apart in one program.
struct FieldCase {
    const char* rule;
    std::string text;
    // Both count from 0, and row 0 is the header line, so the first data line is row 1.
    int column, row;
    std::string expected;
};

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, CutsTheLineByTheHeadersColumns)
{
    EXPECT_EQ(GetParam().expected, Field(Read(GetParam().text), GetParam().column, GetParam().row)) << GetParam().rule;
}

// Ends with its own line end, so text appended to it becomes row 1.
const std::string SIX = "姓名,电子邮件,QQ,MSN,手机,电话\r\n";

INSTANTIATE_TEST_SUITE_P(
    Rules, CsvFieldTest,
    ::testing::Values(
        // Each of six fields of a full line.
        FieldCase{"first", SIX + "张三,z@x.cn,123,z@msn.cn,139,010", 0, 1, "张三"},
        FieldCase{"middle", SIX + "张三,z@x.cn,123,z@msn.cn,139,010", 2, 1, "123"},
        FieldCase{"before last", SIX + "张三,z@x.cn,123,z@msn.cn,139,010", 4, 1, "139"},
        FieldCase{"last", SIX + "张三,z@x.cn,123,z@msn.cn,139,010", 5, 1, "010"},
        FieldCase{"empty field", SIX + "张三,,123,,,", 1, 1, ""},
        // Lines that do not match the header.
        FieldCase{"a line without comma has no first field", "姓名\n张三\n", 0, 1, ""},
        FieldCase{"a short line gives empty middle fields", SIX + "张三,z@x.cn", 2, 1, ""},
        FieldCase{"short line: a field with no comma after it is empty", SIX + "张三,z@x.cn", 1, 1, ""},
        FieldCase{"short line: the last column is after its last comma", SIX + "张三,z@x.cn", 5, 1, "z@x.cn"},
        FieldCase{"the last column of a line without comma is the line", SIX + "张三", 5, 1, "张三"},
        FieldCase{"a longer line: the last column is after its last comma", "姓名,QQ\na,b,c", 1, 1, "c"},
        FieldCase{"a quoted comma separates", "姓名,电子邮件,QQ\n\"张,三\",x,1", 0, 1, "\"张"},
        FieldCase{"the quote stays in the text", "姓名,电子邮件,QQ\n\"张,三\",x,1", 1, 1, "三\""},
        FieldCase{"fields are not trimmed", "a,b,c\n x , y ,z", 1, 1, " y "},
        // Line ends and bytes.
        FieldCase{"CR LF is not part of the line", "a,b\r\n1,2\r\n", 1, 1, "2"},
        FieldCase{"LF alone ends a line", "a,b\n1,2\n", 1, 1, "2"},
        FieldCase{"a last line without line end", "a,b\n1,2", 1, 1, "2"},
        FieldCase{"a lone CR is text", "a,b\n1,2\r3\n", 1, 1, "2\r3"},
        FieldCase{"NUL bytes are text", std::string("a,b\n1\0x,2\n", 10), 0, 1, std::string("1\0x", 3)},
        FieldCase{"a lead byte at a line's end stays", "a,b\n1,\xD5\n", 1, 1, "\xD5"},
        FieldCase{"a lead byte before a comma does not hide it", "a,b,c\n\xD5,2,3\n", 1, 1, "2"},
        // Positions outside the file.
        FieldCase{"row = rows", "a,b\n1,2\n", 0, 2, "(refused)"},
        FieldCase{"column = columns", "a,b\n1,2,3\n", 2, 1, "(refused)"},
        FieldCase{"negative column", "a,b\n1,2\n", -1, 1, "(refused)"},
        FieldCase{"negative row", "a,b\n1,2\n", 0, -1, "(refused)"},
        FieldCase{"an empty file has no field", "", 0, 0, "(refused)"}));

TEST(CsvFile, CountsAreThoseOfTheFirstLineAndEveryLine)
{
    // Start values that GetSize must overwrite, so that a call that writes nothing cannot pass for
    // 0.
    int columns = -1, rows = -1;
    CCsvFile file;
    file.GetSize(columns, rows);
    EXPECT_EQ(0, columns);
    EXPECT_EQ(0, rows);

    // Four rows: "a,b,c", "1", "" and "1,2,3,4". The column count comes from the first line, so
    // the fourth field of the last line does not raise it.
    file = Read("a,b,c\r\n1\r\n\r\n1,2,3,4");
    file.GetSize(columns, rows);
    EXPECT_EQ(3, columns);
    EXPECT_EQ(4, rows) << "the empty line counts";

    file = Read("\n");
    file.GetSize(columns, rows);
    EXPECT_EQ(1, columns) << "an empty first line is one field";
    EXPECT_EQ(1, rows);
}

struct HeaderCase {
    const char* rule;
    std::string header;
    // Column numbers from 0, with -1 for a target whose word is in no searched field.
    CsvTargets expected;
};

CsvTargets Targets(int name, int email, int qq, int msn, int mobile, int phone)
{
    CsvTargets t;
    t.name = name, t.email = email, t.qq = qq, t.msn = msn, t.mobile = mobile, t.phone = phone;
    return t;
}

// word becomes field 101, index 100. Dropping the first two characters, one "x,", moves it to
// index 99, the last that is searched.
std::string HundredFieldsThen(const char* word)
{
    std::string header;
    for (int i = 0; i < 100; ++i)
        header += "x,";
    return header + word + "\n";
}

class CsvHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(CsvHeaderTest, TargetsTakeTheLeftmostFieldWithTheirWord)
{
    const CsvTargets got = FindCsvTargets(Read(GetParam().header));
    const CsvTargets& want = GetParam().expected;
    EXPECT_EQ(want.name, got.name) << GetParam().rule;
    EXPECT_EQ(want.email, got.email) << GetParam().rule;
    EXPECT_EQ(want.qq, got.qq) << GetParam().rule;
    EXPECT_EQ(want.msn, got.msn) << GetParam().rule;
    EXPECT_EQ(want.mobile, got.mobile) << GetParam().rule;
    EXPECT_EQ(want.phone, got.phone) << GetParam().rule;
}

// A word counts anywhere inside a field: "First Name" serves name and "QQ号码" serves qq. In
// "电话,姓名,家庭电话,姓名2" fields 0 and 2 hold the phone word, 1 and 3 the name word, which gives 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Words, CsvHeaderTest,
    ::testing::Values(
        HeaderCase{"the six words", SIX, Targets(0, 1, 2, 3, 4, 5)},
        HeaderCase{"the English words", "Email,First Name,QQ号码\n", Targets(1, 0, 2, -1, -1, -1)},
        HeaderCase{"E-mail is not Email", "Name,E-mail\n", Targets(0, -1, -1, -1, -1, -1)},
        HeaderCase{"name in lower case is no name", "name,Email\n", Targets(-1, 1, -1, -1, -1, -1)},
        HeaderCase{"the leftmost field wins", "电话,姓名,家庭电话,姓名2\n", Targets(1, -1, -1, -1, -1, 0)},
        HeaderCase{"one field serves several targets", "姓名电话QQ,x\n", Targets(0, -1, 0, -1, -1, 0)},
        HeaderCase{"the last of 100 fields is searched", HundredFieldsThen("姓名").substr(2),
                   Targets(99, -1, -1, -1, -1, -1)},
        HeaderCase{"the 101st field is not", HundredFieldsThen("姓名"), Targets(-1, -1, -1, -1, -1, -1)},
        // "\x81Q" is one character: the bytes "QQ" start inside it.
        HeaderCase{"words match whole characters", "\x81QQ\n", Targets(-1, -1, -1, -1, -1, -1)}));

} // namespace

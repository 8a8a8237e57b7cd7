// Received file names: what a peer's offered name becomes, and save paths that never name an
// existing file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ReceivedFileName.h"
#include "TempDir.h"

// What follows the last backslash, slash or colon is kept. Control characters and those Windows
// forbids are dropped, as are leading spaces and trailing dots and spaces. Device names get an
// underscore, also before an extension, while COM10 and CONSOLE are ordinary names. If nothing
// remains, the default name is used.
TEST(ReceivedFileNameTest, OfferedNamesBecomeOnePlainName)
{
    const std::string tooLong(300, 'a');
    const struct {
        const char* offered;
        std::string safe;
    } cases[] = {
        {"report.doc", "report.doc"},
        {"..\\..\\x.exe", "x.exe"},
        {"../../etc/x.exe", "x.exe"},
        {"C:\\Windows\\system32\\x.dll", "x.dll"},
        {"C:x.exe", "x.exe"},
        {"\\\\server\\share\\x.txt", "x.txt"},
        {"a:b", "b"},
        {"a.txt:stream:$DATA", "$DATA"},
        {"CON", "_CON"},
        {"con.txt", "_con.txt"},
        {"Nul", "_Nul"},
        {"COM1.log", "_COM1.log"},
        {"lpt9", "_lpt9"},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"name...", "name"},
        {"name . . ", "name"},
        {"   lead.txt", "lead.txt"},
        {"a<b>c|d?e*f\"g.txt", "abcdefg.txt"},
        {"tab\there\r\n.txt", "tabhere.txt"},
        {"..", RECEIVED_FILE_DEFAULT_NAME},
        {"dir\\", RECEIVED_FILE_DEFAULT_NAME},
        {"", RECEIVED_FILE_DEFAULT_NAME},
        {" . ", RECEIVED_FILE_DEFAULT_NAME},
        {"\xB2\xE2\xCA\xD4.txt", "\xB2\xE2\xCA\xD4.txt"},          // 测试.txt
        {"\x81\x5C" "a.txt", "\x81\x5C" "a.txt"},                      // a trail byte 0x5C is no backslash
        {"x\\\x81\x7C.txt", "\x81\x7C.txt"},                           // nor is 0x7C a '|'
        {tooLong.c_str(), std::string(RECEIVED_FILE_NAME_MAX, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(SafeReceivedName(c.offered).GetString()), c.safe) << "offered: " << c.offered;
}

TEST(ReceivedFileNameTest, LongNamesAreCutBetweenCharacters)
{
    // One single byte and then pairs: every whole character ends at an odd length, 1 + 2n. The
    // limit is even, so a cut exactly there would split a pair, and the result must be one byte
    // shorter.
    std::string offered = "a";
    for (int i = 0; i < 100; ++i)
        offered += "\xB2\xE2"; // 测, two bytes each, starting at an odd offset
    const std::string safe = SafeReceivedName(offered.c_str()).GetString();
    EXPECT_EQ(safe.size(), static_cast<size_t>(RECEIVED_FILE_NAME_MAX - 1));
    EXPECT_EQ(safe.substr(safe.size() - 2), "\xB2\xE2");
}

TEST(ReceivedFileNameTest, SavePathNeverNamesAnExistingFile)
{
    TempDir dir;
    const CString folder = dir.Dir().c_str();
    EXPECT_EQ(std::string(UniqueSavePath(folder, "x.txt").GetString()), dir.File("x.txt"));
    // The temporary stream closes at the end of the statement, so the file exists before the next
    // call looks.
    std::ofstream(dir.File("x.txt")) << "old";
    std::ofstream(dir.File("x (2).txt")) << "old";
    // Numbering starts at 2 and takes the first free number: x.txt and x (2).txt exist, so 3.
    EXPECT_EQ(std::string(UniqueSavePath(folder, "x.txt").GetString()), dir.File("x (3).txt"));
    // A folder blocks a name just as a file does, and without an extension the number goes at the
    // end.
    CreateDirectoryA(dir.File("noext").c_str(), nullptr);
    EXPECT_EQ(std::string(UniqueSavePath(folder, "noext").GetString()), dir.File("noext (2)"));
}

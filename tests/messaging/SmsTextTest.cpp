// The SMS window's texts that need no window: the forbidden-word list and its search, and the
// recipient text of number and name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "SmsRecipient.h"
#include "TempDir.h"
#include "WordFilter.h"
#include "zycommon.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> WordsOf(const CWordFilter& filter)
{
    std::vector<std::string> words;
    for (const CString& word : filter.Words())
        words.push_back(word.str());
    return words;
}

// Loading: what a file's lines become.
TEST(WordListTest, LinesBecomeTheWords)
{
    const std::string longest(CWordFilter::MAX_LINE, 'a'), tooLong(CWordFilter::MAX_LINE + 1, 'b');
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> words;
    } cases[] = {
        {"lf lines", "一\n二\n", {"一", "二"}},
        {"crlf lines", "一\r\n二\r\n", {"一", "二"}},
        {"no final line end", "一\n二", {"一", "二"}},
        {"empty lines skipped", "\n一\r\n\r\n\n二\n\n", {"一", "二"}},
        {"longest line kept", longest + "\n", {longest}},
        {"over-long line skipped, reading goes on", "一\n" + tooLong + "\n二\n", {"一", "二"}},
        {"empty file", "", {}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.File("Invalid.txt"), c.file);
        CWordFilter filter;
        EXPECT_EQ(static_cast<int>(c.words.size()), filter.Load(dir.File("Invalid.txt").c_str())) << c.name;
        EXPECT_EQ(c.words, WordsOf(filter)) << c.name;
    }
}

TEST(WordListTest, LoadingAgainReplacesTheListAndAMissingFileKeepsIt)
{
    TempDir dir;
    const std::string path = dir.File("Invalid.txt");
    WriteFile(path, "一\n二\n");
    CWordFilter filter;
    filter.Load(path.c_str());
    EXPECT_EQ(2, filter.Load(path.c_str()));
    EXPECT_EQ((std::vector<std::string>{"一", "二"}), WordsOf(filter)); // no growth per window

    EXPECT_EQ(0, filter.Load(dir.File("missing.txt").c_str()));
    EXPECT_EQ((std::vector<std::string>{"一", "二"}), WordsOf(filter));

    WriteFile(path, "三\n");
    EXPECT_EQ(1, filter.Load(path.c_str()));
    EXPECT_EQ((std::vector<std::string>{"三"}), WordsOf(filter));
}

TEST(WordListTest, ProgramFolderListIsGbkWithOneWordPerLine)
{
    char dir[MAX_PATH];
    ASSERT_TRUE(GetAppDir(dir, sizeof(dir)));
    CWordFilter filter;
    ASSERT_GT(filter.Load((std::string(dir) + "Invalid.txt").c_str()), 0);
    CString word;
    EXPECT_TRUE(filter.FindIn("这条短信有违禁词。", word));
    EXPECT_EQ("违禁词", word);
}

// Search: the first listed word in the text, on whole characters only.
TEST(WordListTest, FindsTheFirstListedWordOnCharacterBoundaries)
{
    TempDir dir;
    WriteFile(dir.File("Invalid.txt"), "xyz\n形\nx\n坏\n");
    CWordFilter filter;
    filter.Load(dir.File("Invalid.txt").c_str());
    const struct {
        const char* text;
        const char* word; // nullptr: none found
    } cases[] = {
        {"xyz", "xyz"},
        {"abcxyzdef", "xyz"},     // inside a longer word
        {"坏x形xyz", "xyz"},      // the list's order decides, not the text's
        {"中文", nullptr},        // D6 D0 CE C4: "形" (D0 CE) only across two characters
        {"晉yz", nullptr},        // 95 78 79 7A: "x" is the trail byte of 晉
        {"好坏", "坏"},
        {"", nullptr},
        {" ", nullptr},
    };
    for (const auto& c : cases) {
        CString word = "unchanged";
        EXPECT_EQ(c.word != nullptr, filter.FindIn(c.text, word)) << c.text;
        EXPECT_EQ(c.word ? c.word : "unchanged", word) << c.text;
    }
}

TEST(SmsRecipientTest, TextIsTheNumberThenTheNameInParentheses)
{
    const struct {
        const char* text;
        const char* number;
        const char* name;
    } cases[] = {
        {"13800000000", "13800000000", ""},
        {"13800000000(李明)", "13800000000", "李明"},
        {"13800000000()", "13800000000", ""},
        {"13800000000(李(小)明)", "13800000000", "李(小)明"}, // the first "(" ends the number
        {"13800000000(李明", "13800000000", "李明"},          // no closing ")" to drop
        {"(李明)", "", "李明"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const SmsRecipient recipient = ParseRecipientText(c.text);
        EXPECT_EQ(c.number, recipient.number) << c.text;
        EXPECT_EQ(c.name, recipient.name) << c.text;
    }
    EXPECT_EQ("13800000000(李明)", RecipientText("13800000000", "李明"));
    EXPECT_EQ("13800000000", RecipientText("13800000000", ""));
}

} // namespace

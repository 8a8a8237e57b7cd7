/*
 * Pins down the string class on formatting, searching, trimming, comparing, tokenizing and direct
 * buffer access. Several cases use GBK text in which the second byte of a character equals an
 * ASCII one; they show that searches, trims and comparisons must step by characters rather than
 * bytes.
 */
#include <gtest/gtest.h>

#include "CString.h"

TEST(CString, FormatsSixtyFourBitIdsAndGbk)
{
    CString s;
    s.Format("%I64u:%s", 18446744073709551615ULL, "张三");
    EXPECT_STREQ("18446744073709551615:张三", s);
    s.AppendFormat("[%d]", 7);
    EXPECT_STREQ("18446744073709551615:张三[7]", s);
}

TEST(CString, FormatsTextLongerThanItsFirstBuffer)
{
    CString s;
    s.Format("%s%s", std::string(300, 'a').c_str(), std::string(300, 'b').c_str());
    EXPECT_EQ(600, s.GetLength());
}

TEST(CString, FindDoesNotMatchInsideADoubleByteCharacter)
{
    // "糪" is 0xE3 0x5C in GBK: its trail byte is a backslash.
    CString s("\xE3\x5C" "a\\b");
    // The bytes are E3 5C 61 5C 62: offset 1 is a trail byte, so the real backslash is found at 3,
    // also from the end.
    EXPECT_EQ(3, s.Find('\\'));
    EXPECT_EQ(3, s.ReverseFind('\\'));
    EXPECT_EQ(2, s.Find("a\\"));
    EXPECT_EQ(1, s.Replace('\\', '/'));
    EXPECT_STREQ("\xE3\x5C" "a/b", s);

    // Two real backslashes go, and the trimming stops before the 5C that belongs to the character.
    CString cut("a\xE3\x5C\\\\");
    cut.TrimRight("\\");
    EXPECT_STREQ("a\xE3\x5C", cut);
    CString tail("\xE3\x5C");
    tail.TrimRight("\\");
    EXPECT_STREQ("\xE3\x5C", tail);
}

TEST(CString, CutsAndSearches)
{
    CString s("hello world");
    EXPECT_STREQ("hello", s.Left(5));
    EXPECT_STREQ("world", s.Right(5));
    EXPECT_STREQ("lo w", s.Mid(3, 4));
    EXPECT_STREQ("", s.Mid(20));
    EXPECT_STREQ("hello world", s.Right(99));
    EXPECT_EQ(-1, s.Find("xyz"));
    EXPECT_EQ(4, s.FindOneOf("ow"));
    EXPECT_EQ(0, s.CompareNoCase("HELLO WORLD"));
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("b").CompareNoCase("A"), 0);
    EXPECT_LT(CString("ab").CompareNoCase("ABC"), 0);
    // Trail bytes are no letters: 馬 (F1 52) and 駌 (F1 72) differ, 馬 after an ASCII letter too.
    EXPECT_NE(0, CString("馬").CompareNoCase("駌"));
    EXPECT_NE(0, CString("a馬").CompareNoCase("A駌"));
    EXPECT_EQ(0, CString("Ma馬b").CompareNoCase("mA馬B"));
    EXPECT_LT(CString("馬").CompareNoCase("駌"), 0);
    EXPECT_TRUE(s == "hello world");
    EXPECT_TRUE(CString("a") < CString("b"));
}

TEST(CString, TrimsReplacesAndTokenizes)
{
    CString s("  \t用户 \r\n");
    s.Trim();
    EXPECT_STREQ("用户", s);
    CString header = CString("名:") + CString(' ', 16380);
    header.TrimRight();
    EXPECT_STREQ("名:", header);
    CString r("a--b--c");
    EXPECT_EQ(2, r.Replace("--", "-+-"));
    EXPECT_STREQ("a-+-b-+-c", r);
    // The two inserted "-+-" hold two dashes each, so four are removed.
    EXPECT_EQ(4, r.Remove('-'));
    EXPECT_STREQ("a+b+c", r);
    int pos = 0;
    EXPECT_STREQ("a", r.Tokenize("+", pos));
    EXPECT_STREQ("b", r.Tokenize("+", pos));
    EXPECT_STREQ("c", r.Tokenize("+", pos));
    // After the last token the result is empty and the position becomes -1, which can end a token
    // loop.
    EXPECT_STREQ("", r.Tokenize("+", pos));
    EXPECT_EQ(-1, pos);
}

TEST(CString, BufferAccessTakesTheWrittenLength)
{
    CString s;
    char* p = s.GetBuffer(16);
    strcpy(p, "abc");
    // ReleaseBuffer takes the length from the terminating null, 3 here, not from the 16 asked for.
    s.ReleaseBuffer();
    EXPECT_EQ(3, s.GetLength());
    EXPECT_STREQ("ABC", s.MakeUpper());
}

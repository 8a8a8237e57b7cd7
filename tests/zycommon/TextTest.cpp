// The build turns narrow literals into GBK, and the runner gives the ANSI code page 936.
#include <gtest/gtest.h>

#include <windows.h>

TEST(Text, ChineseLiteralsAreGbk)
{
    const unsigned char expected[] = {0xD3, 0xC3, 0xBB, 0xA7, 0xB5, 0xC7, 0xC2, 0xBD, 0}; // 用户登陆
    EXPECT_STREQ(reinterpret_cast<const char*>(expected), "用户登陆");
}

TEST(Text, AnsiCodePageIs936)
{
    EXPECT_EQ(936u, GetACP());
    wchar_t wide[8] = {};
    ASSERT_EQ(5, MultiByteToWideChar(CP_ACP, 0, "用户登陆", -1, wide, 8));
    EXPECT_EQ(L'用', wide[0]);
    EXPECT_EQ(L'陆', wide[3]);
}

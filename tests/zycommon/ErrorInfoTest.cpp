/*
 * Takes CErrorInfo through setting, reading and clearing an error, with arguments that are too
 * long, hold format signs or need 64 bits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zycommon.h"

TEST(ErrorInfo, StartsClearAndRecordsCodeAndText)
{
    CErrorInfo e;
    EXPECT_EQ(0, e.m_nErrorCode);
    EXPECT_STREQ("", e.m_szErrorText);
    e.SetError(0x08080403, "接收信息失败[%d]", 10054);
    EXPECT_EQ(0x08080403, e.m_nErrorCode);
    EXPECT_STREQ("接收信息失败[10054]", e.m_szErrorText);
    e.ClearError();
    EXPECT_EQ(0, e.m_nErrorCode);
    EXPECT_STREQ("", e.m_szErrorText);
}

TEST(ErrorInfo, CutsLongTextAtTheBound)
{
    CErrorInfo e;
    std::string longText(20000, 'x');
    e.SetError(1, "%s", longText.c_str());
    // The stored length equals the bound exactly, so MAX_ERROR_TEXT does not count the terminating
    // null.
    EXPECT_EQ(size_t(CErrorInfo::MAX_ERROR_TEXT), std::strlen(e.m_szErrorText));
}

TEST(ErrorInfo, FormatSignsInDataStayLiteral)
{
    CErrorInfo e;
    e.SetError(2, "[%s]", "%s%n%d");
    EXPECT_STREQ("[%s%n%d]", e.m_szErrorText);
}

TEST(ErrorInfo, FormatsSixtyFourBitIds)
{
    CErrorInfo e;
    // This is the largest unsigned 64-bit value, so a narrower or signed conversion would show.
    e.SetError(3, "%I64u", 18446744073709551615ULL);
    EXPECT_STREQ("18446744073709551615", e.m_szErrorText);
}

// The setter rules of requests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KeyValueRecord.h"
#include "Request.h"
#include "TestDefinitions.h"
#include "ZyErrors.h"

class RequestTest : public TestDefinitionsFixture {};

TEST_F(RequestTest, SetterAcceptanceByFieldType)
{
    CKeyValueRecord record;
    // field: one per type of TEST_CMD_ALL_TYPES; result per setter u8,u16,u32,u64,string,binary;
    // one refusing setter and its text ("错1": it passes the type check but cannot store).
    const struct { const char* field; bool results[6]; int failSetter; const char* failText; } rules[] = {
        {"u8", {true, false, false, false, true, false}, 1, "参数设置FIELDP_UINT16错1"},
        {"u16", {false, true, false, false, true, false}, 2, "参数设置FIELDP_UINT32错1"},
        {"u32", {false, false, true, false, true, false}, 3, "参数设置FIELDP_UINT64错1"},
        {"u64", {false, false, false, true, true, false}, 0, "参数设置FIELDP_UINT8错"},
        {"text", {true, true, true, true, true, false}, 5, "参数设置FIELDP_BINARY错"},
        {"group", {false, false, false, false, false, true}, 0, "参数设置FIELDP_UINT8错"},
    };
    // The order must match the columns of results and the failSetter index above.
    const std::function<bool(CRequest&, const char*)> setters[6] = {
        [](CRequest& q, const char* f) { return q.SetUint8(f, 1); },
        [](CRequest& q, const char* f) { return q.SetUint16(f, 1); },
        [](CRequest& q, const char* f) { return q.SetUint32(f, 1); },
        [](CRequest& q, const char* f) { return q.SetUint64(f, 1); },
        [](CRequest& q, const char* f) { return q.SetString(f, "1"); },
        [&](CRequest& q, const char* f) { return q.SetBinary(f, &record); },
    };
    for (const auto& r : rules) {
        for (int i = 0; i < 6; ++i) {
            // A new request for each try, because a field keeps its first value and an earlier
            // error would otherwise remain in m_szErrorText.
            CRequest q;
            ASSERT_TRUE(q.SetCommand(TEST_CMD_ALL_TYPES));
            EXPECT_EQ(r.results[i], setters[i](q, r.field)) << r.field << " setter " << i;
            // Each row states the error text of one refusing setter; the others are checked only
            // for their result.
            if (i == r.failSetter) {
                EXPECT_EQ(ERR_FIELD_SET, q.m_nErrorCode) << r.field;
                EXPECT_EQ(std::string("[0x0100]请求命令字[") + r.field + "]" + r.failText, q.m_szErrorText);
            }
        }
    }
}

TEST_F(RequestTest, FailureTextsNameTheCommandAndField)
{
    CRequest q;
    ASSERT_TRUE(q.SetCommand(TEST_CMD_ALL_TYPES));
    // The final 1 in an error text tells the two refusals apart: SetUint16 on u32 fails the type
    // check, whereas SetUint32 on u16 gets past it and fails at storing.
    EXPECT_FALSE(q.SetUint16("u32", 1)); // refused by the check
    EXPECT_EQ(ERR_FIELD_SET, q.m_nErrorCode);
    EXPECT_STREQ("[0x0100]请求命令字[u32]参数设置FIELDP_UINT16错", q.m_szErrorText);
    EXPECT_FALSE(q.SetUint32("u16", 1)); // passes the check, cannot store
    EXPECT_STREQ("[0x0100]请求命令字[u16]参数设置FIELDP_UINT32错1", q.m_szErrorText);
    // An unknown field gets the same text as a type mismatch, so the message alone does not say
    // which it was.
    EXPECT_FALSE(q.SetString("nosuch", "x"));
    EXPECT_STREQ("[0x0100]请求命令字[nosuch]参数设置FIELDP_STRING错", q.m_szErrorText);
}

TEST_F(RequestTest, ConversionsAndFirstValueWins)
{
    CRequest q;
    ASSERT_TRUE(q.SetCommand(TEST_CMD_ALL_TYPES));
    EXPECT_TRUE(q.SetUint8("text", 65));
    // The number is stored as its decimal digits, not as the character with code 65.
    EXPECT_EQ("65", q.FindValue("text")->text);
    // True does not prove that the value was stored: a second set is silently dropped.
    EXPECT_TRUE(q.SetString("text", "second")); // kept first, still true
    EXPECT_EQ("65", q.FindValue("text")->text);

    EXPECT_TRUE(q.SetString("u16", "65537"));
    // Text is cut to the width of the field without an error: 65537 - 65536 = 1.
    EXPECT_EQ(1, q.FindValue("u16")->u16);
    EXPECT_TRUE(q.SetString("u64", "4294967296"));
    EXPECT_EQ(4294967296ULL, q.FindValue("u64")->u64);
    EXPECT_TRUE(q.SetString("U8", "300"));                     // spelled otherwise: its own cell
    // 300 - 256 = 44. The definition is found whatever the case of the name, but the value is kept
    // under the spelling used, so looking up "u8" finds nothing.
    EXPECT_EQ(44, q.FindValue("U8")->u8);
    EXPECT_EQ(nullptr, q.FindValue("u8"));
}

TEST_F(RequestTest, CommandMustBeDefined)
{
    CRequest q;
    EXPECT_FALSE(q.SetUint8("u8", 1)); // no command yet
    ASSERT_TRUE(q.SetCommand(TEST_CMD_ALL_TYPES));
    EXPECT_TRUE(q.SetUint8("u8", 1));
    // A refused command still clears the values set so far, so the caller has to set the fields
    // again even though GetCommand() returns the old command.
    EXPECT_FALSE(q.SetCommand(0x7777));
    EXPECT_EQ(ERR_COMMAND_UNDEFINED, q.m_nErrorCode);
    EXPECT_STREQ("[0x7777]请求命令字未定义", q.m_szErrorText);
    EXPECT_EQ(TEST_CMD_ALL_TYPES, q.GetCommand()); // previous command stays, values are gone
    EXPECT_EQ(nullptr, q.FindValue("u8"));
}

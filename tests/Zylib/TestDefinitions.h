// Definitions used by the protocol library's unit tests, loaded into the process-wide table.
#pragma once
#include <gtest/gtest.h>

#include "CommandTable.h"

// Supplies a small command and retcode table as XML and a fixture that loads it before each test
// and clears it afterwards. The enum values repeat the id attributes in the XML, so a change to
// one must be made in the other. Since the table is one instance for the whole process, whatever a
// test loads or changes there is seen by all code using CCommandTable::Instance() until TearDown.
enum {
    TEST_CMD_ALL_TYPES = 0x0100, // every request type; its answer has every answer type
    TEST_CMD_EMPTY = 0x0101,     // no request fields
    TEST_CMD_DEFAULTS = 0x0102,  // fields with and without defaults
    TEST_CMD_TOUID = 0x0103,
    TEST_CMD_BAD_FUNC = 0x0104,
    TEST_CMD_UCHAR = 0x0105,
    TEST_CMD_BINARY_DEFAULT = 0x0106,
};

inline const char* TestDefinitionsXml()
{
    // The XML declaration must be the very first characters of a document, so no line break may
    // follow the opening parenthesis. Retcode 2 is listed twice on purpose of coverage: it gives
    // the loader a duplicate key with two different texts.
    return R"(<?xml version="1.0" encoding="GBK"?>
<commlib>
  <commands>
    <!-- every type -->
    <c name="alltypes" id="0x0100" server="im">
      <request>
        <f type="uint8">u8</f>
        <f type="uint16">u16</f>
        <f type="uint32">u32</f>
        <f type="uint64">u64</f>
        <f type="string" maxsize="64">text</f>
        <f type="binary" maxsize="512">group</f>
      </request>
      <response>
        <f type="uint8">u8</f>
        <f type="uint16">u16</f>
        <f type="uint32">u32</f>
        <f type="uint64">u64</f>
        <f type="string" maxsize="64">text</f>
        <f type="binary" maxsize="512">group</f>
      </response>
    </c>
    <c name="empty" id="0x0101" server="im"><request/></c>
    <c name="defaults" id="0x0102" server="im">
      <request>
        <f type="uint16" default="0">withdefault</f>
        <f type="string" maxsize="8">nodefault</f>
      </request>
    </c>
    <c name="touid" id="0x0103" server="im">
      <request>
        <f type="uint64" touid="yes">touid</f>
        <f type="string" maxsize="4000">message</f>
      </request>
    </c>
    <c name="badfunc" id="0x0104" server="im">
      <response><f type="uint32" func="nosuchfunc">ip</f></response>
    </c>
    <c name="uchar" id="0x0105" server="im">
      <request><f type="uchar" size="4">raw</f></request>
      <response>
        <f type="uchar" size="4">raw</f>
        <f type="uint32" func="V4IP_TO_STRING">ip</f>
        <f type="binary" maxsize="64" data="Yes">rawgroup</f>
        <f type="uint16">beyond</f>
      </response>
    </c>
    <c name="binarydefault" id="0x0106" server="im">
      <request><f type="binary" maxsize="64" default="a=1">group</f></request>
    </c>
  </commands>
  <retcodes>
    <r code="0">成功</r>
    <r code="2">密码错误</r>
    <r code="2">第二个文本</r>
  </retcodes>
</commlib>)";
}

// Loads the test definitions into the process-wide table for the test's duration.
class TestDefinitionsFixture : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body but still call TearDown, so the table is
    // cleared after a failed load too.
    void SetUp() override { ASSERT_TRUE(CCommandTable::Instance()->LoadXml(TestDefinitionsXml())) << Table()->m_szErrorText; }
    void TearDown() override { CCommandTable::Instance()->Clear(); }
    static CCommandTable* Table() { return CCommandTable::Instance(); }
};

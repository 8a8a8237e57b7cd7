// Loading command definitions: comm.dat through CryptoAPI, command.xml, and the parse rules.
#include <gtest/gtest.h>

#include <string>

#include "CommandTable.h"
#include "Request.h"
#include "TempDir.h"
#include "TestDefinitions.h"
#include "ZyCommands.h"
#include "ZyErrors.h"

namespace {

// The folder comes back with its trailing separator, and callers append a file name directly. The
// check is a non-fatal one because a fatal assertion cannot be used in a function that returns a
// value.
std::string ProgramFolder()
{
    char folder[MAX_PATH];
    EXPECT_TRUE(GetAppDir(folder, sizeof(folder)));
    return folder;
}

// A definitions text with one command holding fields, and the given return codes.
std::string Definitions(const std::string& commands, const std::string& retcodes = "")
{
    // Both sections are written even when empty, since the loader refuses a text without commands
    // or without retcodes.
    return "<commlib><commands>" + commands + "</commands><retcodes>" + retcodes + "</retcodes></commlib>";
}

} // namespace

TEST(CommandFiles, CommDatMadeByOurToolLoadsThroughCryptoApi)
{
    CCommandDefs fromDat, fromXml;
    TempDir empty;
    // The XML name does not exist, so success here can come only from comm.dat in the program
    // folder.
    ASSERT_TRUE(fromDat.LoadFrom(ProgramFolder().c_str(), "nosuchfile.xml")) << fromDat.m_szErrorText;
    // The temporary folder holds no comm.dat, which sends the loader on to the XML path it was
    // given.
    ASSERT_TRUE(fromXml.LoadFrom(empty.Dir().c_str(), (ProgramFolder() + "command.xml").c_str()))
        << fromXml.m_szErrorText;
    for (unsigned short code : {CMD_GET_SERVER, CMD_LOGIN, CMD_USER_MESSAGE, CMD_KEEPALIVE, CMD_ACK}) {
        EXPECT_TRUE(fromDat.HasCommand(code)) << code;
        EXPECT_TRUE(fromXml.HasCommand(code)) << code;
    }
    char dat[64], xml[64];
    ASSERT_TRUE(fromDat.GetRetcodeText(2, dat, sizeof(dat)));
    ASSERT_TRUE(fromXml.GetRetcodeText(2, xml, sizeof(xml)));
    EXPECT_STREQ("密码错误", dat);
    EXPECT_STREQ(xml, dat);
    EXPECT_EQ(FIELDP_UINT8, fromDat.GetFieldType(CMD_LOGIN, "usertype"));
}

TEST(CommandFiles, CorruptCommDatEmptiesTheTableAndCommandXmlIsNotTried)
{
    TempDir folder;
    WriteWholeFile(folder.File("comm.dat"), std::string(300, '\x5a'));
    const std::string plain = ProgramFolder() + "command.xml";
    CCommandDefs defs;
    // The table is filled first so that its emptying can be seen.
    ASSERT_TRUE(defs.LoadXml(ReadWholeFile(plain).c_str()));
    // The XML path given here is valid, as the load above showed. The failure therefore proves
    // that a comm.dat which is present but unreadable ends the attempt.
    EXPECT_FALSE(defs.LoadFrom(folder.Dir().c_str(), plain.c_str()));
    EXPECT_FALSE(defs.HasCommand(CMD_LOGIN));
    EXPECT_EQ(ERR_DEF_XML, defs.m_nErrorCode);
}

TEST(CommandFiles, PlainFileOfNineBytesIsInvalidAndOfTenIsParsed)
{
    TempDir folder;
    // The tags take 3 + 4 = 7 bytes, so two digits make nine and three make ten, one on either
    // side of the limit.
    WriteWholeFile(folder.File("nine.xml"), "<a>12</a>");
    WriteWholeFile(folder.File("ten.xml"), "<a>123</a>");
    CCommandDefs defs;
    const std::string nine = folder.File("nine.xml"), ten = folder.File("ten.xml");
    EXPECT_FALSE(defs.LoadFrom(folder.Dir().c_str(), nine.c_str()));
    EXPECT_EQ(ERR_DEF_XML, defs.m_nErrorCode);
    EXPECT_EQ("[" + nine + "]文件无效", defs.m_szErrorText);

    // The complaint about the missing tag comes from the parser, which shows that ten bytes got
    // past the length check.
    EXPECT_FALSE(defs.LoadFrom(folder.Dir().c_str(), ten.c_str())); // parsed: no commlib
    EXPECT_STREQ("XML无效: comlib 标签未找到", defs.m_szErrorText);

    const std::string missing = folder.File("missing.xml");
    EXPECT_FALSE(defs.LoadFrom(folder.Dir().c_str(), missing.c_str()));
    // A missing file has a code of its own, apart from the one for a file that exists but is
    // unusable.
    EXPECT_EQ(ERR_DEF_FILE, defs.m_nErrorCode);
    EXPECT_EQ("[" + missing + "]文件不存在", defs.m_szErrorText);
}

// Loading is all or nothing: an error in the second command also costs the first command and the
// return codes, so a table is never left half filled.
TEST(CommandParse, OneBadFieldAnywhereEmptiesTheWholeTable)
{
    CCommandDefs defs;
    const std::string good = "<c name='a' id='0x0001' server='s'><request><f type='uint8'>x</f></request></c>";
    ASSERT_TRUE(defs.LoadXml(Definitions(good, "<r code='1'>t</r>").c_str()));
    ASSERT_TRUE(defs.HasCommand(1));

    const struct { const char* field; const char* text; } bad[] = {
        {"<f type='int'>x</f>", "XML无效: field type [int] 未定义"},
        {"<f type='Uint8'>x</f>", "XML无效: field type [Uint8] 未定义"},
        {"<f>x</f>", "XML无效: field 属性type未找到"},
        {"<f type='string'>x</f>", "XML无效: field 属性maxsize未找到"},
        {"<f type='uchar'>x</f>", "XML无效: field 属性size未找到"},
        {"text", "XML无效: field 属性未找到"},
    };
    // The cases cover an unknown type, a type in the wrong case, a missing type, a string without
    // maxsize, a uchar without size, and bare text where an element should be. The good command
    // stands before the bad one, so it would remain if the loader merely stopped at the error.
    for (const auto& b : bad) {
        std::string second = std::string("<c name='b' id='0x0002' server='s'><response>") + b.field + "</response></c>";
        EXPECT_FALSE(defs.LoadXml(Definitions(good + second, "<r code='1'>t</r>").c_str())) << b.field;
        EXPECT_EQ(ERR_DEF_XML, defs.m_nErrorCode);
        EXPECT_STREQ(b.text, defs.m_szErrorText);
        EXPECT_FALSE(defs.HasCommand(1)) << b.field;
        char text[8];
        EXPECT_FALSE(defs.GetRetcodeText(1, text, sizeof(text)));
    }
}

TEST(CommandParse, CommandAndRetcodeErrors)
{
    CCommandDefs defs;
    const struct { std::string xml; int code; const char* text; } cases[] = {
        {"<x/>", ERR_DEF_XML, "XML无效: comlib 标签未找到"},
        {"<commlib/>", ERR_DEF_XML, "XML无效: commands 标签未找到"},
        {Definitions("<c id='0x1' server='s'/>"), ERR_DEF_XML, "XML无效: commands 属性name未找到"},
        {Definitions("<c name='a' server='s'/>"), ERR_DEF_XML, "XML无效: commands 属性id未找到"},
        {Definitions("<c name='a' id='0x1'/>"), ERR_DEF_XML, "XML无效: commands 属性server未找到"},
        {Definitions("<c name='a' id='0x1' server='s'><answer/></c>"), ERR_DEF_XML,
         "XML无效: request or response 节点未找到"},
        {Definitions("<c name='a' id='0x12' server='s'/><c name='b' id='0x12' server='s'/>"), ERR_DEF_DUPLICATE,
         "XML无效: 重定义命令字[0x0018]"},
        {"<commlib><commands/></commlib>", ERR_DEF_XML, "XML无效: retcodes 标签未找到"},
        {Definitions("", "<r>t</r>"), ERR_DEF_XML, "XML无效: retcode 属性code未找到"},
        {"<commlib", ERR_DEF_XML, "XML无效"},
    };
    // One table object serves for all the cases, so a code or text left over from the case before
    // would be caught. A repeated id has its own code, and it is the id that counts: the two
    // commands in that case have different names.
    for (const auto& c : cases) {
        EXPECT_FALSE(defs.LoadXml(c.xml.c_str())) << c.xml;
        EXPECT_EQ(c.code, defs.m_nErrorCode) << c.xml;
        EXPECT_STREQ(c.text, defs.m_szErrorText) << c.xml;
    }
}

TEST(CommandParse, UcharSizeBeyondWhatADatagramCarriesIsRefused)
{
    CCommandDefs defs;
    // A stored value of -1 marks a size that must be refused. Text that is not a number reads as 0
    // and is accepted, 4067 is the largest size allowed, and 99999999999, too large for a 32-bit
    // int, is refused rather than wrapped into range.
    const struct { const char* size; int stored; } sizes[] = {
        {"4", 4}, {"0", 0}, {"abc", 0}, {"4067", 4067}, // 4067: a whole datagram body
        {"4068", -1}, {"400000000", -1}, {"2147483647", -1}, {"99999999999", -1}, {"-1", -1},
    };
    for (const auto& s : sizes) {
        const std::string xml = Definitions(std::string("<c name='a' id='0x1' server='s'><response>"
                                                        "<f type='uchar' size='") + s.size + "'>raw</f></response></c>");
        if (s.stored < 0) {
            EXPECT_FALSE(defs.LoadXml(xml.c_str())) << s.size;
            EXPECT_EQ(ERR_DEF_XML, defs.m_nErrorCode) << s.size;
            // The message repeats the attribute as it was written, not the number read from it.
            EXPECT_EQ(std::string("XML无效: field 属性size[") + s.size + "]超界", defs.m_szErrorText);
            EXPECT_FALSE(defs.HasCommand(1)) << s.size;
        } else {
            ASSERT_TRUE(defs.LoadXml(xml.c_str())) << s.size << " " << defs.m_szErrorText;
            // Fields are keyed by position starting at 1, so at(1) is the first field.
            EXPECT_EQ(s.stored, defs.GetResponseFields(1)->at(1).size) << s.size;
        }
    }
}

// An id without the exact prefix 0x is not refused but stored as 0: both 0X0010 and 16 end up
// under command 0, while 0x00ff gives 255.
TEST(CommandParse, IdNeedsLowerCasePrefix)
{
    CCommandDefs defs;
    ASSERT_TRUE(defs.LoadXml(Definitions("<c name='a' id='0X0010' server='s'/><c name='b' id='0x00ff' server='s'/>").c_str()));
    EXPECT_TRUE(defs.HasCommand(0));
    EXPECT_FALSE(defs.HasCommand(0x10));
    EXPECT_TRUE(defs.HasCommand(0xFF));
    ASSERT_TRUE(defs.LoadXml(Definitions("<c name='a' id='16' server='s'/>").c_str()));
    EXPECT_TRUE(defs.HasCommand(0));
}

TEST(CommandParse, ArrayElementsAreSkippedOtherNamesCount)
{
    CCommandDefs defs;
    // The inner field has a type that would normally fail the load, so success shows that the
    // contents of array are not looked at. The match is on the whole name: arrays is an ordinary
    // field. Skipped nodes use up no position, which makes second number 2.
    ASSERT_TRUE(defs.LoadXml(Definitions("<c name='a' id='0x1' server='s'><request>"
                                         "<f type='uint8'>first</f><!-- note -->"
                                         "<array><f type='nosuch'>inner</f></array>"
                                         "<arrays type='uint16'>second</arrays></request></c>").c_str()))
        << defs.m_szErrorText;
    const FieldList* fields = defs.GetRequestFields(1);
    ASSERT_NE(nullptr, fields);
    ASSERT_EQ(2u, fields->size());
    EXPECT_EQ("first", fields->at(1).name);
    EXPECT_EQ("second", fields->at(2).name);
    // A command without a response section gives a null list, not an empty one, so callers must
    // check before using it.
    EXPECT_EQ(nullptr, defs.GetResponseFields(1));
}

TEST(CommandParse, FieldNamesUpToThirtyOneCharacters)
{
    CCommandDefs defs;
    // The longest name accepted and the shortest one refused.
    const std::string n31(31, 'n'), n32(32, 'n');
    ASSERT_TRUE(defs.LoadXml(Definitions("<c name='a' id='0x1' server='s'><request><f type='uint8'>" + n31 +
                                         "</f></request></c>").c_str()));
    EXPECT_EQ(FIELDP_UINT8, defs.GetFieldType(1, n31.c_str()));
    EXPECT_FALSE(defs.LoadXml(Definitions("<c name='a' id='0x1' server='s'><request><f type='uint8'>" + n32 +
                                          "</f></request></c>").c_str()));
    EXPECT_STREQ("XML无效: field text 长度超界", defs.m_szErrorText);
}

TEST_F(TestDefinitionsFixture, RetcodesKeepTheFirstTextAndUnknownCodesEmptyTheBuffer)
{
    char text[32] = "old";
    ASSERT_TRUE(Table()->GetRetcodeText(2, text, sizeof(text)));
    EXPECT_STREQ("密码错误", text);
    // Each of these characters takes two bytes, so five bytes hold two characters and the
    // terminator. A text that is too long is cut and the call still succeeds.
    char cut[5];
    ASSERT_TRUE(Table()->GetRetcodeText(2, cut, sizeof(cut)));
    EXPECT_STREQ("密码", cut);
    // The old text is put back so that the clearing of the buffer for an unknown code can be seen.
    strcpy(text, "old");
    EXPECT_FALSE(Table()->GetRetcodeText(77, text, sizeof(text)));
    EXPECT_STREQ("", text);
}

TEST_F(TestDefinitionsFixture, FieldLookupIgnoresCaseAndRecordsAttributes)
{
    const FieldDef* def = Table()->GetFieldDef(TEST_CMD_ALL_TYPES, "U64");
    ASSERT_NE(nullptr, def);
    // The lookup ignores case, but the definition keeps the spelling it was loaded with.
    EXPECT_EQ("u64", def->name);
    EXPECT_EQ(FIELDP_STRING, Table()->GetFieldType(TEST_CMD_ALL_TYPES, "TEXT"));
    EXPECT_EQ(64, Table()->GetFieldDef(TEST_CMD_ALL_TYPES, "text")->size);
    // An unknown field and an unknown command both give FIELDP_NONE, so the result alone does not
    // tell them apart.
    EXPECT_EQ(FIELDP_NONE, Table()->GetFieldType(TEST_CMD_ALL_TYPES, "missing"));
    EXPECT_EQ(FIELDP_NONE, Table()->GetFieldType(0x7777, "u8"));
    EXPECT_TRUE(Table()->GetFieldDef(TEST_CMD_TOUID, "touid")->toUid);
    EXPECT_TRUE(Table()->GetFieldDef(TEST_CMD_DEFAULTS, "withdefault")->hasDefault);
    EXPECT_FALSE(Table()->GetFieldDef(TEST_CMD_DEFAULTS, "nodefault")->hasDefault);
    const FieldList* answer = Table()->GetResponseFields(TEST_CMD_UCHAR);
    ASSERT_NE(nullptr, answer);
    EXPECT_TRUE(answer->at(3).isData);
    EXPECT_EQ(4, answer->at(1).size);
}

// Clients share one counted table: each Acquire needs its own Release, and the last Release frees
// the table with its definitions.
TEST(CommandTableInstance, SecondTableThrowsAndTheTableLivesWhileAnyClientHoldsIt)
{
    CCommandTable* table = CCommandTable::Acquire();
    try {
        CCommandTable second;
        // Reached only if the constructor did not throw; it fails the test and leaves it.
        FAIL() << "a second table was constructed";
    } catch (const std::exception& e) {
        EXPECT_STREQ("There can be only one.", e.what());
    }
    ASSERT_TRUE(table->LoadXml(TestDefinitionsXml()));
    CCommandTable* other = CCommandTable::Acquire(); // a second client
    EXPECT_EQ(table, other);
    CCommandTable::Release(table); // the first client goes
    // One holder is left, so the same table is still in place with its definitions.
    EXPECT_EQ(other, CCommandTable::Instance());
    EXPECT_TRUE(other->HasCommand(TEST_CMD_ALL_TYPES));
    CCommandTable::Release(other); // the last one frees it
    // With no holder left, Instance provides a new table, which starts empty.
    CCommandTable* fresh = CCommandTable::Instance();
    EXPECT_FALSE(fresh->HasCommand(TEST_CMD_ALL_TYPES));
    CRequest request;
    // The request is given no table; it asks the shared one, which no longer knows the command.
    EXPECT_FALSE(request.SetCommand(TEST_CMD_ALL_TYPES));
    EXPECT_EQ(ERR_COMMAND_UNDEFINED, request.m_nErrorCode);
    EXPECT_STREQ("[0x0100]请求命令字未定义", request.m_szErrorText);
}

// The installed command definitions against the command catalogue, and the error text table.
#include <gtest/gtest.h>

#include <string>

#include "CommandTable.h"
#include "ZyCommands.h"
#include "ZyErrors.h"
#include "zycommon.h"

// Compares each command's request fields with a table written out by hand. A row must match in
// number, name, type and position, because a field added, dropped or moved in the installed
// definitions would change what the client sends. A missing command or a wrong number of fields
// ends the test at once, while a wrong name or type is reported and the loop goes on.
TEST(Catalogue, InstalledDefinitionsHaveEveryRequestFieldInOrderWithItsType)
{
    CCommandDefs defs;
    char folder[MAX_PATH];
    ASSERT_TRUE(GetAppDir(folder, sizeof(folder)));
    ASSERT_TRUE(defs.LoadFrom(folder, "command.xml")) << defs.m_szErrorText;
    // Empty braces mean that the command must be defined but has no request fields. The order
    // inside a row matters, since the loop below turns it into positions.
    const struct { unsigned short code; std::vector<std::pair<const char*, int>> fields; } catalogue[] = {
        {CMD_GET_SERVER, {{FIELD_CLIENTVER, FIELDP_STRING}}},
        {CMD_KEEPALIVE, {{FIELD_ZYUID, FIELDP_UINT64}}},
        {CMD_ACK, {}},
        {CMD_LOGIN, {{FIELD_USERTYPE, FIELDP_UINT8}, {FIELD_USERID, FIELDP_STRING}, {FIELD_USERPWD, FIELDP_STRING}}},
        {CMD_LOGIN_ALT, {{FIELD_USERTYPE, FIELDP_UINT8}, {FIELD_USERID, FIELDP_STRING}, {FIELD_USERPWD, FIELDP_STRING}}},
        {CMD_CHECK_MOBILE, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_MOBILENO, FIELDP_STRING}, {FIELD_MOBILECHECKPWD, FIELDP_STRING}, {FIELD_UID, FIELDP_UINT64}}},
        {CMD_REGISTER, {}},
        {CMD_SET_STATUS, {{FIELD_UID, FIELDP_UINT64}, {FIELD_STATUS, FIELDP_UINT8}}},
        {CMD_ADD_FRIEND, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_ZYUID, FIELDP_UINT64}, {FIELD_USERTYPE, FIELDP_UINT8}, {FIELD_USERID, FIELDP_STRING}, {FIELD_MESSAGE, FIELDP_STRING}}},
        {CMD_DELETE_FRIEND, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_ZYUID, FIELDP_UINT64}, {FIELD_FRDZYUID, FIELDP_UINT64}}},
        {CMD_QUERY_USER, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_ZYUID, FIELDP_UINT64}, {FIELD_USERTYPE, FIELDP_UINT8}, {FIELD_USERID, FIELDP_STRING}}},
        {CMD_CHECK_VERSION, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_CLIENTVER, FIELDP_STRING}}},
        {CMD_FRIEND_REQUEST, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_RESULT, FIELDP_UINT16}, {FIELD_TOKEN, FIELDP_UINT32}, {FIELD_ZYUID, FIELDP_UINT64}, {FIELD_FRDZYUID, FIELDP_UINT64}}},
        {CMD_FRIEND_STATUS, {}},
        {CMD_ADD_FRIEND_RESULT, {}},
        {CMD_SYSTEM_NOTICE, {}},
        {CMD_SERVICE_MESSAGE, {}},
        {CMD_USER_MESSAGE, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_SUBTYPE, FIELDP_UINT16}, {FIELD_TOUID, FIELDP_UINT64}, {FIELD_FROMUID, FIELDP_UINT64}, {FIELD_MESSAGE, FIELDP_STRING}}},
        {CMD_FRIEND_STATES, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_ZYUID, FIELDP_UINT64}}},
        {CMD_BIND_ACCOUNT, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_SUBTYPE, FIELDP_UINT8}, {FIELD_ZYUID, FIELDP_UINT64}, {FIELD_USERNAME, FIELDP_STRING}, {FIELD_PASSWORD, FIELDP_STRING}}},
        {CMD_RELAY_SESSION, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_TOUID, FIELDP_UINT64}, {FIELD_FROMUID, FIELDP_UINT64}, {FIELD_GUID, FIELDP_STRING}}},
        {CMD_SEND_SMS, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_SENDERUID, FIELDP_UINT64}, {FIELD_NEEDREPORT, FIELDP_UINT8}, {FIELD_PHONENUM, FIELDP_STRING}, {FIELD_MSGLEN, FIELDP_UINT16}, {FIELD_MSG, FIELDP_STRING}}},
        {CMD_SMS_RECEIVED, {}},
        {CMD_SMS_REPORT, {}},
        {CMD_SET_CARD, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_UID, FIELDP_UINT64}, {FIELD_INFO, FIELDP_STRING}}},
        {CMD_CHANGE_PASSWORD, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_UID, FIELDP_UINT64}, {FIELD_OLDPWD, FIELDP_STRING}, {FIELD_NEWPWD, FIELDP_STRING}}},
        {CMD_BOOK_UPLOADED, {{FIELD_TYPE, FIELDP_UINT16}, {FIELD_UID, FIELDP_UINT64}}},
    };
    for (const auto& c : catalogue) {
        ASSERT_TRUE(defs.HasCommand(c.code)) << std::hex << c.code;
        const FieldList* list = defs.GetRequestFields(c.code);
        // A null list counts as zero fields, so a command without request fields passes either
        // way. The check also guards the loop below: if the row has fields and the list is null,
        // the sizes differ and the test ends before list is dereferenced.
        ASSERT_EQ(c.fields.size(), list ? list->size() : 0u) << std::hex << c.code;
        // Field lists are keyed by position, counted from 1. For CMD_LOGIN the user type is looked
        // up at 1, the user id at 2 and the password at 3.
        int position = 1;
        for (const auto& f : c.fields) {
            EXPECT_EQ(f.first, list->at(position).name) << std::hex << c.code;
            EXPECT_EQ(f.second, list->at(position).type) << std::hex << c.code << " " << f.first;
            ++position;
        }
    }
    // The table holds only names and types, so the toUid flag is checked apart, for the two
    // requests in it that have FIELD_TOUID.
    EXPECT_TRUE(defs.GetFieldDef(CMD_USER_MESSAGE, FIELD_TOUID)->toUid);
    EXPECT_TRUE(defs.GetFieldDef(CMD_RELAY_SESSION, FIELD_TOUID)->toUid);
}

// Looser than the request test: each listed name must be somewhere in the command's answer, but
// its position and type are not compared and further fields are allowed. A definition can
// therefore grow without a change here, while removing or renaming a listed field fails.
TEST(Catalogue, InstalledDefinitionsHaveEveryAnswerFieldThatHandlersRead)
{
    CCommandDefs defs;
    char folder[MAX_PATH];
    ASSERT_TRUE(GetAppDir(folder, sizeof(folder)));
    ASSERT_TRUE(defs.LoadFrom(folder, "command.xml")) << defs.m_szErrorText;
    // Commands without a row, such as CMD_KEEPALIVE, CMD_ACK and CMD_SET_STATUS, have nothing
    // checked about their answers. A handler that starts to read another field needs that field
    // added to its row.
    const struct { unsigned short code; std::vector<const char*> fields; } answers[] = {
        {CMD_GET_SERVER, {FIELD_RETCODE, FIELD_SERVERIP, FIELD_SERVERPORT, FIELD_PASSCODE, FIELD_UPGRADETYPE, FIELD_DOWNURL}},
        {CMD_LOGIN, {FIELD_RETCODE, FIELD_UID, FIELD_USERINFOVER, FIELD_ADRESSLISTVER, FIELD_USERINFO, FIELD_USERCOMM, FIELD_EMAILINFO}},
        {CMD_CHECK_MOBILE, {FIELD_RETCODE}},
        {CMD_REGISTER, {FIELD_RETCODE, FIELD_UID}},
        {CMD_DELETE_FRIEND, {FIELD_RETCODE}},
        {CMD_QUERY_USER, {FIELD_RETCODE, FIELD_FRDZYUID, FIELD_FRDSTATUS, FIELD_USERINFO, FIELD_CARDCOMMINFO}},
        {CMD_CHECK_VERSION, {FIELD_UPGRADETYPE, FIELD_DOWNURL}},
        {CMD_FRIEND_REQUEST, {FIELD_FRDZYUID, FIELD_TOKEN, FIELD_MESSAGE, FIELD_TYPE, FIELD_FRIENDBASICINFO, FIELD_CARDCOMMINFO}},
        {CMD_FRIEND_STATUS, {FIELD_ZYUID, FIELD_STATUS}},
        {CMD_ADD_FRIEND_RESULT, {FIELD_FRIENDUID, FIELD_RESULT, FIELD_TYPE, FIELD_FRIENDBASICINFO, FIELD_CARDCOMMINFO}},
        {CMD_SYSTEM_NOTICE, {FIELD_NOTICE_FROMUID, FIELD_SENDTIME, FIELD_CONTENT}},
        {CMD_SERVICE_MESSAGE, {FIELD_MSGTITLE, FIELD_MSG}},
        {CMD_USER_MESSAGE, {FIELD_TYPE, FIELD_SUBTYPE, FIELD_TOUID, FIELD_FROMUID, FIELD_MESSAGE}},
        {CMD_FRIEND_STATES, {FIELD_RETCODE, FIELD_FRIENDSLIST}},
        {CMD_BIND_ACCOUNT, {FIELD_TYPE, FIELD_SUBTYPE, FIELD_RETCODE, FIELD_EMAILINFO}},
        {CMD_RELAY_SESSION, {FIELD_TYPE, FIELD_SESSIONKEY, FIELD_IP, FIELD_PORT, FIELD_GUID}},
        {CMD_SEND_SMS, {FIELD_RESULT}},
        {CMD_SMS_RECEIVED, {FIELD_PHONENUM, FIELD_MSG}},
        {CMD_SMS_REPORT, {FIELD_PHONENUM, FIELD_RESULT}},
        {CMD_SET_CARD, {FIELD_RETCODE}},
        {CMD_CHANGE_PASSWORD, {FIELD_TYPE, FIELD_RETCODE}},
        {CMD_BOOK_UPLOADED, {FIELD_RETCODE}},
    };
    for (const auto& a : answers) {
        const FieldList* list = defs.GetResponseFields(a.code);
        // Each row here has at least one field, so a null list is a failure, unlike in the request
        // test. It must end the test, because the search below dereferences the list.
        ASSERT_NE(nullptr, list) << std::hex << a.code;
        for (const char* name : a.fields) {
            bool found = false;
            // The key of an entry is its position, not its name, so finding a name takes a walk
            // through the whole list.
            for (const auto& entry : *list)
                found = found || entry.second.name == name;
            EXPECT_TRUE(found) << std::hex << a.code << " " << name;
        }
    }
    // The search above ignores position, type and conversion, so the entries where these matter
    // are looked up by position. The server address arrives as a number and needs a function to
    // become text, whereas the relay address in the last check is text already and must have no
    // function.
    const FieldDef& serverIp = defs.GetResponseFields(CMD_GET_SERVER)->at(2);
    EXPECT_EQ(FIELDP_UINT32, serverIp.type);
    EXPECT_EQ("v4ip_to_string", serverIp.func);
    EXPECT_TRUE(defs.GetResponseFields(CMD_FRIEND_STATES)->at(2).isData); // 9-byte entries, raw
    EXPECT_TRUE(defs.GetResponseFields(CMD_SYSTEM_NOTICE)->at(3).isData);
    EXPECT_TRUE(defs.GetResponseFields(CMD_RELAY_SESSION)->at(3).func.IsEmpty()); // ip as decimal text
}

TEST(ErrorTexts, TableByCode)
{
    // The texts are compared as they stand, with placeholders such as [%s:%d] left unfilled, so a
    // changed placeholder fails as surely as a changed word.
    const struct { int code; const char* text; } table[] = {
        {ERR_SERVER_DUPLICATE, "登录服务器重复加载"},
        {ERR_SERVER_NAME_TOO_LONG, "登录服务器名超长"},
        {ERR_DEF_DUPLICATE, "XML无效: 重定义命令字[0x%04d]"},
        {ERR_COMMAND_UNDEFINED, "请求命令字未定义"},
        {ERR_FIELD_UNSET, "[0x%04x]命令字参数[%s]未设置"},
        {ERR_HOST_INVALID, "通讯主机名无效"},
        {ERR_SOCKET_CREATE, "创建socket 失败"},
        {ERR_RECEIVE, "接收信息失败[%d]"},
        {ERR_SERVER_INVALID_CONNECTING, "连接时服务端[%s:%d]无效"},
        {ERR_CONNECT_TIMEOUT, "连接服务端[%s:%d]超时"},
        {ERR_SERVER_INVALID_LOGIN, "登录时服务端[%s:%d]无效"},
        {ERR_LOGIN_TIMEOUT, "登录服务端[%s:%d]超时"},
        {ERR_SEND, "发送信息失败[%d]"},
        {ERR_NO_KEEPALIVE, "无KEEPALIVE 回应消息"},
        {ERR_USER_OFFLINE, "用户主动离线"},
        {ERR_SUBSCRIBE_WINDOW, "订阅窗口无效"},
    };
    for (const auto& e : table) {
        ASSERT_NE(nullptr, ZyErrorText(e.code)) << std::hex << e.code;
        EXPECT_STREQ(e.text, ZyErrorText(e.code)) << std::hex << e.code;
        // The upper 16 bits of each listed code are 0x0808, and the lower 16 tell the errors
        // apart.
        EXPECT_EQ(0x0808, e.code >> 16) << std::hex << e.code;
    }
    // This code has the right upper half but no text. The lookup must go by the whole code and
    // give null for an unknown one, not a default text.
    EXPECT_EQ(nullptr, ZyErrorText(0x08080999));
}

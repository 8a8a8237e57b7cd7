// The table of error codes and their texts.
#include "ZyErrors.h"

namespace {

struct ErrorEntry {
    int code;
    const char* text;
};

// Some texts are printf formats, so the caller must supply arguments in the order of the
// placeholders: ERR_FIELD_UNSET takes the command code, then the field name, and code 2 prints as
// 0x0002.
const ErrorEntry kErrors[] = {
    {ERR_SERVER_DUPLICATE, "登录服务器重复加载"},
    {ERR_SERVER_NAME_TOO_LONG, "登录服务器名超长"},
    {ERR_NO_LOGIN_SERVER, "未设置登录服务器"},
    {ERR_DEF_DUPLICATE, "XML无效: 重定义命令字[0x%04d]"},
    {ERR_COMMAND_UNDEFINED, "请求命令字未定义"},
    {ERR_FIELD_UNSET, "[0x%04x]命令字参数[%s]未设置"},
    {ERR_PACKET_TOO_LONG, "[0x%04x]请求数据包超长"},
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

} // namespace

// Scans the table in order, so the first entry with the code wins. Returns nullptr for a code not
// listed; otherwise a string literal, unformatted, which the caller must not free.
const char* ZyErrorText(int code)
{
    for (const ErrorEntry& e : kErrors)
        if (e.code == code)
            return e.text;
    return nullptr;
}

// Error codes of the protocol library, 0x0808GGNN (GG the group), and their texts.
#pragma once
#include "ZylibApi.h"

enum ZyError {
    // login servers
    ERR_SERVER_DUPLICATE = 0x08080101,
    ERR_SERVER_NAME_TOO_LONG = 0x08080102,
    ERR_NO_LOGIN_SERVER = 0x08080103,
    // definitions
    ERR_DEF_FILE = 0x08080201,
    ERR_DEF_XML = 0x08080202,
    ERR_DEF_DUPLICATE = 0x08080203,
    // requests
    ERR_COMMAND_UNDEFINED = 0x08080301,
    ERR_FIELD_SET = 0x08080302,
    ERR_FIELD_UNSET = 0x08080303,
    ERR_FIELD_ENCODE = 0x08080304,
    ERR_PACKET_TOO_LONG = 0x08080305,
    // network
    ERR_HOST_INVALID = 0x08080401,
    ERR_SOCKET_CREATE = 0x08080402,
    ERR_RECEIVE = 0x08080403,
    ERR_BAD_PACKET = 0x08080404,
    ERR_SERVER_INVALID_CONNECTING = 0x08080405,
    ERR_CONNECT_TIMEOUT = 0x08080406,
    ERR_SERVER_INVALID_LOGIN = 0x08080407,
    ERR_LOGIN_TIMEOUT = 0x08080408,
    ERR_SEND = 0x08080409,
    ERR_NO_KEEPALIVE = 0x08080410,
    ERR_USER_OFFLINE = 0x08080420,
    // decoding
    ERR_FIELD_DECODE = 0x08080501,
    // subscriptions
    ERR_SUBSCRIBE_WINDOW = 0x08080601,
};

// The text (a printf format where the error carries values) recorded with code, or nullptr
// for codes whose texts are chosen where they are raised.
const char* ZyErrorText(int code);

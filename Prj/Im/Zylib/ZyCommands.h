// Command codes of the service protocol, pseudo codes of library events, and the window
// message that carries them. One table for every part of the client.
#pragma once
#include <windows.h>

// wParam: the command code (compare its low 16 bits); lParam: a zylib::CRespond* holding one
// reference for the receiving window, which calls Release exactly once.
#define WM_PROTOCOL_EVENT (WM_USER + 136)

enum ZyCommand : unsigned short {
    CMD_GET_SERVER = 0x0001,
    CMD_LOGIN = 0x0002,
    CMD_LOGIN_ALT = 0x0003, // held like CMD_LOGIN; no sender
    CMD_CHECK_MOBILE = 0x0004,
    CMD_REGISTER = 0x0005,
    CMD_SET_STATUS = 0x0006,
    CMD_ADD_FRIEND = 0x0007,
    CMD_DELETE_FRIEND = 0x0008,
    CMD_QUERY_USER = 0x0009,
    CMD_CHECK_VERSION = 0x1001,
    CMD_FRIEND_REQUEST = 0x3001,
    CMD_FRIEND_STATUS = 0x3003,
    CMD_ADD_FRIEND_RESULT = 0x3005,
    CMD_SYSTEM_NOTICE = 0x3006,
    CMD_SERVICE_MESSAGE = 0x3007,
    CMD_USER_MESSAGE = 0x3009,
    CMD_FRIEND_STATES = 0x300C,
    CMD_BIND_ACCOUNT = 0x300D,
    CMD_RELAY_SESSION = 0x300E,
    CMD_SEND_SMS = 0x300F,
    CMD_SMS_RECEIVED = 0x3010,
    CMD_SMS_REPORT = 0x3011,
    CMD_SET_CARD = 0x4001,
    CMD_CHANGE_PASSWORD = 0x4002,
    CMD_BOOK_UPLOADED = 0x4003,
    CMD_KEEPALIVE = 0xF001,
    CMD_ACK = 0xFF01,

    EVT_TRANSPORT_ERROR = 0xFF02, // transport failure; the answer carries only an error
    EVT_OFFLINE = 0xFF04,         // link lost or given up
    CMD_ANY = 0xFFFF,             // subscription to every command
};

// Link states of CZyClient (LINK_LOGGING_IN is never entered).
enum ZyLinkState {
    LINK_OFFLINE = 0,
    LINK_CONNECTING = 1,
    LINK_ASSIGNED = 2,
    LINK_LOGGING_IN = 3,
    LINK_ONLINE = 4,
};

// Sequence numbers: the service numbers its pushes 1 to 9999, the client its requests
// SEQ_CLIENT_FIRST to SEQ_CLIENT_LAST.
enum {
    SEQ_PUSH_LAST = 9999,
    SEQ_CLIENT_FIRST = 10001,
    SEQ_CLIENT_LAST = 65534,
};

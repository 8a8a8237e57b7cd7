// Command codes of the service protocol, pseudo codes of library events, the window message
// that carries them, and the names of the fields. One table for every part of the client.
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
    // The project's addition to the service's commands: a push to a session whose account
    // has just signed in on another machine.
    CMD_SIGNED_IN_ELSEWHERE = 0x3F01,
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

// Field names, as the command definitions spell them (answers are looked up case-sensitively).
constexpr char FIELD_RETCODE[] = "retcode";
constexpr char FIELD_SERVERIP[] = "serverip";
constexpr char FIELD_SERVERPORT[] = "serverport";
constexpr char FIELD_PASSCODE[] = "passcode";
constexpr char FIELD_UPGRADETYPE[] = "upgradetype";
constexpr char FIELD_DOWNURL[] = "downurl";
constexpr char FIELD_CLIENTVER[] = "clientver";
constexpr char FIELD_ZYUID[] = "zyuid";
constexpr char FIELD_USERTYPE[] = "usertype";
constexpr char FIELD_USERID[] = "userid";
constexpr char FIELD_USERPWD[] = "userpwd";
constexpr char FIELD_UID[] = "uid";
constexpr char FIELD_USERINFOVER[] = "userinfover";
constexpr char FIELD_ADRESSLISTVER[] = "adresslistver";
constexpr char FIELD_USERINFO[] = "userinfo";
constexpr char FIELD_USERCOMM[] = "usercomm";
constexpr char FIELD_EMAILINFO[] = "emailinfo";
constexpr char FIELD_TYPE[] = "type";
constexpr char FIELD_MOBILENO[] = "mobileno";
constexpr char FIELD_MOBILECHECKPWD[] = "mobilecheckpwd";
constexpr char FIELD_STATUS[] = "status";
constexpr char FIELD_MESSAGE[] = "message";
constexpr char FIELD_FRDZYUID[] = "frdzyuid";
constexpr char FIELD_FRDSTATUS[] = "frdstatus";
constexpr char FIELD_CARDCOMMINFO[] = "cardcomminfo";
constexpr char FIELD_TOKEN[] = "token";
constexpr char FIELD_RESULT[] = "result";
constexpr char FIELD_FRIENDBASICINFO[] = "friendbasicinfo";
constexpr char FIELD_FRIENDUID[] = "frienduid";
constexpr char FIELD_NOTICE_FROMUID[] = "fromUID"; // CMD_SYSTEM_NOTICE
constexpr char FIELD_SENDTIME[] = "sendtime";
constexpr char FIELD_CONTENT[] = "content";
constexpr char FIELD_MSGTITLE[] = "msgtitle";
constexpr char FIELD_MSG[] = "msg";
constexpr char FIELD_SUBTYPE[] = "subtype";
constexpr char FIELD_TOUID[] = "touid";
constexpr char FIELD_FROMUID[] = "fromuid";
constexpr char FIELD_FRIENDSLIST[] = "friendslist";
constexpr char FIELD_USERNAME[] = "username";
constexpr char FIELD_PASSWORD[] = "password";
constexpr char FIELD_SESSIONKEY[] = "sessionkey";
constexpr char FIELD_IP[] = "ip";
constexpr char FIELD_PORT[] = "port";
constexpr char FIELD_GUID[] = "guid";
constexpr char FIELD_SENDERUID[] = "senderuid";
constexpr char FIELD_NEEDREPORT[] = "needreport";
constexpr char FIELD_PHONENUM[] = "phonenum";
constexpr char FIELD_MSGLEN[] = "msglen";
constexpr char FIELD_INFO[] = "info";
constexpr char FIELD_OLDPWD[] = "oldpwd";
constexpr char FIELD_NEWPWD[] = "newpwd";

// Keys of the key=value records in the groups userinfo, usercomm, friendbasicinfo, cardcomminfo
// and emailinfo.
constexpr char KEY_NIKENAME[] = "nikename";
constexpr char KEY_BIRTHDAY[] = "birthday";
constexpr char KEY_AREA[] = "area";
constexpr char KEY_COMPANY[] = "company";
constexpr char KEY_GENDER[] = "gender";
constexpr char KEY_LEVEL[] = "level";
constexpr char KEY_PICTURE[] = "picture";
constexpr char KEY_QQ1[] = "qq1";
constexpr char KEY_QQ2[] = "qq2";
constexpr char KEY_EMAIL1[] = "email1";
constexpr char KEY_EMAIL2[] = "email2";
constexpr char KEY_MOBILE1[] = "mobile1";
constexpr char KEY_MOBILE2[] = "mobile2";
constexpr char KEY_MSN1[] = "msn1";
constexpr char KEY_MSN2[] = "msn2";
constexpr char KEY_HOMEPHONE[] = "homephone";
constexpr char KEY_OFFICEPHONE[] = "officephone";
constexpr char KEY_PHOTOKEY[] = "photokey";
constexpr char KEY_EMAILPSW[] = "emailpsw";
constexpr char KEY_MPHONE1[] = "mphone1";
constexpr char KEY_MPHONE2[] = "mphone2";
constexpr char KEY_PHONE1[] = "phone1";
constexpr char KEY_PHONE2[] = "phone2";

// The stand-in gateway's login: a thread that answers through the sink as a small script
// file says (the tests write it). Shared by qqgate and msngate.
//
// Script: one directive a line, '#' starts a comment.
//   login ok|fail|silent   the answer (silent: none at all); without a script: fail
//   delay <ms>             wait before answering
//   password <text>        the login fails unless the password given to Login is this
//   friend <account> <name...>   one friend (QQ: the number) of the list sent after an ok
//   nolist                 no friend list after an ok
//   chat <kind> <account> <name...>   a chat (slot 3) from a peer after the ok and the list,
//                          with that record kind (1 QQ, 0 MSN, others as given); in order
// The script is the file named by the environment variable ZY_QQGATE_SCRIPT or
// ZY_MSNGATE_SCRIPT, else "qqgate.script" or "msngate.script" in the program folder.
#pragma once
#include "Gateway.h"
#include "StoppableWorker.h"

#include <windows.h>
#include <string>
#include <vector>

struct GateScript {
    enum Answer { ANSWER_OK, ANSWER_FAIL, ANSWER_SILENT };
    Answer answer = ANSWER_FAIL;
    DWORD delayMs = 0;
    bool hasPassword = false;
    std::string password;
    bool sendList = true;
    std::vector<GateContact> friends;
    std::vector<GateChatRecord> chats;

    // False when the file cannot be read (the script then stays a failing login).
    bool Load(const char* path, int kind);
};

class CGateLogin;

class CGateSession {
public:
    CGateSession(int kind, const char* scriptName);
    // Detaches the sink and stops the login thread (bounded wait; a thread that outlives it
    // ends on its own and reaches no sink).
    ~CGateSession();

    void SetSink(IGatewaySink* sink) { m_sink = sink; }
    bool Login(const GateContact* own, const char* password);
    // Ends the session: nothing more comes through the sink once a running callback returns.
    void Logout();

private:
    std::string ScriptPath() const;

    int m_kind;
    std::string m_scriptName;
    IGatewaySink* m_sink = nullptr;
    CGateLogin* m_login = nullptr; // one reference, once Login started it
    CStoppableWorker m_worker;
};

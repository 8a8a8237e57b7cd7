// The local test service: a login server and an assigned server on 127.0.0.1 that speak the
// service side of the protocol with the same command definitions. For development and tests
// only; scriptable (drop, hold, upgrade type, pushes) and observable (every request received).
// A second login of the signed-in account from another address pushes CMD_SIGNED_IN_ELSEWHERE
// to the first.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CString.h"
#include "Cipher.h"
#include "CommandTable.h"

class ScriptedHttpServer;

// Field texts by name; a binary field's text is its raw record ("k=v\r\n" lines).
typedef std::map<CString, CString> ServiceFields;

struct ServiceRequest {
    enum Server { LOGIN_SERVER = 0, ASSIGNED_SERVER = 1 };
    Server server;
    unsigned short command;
    unsigned short sequence;
    unsigned __int64 fromId;
    unsigned __int64 toId;
    sockaddr_in from;
    ServiceFields fields;
};

// UTF-8 text in GBK.
CString Utf8ToGbk(const std::string& text);

struct ServiceAccount {
    unsigned __int64 uid;
    CString password;
    CString nickname; // GBK
};

// "retcode" of refused logins, as the client's login window reads them.
enum { SERVICE_LOGIN_BAD_PASSWORD = 0x3003, SERVICE_LOGIN_NO_SUCH_USER = 0x5001 };

class CTestService {
public:
    // Answers a request: fills the answer's fields and returns true to send it.
    typedef std::function<bool(const ServiceRequest& request, ServiceFields& answer)> Handler;

    CTestService();
    ~CTestService();
    CTestService(const CTestService&) = delete;
    CTestService& operator=(const CTestService&) = delete;

    // Lines "uid password nickname" (UTF-8; '#' starts a comment).
    bool LoadAccounts(const char* path);
    void AddAccount(unsigned __int64 uid, const char* password, const char* nickname);

    // Binds both servers on 127.0.0.1 (port 0: any free port) and starts answering.
    bool Start(const char* definitions, unsigned short loginPort = 0, unsigned short serverPort = 0);
    void Stop();
    unsigned short LoginPort() const { return m_loginPort; }
    unsigned short ServerPort() const { return m_serverPort; }
    const char* LastError() const { return m_error.c_str(); }

    // Serves each account's photo ("/photo/<uid>.bmp", a small bitmap) over HTTP on 127.0.0.1
    // and names it as "picture" in the login answer; false when it cannot listen.
    bool StartPhotoServer();
    unsigned short PhotoPort() const;
    // The photo served for uid: a 48 x 48 bitmap of a colour of its own.
    static std::string PhotoOf(unsigned __int64 uid);

    // Scripting.
    void SetUpgradeType(int type) { m_upgradeType = type; }
    void SetDownUrl(const char* url);
    void SetDropLoginServer(bool drop) { m_dropLogin = drop; }
    void SetDropAssignedServer(bool drop) { m_dropAssigned = drop; }
    // While holding, answers are queued until ReleaseHeldAnswers.
    void SetHoldAnswers(bool hold) { m_holdAnswers = hold; }
    void ReleaseHeldAnswers();
    void SetHandler(unsigned short command, Handler handler);
    // Sends a push from the assigned server to the signed-in client; its sequence, or 0.
    unsigned short Push(unsigned short command, const ServiceFields& fields, unsigned __int64 fromId = 0);
    // Builds an answer or push datagram as the assigned server would (for tests that forge one).
    std::vector<uint8_t> BuildDatagram(unsigned short command, unsigned short sequence, unsigned __int64 toId,
                                       const ServiceFields& fields, bool loginKey) const;

    // Observing.
    std::vector<ServiceRequest> Requests() const;
    size_t Count(unsigned short command) const;
    sockaddr_in ClientAddress() const;
    unsigned __int64 SignedInUser() const { return m_signedIn; }
    size_t HeldCount() const;
    // Polls until done() holds or ms of real time have passed.
    static bool WaitFor(const std::function<bool()>& done, DWORD ms = 5000);

private:
    struct Outgoing {
        SOCKET socket;
        sockaddr_in to;
        std::vector<uint8_t> datagram;
    };

    void Loop();
    void Handle(ServiceRequest::Server server, const uint8_t* data, int count, const sockaddr_in& from);
    bool AnswerGetServer(const ServiceRequest& request, ServiceFields& answer);
    bool AnswerLogin(const ServiceRequest& request, ServiceFields& answer);
    bool AnswerQueryUser(const ServiceRequest& request, ServiceFields& answer);
    void SendAnswer(SOCKET socket, const sockaddr_in& to, const std::vector<uint8_t>& datagram);
    unsigned short PushTo(const sockaddr_in& client, unsigned short command, const ServiceFields& fields,
                          unsigned __int64 fromId);
    const uint8_t* KeyFor(ServiceRequest::Server server) const;

    CCommandDefs m_defs;
    SOCKET m_loginSocket;
    SOCKET m_serverSocket;
    unsigned short m_loginPort;
    unsigned short m_serverPort;
    std::thread m_thread;
    std::atomic<bool> m_running;
    std::string m_error;
    uint8_t m_defaultKey[SESSION_KEY_SIZE];
    uint8_t m_sessionKey[SESSION_KEY_SIZE];
    CString m_passcode;

    std::atomic<int> m_upgradeType;
    std::atomic<bool> m_dropLogin;
    std::atomic<bool> m_dropAssigned;
    std::atomic<bool> m_holdAnswers;

    mutable std::mutex m_lock; // guards everything below
    CString m_downUrl;
    std::map<unsigned __int64, ServiceAccount> m_accounts;
    std::map<unsigned short, Handler> m_handlers;
    std::vector<ServiceRequest> m_requests;
    std::vector<Outgoing> m_held;
    sockaddr_in m_client;
    std::atomic<unsigned __int64> m_signedIn;
    unsigned short m_pushSequence;
    std::unique_ptr<ScriptedHttpServer> m_photoServer;
};

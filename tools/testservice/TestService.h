// The local service: a login server, an assigned server and a relay on 127.0.0.1 that play the
// service side of the protocol for several signed-in users at once, with the same command
// definitions: sessions with their own keys, presence, messages between users (kept for an
// offline user), relay sessions, address-book copies and a demo friend that the service plays.
// For development and tests only; scriptable (drop, hold, upgrade type, pushes) and observable
// (every request received, a log line per request).
#pragma once
#include <winsock2.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CString.h"
#include "Cipher.h"
#include "CommandTable.h"
#include "ServiceAccounts.h"
#include "ServiceBindings.h"
#include "ServiceData.h"
#include "ServiceRelay.h"

class ScriptedHttpServer;

// Field texts by name; a binary field's text is its raw bytes ("k=v\r\n" lines for a record).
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
    unsigned __int64 user; // the signed-in user of the sending session, 0 for none
};

// "retcode" of refused logins, as the client's login window reads them.
enum { SERVICE_LOGIN_BAD_PASSWORD = 0x3003, SERVICE_LOGIN_NO_SUCH_USER = 0x5001 };
// "retcode" of a request the service refuses (bad fields, another user's id).
enum { SERVICE_BAD_REQUEST = 5 };
// The mobile number that the service plays: it answers each SMS with the text it got and one
// character more, from "86" and its number.
constexpr char SERVICE_DEMO_MOBILE[] = "13800000002";

class CTestService {
public:
    // Answers a request: fills the answer's fields and returns true to send it.
    typedef std::function<bool(const ServiceRequest& request, ServiceFields& answer)> Handler;
    typedef std::function<void(const std::string& line)> Log;

    enum {
        SESSION_SILENCE_MS = 120000, // a session without a datagram for longer is lost
        PUSH_RESEND_MS = 3000,
        PUSH_SENDS = 5,
        RECENT_ANSWERS = 64,         // per session, answered again for a repeated request
        DRAIN_MAX = 256,             // datagrams read from a socket before the other is looked at
        SWEEP_MS = 50,
    };

    CTestService();
    ~CTestService();
    CTestService(const CTestService&) = delete;
    CTestService& operator=(const CTestService&) = delete;

    // The account file (see ServiceAccounts.h).
    bool LoadAccounts(const char* path);
    void AddAccount(unsigned __int64 uid, const char* password, const char* nickname);
    void AddAccount(const ServiceAccount& account);
    void MakeFriends(unsigned __int64 a, unsigned __int64 b, const char* group = CServiceAccounts::DefaultGroup());
    // Books, kept messages and received files go under folder; without one they are kept in
    // memory and no book is served. Every account gets its seeded book at Start.
    bool SetDataFolder(const char* folder);

    // Binds the servers and the relay on 127.0.0.1 (port 0: any free port) and starts answering.
    bool Start(const char* definitions, unsigned short loginPort = 0, unsigned short serverPort = 0);
    void Stop();
    unsigned short LoginPort() const { return m_loginPort; }
    unsigned short ServerPort() const { return m_serverPort; }
    unsigned short RelayPort() const { return m_relay.Port(); }
    const char* LastError() const { return m_error.c_str(); }
    void SetLog(Log log);

    // Serves each account's photo ("/photo/<uid>.bmp", a small bitmap) and the installers
    // given to ServeInstaller ("/upgrade/<name>") over HTTP on 127.0.0.1, and names the photo
    // as "picture" in the login answer; false when it cannot listen.
    bool StartPhotoServer();
    unsigned short PhotoPort() const;
    // The photo served for uid: a 48 x 48 bitmap of a colour of its own.
    static std::string PhotoOf(unsigned __int64 uid);

    // Scripting.
    void SetUpgradeType(int type) { m_upgradeType = type; }
    void SetDownUrl(const char* url);
    // Serves bytes as "/upgrade/<name>" on the photo server and offers it as "downurl" (with
    // the version check's and the login server's "upgradetype"); false without that server.
    bool ServeInstaller(const char* name, const std::string& bytes);
    void SetDropLoginServer(bool drop) { m_dropLogin = drop; }
    void SetDropAssignedServer(bool drop) { m_dropAssigned = drop; }
    // While holding, answers are queued until ReleaseHeldAnswers.
    void SetHoldAnswers(bool hold) { m_holdAnswers = hold; }
    void ReleaseHeldAnswers();
    // Loses percent of the datagrams in each direction, as a bad network would (0: none). Each
    // direction draws from its own generator seeded with seed, so a run can be repeated.
    void SetLoss(int percent, unsigned seed);
    // Bound mailboxes: "PS" of every "emailinfo" the service sends (empty: the client takes the
    // part of the address after "@"). An account with the profile keys "email" and "emailpsw"
    // has a mailbox: its login answer carries "emailinfo" with that password.
    void SetMailServers(const char* servers);
    // "retcode" of CMD_BIND_ACCOUNT of a type (3 a mailbox, 7 a mobile's check code); 0 unless set.
    void SetBindRetcode(int type, int retcode);
    // The check code of the last type 7 request ("" before one); CMD_CHECK_MOBILE takes it for
    // its number and user.
    CString LastCheckCode() const;
    // Bound accounts (CServiceBindings): an outside account's password, which a binding must
    // give; a binding made beforehand (by bind "type"); what a type's slot of uid holds.
    void SetOutsidePassword(const char* account, const char* password);
    bool BindAccount(unsigned __int64 uid, int type, const char* account);
    CString BoundAccount(unsigned __int64 uid, int type);
    // Datagrams lost so far: received from clients, and sent to them.
    size_t LostReceived() const;
    size_t LostSent() const;
    void SetHandler(unsigned short command, Handler handler);
    // "result" of the answer to uid's CMD_SEND_SMS (0 sends the SMS; 0x6001-0x6003 are the
    // refusals of the quota) and of the delivery report pushed after a sent one.
    void SetSmsResult(unsigned __int64 uid, unsigned short answer, unsigned short report = 0);
    // "retcode" of every CMD_SET_CARD answer (0 keeps the card, anything else refuses it).
    void SetCardResult(unsigned short retcode);
    // The address-book password of uid (the account password until one is set).
    CString BookPasswordOf(unsigned __int64 uid) const;
    // Sends a push to the last signed-in user's session; its sequence, or 0. With sequence 0
    // the session numbers it as its own push (1 to 9999) and sends it again until acknowledged;
    // another sequence is sent once as it is (an answer or acknowledgement a test forges).
    unsigned short Push(unsigned short command, const ServiceFields& fields, unsigned __int64 fromId = 0,
                        unsigned short sequence = 0);
    // The same to the session of uid.
    unsigned short PushTo(unsigned __int64 uid, unsigned short command, const ServiceFields& fields,
                          unsigned __int64 fromId = 0, unsigned short sequence = 0);
    // Builds an answer or push datagram as the assigned server would, with the login key or the
    // last signed-in session's key (for tests that forge one).
    std::vector<uint8_t> BuildDatagram(unsigned short command, unsigned short sequence, unsigned __int64 toId,
                                       const ServiceFields& fields, bool loginKey) const;

    // Observing.
    std::vector<ServiceRequest> Requests() const;
    size_t Count(unsigned short command) const;
    size_t CountFrom(unsigned __int64 user, unsigned short command) const;
    sockaddr_in ClientAddress() const;
    unsigned __int64 SignedInUser() const { return m_signedIn; }
    // 0 offline, 1 online, 2 away; a user the service plays is always online.
    int StatusOf(unsigned __int64 uid) const;
    size_t OnlineCount() const;
    int BookVersion(unsigned __int64 uid) const;
    std::vector<std::string> ReceivedFiles() const; // paths, in order of arrival
    size_t HeldCount() const;
    const CServiceRelay& Relay() const { return m_relay; }
    void SetCallGrace(unsigned ms) { m_relay.SetCallGrace(ms); }
    // Polls until done() holds or ms of real time have passed.
    static bool WaitFor(const std::function<bool()>& done, DWORD ms = 5000);

private:
    struct PendingPush {
        unsigned short sequence;
        std::vector<uint8_t> datagram;
        int sends;
        unsigned lastSend;
    };
    // One client address: its key, and once signed in its user.
    struct Peer {
        sockaddr_in address;
        uint8_t key[SESSION_KEY_SIZE];
        unsigned __int64 uid = 0;
        int status = 0;
        bool ended = false; // signed in elsewhere: not answered any more
        unsigned lastSeen = 0;
        unsigned short pushSequence = 0;
        std::deque<std::pair<unsigned, std::vector<uint8_t>>> answered; // (command << 16 | sequence)
        std::vector<PendingPush> pushes;
    };
    struct Offer {
        unsigned __int64 sender;
        unsigned __int64 played;
        CString name;
        unsigned length;
    };
    struct Outgoing {
        SOCKET socket;
        sockaddr_in to;
        std::vector<uint8_t> datagram;
    };

    static unsigned long long AddressKey(const sockaddr_in& a);
    void Loop();
    void Sweep();
    void Handle(ServiceRequest::Server server, const uint8_t* data, int count, const sockaddr_in& from);
    bool Decode(ServiceRequest::Server server, const uint8_t* data, int count, const sockaddr_in& from,
                ServiceRequest& request, std::vector<uint8_t>* replay);
    void Answer(const ServiceRequest& request, const ServiceFields& fields);
    void Acknowledge(const ServiceRequest& request);
    void Serve(const ServiceRequest& request);
    void Refuse(const ServiceRequest& request, const char* why);

    bool AnswerGetServer(const ServiceRequest& request, ServiceFields& answer);
    void OnLogin(const ServiceRequest& request);
    void OnSetStatus(const ServiceRequest& request);
    void OnFriendStates(const ServiceRequest& request);
    void OnQueryUser(const ServiceRequest& request);
    void OnUserMessage(const ServiceRequest& request);
    void OnRelaySession(const ServiceRequest& request);
    void OnBookUploaded(const ServiceRequest& request);
    void OnBindAccount(const ServiceRequest& request);
    void OnCheckMobile(const ServiceRequest& request);
    void SeedBindings();
    // The "emailinfo" record; with a password, "emailpsw" too.
    CString MailInfo(const CString& password) const;
    void OnSendSms(const ServiceRequest& request);
    // The own card: its contact values come back in the own-card answer, the rest in the next
    // login answer.
    void OnSetCard(const ServiceRequest& request);
    // Type 1 the account password, type 2 the address-book password, when "oldpwd" matches.
    void OnChangePassword(const ServiceRequest& request);
    // An SMS reaches the signed-in user with that mobile number, or the played demo mobile.
    void DeliverSms(const ServiceRequest& request);
    void OnCheckVersion(const ServiceRequest& request);
    void OnAddFriend(const ServiceRequest& request);
    void OnFriendReply(const ServiceRequest& request);
    struct FriendRequest;
    void PushFriendRequest(unsigned token, FriendRequest& asked);
    void BecomeFriends(unsigned __int64 requester, unsigned __int64 target);
    unsigned __int64 FindByAccount(int kind, const CString& text) const;
    // CMD_ADD_FRIEND_RESULT to requester about friendUid, with friendUid's card.
    void PushAddFriendResult(unsigned __int64 requester, unsigned __int64 friendUid, int result);
    // The groups "friendbasicinfo" and "cardcomminfo" of uid's account.
    void AddCard(unsigned __int64 uid, ServiceFields& fields) const;
    void OnAck(const ServiceRequest& request);
    void OnRelayReceived(const RelayTicket& ticket, bool whole);

    void BeginSession(Peer& peer, unsigned __int64 uid);
    void EndSession(Peer& peer, bool tellFriends);
    void TellFriends(unsigned __int64 uid, int status);
    void PlayedUserHears(unsigned __int64 played, const ServiceRequest& request);
    Peer* SessionOf(unsigned __int64 uid);
    void SendAnswer(SOCKET socket, const sockaddr_in& to, const std::vector<uint8_t>& datagram);
    void Transmit(SOCKET socket, const sockaddr_in& to, const std::vector<uint8_t>& datagram);
    // Draws whether the next datagram of a direction is lost.
    bool Lose(bool sending);
    void Write(const std::string& line) const;
    std::vector<uint8_t> Seal(unsigned short command, unsigned short sequence, unsigned __int64 fromId,
                              unsigned __int64 toId, const ServiceFields& fields, const uint8_t* key) const;

    CCommandDefs m_defs;
    SOCKET m_loginSocket;
    SOCKET m_serverSocket;
    unsigned short m_loginPort;
    unsigned short m_serverPort;
    CServiceRelay m_relay;
    std::thread m_thread;
    std::atomic<bool> m_running;
    std::string m_error;
    uint8_t m_defaultKey[SESSION_KEY_SIZE];

    std::atomic<int> m_upgradeType;
    std::atomic<bool> m_dropLogin;
    std::atomic<bool> m_dropAssigned;
    std::atomic<bool> m_holdAnswers;

    mutable std::recursive_mutex m_lock; // guards everything below
    Log m_log;
    CString m_downUrl;
    CServiceAccounts m_accounts;
    CServiceData m_data;
    std::map<unsigned short, Handler> m_handlers;
    std::map<unsigned __int64, std::pair<unsigned short, unsigned short>> m_smsResults; // uid -> (answer, report)
    unsigned short m_cardResult = 0;
    std::map<unsigned __int64, ServiceFields> m_cards;       // the cards' contact values, by user
    std::map<unsigned __int64, CString> m_bookPasswords;     // once changed
    std::vector<ServiceRequest> m_requests;
    std::vector<Outgoing> m_held;
    std::map<unsigned long long, Peer> m_peers;          // by address
    std::map<unsigned __int64, unsigned long long> m_online; // user -> address
    std::map<CString, Offer> m_offers;                    // files offered to played users, by GUID
    std::map<CString, Offer> m_playedCalls;               // calls played users accepted, by GUID
    std::map<unsigned __int64, bool> m_uploads;           // user -> upload complete (false: under way)
    std::map<unsigned __int64, ServiceRequest> m_commitAsked; // answered once the upload has ended
    std::map<CString, std::string> m_installers;          // by name
    struct FriendRequest {
        unsigned __int64 requester;
        unsigned __int64 target;
        CString message;
        bool pushed; // reached the target's session; until then it waits for its next sign-in
    };
    std::map<unsigned, FriendRequest> m_friendRequests;   // by token, until answered
    std::vector<std::string> m_receivedFiles;
    std::atomic<unsigned __int64> m_signedIn;
    unsigned long long m_lastPeer;
    std::unique_ptr<ScriptedHttpServer> m_photoServer;
    int m_lossPercent;
    CString m_mailServers;
    std::map<int, int> m_bindRetcodes;              // by bind type
    std::map<CString, CString> m_checkCodes;         // "<uid>:<number>" -> code
    CString m_lastCheckCode;
    CServiceBindings m_bindings;
    std::map<CString, CServiceBindings::Slot> m_checkSlots; // "<uid>:<number>" -> the slot asked for
    std::mt19937 m_receiveLoss;
    std::mt19937 m_sendLoss;
    size_t m_lostReceived;
    size_t m_lostSent;
};

// The local service's servers: sessions by client address with their own keys, the login
// road, presence, messages between users, relay sessions, address-book copies, the demo
// friend, pushes with their resending, and the scripting and observing of tests.
#include "TestService.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ClientCore.h"
#include "FieldCodec.h"
#include "PacketReader.h"
#include "PacketWriter.h"
#include "ScriptedHttpServer.h"
#include "ServiceRandom.h"
#include "ZyCommands.h"

namespace {

// Only kLoginOk lets OnLogin start a session. kNoSuchUser also serves as the general "not found"
// code: Serve gives it to queries from an address where nobody is signed in, and OnQueryUser gives
// it for an unknown user or an unknown query type.
const int kLoginOk = 0, kNoSuchUser = SERVICE_LOGIN_NO_SUCH_USER, kBadPassword = SERVICE_LOGIN_BAD_PASSWORD;
const int kQueryPresence = 1, kQueryByAccount = 3, kQueryOwnCard = 8;
// "result" of CMD_ADD_FRIEND_RESULT.
const int kAddAccepted = 0, kAddAlreadyFriend = 0x4001, kAddSelf = 0x4002, kAddNotRegistered = 0x4003,
          kAddRefused = 0x4006;
// "usertype" of a search: the account kind the text is.
const int kKindUserNumber = 0, kKindMail = 3, kKindQq = 4, kKindMsn = 5;
// Sweep applies it to a signed-out address too, because it tests only that the peer has no user,
// and counts from the peer's last accepted datagram. A peer with pushes still pending is kept
// until they are acknowledged or given up.
const unsigned kPeerLifeMs = 300000; // an address that never signed in is forgotten
// 64 MiB is 67108864, so a length that passes this bound survives the cast from long long to
// unsigned in PlayedUserHears unchanged.
const unsigned kMaxOfferedFile = 64 * 1024 * 1024;
const int kSocketBuffer = 4 * 1024 * 1024;
// 127 * 16777216 + 1 = 2130706433. The relay answer carries the address in this form, while
// AnswerGetServer gives the dotted text.
const char kRelayAddress[] = "2130706433"; // 127.0.0.1 as one number, first octet most significant

// Opens a UDP socket that only this machine can reach. Port 0 lets the system choose; the port
// really bound is written to *bound, and only on success. On failure the result is INVALID_SOCKET
// and nothing stays open.
SOCKET BindLoopback(unsigned short port, unsigned short* bound)
{
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    int length = sizeof(address);
    // The same structure serves both calls: bind reads the wanted port from it, then getsockname
    // overwrites it with the real one, which matters when port 0 was asked for.
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    *bound = ntohs(address.sin_port);
    // Loop reads a socket until nothing is left. Without non-blocking mode the read after the last
    // datagram would hang the service thread, and Stop would wait for it in join.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    // Many clients at once: room for a burst of datagrams while one is being handled.
    int room = kSocketBuffer;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&room), sizeof(room));
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&room), sizeof(room));
    return s;
}

// Keys in sorted order, as the library's record serialiser writes them.
CString Record(const std::map<CString, CString>& entries)
{
    // Each entry becomes one "key=value" line ended by CR LF, the last one included: gender 0 and
    // area 0860000 give "area=0860000\r\ngender=0\r\n". An empty value still gets its line.
    CString text;
    for (const auto& e : entries)
        text += e.first + "=" + e.second + "\r\n";
    return text;
}

// For the log only. The returned text is a string literal, so it stays valid and must not be
// freed; a code outside the table gives a fixed text instead of null, so callers can append it
// without a check.
const char* CommandName(unsigned short command)
{
    static const struct { unsigned short code; const char* name; } names[] = {
        {CMD_GET_SERVER, "CMD_GET_SERVER"}, {CMD_LOGIN, "CMD_LOGIN"}, {CMD_LOGIN_ALT, "CMD_LOGIN_ALT"},
        {CMD_CHECK_MOBILE, "CMD_CHECK_MOBILE"}, {CMD_REGISTER, "CMD_REGISTER"}, {CMD_SET_STATUS, "CMD_SET_STATUS"},
        {CMD_ADD_FRIEND, "CMD_ADD_FRIEND"}, {CMD_DELETE_FRIEND, "CMD_DELETE_FRIEND"},
        {CMD_QUERY_USER, "CMD_QUERY_USER"}, {CMD_CHECK_VERSION, "CMD_CHECK_VERSION"},
        {CMD_FRIEND_REQUEST, "CMD_FRIEND_REQUEST"}, {CMD_USER_MESSAGE, "CMD_USER_MESSAGE"},
        {CMD_FRIEND_STATES, "CMD_FRIEND_STATES"}, {CMD_BIND_ACCOUNT, "CMD_BIND_ACCOUNT"},
        {CMD_RELAY_SESSION, "CMD_RELAY_SESSION"}, {CMD_SEND_SMS, "CMD_SEND_SMS"}, {CMD_SET_CARD, "CMD_SET_CARD"},
        {CMD_CHANGE_PASSWORD, "CMD_CHANGE_PASSWORD"}, {CMD_BOOK_UPLOADED, "CMD_BOOK_UPLOADED"},
        {CMD_SIGNED_IN_ELSEWHERE, "CMD_SIGNED_IN_ELSEWHERE"}, {CMD_KEEPALIVE, "CMD_KEEPALIVE"}, {CMD_ACK, "CMD_ACK"}};
    for (const auto& n : names)
        if (n.code == command)
            return n.name;
    return "unknown command";
}

std::string UidText(unsigned __int64 uid) { return Decimal(uid).GetString(); }

std::string AddressText(const sockaddr_in& a)
{
    char text[32];
    snprintf(text, sizeof(text), "%s:%u", inet_ntoa(a.sin_addr), ntohs(a.sin_port));
    return text;
}

// The fallback is used only when the key is absent from the profile. A key that is present with an
// empty value returns the empty value.
CString ProfileValue(const ServiceAccount& account, const char* key, const CString& otherwise)
{
    auto it = account.profile.find(key);
    return it == account.profile.end() ? otherwise : it->second;
}

// A field that was not sent reads as empty text, so handlers need no separate test for it; read
// through atoi it counts as 0.
CString FieldOf(const ServiceFields& fields, const char* name)
{
    auto it = fields.find(name);
    return it == fields.end() ? CString() : it->second;
}

// Both tests are needed: strspn alone would accept a longer text whose first 32 characters are
// hexadecimal. Upper and lower case are both accepted, but the offers and calls are looked up by
// the exact text, so the two sides must spell it alike.
bool IsGuidText(const CString& text)
{
    return text.GetLength() == 32 && strspn(text, "0123456789ABCDEFabcdef") == 32;
}

// The value of "key:" in a transfer header, up to the next CR LF.
CString HeaderValue(const CString& text, const char* key)
{
    // For "guid:AB\r\nname:x" and the key "guid:", the key is found at 0, the value starts at 5
    // and the CR LF is at 7, so the result is "AB". The key must include its colon. A missing key
    // gives empty text, and a last line without CR LF gives the rest of the text.
    const std::string s(text.GetString(), text.GetLength());
    const size_t at = s.find(key);
    if (at == std::string::npos)
        return CString();
    const size_t from = at + strlen(key), end = s.find("\r\n", from);
    return CString(s.substr(from, end == std::string::npos ? std::string::npos : end - from).c_str());
}

} // namespace

// Nothing is opened here; sockets and threads wait for Start. The default key is derived once and
// seals the traffic of the login server, where an address has no key of its own yet.
CTestService::CTestService()
    : m_loginSocket(INVALID_SOCKET), m_serverSocket(INVALID_SOCKET), m_loginPort(0), m_serverPort(0),
      m_running(false), m_upgradeType(2), m_dropLogin(false), m_dropAssigned(false), m_holdAnswers(false),
      m_signedIn(0), m_lastPeer(0), m_lossPercent(0), m_lostReceived(0), m_lostSent(0)
{
    DeriveDefaultKey(m_defaultKey);
    // The relay calls this on its own thread, so OnRelayReceived takes m_lock before it touches
    // the service's state. It is set before Start runs the relay, so no finished upload can go
    // unreported.
    m_relay.SetReceived([this](const RelayTicket& ticket, bool whole) { OnRelayReceived(ticket, whole); });
}

// Stop comes first because the service thread reads m_photoServer while it answers a sign-in. The
// photo server is then destroyed while the members its handler uses still exist, and without
// m_lock held, which that handler takes.
CTestService::~CTestService()
{
    Stop();
    m_photoServer.reset();
}

// Serves two kinds of path: "/upgrade/<name>" from the installers given to ServeInstaller, and
// "/photo/<uid>.bmp" drawn on request. The handler is in place before the server becomes visible
// in m_photoServer. If the server cannot listen, the result is false and an earlier server stays
// in use.
bool CTestService::StartPhotoServer()
{
    std::unique_ptr<ScriptedHttpServer> server(new ScriptedHttpServer);
    if (!server->IsListening())
        return false;
    server->SetHandler([this](const ScriptedHttpServer::Request& request) {
        static const char kUpgradePath[] = "/upgrade/";
        std::string body;
        const char* type = "Content-Type: image/bmp\r\n";
        unsigned long long uid = 0;
        // Eight bytes hold the seven characters that %7s can store plus the terminator.
        // "/photo/100.bmp" gives uid 100 and tail "bmp"; "/photo/100.bmpx" gives "bmpx" and is
        // answered with 404.
        char tail[8] = "";
        // sizeof counts the terminator, so the prefix is sizeof - 1 = 9 characters long, and
        // "/upgrade/a.exe" looks up the installer "a.exe". The lock is held for this branch
        // because ServeInstaller can change the map from another thread.
        if (request.path.compare(0, sizeof kUpgradePath - 1, kUpgradePath) == 0) {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            auto installer = m_installers.find(request.path.substr(sizeof kUpgradePath - 1).c_str());
            if (installer == m_installers.end())
                return ScriptedHttpServer::Answer(404, "");
            body = installer->second;
            type = "Content-Type: application/octet-stream\r\n";
        } else if (sscanf(request.path.c_str(), "/photo/%llu.%7s", &uid, tail) == 2 && strcmp(tail, "bmp") == 0) {
            body = PhotoOf(uid);
        } else {
            return ScriptedHttpServer::Answer(404, "");
        }
        // A HEAD request gets the Content-Length that the same GET would have, but no body, so a
        // client can learn the size before it downloads.
        if (request.method == "HEAD") {
            char header[64];
            snprintf(header, sizeof(header), "HTTP/1.1 200 OK\r\nContent-Length: %u\r\n\r\n",
                     static_cast<unsigned>(body.size()));
            ScriptedHttpServer::Reply reply;
            reply.bytes = header;
            return reply;
        }
        return ScriptedHttpServer::Answer(200, body, type);
    });
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_photoServer = std::move(server);
    return true;
}

// 0 means that no photo server runs; ServeInstaller relies on that to refuse.
unsigned short CTestService::PhotoPort() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_photoServer ? m_photoServer->Port() : 0;
}

// Builds a whole 24-bit BMP in memory. A row is 48 * 3 = 144 bytes, already a multiple of 4, so
// the format needs no row padding; another side length may need it. The pixels take 144 * 48 =
// 6912 bytes after 54 bytes of headers, 6966 in all.
std::string CTestService::PhotoOf(unsigned __int64 uid)
{
    const int side = 48, row = side * 3, pixels = row * side;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + pixels;
    info.biSize = sizeof(info);
    info.biWidth = side;
    info.biHeight = side;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = pixels;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
    // The colour depends on the user number alone, so repeated requests give identical bytes and a
    // test can compare them. Only the low byte of each product is kept: user 100 gives 7300, 15100
    // and 19900, that is 132, 252 and 188. The format stores them as blue, green, red.
    const unsigned char colour[3] = {static_cast<unsigned char>(uid * 73), static_cast<unsigned char>(uid * 151),
                                     static_cast<unsigned char>(uid * 199)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // This is a filled disc of radius 20 around (24, 24), since 20 * 20 = 400; the pixels
            // outside it are light grey.
            bool ring = (x - 24) * (x - 24) + (y - 24) * (y - 24) < 400;
            for (int c = 0; c < 3; ++c)
                bytes += static_cast<char>(ring ? colour[c] : 0xF0);
        }
    return bytes;
}

// On failure the reason is left in m_error. Accounts that need a book must be loaded or added
// before Start, because Start seeds the books for the users known at that moment.
bool CTestService::LoadAccounts(const char* path)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_accounts.Load(path, m_error);
}

// A shortcut for tests: fields other than these three keep the defaults of ServiceAccount. The
// lock is taken by the overload it calls.
void CTestService::AddAccount(unsigned __int64 uid, const char* password, const char* nickname)
{
    ServiceAccount account;
    account.uid = uid;
    account.password = password;
    account.nickname = nickname;
    AddAccount(account);
}

void CTestService::AddAccount(const ServiceAccount& account)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_accounts.Add(account);
}

void CTestService::MakeFriends(unsigned __int64 a, unsigned __int64 b, const char* group)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_accounts.MakeFriends(a, b, group);
}

bool CTestService::SetDataFolder(const char* folder)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_data.SetFolder(folder))
        return true;
    m_error = std::string("cannot use the data folder ") + folder;
    return false;
}

void CTestService::SetLog(Log log)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_log = std::move(log);
}

// The log function runs with m_lock held, on whichever thread writes the line. It may call back
// into the service on that thread, since the lock is recursive, but it must not wait for another
// thread that needs the service.
void CTestService::Write(const std::string& line) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_log)
        m_log(line);
}

void CTestService::SetDownUrl(const char* url)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_downUrl = url;
}

// Needs a running photo server, since the address is built from its port; without one nothing
// changes and the result is false. Serving the same name again replaces the bytes. The address
// also becomes the "downurl" that AnswerGetServer and OnCheckVersion give out.
bool CTestService::ServeInstaller(const char* name, const std::string& bytes)
{
    const unsigned short port = PhotoPort();
    if (!port)
        return false;
    char url[128];
    snprintf(url, sizeof(url), "http://127.0.0.1:%u/upgrade/%s", port, name);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_installers[name] = bytes;
    m_downUrl = url;
    return true;
}

// A handler takes the place of the built-in answer for its command, on both servers. Setting an
// empty handler brings the built-in one back, because Handle tests the copy before it calls it.
void CTestService::SetHandler(unsigned short command, Handler handler)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_handlers[command] = handler;
}

// Loads the packet definitions, seeds the books, binds both sockets, starts the relay and only
// then the service thread, so that the thread finds everything it reads in place. Port 0 lets the
// system choose. On false, the reason is in m_error.
bool CTestService::Start(const char* definitions, unsigned short loginPort, unsigned short serverPort)
{
    ZylibStartup();
    std::string text;
    // A file that cannot be opened leaves the text empty, and the parse below is then what decides
    // whether the start fails.
    if (FILE* f = fopen(definitions, "rb")) {
        char block[4096];
        size_t n;
        while ((n = fread(block, 1, sizeof(block), f)) > 0)
            text.append(block, n);
        fclose(f);
    }
    if (!m_defs.LoadXml(text.c_str())) {
        m_error = std::string(definitions) + ": " + m_defs.m_szErrorText;
        return false;
    }
    {
        // Books are written only when a data folder was set, so SetDataFolder has to come before
        // Start. One book that cannot be written ends the start before a socket is opened.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_data.HasFolder())
            for (unsigned __int64 uid : m_accounts.Users())
                if (!m_data.SeedBook(*m_accounts.Find(uid), m_accounts)) {
                    m_error = "cannot write the book of " + std::string(Decimal(uid).GetString());
                    return false;
                }
    }
    m_loginSocket = BindLoopback(loginPort, &m_loginPort);
    m_serverSocket = BindLoopback(serverPort, &m_serverPort);
    // Both sockets have been tried before this test, and the relay starts only if both are bound.
    // Stop then closes whichever of them did open.
    if (m_loginSocket == INVALID_SOCKET || m_serverSocket == INVALID_SOCKET || !m_relay.Start()) {
        m_error = "cannot bind 127.0.0.1";
        Stop();
        return false;
    }
    // Must be set before the thread exists: Loop tests it first and would otherwise return at
    // once.
    m_running = true;
    m_thread = std::thread(&CTestService::Loop, this);
    return true;
}

// The order matters. The service thread is joined first, then the relay stops, and only then do
// the sockets close, because the relay's callback can still answer a waiting book upload through
// the server socket. Do not call it with m_lock held: the service thread may need that lock to
// reach its next look at m_running, and join would never return.
void CTestService::Stop()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    m_relay.Stop();
    for (SOCKET* s : {&m_loginSocket, &m_serverSocket})
        if (*s != INVALID_SOCKET) {
            closesocket(*s);
            *s = INVALID_SOCKET;
        }
}

// The only thread that reads the two sockets. It waits for datagrams, hands each to Handle, and
// between the rounds runs Sweep for silent sessions and unacknowledged pushes.
void CTestService::Loop()
{
    uint8_t buffer[PACKET_MAX];
    unsigned lastSweep = ZyTickCount();
    while (m_running) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_loginSocket, &readable);
        FD_SET(m_serverSocket, &readable);
        // 20 * 1000 microseconds are 20 ms. That bounds how long Stop waits for an idle loop and
        // how late a sweep can start when no datagram arrives.
        timeval timeout = {0, 20 * 1000};
        if (select(0, &readable, nullptr, nullptr, &timeout) > 0) {
            const struct { SOCKET socket; ServiceRequest::Server server; } servers[] = {
                {m_loginSocket, ServiceRequest::LOGIN_SERVER}, {m_serverSocket, ServiceRequest::ASSIGNED_SERVER}};
            for (const auto& s : servers) {
                if (!FD_ISSET(s.socket, &readable))
                    continue;
                // Everything waiting is read at once: a burst must not overflow the socket's buffer.
                for (int i = 0; i < DRAIN_MAX; ++i) {
                    sockaddr_in from;
                    int fromLength = sizeof(from);
                    int n = recvfrom(s.socket, reinterpret_cast<char*>(buffer), sizeof(buffer), 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
                    // On Windows a UDP receive reports WSAECONNRESET when an earlier datagram went
                    // to a port that is now closed. That says nothing about the datagrams still
                    // queued, so the reading goes on; another error, usually "would block", ends
                    // it. DRAIN_MAX keeps one busy socket from starving the other.
                    if (n == SOCKET_ERROR && WSAGetLastError() != WSAECONNRESET)
                        break;
                    // Lose is asked only for a datagram that really arrived. Empty reads draw no
                    // random number, so which datagrams are lost depends on the seed and their
                    // order, not on timing.
                    if (n > 0 && !Lose(false))
                        Handle(s.server, buffer, n, from);
                }
            }
        }
        // The unsigned difference stays right when the tick counter wraps around to 0; comparing
        // the two times directly would not.
        if (ZyTickCount() - lastSweep >= SWEEP_MS) {
            lastSweep = ZyTickCount();
            Sweep();
        }
    }
}

unsigned long long CTestService::AddressKey(const sockaddr_in& a)
{
    return static_cast<unsigned long long>(ntohl(a.sin_addr.s_addr)) << 16 | ntohs(a.sin_port);
}

// Does three things for each peer: ends a session that has gone silent, resends or drops its
// pushes, and forgets an address with neither user nor pushes. Loop calls it, so it never runs
// beside the handling of a datagram.
void CTestService::Sweep()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const unsigned now = ZyTickCount();
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        Peer& peer = it->second;
        // lastSeen moves with each accepted datagram, keep-alives and acknowledgements included,
        // so a client that only sends keep-alives stays online.
        if (peer.uid && now - peer.lastSeen > SESSION_SILENCE_MS) {
            Write(UidText(peer.uid) + " lost: no datagram for two minutes");
            EndSession(peer, true);
        }
        // PushTo counted the first sending as 1, so PUSH_SENDS is the total number of sendings.
        // After the last one the push waits one more PUSH_RESEND_MS for its acknowledgement before
        // it is dropped.
        for (auto push = peer.pushes.begin(); push != peer.pushes.end();) {
            if (now - push->lastSend <= PUSH_RESEND_MS) {
                ++push;
            } else if (push->sends >= PUSH_SENDS) {
                push = peer.pushes.erase(push);
            } else {
                ++push->sends;
                push->lastSend = now;
                // The stored bytes go out again unchanged, with the same sequence, so an
                // acknowledgement of any of the copies removes the push in OnAck.
                SendAnswer(m_serverSocket, peer.address, push->datagram);
                ++push;
            }
        }
        if (!peer.uid && peer.pushes.empty() && now - peer.lastSeen > kPeerLifeMs)
            it = m_peers.erase(it);
        else
            ++it;
    }
}

// Turns a datagram into a request and records it. The result is false for an address without a key
// or a packet the reader rejects. When this command and sequence were answered before, *replay
// receives that answer; otherwise it is left empty.
bool CTestService::Decode(ServiceRequest::Server server, const uint8_t* data, int count, const sockaddr_in& from,
                          ServiceRequest& request, std::vector<uint8_t>* replay)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Peer* peer = nullptr;
    // The assigned server knows an address only after AnswerGetServer gave it a key. A client
    // therefore has to keep the same local port from the login server to the assigned one.
    if (server == ServiceRequest::ASSIGNED_SERVER) {
        auto it = m_peers.find(AddressKey(from));
        if (it == m_peers.end()) {
            Write(AddressText(from) + " dropped: no key was handed to this address");
            return false;
        }
        peer = &it->second;
    }
    // count is at least 1, since Loop passes on only datagrams with n > 0, so the length given to
    // the reader does not go below 0.
    CPacketReader reader(data, count - 1, peer ? peer->key : m_defaultKey);
    if (!reader.IsValid()) {
        Write(AddressText(from) + " dropped: " + reader.m_szErrorText);
        return false;
    }
    // The last member is the signed-in user, which handlers compare with the number the packet
    // claims. It is 0 on the login server, before sign-in, after sign-out, and for a session that
    // ended because the user signed in elsewhere.
    request = ServiceRequest{server, reader.GetCommand(), reader.GetSequence(), reader.GetFromID(), reader.GetToID(),
                             from, {}, peer && !peer->ended ? peer->uid : 0};
    std::map<CString, CKeyValueRecord*> groups;
    DecodeFields(request.command, m_defs.GetRequestFields(request.command), reader, request.fields, groups, m_defs);
    // The grouped records were allocated during decoding and are owned here: each is copied into a
    // plain field as its raw text and then deleted. emplace leaves a field of the same name as it
    // is if one is already there.
    for (auto& g : groups) {
        request.fields.emplace(g.first, CString(g.second->GetData(), g.second->GetLength()));
        delete g.second;
    }
    // Recorded before a repeat is recognised and before the drop switches are looked at, so
    // Requests and Count include resent requests and those the service deliberately ignored.
    m_requests.push_back(request);
    if (!peer)
        return true;
    peer->lastSeen = ZyTickCount();
    // Command and sequence together identify a request, as two commands may use the same sequence.
    // An acknowledgement is not replayed, because its sequence names a push of the service, not a
    // request of the client. If an id occurs twice, the later answer wins.
    const unsigned id = static_cast<unsigned>(request.command) << 16 | request.sequence;
    for (const auto& a : peer->answered)
        if (a.first == id && request.command != CMD_ACK)
            *replay = a.second;
    return true;
}

// The path of each received datagram: decode, log, drop if a test asked for silence, replay an
// earlier answer, then a scripted handler or the built-in Serve. Exactly one of the last three
// deals with it.
void CTestService::Handle(ServiceRequest::Server server, const uint8_t* data, int count, const sockaddr_in& from)
{
    ServiceRequest request;
    std::vector<uint8_t> replay;
    if (!Decode(server, data, count, from, request, &replay))
        return;
    if (m_log)
        Write((request.user ? UidText(request.user) : AddressText(from)) + " -> " + CommandName(request.command) +
              " seq " + std::to_string(request.sequence) + (replay.empty() ? "" : " (again)"));
    // Dropped only after decoding, so a test can see in Requests that the client asked although
    // nothing came back, and the session does not time out for it.
    if (server == ServiceRequest::LOGIN_SERVER ? m_dropLogin.load() : m_dropAssigned.load())
        return;
    // A client resends when an answer was lost. Sending the remembered bytes keeps the request
    // from taking effect twice, for example from delivering a chat message a second time.
    if (!replay.empty()) {
        SendAnswer(m_serverSocket, from, replay);
        return;
    }
    // The handler is copied under the lock and called without it. It may therefore wait for
    // another thread that uses the service, or replace itself through SetHandler, while it runs.
    Handler handler;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        auto it = m_handlers.find(request.command);
        if (it != m_handlers.end())
            handler = it->second;
    }
    if (handler) {
        ServiceFields answer;
        // A handler that returns false leaves the request unanswered; the built-in handling does
        // not step in for it.
        if (handler(request, answer))
            Answer(request, answer);
        return;
    }
    Serve(request);
}

// Holds m_lock for the whole command, and the handlers it calls depend on that: most of them read
// and change peers and accounts without locking. The lock is recursive, so Answer and PushTo can
// take it again.
void CTestService::Serve(const ServiceRequest& request)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (request.server == ServiceRequest::LOGIN_SERVER) {
        ServiceFields answer;
        if (request.command == CMD_GET_SERVER && AnswerGetServer(request, answer))
            Answer(request, answer);
        return;
    }
    // Decode has already required this address to be known, so the lookup finds the peer and does
    // not create one.
    Peer& peer = m_peers[AddressKey(request.from)];
    switch (request.command) {
    case CMD_LOGIN:
    case CMD_LOGIN_ALT: OnLogin(request); return;
    case CMD_KEEPALIVE:
        // A session replaced by a sign-in elsewhere gets no answer here, so its client sees its
        // keep-alives fail even if the push about the other sign-in was lost.
        if (!peer.ended)
            Answer(request, {}); // an empty answer
        return;
    case CMD_ACK: OnAck(request); return;
    default: break;
    }
    // The commands below act for a user. Without one, only the two queries get an answer, so that
    // their sender learns it has no session; the others are met with silence, not even an
    // acknowledgement.
    if (!request.user) {
        if (request.command == CMD_QUERY_USER || request.command == CMD_FRIEND_STATES)
            Answer(request, {{"retcode", Decimal(kNoSuchUser)}, {"type", FieldOf(request.fields, "type")}});
        return; // nobody is signed in at this address
    }
    switch (request.command) {
    case CMD_SET_STATUS: OnSetStatus(request); break;
    case CMD_FRIEND_STATES: OnFriendStates(request); break;
    case CMD_QUERY_USER: OnQueryUser(request); break;
    case CMD_USER_MESSAGE: OnUserMessage(request); break;
    case CMD_RELAY_SESSION: OnRelaySession(request); break;
    case CMD_BOOK_UPLOADED: OnBookUploaded(request); break;
    case CMD_SEND_SMS: OnSendSms(request); break;
    case CMD_SET_CARD: OnSetCard(request); break;
    case CMD_CHANGE_PASSWORD: OnChangePassword(request); break;
    case CMD_BIND_ACCOUNT: OnBindAccount(request); break;
    case CMD_CHECK_MOBILE: OnCheckMobile(request); break;
    case CMD_CHECK_VERSION: OnCheckVersion(request); break;
    case CMD_ADD_FRIEND: OnAddFriend(request); break;
    case CMD_FRIEND_REQUEST: OnFriendReply(request); break;
    default: break;
    }
}

// Seals the fields for the server the request came to and sends them. On the assigned server the
// datagram is also remembered, so that Decode can replay it. The peer is looked up again by
// address because a book upload is answered later, when the peer may be gone; then nothing is
// sent.
void CTestService::Answer(const ServiceRequest& request, const ServiceFields& fields)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (request.server == ServiceRequest::LOGIN_SERVER) {
        SendAnswer(m_loginSocket, request.from,
                   Seal(request.command, request.sequence, 0, 0, fields, m_defaultKey));
        return;
    }
    auto it = m_peers.find(AddressKey(request.from));
    if (it == m_peers.end())
        return;
    Peer& peer = it->second;
    // The packet is addressed to the peer's current user. When the user has signed out since, the
    // one recorded with the request is used, which matters for an answer that waited for the
    // relay.
    std::vector<uint8_t> datagram = Seal(request.command, request.sequence, 0, peer.uid ? peer.uid : request.user,
                                         fields, peer.key);
    // Remembered whether or not the datagram gets through: when the loss simulation eats it, the
    // client's resend finds it here. Only the newest RECENT_ANSWERS are kept, so a very late
    // repeat is handled as a new request.
    peer.answered.emplace_back(static_cast<unsigned>(request.command) << 16 | request.sequence, datagram);
    if (peer.answered.size() > RECENT_ANSWERS)
        peer.answered.pop_front();
    SendAnswer(m_serverSocket, request.from, datagram);
}

// Confirms a request that has no answer of its own. Like Answer, it does nothing when the address
// is no longer known.
void CTestService::Acknowledge(const ServiceRequest& request)
{
    ServiceRequest ack = request;
    ack.command = CMD_ACK;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_peers.find(AddressKey(request.from));
    if (it == m_peers.end())
        return;
    std::vector<uint8_t> datagram = Seal(CMD_ACK, request.sequence, 0, it->second.uid, {}, it->second.key);
    // Remembered under the request's own command, not CMD_ACK, because a repeat arrives with that
    // command and is looked up by it.
    it->second.answered.emplace_back(static_cast<unsigned>(request.command) << 16 | request.sequence, datagram);
    if (it->second.answered.size() > RECENT_ANSWERS)
        it->second.answered.pop_front();
    SendAnswer(m_serverSocket, request.from, datagram);
}

void CTestService::Refuse(const ServiceRequest& request, const char* why)
{
    Write(UidText(request.user) + " refused " + CommandName(request.command) + ": " + why);
    Acknowledge(request); // ends the sender's resending; nothing else happens
}

// Hands an address a fresh start: a new passcode, the key derived from it, and the assigned
// server's port. It replaces whatever the service knew of the address.
bool CTestService::AnswerGetServer(const ServiceRequest& request, ServiceFields& answer)
{
    char passcode[17];
    // Sixteen random decimal digits. The client gets them in an answer sealed with the default
    // key, and the assigned server's packets for this address use the key derived from them.
    for (int i = 0; i < 16; ++i)
        passcode[i] = static_cast<char>('0' + RandomUint32() % 10);
    passcode[16] = '\0';
    const unsigned long long address = AddressKey(request.from);
    auto it = m_peers.find(address);
    // The old session must end before its peer is overwritten below. Otherwise m_online would go
    // on naming this address for the old user, and the friends would not hear that the user left.
    if (it != m_peers.end() && it->second.uid)
        EndSession(it->second, true); // a new sign-in from the same address
    Peer& peer = m_peers[address];
    // Also clears the remembered answers, the pending pushes and the push sequence. They were
    // sealed with the old key, so they are of no use to a client that now holds a new one.
    peer = Peer();
    peer.address = request.from;
    DeriveKey(passcode, 16, peer.key);
    peer.lastSeen = ZyTickCount();
    // From here on, ClientAddress and the key choice in BuildDatagram refer to this address.
    m_lastPeer = address;
    char port[8];
    snprintf(port, sizeof(port), "%u", m_serverPort);
    char upgrade[8];
    snprintf(upgrade, sizeof(upgrade), "%d", m_upgradeType.load());
    answer = {{"retcode", "0"}, {"serverip", "127.0.0.1"}, {"serverport", port},
              {"passcode", passcode}, {"upgradetype", upgrade}, {"downurl", m_downUrl}};
    return true;
}

// Checks the password, answers with the profile data and then opens the session. An account played
// by the service cannot be signed in to; it gets the same result as an unknown user.
void CTestService::OnLogin(const ServiceRequest& request)
{
    const unsigned __int64 uid = ParseUid(FieldOf(request.fields, "userid"));
    const ServiceAccount* account = m_accounts.Find(uid);
    int result = kNoSuchUser;
    if (account && !account->played)
        result = account->password == FieldOf(request.fields, "userpwd") ? kLoginOk : kBadPassword;
    if (result != kLoginOk) {
        Write(std::string("sign-in refused for ") + UidText(uid));
        Answer(request, {{"retcode", Decimal(result)}});
        return;
    }
    Peer& peer = m_peers[AddressKey(request.from)];
    // Set ahead of BeginSession because Answer takes the receiver of the packet from the peer;
    // without this the answer would be addressed to user 0.
    peer.uid = uid; // the answer goes to this user
    CString picture;
    if (m_photoServer) {
        char url[64];
        snprintf(url, sizeof(url), "http://127.0.0.1:%u/photo/%llu.bmp", m_photoServer->Port(),
                 static_cast<unsigned long long>(uid));
        picture = url;
    }
    auto profile = [account](const char* key, const CString& otherwise) { return ProfileValue(*account, key, otherwise); };
    ServiceFields answer;
    answer["retcode"] = Decimal(kLoginOk);
    answer["uid"] = Decimal(uid);
    answer["userinfover"] = "1";
    answer["adresslistver"] = Decimal(static_cast<unsigned>(m_data.BookVersion(uid)));
    answer["userinfo"] = Record({{"nikename", account->nickname}, {"gender", profile("gender", "0")},
                                 {"birthday", profile("birthday", "")}, {"level", profile("level", "1")},
                                 {"area", profile("area", "0860000")}, {"company", profile("company", "")},
                                 {"picture", picture}});
    // The bindings are read just below, so an account added since the last use has to be seeded
    // first.
    SeedBindings();
    std::map<CString, CString> usercomm = {{"photokey", "PK" + Decimal(uid)}};
    m_bindings.Fill(uid, usercomm);
    answer["usercomm"] = Record(usercomm);
    // "emailinfo" is filled only for an account whose profile has "emailpsw"; for the others it
    // stays empty.
    const CString mailPassword = ProfileValue(*account, "emailpsw", "");
    answer["emailinfo"] = mailPassword.IsEmpty() ? CString() : MailInfo(mailPassword);
    Answer(request, answer);
    // Comes after the answer, so that the pushes it causes, such as waiting friend requests and
    // kept messages, are sent after the sign-in result the client is waiting for.
    BeginSession(peer, uid);
}

// Makes the peer the user's one session. A session at another address is ended, then the new one
// is registered, and what waited for the user is pushed. The registration in m_online has to
// precede those pushes, since PushTo finds the receiver there.
void CTestService::BeginSession(Peer& peer, unsigned __int64 uid)
{
    auto other = m_online.find(uid);
    const bool wasOnline = other != m_online.end();
    if (wasOnline && other->second != AddressKey(peer.address)) {
        Peer& old = m_peers[other->second];
        Write(UidText(uid) + " signed in again at " + AddressText(peer.address) +
              ": the session at " + AddressText(old.address) + " ends");
        // This push has to go before EndSession: while m_online still names the old address,
        // PushTo finds that peer and its key. The push stays in the old peer's list, so Sweep
        // keeps resending it after the session is over.
        PushTo(uid, CMD_SIGNED_IN_ELSEWHERE, {{"uid", Decimal(uid)}});
        // The friends are not told, because the user stays online at the new address. For the same
        // reason TellFriends is skipped below when wasOnline is true.
        EndSession(old, false);
        // From now on requests from the old address carry no user and its keep-alives stay
        // unanswered, until it signs in again.
        old.ended = true;
    }
    peer.uid = uid;
    peer.status = 1;
    peer.ended = false;
    m_online[uid] = AddressKey(peer.address);
    m_signedIn = uid;
    m_lastPeer = AddressKey(peer.address);
    Write(UidText(uid) + " signed in from " + AddressText(peer.address));
    if (!wasOnline)
        TellFriends(uid, 1);
    // Only requests that were never pushed go out here. One pushed in an earlier session is not
    // repeated at this sign-in, even if it was not answered.
    for (auto& asked : m_friendRequests)
        if (asked.second.target == uid && !asked.second.pushed)
            PushFriendRequest(asked.first, asked.second);
    for (const StoredMessage& m : m_data.TakeMessages(uid))
        PushTo(uid, CMD_USER_MESSAGE,
               {{"type", Decimal(m.type)}, {"subtype", Decimal(m.subtype)}, {"touid", Decimal(uid)},
                {"fromuid", Decimal(m.fromUid)}, {"message", m.message}},
               m.fromUid);
}

// Takes the user off the address but keeps the peer with its key and pending pushes, so a sign-out
// can still be answered and the same address can sign in again. A peer without a user is left
// untouched.
void CTestService::EndSession(Peer& peer, bool tellFriends)
{
    const unsigned __int64 uid = peer.uid;
    if (!uid)
        return;
    // Erased only if it still names this address. When the user has a newer session elsewhere,
    // ending the old one must not take that session offline.
    auto it = m_online.find(uid);
    if (it != m_online.end() && it->second == AddressKey(peer.address))
        m_online.erase(it);
    // Cleared before the friends are told; the local copy of the number is what the log line and
    // TellFriends use.
    peer.uid = 0;
    peer.status = 0;
    if (m_signedIn == uid)
        m_signedIn = 0;
    if (tellFriends) {
        Write(UidText(uid) + " signed out");
        TellFriends(uid, 0);
    }
}

// Only friends with a session are told. One who is offline learns the state by asking with
// CMD_FRIEND_STATES after signing in.
void CTestService::TellFriends(unsigned __int64 uid, int status)
{
    for (unsigned __int64 friendUid : m_accounts.FriendsOf(uid))
        if (m_online.count(friendUid))
            PushTo(friendUid, CMD_FRIEND_STATUS, {{"zyuid", Decimal(uid)}, {"status", Decimal(status)}});
}

// Null for a user who is offline, and for users the service plays, as they have no address. The
// pointer is good only while m_lock is held, since Sweep may erase the peer.
CTestService::Peer* CTestService::SessionOf(unsigned __int64 uid)
{
    auto it = m_online.find(uid);
    if (it == m_online.end())
        return nullptr;
    auto peer = m_peers.find(it->second);
    return peer == m_peers.end() ? nullptr : &peer->second;
}

// 0 is offline; a session holds 1 or 2 as set by OnSetStatus. A played user always counts as 1,
// although it has no session.
int CTestService::StatusOf(unsigned __int64 uid) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const ServiceAccount* account = m_accounts.Find(uid);
    if (account && account->played)
        return 1;
    auto it = m_online.find(uid);
    if (it == m_online.end())
        return 0;
    auto peer = m_peers.find(it->second);
    return peer == m_peers.end() ? 0 : peer->second.status;
}

void CTestService::OnSetStatus(const ServiceRequest& request)
{
    const int status = atoi(FieldOf(request.fields, "status"));
    if (ParseUid(FieldOf(request.fields, "uid")) != request.user || status < 0 || status > 2) {
        Write(UidText(request.user) + " refused CMD_SET_STATUS: not its own user or status");
        Answer(request, {{"retcode", Decimal(SERVICE_BAD_REQUEST)}});
        return;
    }
    // Answered before the change takes effect, so that on status 0 the packet still carries the
    // peer's user. Friends are told only when the status really changes, so repeating the current
    // one causes no pushes.
    Answer(request, {{"retcode", "0"}});
    Peer& peer = m_peers[AddressKey(request.from)];
    if (status == 0) {
        EndSession(peer, true);
    } else if (peer.status != status) {
        peer.status = status;
        TellFriends(peer.uid, status);
    }
}

void CTestService::OnFriendStates(const ServiceRequest& request)
{
    if (ParseUid(FieldOf(request.fields, "zyuid")) != request.user) {
        Answer(request, {{"retcode", Decimal(SERVICE_BAD_REQUEST)}});
        return;
    }
    // Nine bytes per friend: the user number in eight, highest byte first, then the status in one.
    // Friend 258 with status 1 gives 00 00 00 00 00 00 01 02 01.
    std::string list;
    for (unsigned __int64 friendUid : m_accounts.FriendsOf(request.user)) {
        for (int i = 7; i >= 0; --i)
            list += static_cast<char>((friendUid >> (8 * i)) & 0xFF);
        list += static_cast<char>(StatusOf(friendUid));
    }
    // The length is passed on because the list is full of zero bytes; taken as a C string it would
    // end at the first one.
    Answer(request, {{"retcode", "0"}, {"friendslist", CString(list.data(), static_cast<int>(list.size()))}});
}

void CTestService::OnQueryUser(const ServiceRequest& request)
{
    const int type = atoi(FieldOf(request.fields, "type"));
    if (type == kQueryOwnCard) {
        const unsigned __int64 uid = request.user;
        const ServiceAccount* account = m_accounts.Find(uid);
        const CString mobile = account && !account->mobiles.empty() ? account->mobiles[0] : CString("13800000000");
        // Once OnSetCard has stored contact data for the user, that is what the query returns;
        // until then a card is made up from the user number, the first mobile and fixed values.
        const auto card = m_cards.find(uid);
        const ServiceFields comm = card != m_cards.end()
                                       ? card->second
                                       : ServiceFields{{"email1", Decimal(uid) + "@zy.example"}, {"mphone1", mobile},
                                                       {"phone1", "010-12345678"}};
        Answer(request, {{"type", Decimal(kQueryOwnCard)}, {"retcode", "0"}, {"frdzyuid", Decimal(uid)},
                         {"cardcomminfo", Record(comm)}});
        return;
    }
    if (type == kQueryByAccount) {
        const unsigned __int64 found =
            FindByAccount(atoi(FieldOf(request.fields, "usertype")), FieldOf(request.fields, "userid"));
        const ServiceAccount* account = m_accounts.Find(found);
        if (!account) {
            Answer(request, {{"type", Decimal(type)}, {"retcode", Decimal(kNoSuchUser)}});
            return;
        }
        Answer(request, {{"type", Decimal(type)}, {"retcode", "0"}, {"frdzyuid", Decimal(found)},
                         {"frdstatus", Decimal(StatusOf(found))},
                         {"userinfo", Record({{"nikename", account->nickname},
                                              {"gender", ProfileValue(*account, "gender", "0")},
                                              {"area", ProfileValue(*account, "area", "0860000")}})}});
        return;
    }
    const unsigned __int64 uid = ParseUid(FieldOf(request.fields, "userid"));
    // A query type the service does not know gets the same answer as an unknown user, so the
    // client is not left waiting.
    if (type != kQueryPresence || !m_accounts.Exists(uid)) {
        Answer(request, {{"type", Decimal(type)}, {"retcode", Decimal(kNoSuchUser)}});
        return;
    }
    Answer(request, {{"type", Decimal(type)}, {"retcode", "0"}, {"frdzyuid", Decimal(uid)},
                     {"frdstatus", Decimal(StatusOf(uid))}});
}

// Checks sender, receiver and type, acknowledges, then delivers: to the played user's script, to
// the receiver's session, or to the store for later.
void CTestService::OnUserMessage(const ServiceRequest& request)
{
    const unsigned __int64 from = ParseUid(FieldOf(request.fields, "fromuid"));
    const unsigned __int64 to = ParseUid(FieldOf(request.fields, "touid"));
    const int type = atoi(FieldOf(request.fields, "type"));
    if (from != request.user)
        return Refuse(request, "the sender is not the session's user");
    if (to == from || !m_accounts.Exists(to))
        return Refuse(request, "no such receiver");
    if (type < 0 || type > 2)
        return Refuse(request, "unknown message type");
    // The acknowledgement means that the service took the message, not that the receiver has it.
    // Being remembered, it also answers a resend without a second delivery.
    Acknowledge(request);
    const ServiceAccount* receiver = m_accounts.Find(to);
    ServiceFields push = {{"type", FieldOf(request.fields, "type")}, {"subtype", FieldOf(request.fields, "subtype")},
                          {"touid", Decimal(to)}, {"fromuid", Decimal(from)},
                          {"message", FieldOf(request.fields, "message")}};
    if (receiver->played) {
        PlayedUserHears(to, request);
    } else if (m_online.count(to)) {
        PushTo(to, CMD_USER_MESSAGE, push, from);
    } else if (type == 0) {
        // Only text messages, type 0, are kept. BeginSession pushes them when the receiver signs
        // in.
        const StoredMessage kept{from, static_cast<unsigned short>(type),
                                 static_cast<unsigned short>(atoi(push["subtype"])), push["message"]};
        if (!m_data.StoreMessage(to, kept))
            Write(UidText(to) + " has too many kept messages: one dropped");
    } // offers and calls to someone offline go nowhere
}

// The script of a user without a client. It echoes texts, accepts valid file offers and calls, and
// forgets calls that are given up. What it accepts is noted in m_offers or m_playedCalls, and
// OnRelaySession demands that note before it issues a session.
void CTestService::PlayedUserHears(unsigned __int64 played, const ServiceRequest& request)
{
    const unsigned __int64 sender = request.user;
    const int type = atoi(FieldOf(request.fields, "type")), subtype = atoi(FieldOf(request.fields, "subtype"));
    const CString text = FieldOf(request.fields, "message");
    // Sends a message back to the user who wrote, in the name of the played one.
    auto say = [&](int t, int s, const CString& message) {
        PushTo(sender, CMD_USER_MESSAGE,
               {{"type", Decimal(t)}, {"subtype", Decimal(s)}, {"touid", Decimal(sender)},
                {"fromuid", Decimal(played)}, {"message", message}},
               played);
    };
    if (type == 0) {
        say(0, 0, text); // the echo
        if (strstr(text, "文件"))
            say(1, 3, ""); // asks for a file: the client then offers one
    } else if (type == 1 && subtype == 0) {
        const CString guid = HeaderValue(text, "guid:"), name = HeaderValue(text, "name:");
        const long long length = _atoi64(HeaderValue(text, "length:"));
        // _atoi64 gives 0 for text that is no number, so a missing or malformed length is refused
        // together with 0 and negative ones. A file of exactly 67108864 bytes is still accepted.
        if (!IsGuidText(guid) || name.IsEmpty() || length <= 0 || length > kMaxOfferedFile) {
            Write(std::string("played user refuses an offer without guid, name or a length it takes"));
            say(1, 2, "guid:" + guid + "\r\n");
            return;
        }
        // Noted before the acceptance is sent, because the client's relay request names only the
        // guid; the file name and its length come from here. A second offer with the same guid
        // replaces the first.
        m_offers[guid] = Offer{sender, played, name, static_cast<unsigned>(length)};
        say(1, 1, "guid:" + guid + "\r\noffset:0\r\n tcpport:0\r\n");
    } else if (type == 2 && subtype == 0) {
        const CString guid = HeaderValue(text, "guid:");
        if (!IsGuidText(guid)) {
            say(2, 5, ""); // busy: no call to take without its GUID
            return;
        }
        m_playedCalls[guid] = Offer{sender, played, "", 0};
        say(2, 1, "guid:" + guid + "\r\n"); // answers at once; its tone comes through the relay
    } else if (type == 2) {
        // Any other call message from this sender, such as a hang-up, drops its noted calls with
        // this played user, so no relay session can be asked for them any more. erase returns the
        // next entry, which keeps the walk valid.
        for (auto it = m_playedCalls.begin(); it != m_playedCalls.end();)
            it = it->second.sender == sender && it->second.played == played ? m_playedCalls.erase(it) : std::next(it);
    }
}

// Scripts the SMS outcome for one sender: answer is the result of CMD_SEND_SMS itself, report that
// of the later CMD_SMS_REPORT. With a nonzero answer the report is never sent. Without a script
// both are 0.
void CTestService::SetSmsResult(unsigned __int64 uid, unsigned short answer, unsigned short report)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_smsResults[uid] = {answer, report};
}

void CTestService::SetCardResult(unsigned short retcode)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_cardResult = retcode;
}

// Until a book password of its own exists, the book uses the account's current password;
// OnChangePassword sees to it that a change of the latter does not carry over.
CString CTestService::BookPasswordOf(unsigned __int64 uid) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto set = m_bookPasswords.find(uid);
    if (set != m_bookPasswords.end())
        return set->second;
    const ServiceAccount* account = m_accounts.Find(uid);
    return account ? account->password : CString();
}

void CTestService::OnSetCard(const ServiceRequest& request)
{
    ServiceAccount* account = m_accounts.Find(request.user);
    const bool own = account && ParseUid(FieldOf(request.fields, "uid")) == request.user;
    // Another user's card is refused with 1. A nonzero result scripted through SetCardResult
    // refuses the user's own, and nothing is changed.
    const unsigned short retcode = own ? m_cardResult : 1;
    if (retcode == 0) {
        CKeyValueRecord info;
        const CString text = FieldOf(request.fields, "info");
        info.SetData(text, text.GetLength());
        info.Parse();
        // This creates the stored card even if the record has no contact entry, and from then on
        // OnQueryUser returns it instead of the made-up one. Entries that were not sent keep their
        // earlier values.
        ServiceFields& comm = m_cards[request.user];
        for (const auto& entry : info.Entries()) {
            // Name and personal data go into the account, from where sign-in answers, searches and
            // friend cards read them; the rest is contact data for the card.
            if (entry.first == "nikename")
                account->nickname = entry.second;
            else if (entry.first == "gender" || entry.first == "birthday" || entry.first == "area" ||
                     entry.first == "company")
                account->profile[entry.first] = entry.second;
            else
                comm[entry.first] = entry.second;
        }
    }
    Answer(request, {{"retcode", Decimal(retcode)}});
}

void CTestService::OnChangePassword(const ServiceRequest& request)
{
    const CString type = FieldOf(request.fields, "type");
    ServiceAccount* account = m_accounts.Find(request.user);
    const bool own = account && ParseUid(FieldOf(request.fields, "uid")) == request.user;
    const CString oldPassword = FieldOf(request.fields, "oldpwd"), newPassword = FieldOf(request.fields, "newpwd");
    bool changed = false;
    if (own && type == "1" && account->password == oldPassword) {
        // emplace does nothing when a book password is already there. After changes from "a" to
        // "b" to "c" the book still opens with "a". It has to run before the account's password is
        // overwritten.
        m_bookPasswords.emplace(request.user, account->password); // the book keeps the first one
        account->password = newPassword;
        changed = true;
    } else if (own && type == "2" && BookPasswordOf(request.user) == oldPassword) {
        m_bookPasswords[request.user] = newPassword;
        changed = true;
    }
    Write(UidText(request.user) + (changed ? " changed" : " refused the change of") + " password type " + type.GetString());
    Answer(request, {{"type", type}, {"retcode", changed ? "0" : "1"}});
}

void CTestService::OnSendSms(const ServiceRequest& request)
{
    const CString number = FieldOf(request.fields, "phonenum"), text = FieldOf(request.fields, "msg");
    if (ParseUid(FieldOf(request.fields, "senderuid")) != request.user)
        return Refuse(request, "the sender is not the session's user");
    // strspn counts the leading digits, so it equals the length only when the whole number is
    // digits; a "+" or a space leads to a refusal.
    if (number.IsEmpty() || strspn(number, "0123456789") != static_cast<size_t>(number.GetLength()))
        return Refuse(request, "the number is not digits");
    if (atoi(FieldOf(request.fields, "msglen")) != text.GetLength())
        return Refuse(request, "msglen is not the length of msg");
    const auto scripted = m_smsResults.find(request.user);
    const unsigned short answer = scripted == m_smsResults.end() ? 0 : scripted->second.first;
    const unsigned short report = scripted == m_smsResults.end() ? 0 : scripted->second.second;
    // The answer comes first, then the delivery report, then the text at its receiver. A nonzero
    // answer ends it here, and a nonzero report keeps the text from being delivered.
    Answer(request, {{"result", Decimal(answer)}});
    if (answer != 0)
        return;
    PushTo(request.user, CMD_SMS_REPORT, {{"phonenum", number}, {"result", Decimal(report)}});
    if (report == 0)
        DeliverSms(request);
}

void CTestService::DeliverSms(const ServiceRequest& request)
{
    const CString number = FieldOf(request.fields, "phonenum");
    // As a phone's reply comes: one character more than the text, which the client drops.
    const CString text = FieldOf(request.fields, "msg").Left(1020) + "。";
    // The demo number, with or without its 86 prefix, sends the text back to the sender as if the
    // friend had replied.
    if (number == SERVICE_DEMO_MOBILE || number == CString("86") + SERVICE_DEMO_MOBILE) {
        PushTo(request.user, CMD_SMS_RECEIVED, {{"phonenum", CString("86") + SERVICE_DEMO_MOBILE}, {"msg", text}});
        return;
    }
    const ServiceAccount* sender = m_accounts.Find(request.user);
    if (!sender || sender->mobiles.empty())
        return; // nobody could answer it
    // The receiver may have stored its number with or without the prefix, so both forms are
    // compared. A receiver who is offline gets nothing, since PushTo finds no session and SMS
    // texts are not kept.
    for (unsigned __int64 uid : m_accounts.Users()) {
        const ServiceAccount* receiver = m_accounts.Find(uid);
        for (const CString& mobile : receiver->mobiles)
            if (number == mobile || number == "86" + mobile)
                PushTo(uid, CMD_SMS_RECEIVED, {{"phonenum", "86" + sender->mobiles.front()}, {"msg", text}});
    }
}

// Checks that the asker may have the session, fills a ticket for the relay and hands out its key.
// For two real users both sides get the same key, and the relay pairs their connections by it.
void CTestService::OnRelaySession(const ServiceRequest& request)
{
    const int type = atoi(FieldOf(request.fields, "type"));
    const unsigned __int64 to = ParseUid(FieldOf(request.fields, "touid"));
    const CString guid = FieldOf(request.fields, "guid");
    if (ParseUid(FieldOf(request.fields, "fromuid")) != request.user)
        return Refuse(request, "the asker is not the session's user");
    if (!IsGuidText(guid))
        return Refuse(request, "the guid is not 32 hexadecimal digits");
    RelayTicket ticket;
    ticket.mode = type;
    ticket.asker = request.user;
    ticket.peer = to;
    const ServiceAccount* peer = m_accounts.Find(to);
    if (type == RELAY_FILE || type == RELAY_CALL) {
        // A real peer has to be online, because it learns the session key only through the push at
        // the end.
        if (!peer || to == request.user || (!peer->played && !m_online.count(to)))
            return Refuse(request, "the peer is not online");
        if (peer->played && type == RELAY_CALL) {
            auto call = m_playedCalls.find(guid);
            if (call == m_playedCalls.end() || call->second.sender != request.user || call->second.played != to)
                return Refuse(request, "the played user accepted no such call");
            // An accepted call is good for one relay session; asking again with the same guid is
            // refused.
            m_playedCalls.erase(call);
            ticket.peerPlayed = true;
        } else if (peer->played) {
            auto offer = m_offers.find(guid);
            if (type != RELAY_FILE || offer == m_offers.end() || offer->second.sender != request.user ||
                offer->second.played != to)
                return Refuse(request, "the played user accepted no such file");
            ticket.peerPlayed = true;
            // Name and length have to be taken from the offer before it is erased two lines on.
            // The length the sender announced becomes the most the relay takes for this file.
            ticket.file = m_data.ReceivedFilePath(to, offer->second.name);
            ticket.limit = offer->second.length;
            m_offers.erase(offer);
            if (ticket.file.empty())
                return Refuse(request, "the service keeps no files");
        }
    } else if (type == RELAY_BOOK_UPLOAD || type == RELAY_BOOK_DOWNLOAD) {
        if (to != 0 || !m_data.HasFolder())
            return Refuse(request, "no book storage for this request");
        if (type == RELAY_BOOK_DOWNLOAD && m_data.BookVersion(request.user) == 0)
            return Refuse(request, "the service holds no book of this user");
        ticket.file = type == RELAY_BOOK_UPLOAD ? m_data.UploadFile(request.user) : m_data.BookFile(request.user);
        ticket.limit = CServiceData::MAX_BOOK;
        if (type == RELAY_BOOK_UPLOAD) {
            // Opens a new upload: false means that its bytes have not all arrived. OnRelayReceived
            // and OnBookUploaded carry this state on. A commit still waiting from an earlier
            // upload is forgotten, so that it cannot be answered with this one's result.
            m_uploads[request.user] = false;
            m_commitAsked.erase(request.user);
        }
    } else {
        return Refuse(request, "unknown relay type");
    }
    const unsigned key = m_relay.Issue(ticket);
    const ServiceFields answer = {{"type", Decimal(type)}, {"sessionkey", Decimal(key)}, {"ip", kRelayAddress},
                                  {"port", Decimal(m_relay.Port())}, {"guid", guid}};
    Answer(request, answer);
    // The peer gets the very fields the asker got. Books have no peer, and a played one has no
    // client that could connect, so the relay itself is the other end there.
    if (to && !ticket.peerPlayed)
        PushTo(to, CMD_RELAY_SESSION, answer, request.user);
}

// The client's word that its upload is done can overtake the relay's report, as they come by
// different ways. If the bytes are in, the book is committed now; if not, the request waits for
// OnRelayReceived; with no upload open it is refused.
void CTestService::OnBookUploaded(const ServiceRequest& request)
{
    const unsigned __int64 uid = request.user;
    auto upload = m_uploads.find(uid);
    if (ParseUid(FieldOf(request.fields, "uid")) != uid || upload == m_uploads.end()) {
        Answer(request, {{"retcode", Decimal(SERVICE_BAD_REQUEST)}});
    } else if (upload->second) {
        m_uploads.erase(upload);
        Answer(request, {{"retcode", Decimal(m_data.CommitUpload(uid) ? 0 : SERVICE_BAD_REQUEST)}});
    } else {
        // No answer is remembered yet, so a resend comes here again and simply replaces the
        // waiting request.
        m_commitAsked[uid] = request; // the relay has not had the last bytes yet
    }
}

void CTestService::OnCheckVersion(const ServiceRequest& request)
{
    Answer(request, {{"upgradetype", Decimal(m_upgradeType.load())}, {"downurl", m_downUrl}});
}

// Adds the two card records to a push that is being built. For an unknown user the fields stay as
// they are, so a "not registered" result goes out without a card.
void CTestService::AddCard(unsigned __int64 uid, ServiceFields& fields) const
{
    const ServiceAccount* account = m_accounts.Find(uid);
    if (!account)
        return;
    const CString mobile = account->mobiles.empty() ? CString() : account->mobiles[0];
    fields["friendbasicinfo"] =
        Record({{"nikename", account->nickname}, {"gender", ProfileValue(*account, "gender", "0")},
                {"birthday", ProfileValue(*account, "birthday", "")}, {"level", ProfileValue(*account, "level", "1")},
                {"area", ProfileValue(*account, "area", "0860000")}, {"company", ProfileValue(*account, "company", "")}});
    fields["cardcomminfo"] =
        Record({{"email1", ProfileValue(*account, "email", Decimal(uid) + "@zy.example")}, {"mphone1", mobile}});
}

// A friend request by user number: refused at once (self, unknown, already a friend), agreed
// at once by a user the service plays, or pushed to the other user with a token for the reply,
// now or at its next sign-in.
void CTestService::OnAddFriend(const ServiceRequest& request)
{
    const unsigned __int64 from = request.user;
    if (ParseUid(FieldOf(request.fields, "zyuid")) != from)
        return Refuse(request, "not its own user");
    // This only confirms receipt. Whether the friendship comes about is told later by a
    // CMD_ADD_FRIEND_RESULT push, even for the cases decided at once below.
    Answer(request, {{"retcode", "0"}});
    // Only a user number can name someone here; for the other account kinds the target is 0.
    const unsigned __int64 target = atoi(FieldOf(request.fields, "usertype")) == kKindUserNumber
                                        ? ParseUid(FieldOf(request.fields, "userid"))
                                        : 0;
    const ServiceAccount* asked = m_accounts.Find(target);
    if (target == from)
        return PushAddFriendResult(from, target, kAddSelf);
    if (!asked)
        return PushAddFriendResult(from, target, kAddNotRegistered);
    if (m_accounts.AreFriends(from, target))
        return PushAddFriendResult(from, target, kAddAlreadyFriend);
    if (asked->played) {
        Write(UidText(target) + ", played by the service, agrees to be friends with " + UidText(from));
        return BecomeFriends(from, target);
    }
    // A token is never 0 and never one still in use. OnFriendReply reads an unreadable token as 0,
    // which therefore matches no request.
    unsigned token = 0;
    while (token == 0 || m_friendRequests.count(token))
        token = RandomUint32();
    m_friendRequests[token] = FriendRequest{from, target, FieldOf(request.fields, "message"), false};
    Write(UidText(from) + " asks " + UidText(target) + " to be friends");
    // If the target is offline, the request stays with pushed = false and BeginSession sends it at
    // the next sign-in.
    if (SessionOf(target))
        PushFriendRequest(token, m_friendRequests[token]);
}

void CTestService::PushFriendRequest(unsigned token, FriendRequest& asked)
{
    ServiceFields push = {{"frdzyuid", Decimal(asked.requester)}, {"token", Decimal(token)},
                          {"message", asked.message}, {"type", Decimal(StatusOf(asked.requester))}};
    AddCard(asked.requester, push);
    PushTo(asked.target, CMD_FRIEND_REQUEST, push, asked.requester);
    // Marks the request as sent, so that a later sign-in does not push it again; lost datagrams
    // are the business of the resending in Sweep.
    asked.pushed = true;
}

// The asked user's reply: "result" 1 agrees (the two become friends), 0 refuses. Only the asked
// user answers, once, with the token of the request.
void CTestService::OnFriendReply(const ServiceRequest& request)
{
    auto asked = m_friendRequests.find(static_cast<unsigned>(strtoul(FieldOf(request.fields, "token"), nullptr, 10)));
    if (asked == m_friendRequests.end() || asked->second.target != request.user ||
        ParseUid(FieldOf(request.fields, "zyuid")) != request.user ||
        ParseUid(FieldOf(request.fields, "frdzyuid")) != asked->second.requester)
        return Refuse(request, "no such friend request");
    // Copied because the entry is erased before its data are used. Erasing it first makes the
    // token good for one reply only.
    const FriendRequest answered = asked->second;
    m_friendRequests.erase(asked);
    Answer(request, {{"token", FieldOf(request.fields, "token")}});
    if (atoi(FieldOf(request.fields, "result")) == 1)
        BecomeFriends(answered.requester, answered.target);
    else
        PushAddFriendResult(answered.requester, answered.target, kAddRefused);
}

// The requester hears of it with the new friend's card; each sees the other's presence.
void CTestService::BecomeFriends(unsigned __int64 requester, unsigned __int64 target)
{
    // The friendship is stored before the pushes. The requester learns the new friend's presence
    // from "type" in the result; the target gets the requester's through a status push, if it is
    // online.
    m_accounts.MakeFriends(requester, target, CServiceAccounts::DefaultGroup());
    PushAddFriendResult(requester, target, kAddAccepted);
    if (SessionOf(target))
        PushTo(target, CMD_FRIEND_STATUS, {{"zyuid", Decimal(requester)}, {"status", Decimal(StatusOf(requester))}});
}

// The user of an account text of a kind; 0 when none. Mail and MSN accounts match in any case.
unsigned __int64 CTestService::FindByAccount(int kind, const CString& text) const
{
    if (text.IsEmpty())
        return 0;
    // A user number is checked directly; the other kinds are searched in the profiles, and the
    // first user that matches is taken.
    if (kind == kKindUserNumber)
        return m_accounts.Exists(ParseUid(text)) ? ParseUid(text) : 0;
    const char* key = kind == kKindMail ? "email" : kind == kKindQq ? "qq" : kind == kKindMsn ? "msn" : nullptr;
    if (!key)
        return 0;
    for (unsigned __int64 uid : m_accounts.Users()) {
        // A user without a mail address in the profile is found under the same made-up address
        // that AddCard shows for it.
        const CString otherwise = kind == kKindMail ? Decimal(uid) + "@zy.example" : CString();
        const CString value = ProfileValue(*m_accounts.Find(uid), key, otherwise);
        if (!value.IsEmpty() && (kind == kKindQq ? value == text : _stricmp(value, text) == 0))
            return uid;
    }
    return 0;
}

// A requester who has gone offline does not get this: PushTo finds no session and the result is
// not kept. A friendship already made stays.
void CTestService::PushAddFriendResult(unsigned __int64 requester, unsigned __int64 friendUid, int result)
{
    ServiceFields push = {{"frienduid", Decimal(friendUid)}, {"result", Decimal(result)},
                          {"type", Decimal(StatusOf(friendUid))}};
    AddCard(friendUid, push);
    PushTo(requester, CMD_ADD_FRIEND_RESULT, push);
}

// Runs on the relay's thread. For a book it completes the exchange with OnBookUploaded, whichever
// of the two came first; for a file to a played user it notes the path once the file is whole.
void CTestService::OnRelayReceived(const RelayTicket& ticket, bool whole)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (ticket.mode == RELAY_BOOK_UPLOAD) {
        const unsigned __int64 uid = ticket.asker;
        Write(UidText(uid) + (whole ? " uploaded its book" : " did not upload its book"));
        auto asked = m_commitAsked.find(uid);
        // The client has not asked for the commit yet. A whole upload is marked ready for it; a
        // failed one is removed, so that the later request is refused.
        if (asked == m_commitAsked.end()) {
            if (whole)
                m_uploads[uid] = true;
            else
                m_uploads.erase(uid);
            return;
        }
        // The order of the test matters: an upload that did not arrive whole must not reach
        // CommitUpload.
        const bool committed = whole && m_data.CommitUpload(uid);
        Answer(asked->second, {{"retcode", Decimal(committed ? 0 : SERVICE_BAD_REQUEST)}});
        m_commitAsked.erase(asked);
        m_uploads.erase(uid);
    } else if (ticket.peerPlayed && whole) {
        m_receivedFiles.push_back(ticket.file);
        Write(UidText(ticket.peer) + " received " + ticket.file);
    }
}

void CTestService::OnAck(const ServiceRequest& request)
{
    auto it = m_peers.find(AddressKey(request.from));
    if (it == m_peers.end())
        return;
    // Removing the push is what stops its resending. An acknowledgement that comes twice, or after
    // the push was given up, matches nothing and is ignored.
    auto& pushes = it->second.pushes;
    for (auto push = pushes.begin(); push != pushes.end(); ++push)
        if (push->sequence == request.sequence) {
            pushes.erase(push);
            return;
        }
}

// The definitions decide what is written and in which order. A defined field that is missing from
// the map goes out empty, and a name the definitions lack is left out without notice. The body is
// sealed last, when all fields are in it.
std::vector<uint8_t> CTestService::Seal(unsigned short command, unsigned short sequence, unsigned __int64 fromId,
                                        unsigned __int64 toId, const ServiceFields& fields, const uint8_t* key) const
{
    CPacketWriter writer;
    writer.BuildHeader(command, sequence, fromId, toId);
    if (const FieldList* list = m_defs.GetResponseFields(command))
        for (const auto& entry : *list) {
            auto value = fields.find(entry.second.name);
            const CString text = value != fields.end() ? value->second : CString();
            if (entry.second.type == FIELDP_BINARY) { // raw bytes, zeros included
                // Binary fields bypass the text conversion: a 16-bit length and then the bytes as
                // they are. The friends list needs this for its zero bytes.
                writer.PutUint16(static_cast<unsigned short>(text.GetLength()));
                writer.PutBytes(text.GetString(), text.GetLength());
            } else {
                PutFieldText(writer, entry.second, text);
            }
        }
    writer.SealBody(key);
    return std::vector<uint8_t>(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength());
}

// Builds a datagram without sending it, for tests that deliver it themselves. It uses the default
// key on request or when there is no last peer, otherwise the key of the address that last asked
// for a server or signed in.
std::vector<uint8_t> CTestService::BuildDatagram(unsigned short command, unsigned short sequence, unsigned __int64 toId,
                                                 const ServiceFields& fields, bool loginKey) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto peer = m_peers.find(m_lastPeer);
    const uint8_t* key = loginKey || peer == m_peers.end() ? m_defaultKey : peer->second.key;
    return Seal(command, sequence, 0, toId, fields, key);
}

void CTestService::SendAnswer(SOCKET socket, const sockaddr_in& to, const std::vector<uint8_t>& datagram)
{
    // While answers are held, pushes and resends wait here as well, since they are sent through
    // this method too. The loss is drawn only when they are released.
    if (m_holdAnswers) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_held.push_back(Outgoing{socket, to, datagram});
        return;
    }
    Transmit(socket, to, datagram);
}

// The one place where datagrams leave the service, so the simulated loss covers first sendings,
// replays, resends and released ones alike.
void CTestService::Transmit(SOCKET socket, const sockaddr_in& to, const std::vector<uint8_t>& datagram)
{
    if (Lose(true))
        return;
    sendto(socket, reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()), 0,
           reinterpret_cast<const sockaddr*>(&to), sizeof(to));
}

void CTestService::SetLoss(int percent, unsigned seed)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_lossPercent = percent;
    // Two generators from one seed, told apart by the second number. The count of datagrams sent
    // thus has no influence on which received ones are lost, and a run can be repeated with the
    // same seed.
    std::seed_seq receiving{seed, 1u}, sending{seed, 2u};
    m_receiveLoss.seed(receiving);
    m_sendLoss.seed(sending);
}

bool CTestService::Lose(bool sending)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_lossPercent <= 0)
        return false;
    std::mt19937& draw = sending ? m_sendLoss : m_receiveLoss;
    // The draw is 0 to 99, so 30 percent loses the draws 0 to 29, 100 loses everything, and 0 or
    // less returns above without using up a draw.
    if (static_cast<int>(draw() % 100) >= m_lossPercent)
        return false;
    ++(sending ? m_lostSent : m_lostReceived);
    return true;
}

size_t CTestService::LostReceived() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_lostReceived;
}

size_t CTestService::LostSent() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_lostSent;
}

// Takes the held datagrams out under the lock and sends them in their original order. It calls
// Transmit directly, because SendAnswer would hold them again while the switch is on; the switch
// itself is not changed here.
void CTestService::ReleaseHeldAnswers()
{
    std::vector<Outgoing> held;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        held.swap(m_held);
    }
    for (const Outgoing& o : held)
        Transmit(o.socket, o.to, o.datagram);
}

// Goes to the user who signed in last; once that session has ended, m_signedIn is 0 and nothing is
// sent.
unsigned short CTestService::Push(unsigned short command, const ServiceFields& fields, unsigned __int64 fromId,
                                  unsigned short sequence)
{
    return PushTo(m_signedIn, command, fields, fromId, sequence);
}

// Sends a push to the user's session and returns its sequence, or 0 when the user has none.
// Without a given sequence the push is kept and resent by Sweep until OnAck removes it or its
// sendings are used up.
unsigned short CTestService::PushTo(unsigned __int64 uid, unsigned short command, const ServiceFields& fields,
                                    unsigned __int64 fromId, unsigned short sequence)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Peer* peer = uid ? SessionOf(uid) : nullptr;
    if (!peer)
        return 0;
    // A sequence given by the caller is used as it is, and the datagram goes out once: it is not
    // kept for resending and does not move the peer's counter. A test can repeat a sequence this
    // way.
    if (sequence) {
        SendAnswer(m_serverSocket, peer->address, Seal(command, sequence, fromId, uid, fields, peer->key));
        return sequence;
    }
    // Runs from 1 to SEQ_PUSH_LAST and then starts at 1 again: the remainder of the last value is
    // 0, plus 1. It never becomes 0, which is the result for "not sent".
    peer->pushSequence = static_cast<unsigned short>(peer->pushSequence % SEQ_PUSH_LAST + 1);
    PendingPush push{peer->pushSequence, Seal(command, peer->pushSequence, fromId, uid, fields, peer->key), 1,
                     ZyTickCount()};
    SendAnswer(m_serverSocket, peer->address, push.datagram);
    peer->pushes.push_back(std::move(push));
    return peer->pushSequence;
}

std::vector<ServiceRequest> CTestService::Requests() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_requests;
}

size_t CTestService::Count(unsigned short command) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    size_t n = 0;
    for (const ServiceRequest& r : m_requests)
        n += r.command == command;
    return n;
}

// The user is the one signed in when the request arrived, so the CMD_LOGIN that opens a session is
// counted under user 0.
size_t CTestService::CountFrom(unsigned __int64 user, unsigned short command) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    size_t n = 0;
    for (const ServiceRequest& r : m_requests)
        n += r.command == command && r.user == user;
    return n;
}

// All zero when the last peer is unknown or has been forgotten by Sweep.
sockaddr_in CTestService::ClientAddress() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto peer = m_peers.find(m_lastPeer);
    if (peer != m_peers.end())
        return peer->second.address;
    sockaddr_in none;
    memset(&none, 0, sizeof(none));
    return none;
}

size_t CTestService::OnlineCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_online.size();
}

int CTestService::BookVersion(unsigned __int64 uid) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_data.BookVersion(uid);
}

std::vector<std::string> CTestService::ReceivedFiles() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_receivedFiles;
}

size_t CTestService::HeldCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_held.size();
}

// The condition is tested before the time, so it is asked at least once even with ms = 0. It runs
// on the caller's thread about each 10 ms, without m_lock, so that the service can go on working
// meanwhile.
bool CTestService::WaitFor(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms)
            return false;
        Sleep(10);
    }
    return true;
}

void CTestService::SetMailServers(const char* servers)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_mailServers = servers ? servers : "";
}

// A retcode of 0 returns the type to normal handling, because OnBindAccount treats 0 as "not
// scripted".
void CTestService::SetBindRetcode(int type, int retcode)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_bindRetcodes[type] = retcode;
}

CString CTestService::LastCheckCode() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_lastCheckCode;
}

CString CTestService::MailInfo(const CString& password) const
{
    std::map<CString, CString> info = {{"VE", "1"}, {"ET", "0"}, {"WT", "1"}, {"PS", m_mailServers},
                                       {"WU", "http://127.0.0.1/webmail/"}};
    if (!password.IsEmpty())
        info["emailpsw"] = password;
    return Record(info);
}

// Binds (subtype 1) or unbinds (subtype 2) an account in the slot the type names; a scripted
// retcode of the type answers instead. A mobile's bind (types 7 and 18) only asks for a check
// code, "sent by SMS" (tests read it back); CMD_CHECK_MOBILE with it binds the number. An
// unbind needs the user's own password; a bound mailbox gets "emailinfo".
void CTestService::OnBindAccount(const ServiceRequest& request)
{
    const int type = atoi(FieldOf(request.fields, "type"));
    const int subtype = atoi(FieldOf(request.fields, "subtype"));
    const CServiceBindings::Slot slot = CServiceBindings::SlotOfType(type);
    if (ParseUid(FieldOf(request.fields, "zyuid")) != request.user)
        return Refuse(request, "not its own user");
    // Type 18 exists only for binding; an unbind has to come with another type.
    if (slot == CServiceBindings::NO_SLOT || (subtype != 1 && subtype != 2) || (type == 18 && subtype != 1))
        return Refuse(request, "no such binding");
    const CString account = FieldOf(request.fields, "username");
    const CString password = FieldOf(request.fields, "password");
    const bool codeRequest = subtype == 1 && (slot == CServiceBindings::MOBILE1 || slot == CServiceBindings::MOBILE2);
    SeedBindings();
    const ServiceAccount* user = m_accounts.Find(request.user);
    const unsigned __int64 holder = m_bindings.Holder(slot, account);
    // A scripted retcode other than 0 skips the three branches below, so the bindings stay as they
    // were.
    int retcode = m_bindRetcodes.count(type) ? m_bindRetcodes[type] : 0;
    if (retcode == 0 && subtype == 2)
        retcode = user && user->password == password ? m_bindings.Unbind(request.user, slot, account)
                                                     : static_cast<int>(CServiceBindings::WRONG_PASSWORD);
    else if (retcode == 0 && codeRequest)
        retcode = holder != 0 && holder != request.user ? static_cast<int>(CServiceBindings::BOUND_ELSEWHERE) : 0;
    else if (retcode == 0)
        retcode = m_bindings.Bind(request.user, slot, account, password);
    ServiceFields answer = {{"type", Decimal(type)}, {"subtype", Decimal(subtype)},
                            {"retcode", Decimal(retcode)}, {"emailinfo", ""}};
    if (retcode == 0 && subtype == 1 && (slot == CServiceBindings::EMAIL1 || slot == CServiceBindings::EMAIL2))
        answer["emailinfo"] = MailInfo("");
    if (codeRequest && retcode == 0) {
        char code[8];
        // Always six digits, with zeros in front: 42 becomes "000042". The client returns the code
        // as text and it is compared as text.
        snprintf(code, sizeof(code), "%06u", RandomUint32() % 1000000);
        m_lastCheckCode = code;
        // The code belongs to this user and this number together, and asking again replaces it.
        // The slot is kept beside it because the check request is read only for the number and the
        // code.
        const CString key = Decimal(request.user) + ":" + account;
        m_checkCodes[key] = code;
        m_checkSlots[key] = slot;
    }
    Answer(request, answer);
}

void CTestService::OnCheckMobile(const ServiceRequest& request)
{
    if (ParseUid(FieldOf(request.fields, "uid")) != request.user || atoi(FieldOf(request.fields, "type")) != 2)
        return Refuse(request, "not its own user or not a binding");
    auto it = m_checkCodes.find(Decimal(request.user) + ":" + FieldOf(request.fields, "mobileno"));
    // A wrong code leaves the stored one in place, so the user can try again.
    bool right = it != m_checkCodes.end() && !it->second.IsEmpty() && it->second == FieldOf(request.fields, "mobilecheckpwd");
    if (right) {
        // A right code is used up here, before the binding is tried; if Bind then fails, a new
        // code has to be asked for.
        m_checkCodes.erase(it);
        const CString key = Decimal(request.user) + ":" + FieldOf(request.fields, "mobileno");
        const auto slot = m_checkSlots.count(key) ? m_checkSlots[key] : CServiceBindings::MOBILE1;
        SeedBindings();
        right = m_bindings.Bind(request.user, slot, FieldOf(request.fields, "mobileno"), nullptr) == 0;
    }
    Answer(request, {{"retcode", right ? "0" : Decimal(SERVICE_BAD_REQUEST)}});
}

void CTestService::SetOutsidePassword(const char* account, const char* password)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_bindings.SetOutsidePassword(account, password);
}

// For tests: binds directly, without a check code or password. Seeding comes first, so that the
// user's own accounts already stand in their slots when this one is added.
bool CTestService::BindAccount(unsigned __int64 uid, int type, const char* account)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const CServiceBindings::Slot slot = CServiceBindings::SlotOfType(type);
    SeedBindings();
    return slot != CServiceBindings::NO_SLOT && m_bindings.Bind(uid, slot, account, nullptr) == 0;
}

CString CTestService::BoundAccount(unsigned __int64 uid, int type)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    SeedBindings();
    return m_bindings.BoundTo(uid, CServiceBindings::SlotOfType(type));
}

// Each account's own QQ, MSN (with their passwords "qqpwd" and "msnpwd"), mailbox and first
// mobile number start bound in its first slots.
void CTestService::SeedBindings()
{
    // Called ahead of each use of the bindings, so accounts added later are covered too. Users
    // already known are skipped; seeding them again would bring back what they have unbound since.
    for (unsigned __int64 uid : m_accounts.Users()) {
        if (m_bindings.Knows(uid))
            continue;
        const ServiceAccount& account = *m_accounts.Find(uid);
        auto profile = [&account](const char* key, const CString& otherwise) { return ProfileValue(account, key, otherwise); };
        m_bindings.Seed(uid, {{CServiceBindings::QQ1, profile("qq", "")},
                              {CServiceBindings::MSN1, profile("msn", "")},
                              {CServiceBindings::MOBILE1, account.mobiles.empty() ? CString() : account.mobiles[0]},
                              {CServiceBindings::EMAIL1, profile("email", Decimal(uid) + "@zy.example")}});
        for (const char* kind : {"qq", "msn"}) {
            // The outside password is looked up under the kind's name with "pwd" added, and it is
            // registered only when the profile has both the account and its password.
            const CString own = profile(kind, ""), password = profile(CString(kind) + "pwd", "");
            if (!own.IsEmpty() && !password.IsEmpty())
                m_bindings.SetOutsidePassword(own, password);
        }
    }
}

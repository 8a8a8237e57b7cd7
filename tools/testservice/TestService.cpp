// The local test service's servers: decoding requests with the shared definitions, answering
// the login road, keep-alives and scripted commands, pushing and recording acknowledgements.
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
#include "ZyCommands.h"

namespace {

const int kLoginOk = 0, kNoSuchUser = SERVICE_LOGIN_NO_SUCH_USER, kBadPassword = SERVICE_LOGIN_BAD_PASSWORD;
const int kQueryOwnCard = 8;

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
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    *bound = ntohs(address.sin_port);
    return s;
}

CString Record(const std::vector<std::pair<const char*, CString>>& entries)
{
    CString text;
    for (const auto& e : entries)
        text += CString(e.first) + "=" + e.second + "\r\n";
    return text;
}

} // namespace

CString Utf8ToGbk(const std::string& text)
{
    int wide = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring w(wide > 0 ? wide : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &w[0], wide);
    int n = WideCharToMultiByte(936, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(936, 0, w.c_str(), -1, &out[0], n, nullptr, nullptr);
    return CString(out.c_str());
}

CTestService::CTestService()
    : m_loginSocket(INVALID_SOCKET), m_serverSocket(INVALID_SOCKET), m_loginPort(0), m_serverPort(0),
      m_running(false), m_upgradeType(2), m_dropLogin(false), m_dropAssigned(false), m_holdAnswers(false),
      m_signedIn(0), m_pushSequence(0)
{
    memset(&m_client, 0, sizeof(m_client));
    DeriveDefaultKey(m_defaultKey);
    char passcode[17];
    srand(GetTickCount() ^ GetCurrentProcessId());
    for (int i = 0; i < 16; ++i)
        passcode[i] = static_cast<char>('0' + rand() % 10);
    passcode[16] = '\0';
    m_passcode = passcode;
    DeriveKey(passcode, 16, m_sessionKey);
}

CTestService::~CTestService()
{
    Stop();
    m_photoServer.reset();
}

bool CTestService::StartPhotoServer()
{
    std::unique_ptr<ScriptedHttpServer> server(new ScriptedHttpServer);
    if (!server->IsListening())
        return false;
    server->SetHandler([](const ScriptedHttpServer::Request& request) {
        unsigned long long uid = 0;
        char tail[8] = "";
        if (sscanf(request.path.c_str(), "/photo/%llu.%7s", &uid, tail) != 2 || strcmp(tail, "bmp") != 0)
            return ScriptedHttpServer::Answer(404, "");
        std::string body = PhotoOf(uid);
        if (request.method == "HEAD") {
            char header[64];
            snprintf(header, sizeof(header), "HTTP/1.1 200 OK\r\nContent-Length: %u\r\n\r\n",
                     static_cast<unsigned>(body.size()));
            ScriptedHttpServer::Reply reply;
            reply.bytes = header;
            return reply;
        }
        return ScriptedHttpServer::Answer(200, body, "Content-Type: image/bmp\r\n");
    });
    std::lock_guard<std::mutex> lock(m_lock);
    m_photoServer = std::move(server);
    return true;
}

unsigned short CTestService::PhotoPort() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_photoServer ? m_photoServer->Port() : 0;
}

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
    const unsigned char colour[3] = {static_cast<unsigned char>(uid * 73), static_cast<unsigned char>(uid * 151),
                                     static_cast<unsigned char>(uid * 199)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            bool ring = (x - 24) * (x - 24) + (y - 24) * (y - 24) < 400;
            for (int c = 0; c < 3; ++c)
                bytes += static_cast<char>(ring ? colour[c] : 0xF0);
        }
    return bytes;
}

bool CTestService::LoadAccounts(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        m_error = std::string("accounts file not found: ") + path;
        return false;
    }
    char line[512];
    while (fgets(line, sizeof(line), f)) {
        if (line[0] == '#')
            continue;
        char password[128], nickname[256] = "";
        unsigned long long uid = 0;
        if (sscanf(line, "%llu %127s %255[^\r\n]", &uid, password, nickname) >= 2)
            AddAccount(uid, password, Utf8ToGbk(nickname));
    }
    fclose(f);
    return true;
}

void CTestService::AddAccount(unsigned __int64 uid, const char* password, const char* nickname)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_accounts[uid] = ServiceAccount{uid, CString(password), CString(nickname)};
}

void CTestService::SetDownUrl(const char* url)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_downUrl = url;
}

void CTestService::SetHandler(unsigned short command, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_handlers[command] = handler;
}

bool CTestService::Start(const char* definitions, unsigned short loginPort, unsigned short serverPort)
{
    ZylibStartup();
    std::string text;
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
    m_loginSocket = BindLoopback(loginPort, &m_loginPort);
    m_serverSocket = BindLoopback(serverPort, &m_serverPort);
    if (m_loginSocket == INVALID_SOCKET || m_serverSocket == INVALID_SOCKET) {
        m_error = "cannot bind 127.0.0.1";
        Stop();
        return false;
    }
    m_running = true;
    m_thread = std::thread(&CTestService::Loop, this);
    return true;
}

void CTestService::Stop()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    for (SOCKET* s : {&m_loginSocket, &m_serverSocket})
        if (*s != INVALID_SOCKET) {
            closesocket(*s);
            *s = INVALID_SOCKET;
        }
}

void CTestService::Loop()
{
    uint8_t buffer[PACKET_MAX];
    while (m_running) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_loginSocket, &readable);
        FD_SET(m_serverSocket, &readable);
        timeval timeout = {0, 50 * 1000};
        if (select(0, &readable, nullptr, nullptr, &timeout) <= 0)
            continue;
        const struct { SOCKET socket; ServiceRequest::Server server; } servers[] = {
            {m_loginSocket, ServiceRequest::LOGIN_SERVER}, {m_serverSocket, ServiceRequest::ASSIGNED_SERVER}};
        for (const auto& s : servers) {
            if (!FD_ISSET(s.socket, &readable))
                continue;
            sockaddr_in from;
            int fromLength = sizeof(from);
            int n = recvfrom(s.socket, reinterpret_cast<char*>(buffer), sizeof(buffer), 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n > 0)
                Handle(s.server, buffer, n, from);
        }
    }
}

const uint8_t* CTestService::KeyFor(ServiceRequest::Server server) const
{
    return server == ServiceRequest::LOGIN_SERVER ? m_defaultKey : m_sessionKey;
}

void CTestService::Handle(ServiceRequest::Server server, const uint8_t* data, int count, const sockaddr_in& from)
{
    CPacketReader reader(data, count - 1, KeyFor(server));
    if (!reader.IsValid())
        return;
    ServiceRequest request{server, reader.GetCommand(), reader.GetSequence(), reader.GetFromID(), reader.GetToID(), from, {}};
    std::map<CString, CKeyValueRecord*> groups;
    DecodeFields(request.command, m_defs.GetRequestFields(request.command), reader, request.fields, groups, m_defs);
    for (auto& g : groups) {
        request.fields.emplace(g.first, CString(g.second->GetData(), g.second->GetLength()));
        delete g.second;
    }
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(request);
        auto it = m_handlers.find(request.command);
        if (it != m_handlers.end())
            handler = it->second;
    }
    if (server == ServiceRequest::LOGIN_SERVER ? m_dropLogin.load() : m_dropAssigned.load())
        return;

    ServiceFields answer;
    bool send = false;
    if (handler)
        send = handler(request, answer);
    else if (request.command == CMD_GET_SERVER && server == ServiceRequest::LOGIN_SERVER)
        send = AnswerGetServer(request, answer);
    else if ((request.command == CMD_LOGIN || request.command == CMD_LOGIN_ALT) && server == ServiceRequest::ASSIGNED_SERVER)
        send = AnswerLogin(request, answer);
    else if (request.command == CMD_QUERY_USER && server == ServiceRequest::ASSIGNED_SERVER)
        send = AnswerQueryUser(request, answer);
    else if (request.command == CMD_FRIEND_STATES && server == ServiceRequest::ASSIGNED_SERVER)
        answer["retcode"] = "0", send = true;
    else if (request.command == CMD_KEEPALIVE)
        send = true; // an empty answer
    if (!send)
        return;
    const unsigned __int64 toId = server == ServiceRequest::ASSIGNED_SERVER ? m_signedIn.load() : 0;
    SendAnswer(server == ServiceRequest::LOGIN_SERVER ? m_loginSocket : m_serverSocket, from,
               BuildDatagram(request.command, request.sequence, toId, answer, server == ServiceRequest::LOGIN_SERVER));
}

bool CTestService::AnswerGetServer(const ServiceRequest&, ServiceFields& answer)
{
    char port[8];
    snprintf(port, sizeof(port), "%u", m_serverPort);
    char upgrade[8];
    snprintf(upgrade, sizeof(upgrade), "%d", m_upgradeType.load());
    std::lock_guard<std::mutex> lock(m_lock);
    answer = {{"retcode", "0"}, {"serverip", "127.0.0.1"}, {"serverport", port},
              {"passcode", m_passcode}, {"upgradetype", upgrade}, {"downurl", m_downUrl}};
    return true;
}

bool CTestService::AnswerLogin(const ServiceRequest& request, ServiceFields& answer)
{
    const unsigned __int64 uid = static_cast<unsigned __int64>(_atoi64(request.fields.at("userid")));
    ServiceAccount account{};
    int result = kNoSuchUser;
    sockaddr_in previous{};
    bool elsewhere = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_accounts.find(uid);
        if (it != m_accounts.end()) {
            account = it->second;
            result = account.password == request.fields.at("userpwd") ? kLoginOk : kBadPassword;
        }
        if (result == kLoginOk) {
            previous = m_client;
            elsewhere = m_signedIn == uid && (previous.sin_addr.s_addr != request.from.sin_addr.s_addr ||
                                              previous.sin_port != request.from.sin_port);
            m_client = request.from;
        }
    }
    answer["retcode"] = Decimal(result);
    if (result != kLoginOk)
        return true;
    // The session of the same account at another address learns that it has been replaced.
    if (elsewhere)
        PushTo(previous, CMD_SIGNED_IN_ELSEWHERE, {{"uid", Decimal(uid)}}, 0);
    m_signedIn = uid;
    CString picture;
    if (unsigned short photoPort = PhotoPort()) {
        char url[64];
        snprintf(url, sizeof(url), "http://127.0.0.1:%u/photo/%llu.bmp", photoPort, static_cast<unsigned long long>(uid));
        picture = url;
    }
    answer["uid"] = Decimal(uid);
    answer["userinfover"] = "1";
    answer["adresslistver"] = "0";
    answer["userinfo"] = Record({{"nikename", account.nickname}, {"gender", "0"}, {"level", "1"}, {"area", "0860000"},
                                 {"picture", picture}});
    answer["usercomm"] = Record({{"qq1", "0"}, {"qq2", "0"}, {"email1", Decimal(uid) + "@zy.example"},
                                 {"photokey", "PK" + Decimal(uid)}});
    answer["emailinfo"] = "";
    return true;
}

bool CTestService::AnswerQueryUser(const ServiceRequest& request, ServiceFields& answer)
{
    auto type = request.fields.find("type");
    const bool ownCard = type != request.fields.end() && atoi(type->second) == kQueryOwnCard;
    answer["type"] = ownCard ? Decimal(kQueryOwnCard) : CString("0");
    const unsigned __int64 uid = m_signedIn;
    if (!ownCard || uid == 0) {
        answer["retcode"] = Decimal(kNoSuchUser);
        return true;
    }
    answer["retcode"] = "0";
    answer["frdzyuid"] = Decimal(uid);
    answer["cardcomminfo"] = Record({{"email1", Decimal(uid) + "@zy.example"}, {"mphone1", "13800000000"},
                                     {"phone1", "010-12345678"}});
    return true;
}

std::vector<uint8_t> CTestService::BuildDatagram(unsigned short command, unsigned short sequence, unsigned __int64 toId,
                                                 const ServiceFields& fields, bool loginKey) const
{
    CPacketWriter writer;
    writer.BuildHeader(command, sequence, 0, toId);
    if (const FieldList* list = m_defs.GetResponseFields(command))
        for (const auto& entry : *list) {
            auto value = fields.find(entry.second.name);
            const char* text = value != fields.end() ? value->second.GetString() : "";
            PutFieldText(writer, entry.second, text);
        }
    writer.SealBody(loginKey ? m_defaultKey : m_sessionKey);
    return std::vector<uint8_t>(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength());
}

void CTestService::SendAnswer(SOCKET socket, const sockaddr_in& to, const std::vector<uint8_t>& datagram)
{
    if (m_holdAnswers) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_held.push_back(Outgoing{socket, to, datagram});
        return;
    }
    sendto(socket, reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()), 0,
           reinterpret_cast<const sockaddr*>(&to), sizeof(to));
}

void CTestService::ReleaseHeldAnswers()
{
    std::vector<Outgoing> held;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        held.swap(m_held);
    }
    for (const Outgoing& o : held)
        sendto(o.socket, reinterpret_cast<const char*>(o.datagram.data()), static_cast<int>(o.datagram.size()), 0,
               reinterpret_cast<const sockaddr*>(&o.to), sizeof(o.to));
}

unsigned short CTestService::Push(unsigned short command, const ServiceFields& fields, unsigned __int64 fromId)
{
    sockaddr_in client;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_signedIn == 0)
            return 0;
        client = m_client;
    }
    return PushTo(client, command, fields, fromId);
}

unsigned short CTestService::PushTo(const sockaddr_in& client, unsigned short command, const ServiceFields& fields,
                                    unsigned __int64 fromId)
{
    unsigned short sequence;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pushSequence = static_cast<unsigned short>(m_pushSequence % 9999 + 1);
        sequence = m_pushSequence;
    }
    std::vector<uint8_t> datagram = BuildDatagram(command, sequence, m_signedIn, fields, false);
    for (int i = 0; i < 8; ++i)
        datagram[10 + i] = static_cast<uint8_t>(fromId >> (56 - 8 * i));
    SendAnswer(m_serverSocket, client, datagram);
    return sequence;
}

std::vector<ServiceRequest> CTestService::Requests() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

size_t CTestService::Count(unsigned short command) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    size_t n = 0;
    for (const ServiceRequest& r : m_requests)
        n += r.command == command;
    return n;
}

sockaddr_in CTestService::ClientAddress() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_client;
}

size_t CTestService::HeldCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_held.size();
}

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

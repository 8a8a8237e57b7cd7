// The downloader's connection: connecting, sending the request and reading the answer's
// header, with every wait bounded by a time-out.
#include <ws2tcpip.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <memory>
#include <system_error>
#include <thread>

#include "HttpDownload.h"

namespace {

enum { LINE_OK, LINE_CLOSED, LINE_TOO_LONG };

// A name lookup that the caller may stop waiting for; the lookup thread keeps its own share.
struct HostLookup {
    explicit HostLookup(const CString& name) : host(name), done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~HostLookup() { CloseHandle(done); }
    CString host;
    in_addr address = {};
    bool found = false;
    HANDLE done;
};

void LookUp(const std::shared_ptr<HostLookup>& lookup)
{
    WSADATA data;
    bool started = WSAStartup(MAKEWORD(2, 0), &data) == 0;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(lookup->host, nullptr, &hints, &result) == 0 && result) {
        lookup->address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr;
        lookup->found = true;
        freeaddrinfo(result);
    }
    SetEvent(lookup->done);
    if (started)
        WSACleanup();
}

bool IsHttpToken(const CString& name)
{
    if (name.IsEmpty())
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        unsigned char ch = static_cast<unsigned char>(name[i]);
        if (ch <= ' ' || ch >= 0x7F || strchr("()<>@,;:\\\"/[]?={}", ch))
            return false;
    }
    return true;
}

// A decimal number of at most INT_MAX without sign or blanks.
bool ParseLength(const CString& text, int& value)
{
    if (text.IsEmpty())
        return false;
    long long number = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!isdigit(static_cast<unsigned char>(text[i])))
            return false;
        number = number * 10 + (text[i] - '0');
        if (number > INT_MAX)
            return false;
    }
    value = static_cast<int>(number);
    return true;
}

// The object path without its last segment (and without the query), "" at the root.
CString ParentPath(const CString& object)
{
    CString path = object;
    int query = path.Find('?');
    if (query >= 0)
        path = path.Left(query);
    int slash = path.ReverseFind('/');
    return slash > 0 ? path.Left(slash) : CString();
}

}  // namespace

bool CHttpDownload::SetUrl(const CString& url)
{
    CString text = url;
    text.Trim();
    if (text.IsEmpty())
        return false;
    if (!ParseUrl(text, m_strHost, m_strObject, m_nPort)) {
        text = "http://" + text;
        if (!ParseUrl(text, m_strHost, m_strObject, m_nPort))
            return false;
    }
    m_strUrl = text;
    return true;
}

CHttpDownload::Outcome CHttpDownload::Request(const char* verb)
{
    for (int redirects = 0; redirects <= MAX_REDIRECTS; ++redirects) {
        bool redirected = false;
        Outcome outcome = RequestOnce(verb, redirected);
        if (!redirected)
            return outcome;
    }
    CloseSocket();
    return OUTCOME_NETWORK;
}

CHttpDownload::Outcome CHttpDownload::RequestOnce(const char* verb, bool& redirected)
{
    SendResult sent = SEND_TIMEOUT;
    for (int restart = 0; sent == SEND_TIMEOUT && restart <= MAX_SEND_RESTARTS; ++restart) {
        if (m_bCancel)
            return OUTCOME_CANCELLED;
        if (!Connect())
            return OUTCOME_NETWORK;
        sent = SendRequest(verb);
    }
    if (sent != SEND_OK)
        return OUTCOME_NETWORK;
    Outcome read = ReadHeader();
    if (read != OUTCOME_OK)
        return read;
    switch (ParseResponse()) {
    case ANSWER_OK:
        return OUTCOME_OK;
    case ANSWER_REDIRECT:
        redirected = true;
        return OUTCOME_OK;
    case ANSWER_NETWORK:
        return OUTCOME_NETWORK;
    default:
        return OUTCOME_FAILED;
    }
}

bool CHttpDownload::Connect()
{
    CloseSocket();
    in_addr address;
    if (!ResolveHost(address))
        return false;
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET)
        return false;
    BOOL reuse = TRUE;
    setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
    u_long nonBlocking = 1;
    if (ioctlsocket(m_socket, FIONBIO, &nonBlocking) != 0)
        return false;
    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(m_nPort);
    peer.sin_addr = address;
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0)
        return true;
    if (WSAGetLastError() != WSAEWOULDBLOCK || WaitSocket(true, m_nConnectTimeout) <= 0)
        return false;
    int error = 0;
    int length = sizeof error;
    return getsockopt(m_socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 &&
           error == 0;
}

// A dotted address is used as it stands; a name is looked up on a thread of its own, so that
// the wait for it is bounded by the connect time-out.
bool CHttpDownload::ResolveHost(in_addr& address) const
{
    if (inet_pton(AF_INET, m_strHost, &address) == 1)
        return true;
    auto lookup = std::make_shared<HostLookup>(m_strHost);
    if (!lookup->done)
        return false;
    try {
        std::thread(LookUp, lookup).detach();
    } catch (const std::system_error&) {
        return false;
    }
    if (WaitForSingleObject(lookup->done, static_cast<DWORD>(m_nConnectTimeout)) != WAIT_OBJECT_0)
        return false;
    address = lookup->address;
    return lookup->found;
}

void CHttpDownload::CloseSocket()
{
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    m_nBufferStart = m_nBufferEnd = 0;
}

CString CHttpDownload::BuildRequest(const char* verb) const
{
    CString request = CString(verb) + " " + m_strObject + " HTTP/1.1\r\n";
    if (m_bServerAuth) {
        CString credentials;
        Base64Encode(m_strUser + ":" + m_strPassword, credentials);
        request += "Authorization: Basic " + credentials + "\r\n";
    }
    request += "Host: " + m_strHost + "\r\n";
    request += "Accept: */*\r\n";
    request += "Pragma: no-cache\r\n";
    request += "Cache-Control: no-cache\r\n";
    request += "User-Agent: " + m_strUserAgent + "\r\n";
    if (!m_strReferer.IsEmpty())
        request += "Referer: " + m_strReferer + "\r\n";
    request += "Connection: close\r\n\r\n";
    return request;
}

CHttpDownload::SendResult CHttpDownload::SendRequest(const char* verb)
{
    const CString request = BuildRequest(verb);
    const char* data = request;
    int left = request.GetLength();
    while (left > 0) {
        int sent = send(m_socket, data, left, 0);
        if (sent > 0) {
            data += sent;
            left -= sent;
            continue;
        }
        if (sent == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            return SEND_ERROR;
        int ready = WaitSocket(true, m_nSendTimeout);
        if (ready == 0)
            return SEND_TIMEOUT;
        if (ready < 0)
            return SEND_ERROR;
    }
    return SEND_OK;
}

// 1 when the socket is ready (or has failed, which the next call reports), 0 on time-out,
// -1 on error.
int CHttpDownload::WaitSocket(bool bWrite, int timeoutMs) const
{
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(m_socket, &ready);
    FD_SET(m_socket, &failed);
    timeval wait = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    int count = select(0, bWrite ? nullptr : &ready, bWrite ? &ready : nullptr, &failed, &wait);
    return count == SOCKET_ERROR ? -1 : (count > 0 ? 1 : 0);
}

// Makes unread bytes available in the buffer: their count, 0 when the connection was closed,
// -1 on time-out or error.
int CHttpDownload::Fill()
{
    if (m_nBufferStart < m_nBufferEnd)
        return m_nBufferEnd - m_nBufferStart;
    m_nBufferStart = m_nBufferEnd = 0;
    for (;;) {
        int count = recv(m_socket, m_buffer.data(), BUFFER_SIZE, 0);
        if (count >= 0) {
            m_nBufferEnd = count;
            return count;
        }
        if (WSAGetLastError() != WSAEWOULDBLOCK || WaitSocket(false, m_nRecvTimeout) <= 0)
            return -1;
    }
}

// One header line without its line end (a CR before the LF is dropped).
int CHttpDownload::ReadLine(CString& line, int maxLength)
{
    std::string text;
    for (;;) {
        if (Fill() <= 0)
            return LINE_CLOSED;
        while (m_nBufferStart < m_nBufferEnd) {
            char ch = m_buffer[m_nBufferStart++];
            if (ch == '\n') {
                if (!text.empty() && text.back() == '\r')
                    text.pop_back();
                line = CString(text);
                return LINE_OK;
            }
            if (static_cast<int>(text.size()) >= maxLength)
                return LINE_TOO_LONG;
            text += ch;
        }
    }
}

// Reads the status line and the header lines up to the empty line, at most MAX_HEADER_SIZE
// bytes in all.
CHttpDownload::Outcome CHttpDownload::ReadHeader()
{
    m_strStatusLine.Empty();
    m_headers.clear();
    int budget = MAX_HEADER_SIZE;
    for (bool first = true;; first = false) {
        CString line;
        int read = ReadLine(line, budget);
        if (read == LINE_CLOSED)
            return OUTCOME_NETWORK;
        if (read == LINE_TOO_LONG)
            return OUTCOME_FAILED;
        budget -= line.GetLength() + 2;
        if (first)
            m_strStatusLine = line;
        else if (line.IsEmpty())
            return OUTCOME_OK;
        else
            AddHeaderLine(line);
    }
}

void CHttpDownload::AddHeaderLine(const CString& line)
{
    int colon = line.Find(':');
    if (colon <= 0)
        return;
    CString name = line.Left(colon);
    if (!IsHttpToken(name))
        return;
    CString value = line.Mid(colon + 1);
    value.Trim();
    m_headers.emplace_back(name, value);
}

const CString* CHttpDownload::FindHeader(const char* name) const
{
    for (const auto& header : m_headers)
        if (header.first.CompareNoCase(name) == 0)
            return &header.second;
    return nullptr;
}

// "HTTP/x.y NNN reason", the reason may be empty.
bool CHttpDownload::ParseStatusLine(const CString& line)
{
    CString status = line;
    status.Trim();
    int blank = status.Find(' ');
    if (blank < 0 || status.Left(5).CompareNoCase("HTTP/") != 0)
        return false;
    CString code = status.Mid(blank + 1, 3);
    if (code.GetLength() != 3 || !ParseLength(code, m_nStatus))
        return false;
    return status.GetLength() == blank + 4 || status[blank + 4] == ' ';
}

CHttpDownload::Answer CHttpDownload::ParseResponse()
{
    m_nStatus = 0;
    m_nContentLength = 0;
    GetNow(&m_lastModified);
    if (!ParseStatusLine(m_strStatusLine))
        return ANSWER_FAILED;
    if (m_nStatus >= 300 && m_nStatus <= 399) {
        const CString* location = FindHeader("Location");
        return location && !location->IsEmpty() ? FollowLocation(*location) : ANSWER_FAILED;
    }
    if (m_nStatus >= 500)
        return ANSWER_NETWORK;
    if (m_nStatus < 100 || m_nStatus > 299)
        return ANSWER_FAILED;
    // The body is read as it comes: a coded transfer cannot be taken as the file.
    if (!ReadContentLength() || FindHeader("Transfer-Encoding"))
        return ANSWER_FAILED;
    ZyTimeStamp modified;
    const CString* value = FindHeader("Last-Modified");
    if (value && ParseHttpDate(*value, modified))
        m_lastModified = modified;
    return ANSWER_OK;
}

// Every Content-Length of the answer must be one valid number.
bool CHttpDownload::ReadContentLength()
{
    bool found = false;
    for (const auto& header : m_headers) {
        if (header.first.CompareNoCase("Content-Length") != 0)
            continue;
        int length;
        if (!ParseLength(header.second, length) || (found && length != m_nContentLength))
            return false;
        m_nContentLength = length;
        found = true;
    }
    return found;
}

// An absolute URL replaces the URL; a path from the root keeps the server; anything else is
// relative to the current object, each leading "../" going one folder up (not above the root).
CHttpDownload::Answer CHttpDownload::FollowLocation(const CString& location)
{
    m_strReferer = m_strUrl;
    CString target = location;
    int scheme = target.Find("://");
    if (scheme <= 0 || target.Left(scheme).FindOneOf("/?#") >= 0) {
        target.Replace('\\', '/');
        if (target[0] != '/') {
            CString folder = ParentPath(m_strObject);
            while (target.Left(3) == "../") {
                target = target.Mid(3);
                folder = ParentPath(folder);
            }
            target = folder + "/" + target;
        }
        CString server = m_strHost;
        if (m_nPort != 80)
            server.AppendFormat(":%u", m_nPort);
        target = "http://" + server + target;
    }
    return SetUrl(target) ? ANSWER_REDIRECT : ANSWER_FAILED;
}

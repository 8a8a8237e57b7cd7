// The downloader's connection: connecting, sending the request and reading the answer's
// header, with every wait bounded by a time-out.
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <memory>
#include <system_error>
#include <thread>

#include "HttpDownload.h"

namespace {

// Takes a request from URL to parsed header over a non-blocking socket. Request repeats
// RequestOnce while the server redirects, and RequestOnce connects, sends, reads the header and
// judges the status. Socket waits go through WaitSocket, which also notices a cancel. ReadLine and
// Fill share m_buffer and its two positions, so body bytes that arrive with the header stay there
// for the next Fill. SetUrl must have set host, object and port first.
enum { LINE_OK, LINE_CLOSED, LINE_TOO_LONG };

// A name lookup that the caller may stop waiting for; the lookup thread keeps its own share.
struct HostLookup {
    // A manual-reset event, so it stays set however late the caller starts to wait.
    explicit HostLookup(const CString& name) : host(name), done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    // Runs when the last share is dropped, by caller or thread, so a caller that gave up does not
    // close the event before the thread sets it.
    ~HostLookup() { CloseHandle(done); }
    CString host;
    in_addr address = {};
    bool found = false;
    HANDLE done;
};

void LookUp(const std::shared_ptr<HostLookup>& lookup)
{
    // Winsock counts its startups. The thread may outlive the download, so it holds a count of its
    // own until the lookup is done.
    WSADATA data;
    bool started = WSAStartup(MAKEWORD(2, 0), &data) == 0;
    addrinfo hints = {};
    // Connect opens an IPv4 socket and the result is read as a sockaddr_in, so only IPv4 addresses
    // are asked for.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(lookup->host, nullptr, &hints, &result) == 0 && result) {
        lookup->address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr;
        lookup->found = true;
        freeaddrinfo(result);
    }
    // Set after address and found are written, and on failure too: the caller reads both only once
    // this event is signalled.
    SetEvent(lookup->done);
    if (started)
        WSACleanup();
}

}  // namespace

bool CHttpDownload::ParseUrl(const CString& url, CString& host, CString& object, unsigned short& port)
{
    return HttpText::ParseUrl(url, host, object, port);
}

// Leaves time as it was when the text is not a date.
bool CHttpDownload::ParseHttpDate(const CString& text, ZyTimeStamp& time)
{
    int64_t seconds;
    if (!HttpText::ParseDate(text, seconds))
        return false;
    time = seconds;
    return true;
}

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
    // The first request does not count as a redirect: a limit of 5 would allow six requests. If
    // the last one redirects as well, the result is a network failure.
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
    // Starting as a time-out lets the loop run the first time. Only a send time-out leads to
    // another try, on a new connection and from the first byte; a failed connect or a send error
    // ends the request.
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
        // FollowLocation has already stored the new URL; Request sees the flag and goes round
        // again, ignoring the outcome.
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
    // Also empties the buffer, so bytes of an earlier answer are not read as the start of the next
    // one.
    CloseSocket();
    in_addr address;
    if (!ResolveHost(address))
        return false;
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET)
        return false;
    BOOL reuse = TRUE;
    setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
    // Must come before connect, which would otherwise block for the system's own time-out instead
    // of m_nConnectTimeout.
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
    // WaitSocket also returns 1 for a connect that failed; SO_ERROR tells the two apart and is 0
    // only when the connection stands.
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
    // The connect that follows waits with the same limit again, so Connect can take about twice
    // m_nConnectTimeout.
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
        // User "a" with password "b" gives "a:b", sent as "YTpi".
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
    // The second CRLF is the empty line that ends the header; without it the server would wait for
    // more.
    request += "Connection: close\r\n\r\n";
    return request;
}

CHttpDownload::SendResult CHttpDownload::SendRequest(const char* verb)
{
    const CString request = BuildRequest(verb);
    const char* data = request;
    int left = request.GetLength();
    while (left > 0) {
        // send may take only part: of 300 bytes it may accept 200, and the next round offers the
        // other 100. The time-out applies to each wait, not to the whole request.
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
// -1 on error or cancel.
int CHttpDownload::WaitSocket(bool bWrite, int timeoutMs) const
{
    // In slices, so that a cancel ends a long wait as an error.
    for (int left = timeoutMs;;) {
        const int slice = std::min(left, static_cast<int>(CANCEL_CHECK_MS));
        // select overwrites the sets, so they are filled again for every slice.
        fd_set ready, failed;
        FD_ZERO(&ready);
        FD_ZERO(&failed);
        FD_SET(m_socket, &ready);
        FD_SET(m_socket, &failed);
        // Seconds and microseconds: a slice of 1500 ms becomes {1, 500000}.
        timeval wait = {slice / 1000, (slice % 1000) * 1000};
        int count = select(0, bWrite ? nullptr : &ready, bWrite ? &ready : nullptr, &failed, &wait);
        if (count != 0)
            return count == SOCKET_ERROR ? -1 : 1;
        left -= slice;
        // Tested before the cancel, so a cancel during the last slice counts as a time-out; after
        // a send, RequestOnce then sees it before reconnecting.
        if (left <= 0)
            return 0;
        if (m_bCancel)
            return -1;
    }
}

// Makes unread bytes available in the buffer: their count, 0 when the connection was closed,
// -1 on time-out or error.
int CHttpDownload::Fill()
{
    // Unread bytes are handed out before the socket is touched, so refilling never overwrites
    // them.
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
    // Kept across calls of Fill, so a line split over two receives is put together again.
    std::string text;
    for (;;) {
        // A time-out or error ends the line just like a closed connection, and the part read so
        // far is dropped.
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
            // Checked after the line end: with a limit of 4, "abcd" and its LF pass, while a fifth
            // character is too long. A CR counts until it is dropped.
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
    m_header.Clear();
    int budget = MAX_HEADER_SIZE;
    for (bool first = true;; first = false) {
        CString line;
        int read = ReadLine(line, budget);
        if (read == LINE_CLOSED)
            return OUTCOME_NETWORK;
        if (read == LINE_TOO_LONG)
            return OUTCOME_FAILED;
        // The 2 stands for CR and LF: a 30-character line uses 32 bytes, and the next line may
        // only be as long as what is left.
        budget -= line.GetLength() + 2;
        if (first)
            m_strStatusLine = line;
        else if (line.IsEmpty())
            return OUTCOME_OK;
        else
            m_header.AddHeaderLine(line);
    }
}

CHttpDownload::Answer CHttpDownload::ParseResponse()
{
    m_nContentLength = 0;
    // The current time stands in until a valid Last-Modified replaces it.
    GetNow(&m_lastModified);
    if (!m_header.ParseStatusLine(m_strStatusLine))
        return ANSWER_FAILED;
    const int status = m_header.Status();
    if (status >= 300 && status <= 399) {
        const CString* location = m_header.Find("Location");
        return location && !location->IsEmpty() ? FollowLocation(*location) : ANSWER_FAILED;
    }
    // Server errors such as 503 are reported as network trouble, while 404 falls through to a
    // plain failure.
    if (status >= 500)
        return ANSWER_NETWORK;
    if (status < 100 || status > 299)
        return ANSWER_FAILED;
    // The body is read as it comes: a coded transfer cannot be taken as the file.
    if (!m_header.ReadContentLength(m_nContentLength) || m_header.Find("Transfer-Encoding"))
        return ANSWER_FAILED;
    ZyTimeStamp modified;
    const CString* value = m_header.Find("Last-Modified");
    if (value && ParseHttpDate(*value, modified))
        m_lastModified = modified;
    return ANSWER_OK;
}

CHttpDownload::Answer CHttpDownload::FollowLocation(const CString& location)
{
    // Saved first, because SetUrl replaces m_strUrl with the new address.
    m_strReferer = m_strUrl;
    return SetUrl(HttpText::ResolveLocation(location, m_strHost, m_nPort, m_strObject)) ? ANSWER_REDIRECT
                                                                                          : ANSWER_FAILED;
}

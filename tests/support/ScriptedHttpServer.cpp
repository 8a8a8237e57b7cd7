// The scripted HTTP server: one thread accepts and serves connections until the server is
// destroyed; every wait also ends when it is stopped.
#include "ScriptedHttpServer.h"

#include <algorithm>

#include "LoopbackSocket.h"

namespace {

// Runs an HTTP peer on one worker thread: it takes a loopback connection, reads one request
// header, records it and sends a scripted reply that can be cut short, paused or held open.
// Control goes from Run to Serve, and from there through ReadRequest, NextReply and SendAll. The
// sockets are non-blocking and waits go through events, so that the stop event can end them. The
// queue, the handler and the recorded requests are shared with the test's thread under m_lock.
const size_t kMaxRequestSize = 65536;

const char* StatusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_handler = [](const Request&) { return Answer(404, "not found"); };
    // Manual reset: once set it stays signalled, so it ends every later wait too, not just the
    // first one that sees it.
    m_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_listener = OpenLoopbackSocket(SOCK_STREAM, m_port);
    // Without a listener no thread starts; the destructor checks each of these members before it
    // releases it.
    if (m_listener == INVALID_SOCKET)
        return;
    m_acceptEvent = WSACreateEvent();
    WSAEventSelect(m_listener, m_acceptEvent, FD_ACCEPT);
    m_thread = std::thread(&ScriptedHttpServer::Run, this);
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // The thread must have ended before the sockets and events it uses are closed.
    SetEvent(m_stopEvent);
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener != INVALID_SOCKET)
        closesocket(m_listener);
    if (m_acceptEvent != WSA_INVALID_EVENT)
        WSACloseEvent(m_acceptEvent);
    CloseHandle(m_stopEvent);
    WSACleanup();
}

std::string ScriptedHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void ScriptedHttpServer::Queue(const Reply& reply)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back(reply);
}

void ScriptedHttpServer::SetHandler(Handler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_handler = std::move(handler);
}

std::vector<ScriptedHttpServer::Request> ScriptedHttpServer::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

ScriptedHttpServer::Reply ScriptedHttpServer::Answer(int status, const std::string& body,
                                                     const std::string& extraHeaders)
{
    Reply reply;
    // Answer(404, "not found") gives the status line "HTTP/1.1 404 Not Found" and a Content-Length
    // of 9.
    reply.bytes = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) + "\r\n" +
                  "Content-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
                  "Connection: close\r\n\r\n" + body;
    return reply;
}

void ScriptedHttpServer::Run()
{
    while (Wait(m_acceptEvent)) {
        // Reset before accept, because accept re-arms FD_ACCEPT: a connection still waiting then
        // signals the event again and is not missed.
        WSAResetEvent(m_acceptEvent);
        SOCKET client = accept(m_listener, nullptr, nullptr);
        if (client != INVALID_SOCKET)
            Serve(client);
    }
}

void ScriptedHttpServer::Serve(SOCKET client)
{
    WSAEVENT event = WSACreateEvent();
    // An accepted socket inherits the listener's event selection; this gives it an event of its
    // own.
    WSAEventSelect(client, event, FD_READ | FD_WRITE | FD_CLOSE);
    Request request;
    if (ReadRequest(client, event, request)) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_requests.push_back(request);
        }
        Reply reply = NextReply(request);
        // Both limits default to npos, so a plain reply goes out in one piece. With 100 bytes,
        // closeAfter 60 and pauseAt 20, it sends 20 bytes, pauses, then sends 40.
        size_t size = std::min(reply.closeAfter, reply.bytes.size());
        size_t first = std::min(reply.pauseAt, size);
        bool sent = SendAll(client, event, reply.bytes.data(), first);
        if (sent && first < size)
            sent = WaitForSingleObject(m_stopEvent, reply.pauseMs) == WAIT_TIMEOUT &&
                   SendAll(client, event, reply.bytes.data() + first, size - first);
        if (sent && reply.hold)
            WaitForClose(client, event);
        else if (sent)
            shutdown(client, SD_SEND);
    }
    closesocket(client);
    WSACloseEvent(event);
}

ScriptedHttpServer::Reply ScriptedHttpServer::NextReply(const Request& request)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_queue.empty()) {
            Reply reply = m_queue.front();
            m_queue.pop_front();
            return reply;
        }
        // Copied so that the handler runs without the lock and may itself call Queue or Requests.
        handler = m_handler;
    }
    return handler(request);
}

bool ScriptedHttpServer::ReadRequest(SOCKET client, WSAEVENT event, Request& request)
{
    std::string text;
    char buffer[4096];
    while (text.find("\r\n\r\n") == std::string::npos) {
        // Checked before each read, so the text can grow to 65536 + 4096 bytes before it is
        // refused.
        if (text.size() > kMaxRequestSize)
            return false;
        // Reset before recv, not after it: data that comes between an empty recv and the wait then
        // still signals the event.
        WSAResetEvent(event);
        int count = recv(client, buffer, sizeof buffer, 0);
        if (count == 0 || (count < 0 && WSAGetLastError() != WSAEWOULDBLOCK))
            return false;
        if (count > 0)
            text.append(buffer, count);
        else if (!Wait(event))
            return false;
    }
    // Bytes after the empty line, such as a body, are dropped. For "GET /a HTTP/1.1" the spaces
    // are at 3 and 6, so the path is the 2 characters from 4.
    request.text = text.substr(0, text.find("\r\n\r\n") + 4);
    size_t methodEnd = text.find(' ');
    size_t pathEnd = text.find(' ', methodEnd + 1);
    if (methodEnd != std::string::npos && pathEnd != std::string::npos) {
        request.method = text.substr(0, methodEnd);
        request.path = text.substr(methodEnd + 1, pathEnd - methodEnd - 1);
    }
    return true;
}

bool ScriptedHttpServer::SendAll(SOCKET client, WSAEVENT event, const char* data, size_t size)
{
    while (size > 0) {
        WSAResetEvent(event);
        int count = send(client, data, static_cast<int>(std::min<size_t>(size, 65536)), 0);
        if (count > 0) {
            data += count;
            size -= count;
        } else if (WSAGetLastError() != WSAEWOULDBLOCK || !Wait(event)) {
            return false;
        }
    }
    return true;
}

// Keeps the connection open until the client closes it or the server stops.
void ScriptedHttpServer::WaitForClose(SOCKET client, WSAEVENT event)
{
    char buffer[512];
    for (;;) {
        WSAResetEvent(event);
        int count = recv(client, buffer, sizeof buffer, 0);
        if (count == 0 || (count < 0 && WSAGetLastError() != WSAEWOULDBLOCK))
            return;
        if (count < 0 && !Wait(event))
            return;
    }
}

// Waits for event; false when the server is stopping.
bool ScriptedHttpServer::Wait(WSAEVENT event)
{
    HANDLE handles[] = {m_stopEvent, event};
    // When both events are signalled the lower index is reported, so stopping wins over network
    // activity.
    return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

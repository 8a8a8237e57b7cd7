// A scripted HTTP/1.1 server on 127.0.0.1 for tests and the local test service: it records the
// request of each connection and answers it with the next queued reply, or else the handler's.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string text; // the request header as received, up to and with its empty line
    };

    struct Reply {
        std::string bytes;                     // sent as they stand
        size_t closeAfter = std::string::npos; // send only this many bytes, then close
        size_t pauseAt = std::string::npos;    // after this many bytes, wait pauseMs
        unsigned pauseMs = 0;
        bool hold = false;                     // after sending, wait for the client to close
    };

    using Handler = std::function<Reply(const Request&)>;

    // Listens on a port of the system's choice; connections are served one after another.
    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    bool IsListening() const { return m_listener != INVALID_SOCKET; }
    unsigned short Port() const { return m_port; }
    std::string Url(const std::string& path) const;

    void Queue(const Reply& reply);
    void SetHandler(Handler handler); // default: 404 for everything
    std::vector<Request> Requests() const;

    // A complete answer with Content-Length; extraHeaders are lines ending in CR LF.
    static Reply Answer(int status, const std::string& body, const std::string& extraHeaders = "");

private:
    void Run();
    void Serve(SOCKET client);
    bool ReadRequest(SOCKET client, WSAEVENT event, Request& request);
    bool SendAll(SOCKET client, WSAEVENT event, const char* data, size_t size);
    void WaitForClose(SOCKET client, WSAEVENT event);
    bool Wait(WSAEVENT event);
    Reply NextReply(const Request& request);

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    WSAEVENT m_acceptEvent = WSA_INVALID_EVENT;
    HANDLE m_stopEvent = nullptr;
    std::thread m_thread;

    mutable std::mutex m_lock;
    std::deque<Reply> m_queue;
    Handler m_handler;
    std::vector<Request> m_requests;
};

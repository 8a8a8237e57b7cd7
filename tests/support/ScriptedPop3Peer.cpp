// The scripted POP3 peer: one connection at a time, served on its own thread.
#include "ScriptedPop3Peer.h"

#include "LoopbackSocket.h"

// Plays a list of replies to loopback clients and keeps the lines they send. Run accepts clients
// in turn, and Serve starts the list from its beginning for each. Readable looks at the stop flag
// between short selects, so the destructor can set it and join the thread before closing the
// listener.
ScriptedPop3Peer::ScriptedPop3Peer(std::vector<std::string> replies, bool holdOpen)
    : m_replies(std::move(replies)), m_holdOpen(holdOpen)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_listener = OpenLoopbackSocket(SOCK_STREAM, m_port);
    m_thread = std::thread([this] { Run(); });
}

ScriptedPop3Peer::~ScriptedPop3Peer()
{
    m_stop = true;
    m_thread.join();
    closesocket(m_listener);
    WSACleanup();
}

std::vector<std::string> ScriptedPop3Peer::Received() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

bool ScriptedPop3Peer::Readable(SOCKET socket)
{
    while (!m_stop) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(socket, &ready);
        // 20000 microseconds, so an idle thread notices a stop after about 20 ms.
        timeval step = {0, 20000};
        const int n = select(0, &ready, nullptr, nullptr, &step);
        if (n != 0)
            return n > 0;
    }
    return false;
}

void ScriptedPop3Peer::Run()
{
    while (Readable(m_listener)) {
        SOCKET client = accept(m_listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        m_accepted = true;
        Serve(client);
        closesocket(client);
    }
}

void ScriptedPop3Peer::Serve(SOCKET client)
{
    size_t next = 0;
    auto reply = [&] {
        if (next < m_replies.size()) {
            const std::string& bytes = m_replies[next++];
            send(client, bytes.data(), static_cast<int>(bytes.size()), 0);
        }
        // False once the last reply is out, unless the connection is held open: with two replies,
        // it closes after answering the first line.
        return next < m_replies.size() || m_holdOpen;
    };
    if (!reply())
        return;
    std::string pending;
    while (Readable(client)) {
        char buffer[1024];
        const int got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        pending.append(buffer, static_cast<size_t>(got));
        size_t end;
        // One recv may bring several lines or part of one; an unfinished line stays in pending for
        // the next recv.
        while ((end = pending.find("\r\n")) != std::string::npos) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_received.push_back(pending.substr(0, end));
            }
            pending.erase(0, end + 2);
            if (!reply())
                return;
        }
    }
}

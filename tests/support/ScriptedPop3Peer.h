// A POP3 peer on 127.0.0.1 that plays a script, for the replies no real server gives: it sends
// the first reply on accepting, then one reply for each line it receives, as raw bytes. When
// the script ends it closes, or (holdOpen) stays silent until the client goes.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedPop3Peer {
public:
    ScriptedPop3Peer(std::vector<std::string> replies, bool holdOpen = false);
    ~ScriptedPop3Peer();
    ScriptedPop3Peer(const ScriptedPop3Peer&) = delete;
    ScriptedPop3Peer& operator=(const ScriptedPop3Peer&) = delete;

    unsigned short Port() const { return m_port; }
    // The lines received so far, without their line ends.
    std::vector<std::string> Received() const;
    bool Accepted() const { return m_accepted; }

private:
    void Run();
    void Serve(SOCKET client);
    bool Readable(SOCKET socket);

    std::vector<std::string> m_replies;
    bool m_holdOpen;
    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_accepted{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_received;
    std::thread m_thread;
};

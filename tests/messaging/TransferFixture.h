// Driving transfer engines from the test thread: managers without a worker, passes until a
// condition holds (bounded in real time), keys, files and a hand-played relay.
#pragma once
#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopbackSocket.h"
#include "TempDir.h"
#include "TransManager.h"

const unsigned long long kUserA = 10000, kUserB = 10001;

inline GUID TestKey(unsigned n)
{
    GUID key = {};
    key.Data1 = 0x5A5A0000u + n;
    key.Data4[7] = static_cast<unsigned char>(n);
    return key;
}

inline std::string Pattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + seed + (i >> 9)) & 0xFF);
    return s;
}

inline bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs passes of every manager until done() holds; false after 20 s of real time.
template <class Done>
bool Drive(const std::vector<CTransManager*>& managers, Done done)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > 20000)
            return false;
        for (CTransManager* m : managers)
            m->PollAll();
    }
    return true;
}

inline DWORD StateOf(CTransManager& manager, const GUID& key)
{
    TransStats stats = {};
    return manager.GetStats(key, &stats) == 0 ? stats.state : 0xFFFFFFFFu;
}

inline TransStats StatsOf(CTransManager& manager, const GUID& key)
{
    TransStats stats = {};
    EXPECT_EQ(0, manager.GetStats(key, &stats));
    return stats;
}

// A relay played by the test: one loopback listener; the test takes the connection, reads the
// request and writes what the case needs.
class HandPlayedRelay {
public:
    HandPlayedRelay()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = OpenLoopbackSocket(SOCK_STREAM, m_port);
    }
    ~HandPlayedRelay()
    {
        if (m_peer != INVALID_SOCKET)
            closesocket(m_peer);
        closesocket(m_listener);
        WSACleanup();
    }
    HandPlayedRelay(const HandPlayedRelay&) = delete;
    HandPlayedRelay& operator=(const HandPlayedRelay&) = delete;

    WORD Port() const { return m_port; }
    // The session's connection and its 38 request bytes ("" when they did not come in 5 s).
    std::string TakeRequest()
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_listener, &readable);
        timeval wait = {5, 0};
        if (select(0, &readable, nullptr, nullptr, &wait) != 1)
            return std::string();
        m_peer = accept(m_listener, nullptr, nullptr);
        DWORD timeout = 5000;
        setsockopt(m_peer, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
        std::string request;
        char buffer[64];
        while (request.size() < TRANS_REQUEST_SIZE) {
            const int n = recv(m_peer, buffer, static_cast<int>(TRANS_REQUEST_SIZE - request.size()), 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        return request;
    }
    bool Send(const std::string& bytes)
    {
        return send(m_peer, bytes.data(), static_cast<int>(bytes.size()), 0) == static_cast<int>(bytes.size());
    }

private:
    SOCKET m_listener;
    SOCKET m_peer = INVALID_SOCKET;
    WORD m_port = 0;
};

// A reply as a relay writes it: 20 bytes, or 24 with a value.
inline std::string RelayReply(int mode, int status, bool withValue = false, unsigned value = 0)
{
    std::string r = "TS";
    auto put = [&r](unsigned long long v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            r += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(64, 2);
    put(0, 4);
    put(TRANS_REPLY_SIZE, 4);
    put(0, 4);
    put(static_cast<unsigned>(mode), 2);
    put(static_cast<unsigned>(status), 2);
    if (withValue)
        put(value, 4);
    return r;
}

// The login road against the local test service on 127.0.0.1, beside a bare UDP round trip on
// the same loopback and beside the same Wine calls without the protocol's work: the first
// login of a client, and a login again on a client already signed in. The bench command runs it; by hand from the program folder:
//   login_latency_bench.exe [rounds]
// Prints the figures as JSON in the shape of Google Benchmark's on stdout (rates: logins per
// second from the median), and the spread of each on stderr. Each round waits up to half a
// second of real time between the two logins, to meet the protocol worker anywhere in its wait.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "PerfClock.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "TestService.h"
#include "ZyClient.h"
#include "zycommon.h"

namespace {

// Sends a login and waits for its answer; the time taken in ms, or -1 after 10 s.
double TimedLogin(CZyClient& client, ProtocolEventWindow& window)
{
    const size_t answers = window.Count(CMD_LOGIN);
    CRequest login;
    login.SetCommand(CMD_LOGIN);
    login.SetUint8(FIELD_USERTYPE, 1);
    login.SetString(FIELD_USERID, "10000");
    login.SetString(FIELD_USERPWD, "demo123");
    const double start = PerfNowUs();
    client.Send(login);
    if (!window.PumpUntil([&] { return window.Count(CMD_LOGIN) > answers; }, 10000))
        return -1;
    return (PerfNowUs() - start) / 1000;
}

// Round trips of a datagram about a login's size to an echoing thread, in ms each.
std::vector<double> BareRoundTrips(int count)
{
    std::vector<double> ms;
    SOCKET echo = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    SOCKET client = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    if (bind(echo, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(echo, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(echo);
        closesocket(client);
        return ms;
    }
    std::thread echoer([echo] {
        char buffer[512];
        sockaddr_in from;
        int fromLength = sizeof(from);
        int n;
        while ((n = recvfrom(echo, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength)) > 0) {
            sendto(echo, buffer, n, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
            fromLength = sizeof(from);
        }
    });
    char datagram[160] = {'Z', 'Y', '1'};
    for (int i = 0; i < count; ++i) {
        const double start = PerfNowUs();
        sendto(client, datagram, sizeof(datagram), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        char answer[512];
        if (recv(client, answer, sizeof(answer), 0) <= 0)
            break;
        ms.push_back((PerfNowUs() - start) / 1000);
    }
    closesocket(echo); // ends the echoing thread's receive
    echoer.join();
    closesocket(client);
    return ms;
}

// The road's Wine calls without the protocol's work: the floor of this design under Wine. Per
// login the caller makes a fresh socket with the session's options, ties it to the worker's
// event and sends the server request to an echoing thread (the service); the worker wakes on
// the event, takes FD_READ, receives, sends the login, wakes again, receives and posts to the
// caller's thread, which waits in its message loop. With a worker per login (a first login)
// the caller also starts the worker, which ends after its post.
class SameCallsRoad {
public:
    explicit SameCallsRoad(bool workerPerLogin)
        : m_workerPerLogin(workerPerLogin), m_readable(WSACreateEvent()), m_stop(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~SameCallsRoad()
    {
        SetEvent(m_stop);
        if (m_worker.joinable())
            m_worker.join();
        if (m_echo != INVALID_SOCKET)
            closesocket(m_echo); // ends the echoing thread's receive
        if (m_echoer.joinable())
            m_echoer.join();
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
        WSACloseEvent(m_readable);
        CloseHandle(m_stop);
    }

    bool Start()
    {
        m_echo = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        m_address.sin_family = AF_INET;
        m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof(m_address);
        if (bind(m_echo, reinterpret_cast<sockaddr*>(&m_address), sizeof(m_address)) != 0 ||
            getsockname(m_echo, reinterpret_cast<sockaddr*>(&m_address), &length) != 0)
            return false;
        m_echoer = std::thread([this] {
            char buffer[512];
            sockaddr_in from;
            int fromLength = sizeof(from);
            int n;
            while ((n = recvfrom(m_echo, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength)) > 0) {
                sendto(m_echo, buffer, n, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
                fromLength = sizeof(from);
            }
        });
        if (!m_workerPerLogin)
            m_worker = std::thread([this] { Work(); });
        return true;
    }

    // One login in ms, or -1 after 10 s.
    double Login()
    {
        const double start = PerfNowUs();
        if (m_workerPerLogin)
            m_worker = std::thread([this] { Work(); });
        SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
        int size = 65536;
        setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof(size));
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof(size));
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        WSAEventSelect(s, m_readable, FD_READ);
        const SOCKET old = m_socket.exchange(s);
        char request[45] = {kServerRequest};
        sendto(s, request, sizeof(request), 0, reinterpret_cast<const sockaddr*>(&m_address), sizeof(m_address));
        if (old != INVALID_SOCKET)
            closesocket(old);
        const bool answered = WaitForPost();
        const double ms = (PerfNowUs() - start) / 1000;
        if (m_workerPerLogin)
            m_worker.join();
        return answered ? ms : -1;
    }

private:
    enum { kServerRequest = 1, kLogin = 2 };

    void Work()
    {
        const HANDLE handles[2] = {m_stop, m_readable};
        for (;;) {
            const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, 250);
            if (woken == WAIT_OBJECT_0)
                return;
            const SOCKET s = m_socket;
            WSANETWORKEVENTS events;
            if (woken != WAIT_OBJECT_0 + 1 || WSAEnumNetworkEvents(s, m_readable, &events) != 0 ||
                !(events.lNetworkEvents & FD_READ))
                continue;
            char buffer[512];
            if (recv(s, buffer, sizeof(buffer), 0) <= 0)
                continue;
            if (buffer[0] == kServerRequest) {
                char login[61] = {kLogin};
                sendto(s, login, sizeof(login), 0, reinterpret_cast<const sockaddr*>(&m_address), sizeof(m_address));
                continue;
            }
            PostThreadMessageA(m_caller, WM_APP, 0, 0);
            if (m_workerPerLogin)
                return;
        }
    }

    bool WaitForPost()
    {
        const double until = PerfNowUs() + 10e6;
        for (;;) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                if (msg.message == WM_APP)
                    return true;
            const double left = until - PerfNowUs();
            if (left <= 0)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left / 1000) + 1, QS_ALLINPUT);
        }
    }

    const bool m_workerPerLogin;
    const DWORD m_caller = GetCurrentThreadId();
    WSAEVENT m_readable;
    HANDLE m_stop;
    SOCKET m_echo = INVALID_SOCKET;
    sockaddr_in m_address = {};
    std::atomic<SOCKET> m_socket{INVALID_SOCKET};
    std::thread m_echoer, m_worker;
};

double Median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

void Report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const size_t lost = std::count(ms.begin(), ms.end(), -1.0);
    const size_t slow = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 50; });
    fprintf(stderr, "%-16s n=%u median %.3f ms, p90 %.3f ms, max %.3f ms, over 50 ms %u, unanswered in 10 s %u\n",
            what, static_cast<unsigned>(n), ms[n / 2], ms[n * 9 / 10], ms[n - 1], static_cast<unsigned>(slow),
            static_cast<unsigned>(lost));
}

// One figure: per second from a median in ms.
void Print(const char* name, double ms, bool last)
{
    printf("  {\"name\": \"login_road/%s/1\", \"items_per_second\": %.3f, \"median_ms\": %.4f}%s\n", name,
           ms > 0 ? 1000 / ms : 0, ms, last ? "" : ",");
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 60;
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    char folder[MAX_PATH];
    if (!GetAppDir(folder, sizeof(folder)))
        folder[0] = '\0';
    CTestService service;
    service.AddAccount(10000, "demo123", "demo");
    if (!service.Start((CString(folder) + "command.xml").GetString())) {
        fprintf(stderr, "%s\n", service.LastError());
        return 1;
    }
    ProtocolEventWindow window;
    SameCallsRoad firstFloor(true), againFloor(false);
    if (!firstFloor.Start() || !againFloor.Start()) {
        fprintf(stderr, "no loopback socket for the floor\n");
        return 1;
    }
    std::vector<double> first, again, sameFirst, sameAgain;
    for (int i = 0; i < rounds; ++i) {
        std::unique_ptr<CZyClient> client(new CZyClient);
        client->AddLoginServer("127.0.0.1", service.LoginPort());
        client->Subscribe(CMD_LOGIN, window.Handle());
        first.push_back(TimedLogin(*client, window));
        sameFirst.push_back(firstFloor.Login());
        Sleep(rand() % 500); // meet the worker anywhere in its wait
        again.push_back(TimedLogin(*client, window));
        sameAgain.push_back(againFloor.Login());
    }
    const std::vector<double> bare = BareRoundTrips(2000);
    Report("first login", first);
    Report("login again", again);
    Report("same calls, first", sameFirst);
    Report("same calls, again", sameAgain);
    Report("bare round trip", bare);
    // The goal: a login within two round trips (login server, then session) plus 1 ms.
    const double rtt = Median(bare);
    printf("{\"benchmarks\": [\n");
    Print("first_login", Median(first), false);
    Print("login_again", Median(again), false);
    Print("same_calls_first", Median(sameFirst), false);
    Print("same_calls_again", Median(sameAgain), false);
    Print("two_round_trips_plus_1ms", 2 * rtt + 1, false);
    Print("bare_udp_round_trip", rtt, true);
    printf("]}\n");
    window.PumpFor(50);
    WSACleanup();
    return 0;
}

// How long a login takes against the local test service on 127.0.0.1: the first login of a
// client, and a login again on a client already signed in. Run from the program folder:
//   login_latency_bench.exe [rounds]
// Each round waits up to half a second of real time between the two logins, to meet the
// protocol worker anywhere in its wait.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "PerfClock.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "TestService.h"
#include "ZyClient.h"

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

void Report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const size_t lost = std::count(ms.begin(), ms.end(), -1.0);
    const size_t slow = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 50; });
    printf("%-14s n=%u median %.2f ms, p90 %.2f ms, max %.2f ms, over 50 ms %u, unanswered in 10 s %u\n", what,
           static_cast<unsigned>(n), ms[n / 2], ms[n * 9 / 10], ms[n - 1], static_cast<unsigned>(slow),
           static_cast<unsigned>(lost));
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 100;
    CTestService service;
    service.AddAccount(10000, "demo123", "demo");
    if (!service.Start("command.xml")) {
        fprintf(stderr, "%s\n", service.LastError());
        return 1;
    }
    ProtocolEventWindow window;
    std::vector<double> first, again;
    for (int i = 0; i < rounds; ++i) {
        std::unique_ptr<CZyClient> client(new CZyClient);
        client->AddLoginServer("127.0.0.1", service.LoginPort());
        client->Subscribe(CMD_LOGIN, window.Handle());
        first.push_back(TimedLogin(*client, window));
        Sleep(rand() % 500); // meet the worker anywhere in its wait
        again.push_back(TimedLogin(*client, window));
    }
    Report("first login", first);
    Report("login again", again);
    window.PumpFor(50);
    return 0;
}

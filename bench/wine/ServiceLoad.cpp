// A load run of the local service: N library clients sign in at once, then each sends M chat
// texts to the next client, with at most W texts on their way at any time; prints sign-ins per
// second, texts per second, the 50th and 99th percentile of the delivery time, and what was
// lost or came twice.
//   service_load.exe [N clients, default 200] [M texts each, default 20] [W, default 2000]
// Run from the program folder (it reads command.xml there).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "FieldCodec.h"
#include "MessageWindow.h"
#include "PerfClock.h"
#include "Request.h"
#include "Respond.h"
#include "TestService.h"
#include "ZyClient.h"

namespace {

// Runs the service and its clients in one process, so one clock stamps both ends of a text. The
// main thread hands logins and texts to the clients, while the receiver's thread takes their
// events and records them in Arrivals, which the main thread polls to learn when it may go on.
// Client i signs in as kFirstUid + i and writes to its neighbour in a ring. At the end the client
// workers stop first, then the receiver goes, then the clients and the service.
const unsigned __int64 kFirstUid = 20000;

// What the receiving thread saw: login answers and texts with their delivery times.
struct Arrivals {
    // Held for every access to the fields below: the receiving thread writes them while the main
    // thread polls the counts.
    std::mutex lock;
    size_t logins = 0, loginFailures = 0, sendFailures = 0;
    // One entry for each first arrival, so it grows in step with seen; repeats add nothing here.
    std::vector<double> delaysUs;
    std::set<std::pair<unsigned, unsigned>> seen; // (sender, text number)
    size_t duplicates = 0;
};

// Pumps a message-only window on a thread of its own, so that arrival times are not held up
// by the sending thread.
class Receiver {
public:
    // Returns only once m_window is set, so Window() can go straight to Subscribe. Run stores
    // m_threadId before the window, so the destructor has a valid id as well.
    explicit Receiver(Arrivals& arrivals) : m_arrivals(arrivals)
    {
        m_thread = std::thread([this] { Run(); });
        while (!m_window.load())
            Sleep(1);
    }
    // WM_QUIT makes GetMessageA return 0, so Run returns and its local window object goes on the
    // thread that made it. The join keeps that thread from touching m_arrivals after this object
    // is gone.
    ~Receiver()
    {
        PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND Window() const { return m_window; }

private:
    void Run()
    {
        m_threadId = GetCurrentThreadId();
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists from here
        MessageWindow window([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
            if (message != WM_PROTOCOL_EVENT)
                return false;
            // The command is in the low 16 bits of wParam; lParam carries the answer, which
            // OnEvent releases when it is done.
            OnEvent(static_cast<int>(wParam & 0xFFFF), reinterpret_cast<zylib::CRespond*>(lParam));
            return true;
        });
        m_window = window.Handle();
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
    }
    void OnEvent(int command, zylib::CRespond* answer)
    {
        // Taken before the lock, so that waiting for the main thread's polling does not count as
        // delivery time.
        const double now = PerfNowUs();
        std::lock_guard<std::mutex> lock(m_arrivals.lock);
        if (command == EVT_TRANSPORT_ERROR) {
            ++m_arrivals.sendFailures;
        } else if (command == CMD_LOGIN) {
            // Counts answers, good or refused; the main thread adds the two to see whether the
            // sign-in phase is over.
            ++(answer->GetField(FIELD_RETCODE) == "0" ? m_arrivals.logins : m_arrivals.loginFailures);
        } else if (command == CMD_USER_MESSAGE) {
            unsigned sender = 0, number = 0;
            double sentUs = 0;
            // "3 17 5000000" is text 17 of client 3, sent at 5000000 us; arriving at 5002500 it
            // took 2500 us. A text that does not parse is counted nowhere and so shows up as lost.
            if (sscanf(answer->GetField(FIELD_MESSAGE), "%u %u %lf", &sender, &number, &sentUs) == 3) {
                if (m_arrivals.seen.insert({sender, number}).second)
                    m_arrivals.delaysUs.push_back(now - sentUs);
                else
                    ++m_arrivals.duplicates;
            }
        }
        answer->Release();
    }

    Arrivals& m_arrivals;
    std::thread m_thread;
    DWORD m_threadId = 0;
    // Atomic because the constructor polls it while the new thread sets it.
    std::atomic<HWND> m_window{nullptr};
};

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: with 5 values, p 0.5 gives 0.5 * 4 + 0.5 = 2.5, so index 2, the
    // middle one; p 0.99 gives 4.46, so index 4, the largest.
    return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned clients = argc > 1 ? static_cast<unsigned>(atoi(argv[1])) : 200;
    const unsigned texts = argc > 2 ? static_cast<unsigned>(atoi(argv[2])) : 20;
    const size_t window = argc > 3 ? static_cast<size_t>(atoi(argv[3])) : 2000;
    // atoi gives 0 for text that is not a number, so that ends here too. At least two clients are
    // needed, or the ring would make a client its own neighbour.
    if (clients < 2 || texts < 1 || window < 1) {
        fprintf(stderr, "usage: service_load.exe [clients >= 2] [texts >= 1] [texts on their way >= 1]\n");
        return 2;
    }
    CTestService service;
    for (unsigned i = 0; i < clients; ++i)
        service.AddAccount(kFirstUid + i, "load", "load");
    // The remainder closes the ring: with 200 clients the last, 20199, is made a friend of 20000.
    // The chat loop picks its receivers by the same formula.
    for (unsigned i = 0; i < clients; ++i)
        service.MakeFriends(kFirstUid + i, kFirstUid + (i + 1) % clients);
    if (!service.Start("command.xml")) {
        fprintf(stderr, "service_load: %s\n", service.LastError());
        return 1;
    }
    Arrivals arrivals;
    std::unique_ptr<Receiver> receiver(new Receiver(arrivals));
    std::vector<std::unique_ptr<CZyClient>> pool;
    for (unsigned i = 0; i < clients; ++i) {
        pool.emplace_back(new CZyClient);
        pool.back()->AddLoginServer("127.0.0.1", service.LoginPort());
        pool.back()->Subscribe(CMD_LOGIN, receiver->Window());
        pool.back()->Subscribe(CMD_USER_MESSAGE, receiver->Window());
        pool.back()->Subscribe(EVT_TRANSPORT_ERROR, receiver->Window());
    }

    const double signInStart = PerfNowUs();
    // No answer is awaited between the sends, so the logins overlap at the service.
    for (unsigned i = 0; i < clients; ++i) {
        CRequest login;
        login.SetCommand(CMD_LOGIN);
        login.SetUint8(FIELD_USERTYPE, 1);
        login.SetString(FIELD_USERID, Decimal(kFirstUid + i));
        login.SetString(FIELD_USERPWD, "load");
        pool[i]->Send(login);
    }
    auto signedIn = [&] {
        std::lock_guard<std::mutex> lock(arrivals.lock);
        return arrivals.logins + arrivals.loginFailures >= clients;
    };
    // Running out of time does not end the run; it is printed and makes the exit code 1.
    const bool allSignedIn = CTestService::WaitFor(signedIn, 120000);
    const double signInUs = PerfNowUs() - signInStart;

    auto deliveredCount = [&] {
        std::lock_guard<std::mutex> lock(arrivals.lock);
        return arrivals.seen.size();
    };
    const double sendStart = PerfNowUs();
    size_t sent = 0;
    // The text number is the outer loop, so the clients take turns instead of one sending all its
    // texts in a row.
    for (unsigned k = 0; k < texts; ++k)
        for (unsigned i = 0; i < clients; ++i, ++sent) {
            // With a window of 2000, 2500 sent and 501 delivered leave 1999 on their way, so the
            // next may go. A lost text stays in this difference; the time limit lets the loop go
            // on even when the window never opens.
            CTestService::WaitFor([&] { return sent - deliveredCount() < window; }, 10000);
            char text[64];
            // The text carries its own key and send time, which OnEvent reads back in this order;
            // the pair of client and text number is unique in a run.
            snprintf(text, sizeof(text), "%u %u %.0f", i, k, PerfNowUs());
            CRequest chat;
            chat.SetCommand(CMD_USER_MESSAGE);
            chat.SetUint16(FIELD_TYPE, 0);
            chat.SetUint16(FIELD_SUBTYPE, 0);
            chat.SetUint64(FIELD_TOUID, kFirstUid + (i + 1) % clients);
            chat.SetUint64(FIELD_FROMUID, kFirstUid + i);
            chat.SetString(FIELD_MESSAGE, text);
            pool[i]->Send(chat);
        }
    const double sendLoopUs = PerfNowUs() - sendStart;
    const size_t expected = static_cast<size_t>(clients) * texts;
    CTestService::WaitFor([&] { return deliveredCount() >= expected; }, 60000);
    // Includes the final wait, so lost texts stretch this time to the wait's limit and lower the
    // printed rate.
    const double sendUs = PerfNowUs() - sendStart;

    for (auto& c : pool)
        c->StopThread(); // every worker stops before the first client takes the command table
    receiver.reset();
    pool.clear();
    service.Stop();

    std::lock_guard<std::mutex> lock(arrivals.lock);
    printf("clients %u, texts each %u, at most %zu on their way\n", clients, texts, window);
    printf("sign-ins: %zu good, %zu refused, %s in %.2f s: %.0f per second\n", arrivals.logins, arrivals.loginFailures,
           allSignedIn ? "all answered" : "NOT all answered", signInUs / 1e6, arrivals.logins / (signInUs / 1e6));
    printf("texts: %zu of %zu delivered in %.2f s: %.0f per second; lost %zu, twice %zu\n", arrivals.seen.size(),
           expected, sendUs / 1e6, arrivals.seen.size() / (sendUs / 1e6), expected - arrivals.seen.size(),
           arrivals.duplicates);
    printf("sending took %.2f s; sends that failed at the client: %zu\n", sendLoopUs / 1e6, arrivals.sendFailures);
    printf("delivery time: median %.1f ms, 99th percentile %.1f ms, slowest %.1f ms\n",
           Percentile(arrivals.delaysUs, 0.5) / 1000, Percentile(arrivals.delaysUs, 0.99) / 1000,
           Percentile(arrivals.delaysUs, 1.0) / 1000);
    // Refused sign-ins and repeated texts show only in the figures; they do not change the exit
    // code by themselves.
    return arrivals.seen.size() == expected && allSignedIn ? 0 : 1;
}

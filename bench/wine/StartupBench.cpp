// bench_startup: how long the client takes from its process start to a visible login window,
// beside a bare Win32 dialog program started the same way, and beside the same program after
// the client's first steps (the floor) and after loading the client's DLLs, in rounds; the
// best round of each counts. Prints Google Benchmark's JSON shape (starts per second).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const DWORD kWaitMs = 30000;

std::string ProgramFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    return folder.substr(0, folder.rfind('\\') + 1);
}

double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Starts program, waits until a visible top-level window titled title exists, then asks
// closeTitle's window to close and waits for the process to end. Seconds to the window, or 0.
double StartOnce(const std::string& program, const char* title, const char* closeTitle)
{
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    std::string command = "\"" + program + "\"";
    const double start = Now();
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, ProgramFolder().c_str(), &si,
                        &pi))
        return 0;
    double shown = 0;
    while (Now() - start < kWaitMs / 1000.0) {
        HWND window = FindWindowA(nullptr, title);
        if (window && IsWindowVisible(window)) {
            shown = Now() - start;
            break;
        }
        if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    if (HWND closing = FindWindowA(nullptr, closeTitle))
        PostMessageA(closing, WM_CLOSE, 0, 0);
    WaitForSingleObject(pi.hProcess, kWaitMs);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return shown;
}

double Best(const std::string& program, const char* title, const char* closeTitle, int rounds)
{
    double best = 0;
    for (int i = 0; i < rounds; ++i) {
        double seconds = StartOnce(program, title, closeTitle);
        if (seconds > 0 && (best == 0 || seconds < best))
            best = seconds;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const std::string folder = ProgramFolder();
    // The client's login window; its hidden frame "ZY" ends the client when closed.
    const double client = Best(folder + "ZY.exe", "用户登陆", "ZY", rounds);
    const double bare = Best(folder + "bench_bare_dialog.exe", "bare dialog", "bare dialog", rounds);
    const double floor = Best(folder + "bench_bare_first_steps.exe", "bare dialog", "bare dialog", rounds);
    const double dlls = Best(folder + "bench_bare_client_dlls.exe", "bare dialog", "bare dialog", rounds);
    std::printf("{\"benchmarks\": [\n");
    std::printf("  {\"name\": \"startup/ours/1\", \"items_per_second\": %.3f, \"seconds\": %.4f},\n",
                client > 0 ? 1 / client : 0.0, client);
    std::printf("  {\"name\": \"startup/bare_dialog/1\", \"items_per_second\": %.3f, \"seconds\": %.4f},\n",
                bare > 0 ? 1 / bare : 0.0, bare);
    std::printf("  {\"name\": \"startup/bare_first_steps/1\", \"items_per_second\": %.3f, \"seconds\": %.4f},\n",
                floor > 0 ? 1 / floor : 0.0, floor);
    std::printf("  {\"name\": \"startup/bare_client_dlls/1\", \"items_per_second\": %.3f, \"seconds\": %.4f}\n",
                dlls > 0 ? 1 / dlls : 0.0, dlls);
    std::printf("]}\n");
    return client > 0 && bare > 0 && floor > 0 && dlls > 0 ? 0 : 1;
}

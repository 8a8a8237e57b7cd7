// CString's GBK-aware scans over a long header line, beside std::string doing the same
// without double-byte awareness: the trim and the search walk the text once.
#include <benchmark/benchmark.h>

#include <string>

#include "CString.h"

namespace {

// The text before the blanks is 9 bytes, 7 of ASCII and one double-byte character, so 16380 blanks
// give a line of 16389 bytes.
std::string HeaderLine(int blanks) { return "X-Pad: \xD6\xD0" + std::string(blanks, ' '); }

void OurTrimRight(benchmark::State& state)
{
    const CString line(HeaderLine(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // Trimming changes the string, so each pass needs a new copy; the copy is part of the time
        // here and in the plain case.
        CString copy = line;
        copy.TrimRight();
        benchmark::DoNotOptimize(copy.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * line.GetLength());
}

void PlainTrimRight(benchmark::State& state)
{
    const std::string line = HeaderLine(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string copy = line;
        // The last byte kept is at index 8, so erasing starts at 9. For text of blanks alone, npos
        // + 1 wraps to 0 and everything is erased.
        copy.erase(copy.find_last_not_of(" \t\r\n") + 1);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * line.size());
}

void OurFind(benchmark::State& state)
{
    // The line end sits behind all the blanks, at offset 16389, so a search from the front has to
    // pass the whole line.
    const CString line(HeaderLine(static_cast<int>(state.range(0))) + "\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(line.Find("\r\n"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * line.GetLength());
}

void PlainFind(benchmark::State& state)
{
    const std::string line = HeaderLine(static_cast<int>(state.range(0))) + "\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(line.find("\r\n"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * line.size());
}

} // namespace

BENCHMARK(OurTrimRight)->Name("trim_right/ours")->Arg(16380);
BENCHMARK(PlainTrimRight)->Name("trim_right/plain")->Arg(16380);
BENCHMARK(OurFind)->Name("find/ours")->Arg(16380);
BENCHMARK(PlainFind)->Name("find/plain")->Arg(16380);

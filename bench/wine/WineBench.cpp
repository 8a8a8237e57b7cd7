// A small timing harness of ours for the Windows build: each case runs until it has taken a
// fifth of a second, and its throughput is printed as JSON in the shape of Google Benchmark's.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Cipher.h"
#include "Md5.h"

namespace {

// Times AES, by tables and by processor instructions, and MD5 on a small and a large buffer.
// Cipher and Digest each wrap one operation in a closure, let Measure time it and append a named
// row to the shared results, which main prints at the end, so no output falls between timings. The
// choice of AES implementation is a global switch, so the cases must run one after another.
const uint8_t kKey[SESSION_KEY_SIZE] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                                        0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                                        0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency)
{
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Bytes per second of body over bytes, run in batches until 0.2 s have passed.
double Measure(size_t bytes, const std::function<void()>& body)
{
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    // One run outside the timing, so that first-use costs such as growing the output vector are
    // not measured.
    body();
    long long runs = 0;
    QueryPerformanceCounter(&start);
    do {
        // The clock is read once per 16 runs, which keeps its own cost small beside short bodies.
        for (int i = 0; i < 16; ++i)
            body();
        runs += 16;
        QueryPerformanceCounter(&now);
    } while (Seconds(start, now, frequency) < 0.2);
    // Uses the time really taken, not 0.2 s: 3200 runs of 1024 bytes in 0.25 s give 13107200 bytes
    // per second.
    return static_cast<double>(bytes) * runs / Seconds(start, now, frequency);
}

struct Result {
    std::string name;
    double bytesPerSecond;
};

void Cipher(std::vector<Result>& results, bool instructions, const char* implementation)
{
    // Without processor support the rows are left out, rather than table figures printed under the
    // wrong name.
    if (instructions && !AesHasInstructions())
        return;
    AesUseInstructions(instructions);
    for (size_t size : {1024u, 65536u}) {
        // One byte short of size, though the rate counts size: 1023 bytes reach into 64 AES blocks
        // of 16, which make 1024.
        std::vector<uint8_t> data(size - 1, 0x5A), cipher, plain;
        // Prepares the input of the decrypt case. The timed encryption writes to plain instead, so
        // cipher stays intact.
        AesEncrypt(kKey, data.data(), static_cast<int>(data.size()), cipher);
        results.push_back({std::string("aes_encrypt/") + implementation + "/" + std::to_string(size), Measure(size, [&] {
                               AesEncrypt(kKey, data.data(), static_cast<int>(data.size()), plain);
                           })});
        results.push_back({std::string("aes_decrypt/") + implementation + "/" + std::to_string(size), Measure(size, [&] {
                               AesDecrypt(kKey, cipher.data(), static_cast<int>(cipher.size()), plain);
                           })});
    }
    AesUseInstructions(true);
}

void Digest(std::vector<Result>& results)
{
    for (size_t size : {1024u, 65536u}) {
        std::vector<uint8_t> data(size, 0x5A);
        uint8_t digest[CMd5::DIGEST_SIZE];
        results.push_back({"md5/ours/" + std::to_string(size),
                           Measure(size, [&] { CMd5::Digest(data.data(), data.size(), digest); })});
    }
}

} // namespace

int main()
{
    std::vector<Result> results;
    Cipher(results, false, "ours_tables");
    Cipher(results, true, "ours_instructions");
    Digest(results);
    std::printf("{\"benchmarks\": [\n");
    // The comma follows each row but the last, as JSON allows none before the closing bracket.
    for (size_t i = 0; i < results.size(); ++i)
        std::printf("  {\"name\": \"%s\", \"bytes_per_second\": %.0f}%s\n", results[i].name.c_str(),
                    results[i].bytesPerSecond, i + 1 < results.size() ? "," : "");
    std::printf("]}\n");
    return 0;
}

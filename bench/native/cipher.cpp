// AES-256-CBC and MD5 throughput at 1 KiB and 64 KiB: ours (table rounds, AES instructions)
// beside OpenSSL's software rounds and its EVP cipher (AES instructions where there are any).
// Ours first: OpenSSL's AES_BLOCK_SIZE is a macro of the same value as our constant.
#include "Cipher.h"
#include "Md5.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/aes.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <vector>

namespace {

const uint8_t kKey[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                          0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                          0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};

// Call it after the timed loop, when the iteration count is final: 10 iterations at 1024 count as
// 10240 bytes.
void Throughput(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Ours: the packet functions themselves (key schedule, padding and all).
void OurEncrypt(benchmark::State& state, bool instructions)
{
    // Returns before the switch is touched, so a skipped case leaves the setting as it was.
    if (instructions && !AesHasInstructions())
        return state.SkipWithError("no AES instructions");
    AesUseInstructions(instructions);
    std::vector<uint8_t> data(state.range(0), 0x5A), out;
    for (auto _ : state) {
        // One byte is left for the padding: 1023 bytes and 1 of padding make 1024, or 64 blocks,
        // the amount the OpenSSL cases process. A full 1024 would leave the padding no room in the
        // last block.
        AesEncrypt(kKey, data.data(), static_cast<int>(data.size()) - 1, out);
        benchmark::DoNotOptimize(out.data());
    }
    Throughput(state);
    // The switch outlives this function, so it is put back to instructions for whatever runs next.
    AesUseInstructions(true);
}

void OurDecrypt(benchmark::State& state, bool instructions)
{
    if (instructions && !AesHasInstructions())
        return state.SkipWithError("no AES instructions");
    AesUseInstructions(instructions);
    std::vector<uint8_t> data(state.range(0) - 1, 0x5A), cipher, out;
    // Encrypted once, before the timed loop, so that only decryption is measured and AesDecrypt
    // gets input with valid padding.
    AesEncrypt(kKey, data.data(), static_cast<int>(data.size()), cipher);
    for (auto _ : state) {
        AesDecrypt(kKey, cipher.data(), static_cast<int>(cipher.size()), out);
        benchmark::DoNotOptimize(out.data());
    }
    Throughput(state);
    AesUseInstructions(true);
}

// OpenSSL's software rounds, with its key schedule each time as ours.
void OpenSslSoftware(benchmark::State& state, bool encrypt)
{
    std::vector<uint8_t> data(state.range(0), 0x5A), out(state.range(0));
    for (auto _ : state) {
        AES_KEY key;
        // AES_cbc_encrypt overwrites the iv with the last cipher block, so each pass starts from a
        // new zero one.
        uint8_t iv[16] = {};
        if (encrypt)
            AES_set_encrypt_key(kKey, 256, &key);
        else
            AES_set_decrypt_key(kKey, 256, &key);
        // For decryption the input is the same 0x5A filler and not real ciphertext. This call
        // checks no padding, and the rounds do the same work for any block, so the speed is still
        // comparable.
        AES_cbc_encrypt(data.data(), out.data(), data.size(), &key, iv, encrypt ? AES_ENCRYPT : AES_DECRYPT);
        benchmark::DoNotOptimize(out.data());
    }
    Throughput(state);
}

// OpenSSL's EVP cipher: its AES instructions where the processor has them.
void OpenSslEvp(benchmark::State& state, bool encrypt)
{
    // EVP_CipherUpdate may in general write up to a block more than its input, hence the 16 spare
    // bytes.
    std::vector<uint8_t> data(state.range(0), 0x5A), out(state.range(0) + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const uint8_t iv[16] = {};
    for (auto _ : state) {
        int n = 0;
        // Initialising inside the loop repeats the key schedule and resets the iv on each pass, as
        // the other cases do.
        EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey, iv, encrypt ? 1 : 0);
        // With padding on, a decrypting update holds back the last block for the final call. With
        // it off, the update puts out all the whole blocks, and no final call is needed; the sizes
        // used are multiples of 16.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    Throughput(state);
}

void OurMd5(benchmark::State& state)
{
    std::vector<uint8_t> data(state.range(0), 0x5A);
    uint8_t digest[16];
    for (auto _ : state) {
        // A one-shot digest, so set-up and the final padding block are part of the time; they
        // weigh more at 1024 bytes than at 65536.
        CMd5::Digest(data.data(), data.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    Throughput(state);
}

void OpenSslMd5(benchmark::State& state)
{
    std::vector<uint8_t> data(state.range(0), 0x5A);
    uint8_t digest[16];
    for (auto _ : state) {
        MD5(data.data(), data.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    Throughput(state);
}

} // namespace

// Names: <figure>/<implementation>/<bytes>; the report pairs ours with the reference.
BENCHMARK_CAPTURE(OurEncrypt, tables, false)->Name("aes_encrypt/ours_tables")->Arg(1024)->Arg(65536);
BENCHMARK_CAPTURE(OpenSslSoftware, encrypt, true)->Name("aes_encrypt/openssl_software")->Arg(1024)->Arg(65536);
BENCHMARK_CAPTURE(OurEncrypt, instructions, true)->Name("aes_encrypt/ours_instructions")->Arg(1024)->Arg(65536);
// Without AES instructions this case still runs, on whatever EVP falls back to, while ours above
// is reported as skipped.
BENCHMARK_CAPTURE(OpenSslEvp, encrypt, true)->Name("aes_encrypt/openssl_instructions")->Arg(1024)->Arg(65536);
BENCHMARK_CAPTURE(OurDecrypt, tables, false)->Name("aes_decrypt/ours_tables")->Arg(1024)->Arg(65536);
BENCHMARK_CAPTURE(OpenSslSoftware, decrypt, false)->Name("aes_decrypt/openssl_software")->Arg(1024)->Arg(65536);
BENCHMARK_CAPTURE(OurDecrypt, instructions, true)->Name("aes_decrypt/ours_instructions")->Arg(1024)->Arg(65536);
BENCHMARK_CAPTURE(OpenSslEvp, decrypt, false)->Name("aes_decrypt/openssl_instructions")->Arg(1024)->Arg(65536);
BENCHMARK(OurMd5)->Name("md5/ours")->Arg(1024)->Arg(65536);
BENCHMARK(OpenSslMd5)->Name("md5/openssl")->Arg(1024)->Arg(65536);

// DPAPI and PBKDF2 through the Windows crypto libraries.
#include "LoginSecret.h"

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>
#include <stdio.h>
#include <string.h>
#include <vector>

namespace {

// Turns passwords into text that can be stored, in two ways. ProtectSecret and UnprotectSecret are
// a reversible pair over DPAPI, and both must be given the same context. HashPassword and
// VerifyPassword go one way: the record carries its own iteration count and salt, from which
// Pbkdf2 derives the key again for comparison. Binary data passes through ToHex and FromHex, so
// the stored records are plain ASCII.
typedef std::vector<unsigned char> Bytes;

CString ToHex(const unsigned char* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    CString out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

bool FromHex(const char* text, Bytes* out)
{
    out->clear();
    size_t len = text ? strlen(text) : 0;
    if (len % 2)
        return false;
    for (size_t i = 0; i < len; i += 2) {
        int hi, lo;
        auto digit = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // text[i + 1] stays in range because the length was found to be even. A failure leaves the
        // bytes decoded so far in out.
        if ((hi = digit(text[i])) < 0 || (lo = digit(text[i + 1])) < 0)
            return false;
        out->push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

DATA_BLOB Blob(const void* data, size_t size)
{
    DATA_BLOB blob;
    blob.cbData = static_cast<DWORD>(size);
    blob.pbData = static_cast<BYTE*>(const_cast<void*>(data));
    return blob;
}

bool Pbkdf2(const char* password, const Bytes& salt, int iterations, Bytes* key)
{
    BCRYPT_ALG_HANDLE alg = nullptr;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
        return false;
    // 32 bytes is the output size of SHA-256; VerifyPassword refuses a stored hash of another
    // length.
    key->assign(32, 0);
    NTSTATUS rc = BCryptDeriveKeyPBKDF2(alg, reinterpret_cast<PUCHAR>(const_cast<char*>(password)),
                                        static_cast<ULONG>(strlen(password)),
                                        const_cast<PUCHAR>(salt.data()), static_cast<ULONG>(salt.size()),
                                        static_cast<ULONGLONG>(iterations), key->data(),
                                        static_cast<ULONG>(key->size()), 0);
    BCryptCloseAlgorithmProvider(alg, 0);
    return rc == 0;
}

} // namespace

CString ProtectSecret(const char* secret, const char* context)
{
    DATA_BLOB in = Blob(secret, strlen(secret));
    DATA_BLOB entropy = Blob(context, strlen(context));
    DATA_BLOB out = {0, nullptr};
    // The flag makes the call fail rather than show a prompt.
    if (!CryptProtectData(&in, L"ZY", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();
    CString hex = ToHex(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return hex;
}

bool UnprotectSecret(const char* protectedHex, const char* context, CString* secret)
{
    Bytes data;
    if (!FromHex(protectedHex, &data) || data.empty())
        return false;
    DATA_BLOB in = Blob(data.data(), data.size());
    DATA_BLOB entropy = Blob(context, strlen(context));
    DATA_BLOB out = {0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    *secret = CString(reinterpret_cast<const char*>(out.pbData), static_cast<int>(out.cbData));
    // Wiped before LocalFree, since the plain password would otherwise stay behind in freed
    // memory.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return true;
}

CString HashPassword(const char* password)
{
    const int iterations = PASSWORD_ITERATIONS;
    // A fresh salt makes two hashes of the same password differ, so a password must be checked
    // with VerifyPassword and not by comparing records as text.
    Bytes salt(16), key;
    if (BCryptGenRandom(nullptr, salt.data(), static_cast<ULONG>(salt.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
        return CString();
    if (!Pbkdf2(password, salt, iterations, &key))
        return CString();
    CString out;
    out.Format("pbkdf2-sha256$%d$%s$%s", iterations, ToHex(salt.data(), salt.size()).GetString(),
               ToHex(key.data(), key.size()).GetString());
    return out;
}

bool VerifyPassword(const char* password, const char* stored)
{
    if (!password || !stored)
        return false;
    int iterations = 0;
    char saltHex[65] = "", hashHex[129] = "";
    // The text widths are one less than the buffers, leaving room for the terminator. %6d limits
    // the count to 999999 before the range test, which lets 10000 to 40000 through.
    if (sscanf(stored, "pbkdf2-sha256$%6d$%64[0-9a-f]$%128[0-9a-f]", &iterations, saltHex, hashHex) != 3 ||
        iterations < PASSWORD_ITERATIONS_MIN || iterations > PASSWORD_ITERATIONS_MAX)
        return false;
    Bytes salt, expected, key;
    // The fixed size keeps expected[i] in range for the 32-byte key below.
    if (!FromHex(saltHex, &salt) || !FromHex(hashHex, &expected) || expected.size() != 32)
        return false;
    if (!Pbkdf2(password, salt, iterations, &key))
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < key.size(); ++i)
        diff |= key[i] ^ expected[i];
    return diff == 0;
}

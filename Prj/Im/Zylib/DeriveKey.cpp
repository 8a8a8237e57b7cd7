// Session keys from key material: MD5 of material and salt, repeated to 32 bytes.
#include <cstring>

#include "Cipher.h"
#include "Md5.h"
#include "Settings.h"

// Feeds material and then salt into one running digest, so their order counts, and fills both key
// halves with the same 16 bytes; a length of zero or less returns -1 with key untouched.
int DeriveKey(const void* material, int length, uint8_t key[SESSION_KEY_SIZE])
{
    if (length <= 0)
        return -1;
    const char* salt = KeySalt();
    CMd5 md5;
    md5.Update(material, length);
    md5.Update(salt, strlen(salt));
    uint8_t digest[CMd5::DIGEST_SIZE];
    md5.Final(digest);
    memcpy(key, digest, CMd5::DIGEST_SIZE);
    memcpy(key + CMd5::DIGEST_SIZE, digest, CMd5::DIGEST_SIZE);
    return 0;
}

void DeriveDefaultKey(uint8_t key[SESSION_KEY_SIZE])
{
    const char* material = DefaultKeyMaterial();
    DeriveKey(material, static_cast<int>(strlen(material)), key);
}

// Unpredictable numbers for the service's session keys and passcodes.
#pragma once
#include <windows.h>
#include <bcrypt.h>

inline unsigned RandomUint32()
{
    unsigned value = 0;
    BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof(value), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return value;
}

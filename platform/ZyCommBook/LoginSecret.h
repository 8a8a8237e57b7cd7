// Protection of remembered passwords: Windows data protection for a password kept for the
// user, and a salted, iterated hash for checking a typed password without keeping it.
#pragma once
#include "CString.h"

// The password encrypted for the current Windows user, as hexadecimal text; empty on failure.
CString ProtectSecret(const char* secret, const char* context);
// Reverses ProtectSecret with the same context; false when the text does not decrypt.
bool UnprotectSecret(const char* protectedHex, const char* context, CString* secret);

// The iteration count that HashPassword writes; a stored hash is only checked when its count
// lies in the range around it, so that a forged record cannot stall the check.
const int PASSWORD_ITERATIONS = 20000;
const int PASSWORD_ITERATIONS_MIN = PASSWORD_ITERATIONS / 2;
const int PASSWORD_ITERATIONS_MAX = PASSWORD_ITERATIONS * 2;

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" of password with a new random salt;
// empty on failure.
CString HashPassword(const char* password);
// True when password gives the stored hash (constant-time comparison of the hash bytes);
// false for a record whose iteration count is outside the range above.
bool VerifyPassword(const char* password, const char* stored);

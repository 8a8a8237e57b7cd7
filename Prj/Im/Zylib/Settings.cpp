// The one place where the build's secret settings enter the code.
#include "Settings.h"

#if !defined(ZY_COMMDAT_PASSWORD) || !defined(ZY_DEFAULT_KEY_MATERIAL) || !defined(ZY_KEY_SALT)
#error "the build must define ZY_COMMDAT_PASSWORD, ZY_DEFAULT_KEY_MATERIAL and ZY_KEY_SALT"
#endif

const char* CommDatPassword() { return ZY_COMMDAT_PASSWORD; }
const char* DefaultKeyMaterial() { return ZY_DEFAULT_KEY_MATERIAL; }
const char* KeySalt() { return ZY_KEY_SALT; }

// The login's build-time settings; values come from the build configuration.
#include "LoginSettings.h"

// Keeps the default login server in two variables that start from the build configuration and can
// be replaced at run time, and forms page addresses by joining a path to the site's root.
const char PLACEHOLDER_MAIL[] = "nobody@zy.invalid";
const char WEB_SITE_ROOT[] = ZY_WEB_SITE_ROOT;

namespace {
CString g_loginServerHost = ZY_LOGIN_SERVER_HOST;
unsigned short g_loginServerPort = LOGIN_SERVER_PORT;
}

CString LoginServerHost() { return g_loginServerHost; }

unsigned short LoginServerPort() { return g_loginServerPort; }

void SetDefaultLoginServer(const char* host, unsigned short port)
{
    g_loginServerHost = host;
    g_loginServerPort = port;
}

CString ServicePage(const char* path) { return CString(WEB_SITE_ROOT) + path; }

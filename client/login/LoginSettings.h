// Build-time settings of the login: the default login server and the service's web site.
#pragma once
#include "CString.h"

enum { LOGIN_SERVER_PORT = 1876 };

// The default login server: the configured host and LOGIN_SERVER_PORT unless a tool or a test
// has named another one.
CString LoginServerHost();
unsigned short LoginServerPort();
void SetDefaultLoginServer(const char* host, unsigned short port);
// The service's web site: scheme, host and a trailing "/" (the ZY_WEB_SITE_ROOT setting).
extern const char WEB_SITE_ROOT[];
// The address of a page of the service's web site: the site's root plus path.
CString ServicePage(const char* path);
// The mail address the address book is given after a login.
extern const char PLACEHOLDER_MAIL[];

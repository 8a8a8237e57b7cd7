// The process-wide objects of the client under the names every window knows; each names a
// member of the session (ClientSession.h), which creates and deletes them.
#pragma once
#include "CString.h"
#include "SkinPath.h"  // g_strAppPath, g_strSkinPath

class CContactDb;
class CGlobalDb;
class CZyClient;

// The one protocol client (created at start-up, deleted at exit).
extern CZyClient*& g_pZyClient;
// The per-user address book, unopened until a login.
extern CContactDb*& g_pContactDb;
// The machine-wide store: created while the throttle's table is built, deleted (and cleared)
// by the login window at exit.
extern CGlobalDb*& g_pGlobalDb;

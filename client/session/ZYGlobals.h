// The process-wide objects of the client, reached by every window through these globals.
#pragma once
#include "CString.h"
#include "SkinPath.h"  // g_strAppPath, g_strSkinPath

class CContactDb;
class CGlobalDb;
class CZyClient;

// The one protocol client (created by CZYApp::InitInstance, deleted by ExitInstance).
extern CZyClient* g_pZyClient;
// The per-user address book, unopened until a login.
extern CContactDb* g_pContactDb;
// The machine-wide store: created while the throttle's table is built, deleted (and
// cleared) by the login window at exit.
extern CGlobalDb* g_pGlobalDb;

// The address book's life, kept apart from the windows' headers: created unopened at
// start-up; flushed and deleted at exit (nothing when there is none).
void CreateContactDb();
void CloseContactDb();
// Deletes the machine-wide store and clears the pointer, so that nothing uses it afterwards.
void DeleteGlobalDb();

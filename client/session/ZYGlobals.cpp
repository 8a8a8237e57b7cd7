// The client's globals, and the throttle's table, whose construction during static
// initialisation creates the machine-wide store.
#include "ZYGlobals.h"

#include "ContactDb.h"
#include "GlobalDb.h"
#include "LoginLimiter.h"

CZyClient* g_pZyClient = nullptr;
CContactDb* g_pContactDb = nullptr;
CGlobalDb* g_pGlobalDb = nullptr;

namespace {
CGlobalDbLimiterStore g_limiterStore(g_pGlobalDb, nullptr);
}

CLoginLimiterTable g_loginLimiter(&g_limiterStore, DefaultLimiterConfig());

void CreateContactDb() { g_pContactDb = new CContactDb(1); }

void CloseContactDb()
{
    if (!g_pContactDb)
        return;
    g_pContactDb->Flush();
    delete g_pContactDb;
    g_pContactDb = nullptr;
}

void DeleteGlobalDb()
{
    delete g_pGlobalDb;
    g_pGlobalDb = nullptr;
}

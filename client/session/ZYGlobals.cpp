// The client's globals, and the throttle's table, whose construction during static
// initialisation creates the machine-wide store.
#include "ZYGlobals.h"

#include "ClientSession.h"
#include "LoginLimiter.h"

CZyClient*& g_pZyClient = GetSession().m_pZyClient;
CContactDb*& g_pContactDb = GetSession().m_pContactDb;
CGlobalDb*& g_pGlobalDb = GetSession().m_pGlobalDb;
OwnProfile& g_ownProfile = GetSession().m_ownProfile;
CString& g_strPhotoKey = GetSession().m_strPhotoKey;

namespace {
CGlobalDbLimiterStore g_limiterStore(g_pGlobalDb, nullptr);
}

CLoginLimiterTable g_loginLimiter(&g_limiterStore, DefaultLimiterConfig());

// The login and registration throttle: per kind a burst limit within this process and a
// period limit kept in the machine-wide settings, so that it holds across restarts.
#pragma once
#include <windows.h>

#include "CString.h"

// Throttle kinds, the indexes of the table.
enum LimitKind {
    LIMIT_REGISTER_QQ,
    LIMIT_REGISTER_MSN,
    LIMIT_REGISTER_MOBILE,
    LIMIT_REGISTER_MAIL,
    LIMIT_REGISTER_ZY,
    LIMIT_LOGIN,       // every login attempt
    LIMIT_LOGIN_FAIL,  // a login refused for a wrong account or password
    LIMIT_KIND_COUNT
};

// Results of CLoginLimiter::Check.
enum {
    LIMIT_ALLOWED = 0,
    LIMIT_TOO_FREQUENT = -3,    // the burst limit of this run was passed a moment ago
    LIMIT_PERIOD_BLOCKED = -4,  // too many attempts in the current period
};

// Where the counters and times are kept: the machine-wide settings in the program, a map in
// tests. Values are the masked numbers as decimal text.
class ILimiterStore {
public:
    virtual ~ILimiterStore() = default;
    // Called before the first key is touched; the program's store opens its database here.
    virtual void Prepare() {}
    virtual bool Exists(const char* key) = 0;
    // The value of key, or "" when it is missing or the store is gone.
    virtual CString Read(const char* key) = 0;
    virtual void Insert(const char* key, const char* value) = 0;
    virtual void Update(const char* key, const char* value) = 0;
};

// True limits of one kind, in attempts and seconds.
struct LimiterLimits {
    int burstLimit;      // attempts in this run before the short pause applies
    int periodLimit;     // attempts per period before the block applies
    DWORD burstInterval; // the short pause after the last attempt
    DWORD blockTime;     // the block after the last attempt
};

// The fixed values of the throttle: the mask, the limits of the login kind and those that
// the others share (registrations and failed logins).
struct LimiterConfig {
    DWORD mask;
    LimiterLimits login;
    LimiterLimits other;
};
// The values this build was configured with.
const LimiterConfig& DefaultLimiterConfig();

class CLoginLimiterTable;

// One kind's entry. Every count, time and limit is held masked, in memory as in the store.
class CLoginLimiter {
public:
    // The table operations; a kind outside the table is always allowed and never counted.
    // Check: LIMIT_ALLOWED (text emptied), LIMIT_TOO_FREQUENT or LIMIT_PERIOD_BLOCKED (text
    // set to the refusal to show).
    static int Check(CLoginLimiterTable& table, int kind, CString& text);
    static void RecordAttempt(CLoginLimiterTable& table, int kind);

    CLoginLimiter() = default;
    void Setup(int kind, const LimiterLimits& limits, DWORD mask, ILimiterStore* store);
    // Makes sure both settings exist and starts a new period's count.
    void Init();
    int Check(CString& text);
    void RecordAttempt();

    DWORD GetCount();
    void SetCount(DWORD count);
    DWORD GetLastTime();
    void SetLastTime(DWORD time);

    int Kind() const { return m_kind; }
    static const char* CountKey(int kind);
    static const char* LastTimeKey(int kind);

private:
    DWORD Unmask(DWORD value) const { return value ^ m_mask; }
    DWORD Mask(DWORD value) const { return value ^ m_mask; }
    DWORD ReadSetting(const char* key);
    void WriteSetting(const char* key, DWORD value);

    DWORD m_burstLimit = 0;
    DWORD m_periodLimit = 0;
    DWORD m_burstInterval = 0;
    DWORD m_blockTime = 0;
    DWORD m_lastAttempt = 0;
    DWORD m_sessionCount = 0;
    int m_kind = -1;
    DWORD m_mask = 0;
    ILimiterStore* m_store = nullptr;
};

// The seven entries, built and initialised in kind order over one store.
class CLoginLimiterTable {
public:
    CLoginLimiterTable(ILimiterStore* store, const LimiterConfig& config);
    CLoginLimiter* Entry(int kind);

private:
    CLoginLimiter m_entries[LIMIT_KIND_COUNT];
};

class CGlobalDb;

// The machine-wide settings as the throttle's store. db is the pointer the store lives in
// (g_pGlobalDb in the program): Prepare creates the database there when there is none; once
// the pointer is cleared every read gives "" and every write is dropped.
class CGlobalDbLimiterStore : public ILimiterStore {
public:
    // path: the database file to create; null for the program folder's.
    CGlobalDbLimiterStore(CGlobalDb*& db, const char* path);

    void Prepare() override;
    bool Exists(const char* key) override;
    CString Read(const char* key) override;
    void Insert(const char* key, const char* value) override;
    void Update(const char* key, const char* value) override;

private:
    CGlobalDb*& m_db;
    CString m_path;
};

// The program's table over g_pGlobalDb; its construction, during static initialisation,
// creates g_pGlobalDb.
extern CLoginLimiterTable g_loginLimiter;

// Two calendar times (seconds since 1970, 32 bits) in the same period of 65,536 seconds.
inline bool SameLimiterPeriod(DWORD a, DWORD b) { return (a >> 16) == (b >> 16); }

// The throttle's entries and table: checks, recorded attempts and the masked settings.
#include "LoginLimiter.h"

#include <cstdio>
#include <cstdlib>

#include "GlobalDb.h"
#include "zycommon.h"

namespace {

// Counts attempts per kind and decides whether another may go ahead. The table constructor gives
// each entry its limits, the mask and the shared store, and only then runs Init, which creates
// missing settings and starts a new period's count. After that Check answers and RecordAttempt
// counts; Check never adds to a count, so a caller needs both. The burst count and the last
// attempt live in the entry, while the period count and last time are read from the store at each
// use.
const char TEXT_BLOCKED[] = "由于您登陆过于频繁，暂时不能登陆，请稍候再行尝试";
// The same words as TEXT_BLOCKED but for the trailing dots; Check gives it for the burst refusal
// of the two login kinds.
const char TEXT_TOO_FREQUENT_LOGIN[] = "由于您登陆过于频繁，暂时不能登陆，请稍候再行尝试...";

struct LimiterKeys {
    const char* count;
    const char* lastTime;
};

const LimiterKeys KEYS[LIMIT_KIND_COUNT] = {
    {"REGISTER_DB_COUNT_QQ", "REGISTER_DB_LASTTIME_QQ"},
    {"REGISTER_DB_COUNT_MSN", "REGISTER_DB_LASTTIME_MSN"},
    {"REGISTER_DB_COUNT_MOBILE", "REGISTER_DB_LASTTIME_MOBILE"},
    {"REGISTER_DB_COUNT_MAIL", "REGISTER_DB_LASTTIME_MAIL"},
    {"REGISTER_DB_COUNT_ZY", "REGISTER_DB_LASTTIME_ZY"},
    {"LOGIN_DB_COUNT", "LOGIN_DB_LASTTIME"},
    {"LOGIN_DB_COUNT", "LOGIN_DB_LASTTIME_FAIL"},  // failures add to the attempts' count
};

// The calendar time as the 32-bit seconds the settings hold.
DWORD CalendarNow()
{
    ZyTimeStamp now;
    GetNow(&now);
    return static_cast<DWORD>(now);
}

bool IsLoginKind(int kind) { return kind == LIMIT_LOGIN || kind == LIMIT_LOGIN_FAIL; }

bool InTable(int kind) { return kind >= 0 && kind < LIMIT_KIND_COUNT; }

} // namespace

const char* CLoginLimiter::CountKey(int kind) { return InTable(kind) ? KEYS[kind].count : nullptr; }

const char* CLoginLimiter::LastTimeKey(int kind) { return InTable(kind) ? KEYS[kind].lastTime : nullptr; }

// The mask has to be set first, because Mask() XORs with m_mask. With a mask of 0x0F a limit of 5
// is held as 0x0A, and 0x0A ^ 0x0F gives 5 again.
void CLoginLimiter::Setup(int kind, const LimiterLimits& limits, DWORD mask, ILimiterStore* store)
{
    m_mask = mask;
    m_lastAttempt = Mask(0);
    m_sessionCount = Mask(0);
    m_burstLimit = Mask(static_cast<DWORD>(limits.burstLimit));
    m_periodLimit = Mask(static_cast<DWORD>(limits.periodLimit));
    m_burstInterval = Mask(limits.burstInterval);
    m_blockTime = Mask(limits.blockTime);
    m_kind = kind;
    m_store = store;
}

// Empty text parses as 0, which unmasks to the mask itself and not to zero, so a key needs its
// masked zero in the store before it is read.
DWORD CLoginLimiter::ReadSetting(const char* key)
{
    CString text = m_store->Read(key);
    return Unmask(static_cast<DWORD>(strtoul(text, nullptr, 10)));
}

void CLoginLimiter::WriteSetting(const char* key, DWORD value)
{
    char text[64];
    snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(Mask(value)));
    m_store->Update(key, text);
}

DWORD CLoginLimiter::GetCount() { return ReadSetting(CountKey(m_kind)); }

void CLoginLimiter::SetCount(DWORD count) { WriteSetting(CountKey(m_kind), count); }

DWORD CLoginLimiter::GetLastTime() { return ReadSetting(LastTimeKey(m_kind)); }

void CLoginLimiter::SetLastTime(DWORD time) { WriteSetting(LastTimeKey(m_kind), time); }

void CLoginLimiter::Init()
{
    m_store->Prepare();
    char maskedZero[16];
    snprintf(maskedZero, sizeof maskedZero, "%lu", static_cast<unsigned long>(Mask(0)));
    if (!m_store->Exists(CountKey(m_kind)))
        m_store->Insert(CountKey(m_kind), maskedZero);
    if (!m_store->Exists(LastTimeKey(m_kind)))
        m_store->Insert(LastTimeKey(m_kind), maskedZero);

    DWORD now = CalendarNow();
    // A freshly inserted time unmasks to 0 and so lies in the very first period, which makes the
    // first run store the current time as well.
    if (!SameLimiterPeriod(GetLastTime(), now)) {
        SetCount(0);
        SetLastTime(now);
    }
}

int CLoginLimiter::Check(CString& text)
{
    DWORD now = CalendarNow();
    DWORD lastTime = GetLastTime();
    // The count must be above the limit: with a limit of 5, five recorded attempts still pass and
    // the sixth blocks. The block ends with the period or after the block time, whichever comes
    // first. If the clock was set back, the unsigned difference wraps to a huge number and nothing
    // is blocked.
    if (static_cast<int>(GetCount()) > static_cast<int>(Unmask(m_periodLimit)) && SameLimiterPeriod(lastTime, now) &&
        now - lastTime < Unmask(m_blockTime)) {
        text = TEXT_BLOCKED;
        return LIMIT_PERIOD_BLOCKED;
    }

    if (static_cast<int>(Unmask(m_sessionCount)) > static_cast<int>(Unmask(m_burstLimit))) {
        // Cleared whether or not this check refuses, so the next burst test can only refuse after
        // the limit has been passed anew.
        m_sessionCount = Mask(0);
        ZyTimeStamp last = Unmask(m_lastAttempt);
        if (static_cast<DWORD>(SecondsSince(&last)) < Unmask(m_burstInterval)) {
            text = IsLoginKind(m_kind) ? TEXT_TOO_FREQUENT_LOGIN : TEXT_BLOCKED;
            return LIMIT_TOO_FREQUENT;
        }
    }

    text.Empty();
    return LIMIT_ALLOWED;
}

void CLoginLimiter::RecordAttempt()
{
    m_sessionCount = Mask(Unmask(m_sessionCount) + 1);
    ZyTimeStamp now;
    GetNow(&now);
    m_lastAttempt = Mask(static_cast<DWORD>(now));
    // Read back from the store and not from a cached copy, so that the two login kinds, which
    // share one count key, add up: from 4, one attempt and one failure give 6.
    SetCount(GetCount() + 1);
    SetLastTime(CalendarNow());
}

int CLoginLimiter::Check(CLoginLimiterTable& table, int kind, CString& text)
{
    CLoginLimiter* entry = table.Entry(kind);
    return entry ? entry->Check(text) : LIMIT_ALLOWED;
}

void CLoginLimiter::RecordAttempt(CLoginLimiterTable& table, int kind)
{
    if (CLoginLimiter* entry = table.Entry(kind))
        entry->RecordAttempt();
}

CLoginLimiterTable::CLoginLimiterTable(ILimiterStore* store, const LimiterConfig& config)
{
    for (int kind = 0; kind < LIMIT_KIND_COUNT; ++kind)
        m_entries[kind].Setup(kind, kind == LIMIT_LOGIN ? config.login : config.other, config.mask, store);
    for (CLoginLimiter& entry : m_entries)
        entry.Init();
}

CLoginLimiter* CLoginLimiterTable::Entry(int kind) { return InTable(kind) ? &m_entries[kind] : nullptr; }

CGlobalDbLimiterStore::CGlobalDbLimiterStore(CGlobalDb*& db, const char* path) : m_db(db), m_path(path) {}

void CGlobalDbLimiterStore::Prepare()
{
    if (!m_db)
        m_db = new CGlobalDb(m_path.IsEmpty() ? nullptr : m_path.GetString());
}

bool CGlobalDbLimiterStore::Exists(const char* key) { return m_db && m_db->Settings().Exists(key); }

CString CGlobalDbLimiterStore::Read(const char* key)
{
    // A masked value is 32 bits, at most ten decimal digits, so the buffer has room to spare.
    char value[32] = "";
    if (m_db)
        m_db->Settings().Get(key, "", sizeof value, value, nullptr, nullptr);
    return value;
}

void CGlobalDbLimiterStore::Insert(const char* key, const char* value)
{
    if (m_db)
        m_db->Settings().Insert(key, value, "", "");
}

void CGlobalDbLimiterStore::Update(const char* key, const char* value)
{
    if (m_db)
        m_db->Settings().Update(key, value, "", "");
}

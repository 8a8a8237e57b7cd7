// The throttle over an in-memory store, with the clock moved by the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "TempDir.h"
#include "FakeClock.h"
#include "GlobalDb.h"
#include "LoginLimiter.h"

namespace {

// Plants masked numbers in a map-backed store, moves a fake clock and checks which answer and text
// the throttle gives. The stored count and last time of a kind decide the long period block, while
// a second count, kept only for the run, decides the short pause. Building a table creates missing
// keys and resets counts left from another period, so most tests build it first and plant their
// values afterwards. The last test runs the same throttle over a database file.
const DWORD MASK = 0x12345678;
const DWORD BLOCK = 600;
// Each group holds the burst limit, the period limit, the pause and the block, the last two in
// seconds. Logins use the first group; failed logins and registrations use the second.
const LimiterConfig CONFIG = {MASK, {2, 10, 30, BLOCK}, {1, 3, 60, BLOCK}};

// The period block and a registration pause give this text; a login pause gives the one with
// trailing dots.
const char BLOCKED[] = "由于您登陆过于频繁，暂时不能登陆，请稍候再行尝试";
const char TOO_FREQUENT_LOGIN[] = "由于您登陆过于频繁，暂时不能登陆，请稍候再行尝试...";

// Periods are fixed slices of the clock, not spans counted from an attempt: START / 65536 is
// 26000, with 100 left over.
const DWORD PERIOD = 65536;
// Start 100 s into a period.
const DWORD START = 26000 * PERIOD + 100;

class MapStore : public ILimiterStore {
public:
    bool Exists(const char* key) override { return values.count(key) != 0; }
    CString Read(const char* key) override
    {
        auto it = values.find(key);
        return it == values.end() ? CString() : CString(it->second);
    }
    void Insert(const char* key, const char* value) override
    {
        // Only Insert fills this map, so it shows which keys a start created and keeps their first
        // texts after Update has changed values.
        inserted[key] = value;
        values[key] = value;
    }
    void Update(const char* key, const char* value) override { values[key] = value; }

    // The true number behind a stored text.
    DWORD Plain(const char* key) { return static_cast<DWORD>(strtoul(Read(key), nullptr, 10)) ^ MASK; }
    // XOR with the same mask both hides and restores, so Plain reads back what is planted here.
    void SetPlain(const char* key, DWORD value) { values[key] = std::to_string(value ^ MASK); }

    std::map<std::string, std::string> values;
    std::map<std::string, std::string> inserted;
};

class LoginLimiterTest : public ::testing::Test {
protected:
    // The cast comes first because START * 1000, about 1.7e12, does not fit the 32 bits of a
    // DWORD.
    LoginLimiterTest() : clock(static_cast<__int64>(START) * 1000) {}

    DWORD Now() { return static_cast<DWORD>(ZyNowMs() / 1000); }
    void AdvanceSeconds(DWORD s) { clock.Advance(s * 1000); }
    int Check(CLoginLimiterTable& table, int kind)
    {
        // The marker tells a text that Check cleared from one it never wrote.
        text = "unchanged";
        return CLoginLimiter::Check(table, kind, text);
    }

    FakeClock clock;
    MapStore store;
    CString text;
};

TEST_F(LoginLimiterTest, CleanStartCreatesEveryKeyMaskedThenStampsTheStart)
{
    CLoginLimiterTable table(&store, CONFIG);

    // 0 ^ MASK is MASK, so a fresh key holds the mask itself as decimal text.
    const std::string maskedZero = std::to_string(MASK);
    ASSERT_EQ(13u, store.inserted.size()) << "seven kinds, two of them sharing one count";
    for (const auto& kv : store.inserted)
        EXPECT_EQ(maskedZero, kv.second) << kv.first;
    // Time 0 lies in an earlier period, so the same start resets every kind.
    for (int kind = 0; kind < LIMIT_KIND_COUNT; ++kind) {
        EXPECT_EQ(0u, store.Plain(CLoginLimiter::CountKey(kind))) << kind;
        EXPECT_EQ(START, store.Plain(CLoginLimiter::LastTimeKey(kind))) << kind;
        EXPECT_NE(std::to_string(START), store.values[CLoginLimiter::LastTimeKey(kind)]) << "stored masked";
    }
}

TEST_F(LoginLimiterTest, StartKeepsTheCountWithinAPeriodAndResetsItInALaterOne)
{
    // The period number decides, not the age: START - 101 is 1703935999, in period 25999, and is
    // reset although only 101 s old, while a last time later than now is kept as long as it lies
    // in period 26000.
    struct Case {
        const char* name;
        DWORD lastTime;
        DWORD count;     // expected after the start
        DWORD lastAfter; // expected after the start
    } cases[] = {
        {"same period, earlier", START - 100, 7, START - 100},
        {"same period, last second", START - 100 + PERIOD - 1, 7, START - 100 + PERIOD - 1},
        {"previous period's last second", START - 101, 0, START},
        {"later period (clock moved back)", START + PERIOD, 0, START},
    };
    for (const Case& c : cases) {
        MapStore s;
        for (int kind = 0; kind < LIMIT_KIND_COUNT; ++kind) {
            s.SetPlain(CLoginLimiter::CountKey(kind), 7);
            s.SetPlain(CLoginLimiter::LastTimeKey(kind), c.lastTime);
        }
        CLoginLimiterTable table(&s, CONFIG);
        EXPECT_TRUE(s.inserted.empty()) << c.name;
        EXPECT_EQ(c.count, s.Plain("REGISTER_DB_COUNT_MAIL")) << c.name;
        EXPECT_EQ(c.lastAfter, s.Plain("REGISTER_DB_LASTTIME_MAIL")) << c.name;
        EXPECT_EQ(c.count, s.Plain("LOGIN_DB_COUNT")) << c.name;
    }
}

TEST_F(LoginLimiterTest, PeriodLimitBlocksForTheBlockTimeAfterTheLastAttempt)
{
    CLoginLimiterTable table(&store, CONFIG);
    store.SetPlain("LOGIN_DB_COUNT", 10);  // at the login limit: still allowed
    EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_LOGIN));
    EXPECT_EQ("", text);

    store.SetPlain("LOGIN_DB_COUNT", 11);
    EXPECT_EQ(LIMIT_PERIOD_BLOCKED, Check(table, LIMIT_LOGIN));
    EXPECT_EQ(BLOCKED, text);
    EXPECT_EQ(LIMIT_PERIOD_BLOCKED, Check(table, LIMIT_LOGIN)) << "a block does not wear off by asking";

    // The block runs from the last time, which the clean start set to START: at 599 s it holds, at
    // 600 s it is over although the count is still 11.
    AdvanceSeconds(BLOCK - 1);
    EXPECT_EQ(LIMIT_PERIOD_BLOCKED, Check(table, LIMIT_LOGIN));
    AdvanceSeconds(1);
    EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_LOGIN));

    // A new attempt stamps the last time again: blocked once more, count never reset in a run.
    CLoginLimiter::RecordAttempt(table, LIMIT_LOGIN);
    EXPECT_EQ(12u, store.Plain("LOGIN_DB_COUNT"));
    EXPECT_EQ(LIMIT_PERIOD_BLOCKED, Check(table, LIMIT_LOGIN));
}

TEST_F(LoginLimiterTest, BlockEndsWhenThePeriodChanges)
{
    CLoginLimiterTable table(&store, CONFIG);
    AdvanceSeconds(PERIOD - 100 - 10);  // ten seconds before the period ends
    store.SetPlain("LOGIN_DB_COUNT", 50);
    // Without a fresh last time the 600 s block would already have run out, and the first check
    // would not be refused.
    store.SetPlain("LOGIN_DB_LASTTIME", Now());
    EXPECT_EQ(LIMIT_PERIOD_BLOCKED, Check(table, LIMIT_LOGIN));
    // Only 10 of the 600 s have passed, so the change of period alone lifts the block.
    AdvanceSeconds(10);
    EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_LOGIN)) << "the last time now lies in the previous period";
}

TEST_F(LoginLimiterTest, BurstPausesOnceAndThePauseIsMeasuredFromTheLastAttempt)
{
    CLoginLimiterTable table(&store, CONFIG);
    for (int i = 0; i < 3; ++i) {  // login burst limit 2: the third attempt passes it
        EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_LOGIN)) << i;
        CLoginLimiter::RecordAttempt(table, LIMIT_LOGIN);
    }
    // The run stands at 3, above the burst limit of 2, and the last attempt is 29 s old, inside
    // the pause of 30. The stored count is also 3, under the period limit of 10, so no block
    // interferes.
    AdvanceSeconds(29);
    EXPECT_EQ(LIMIT_TOO_FREQUENT, Check(table, LIMIT_LOGIN));
    EXPECT_EQ(TOO_FREQUENT_LOGIN, text);
    EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_LOGIN)) << "the refusal reset the run's count";

    for (int i = 0; i < 3; ++i)
        CLoginLimiter::RecordAttempt(table, LIMIT_LOGIN);
    AdvanceSeconds(30);
    EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_LOGIN)) << "the pause is over";
    // Had the check above not cleared the run, it would now be 4 with an attempt 0 s old, and the
    // next check would refuse.
    CLoginLimiter::RecordAttempt(table, LIMIT_LOGIN);
    EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_LOGIN)) << "the count was reset by the check before";
}

TEST_F(LoginLimiterTest, RegistrationBurstUsesTheSharedLimitsAndTheTextWithoutDots)
{
    CLoginLimiterTable table(&store, CONFIG);
    CLoginLimiter::RecordAttempt(table, LIMIT_REGISTER_MOBILE);
    EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_REGISTER_MOBILE)) << "one attempt is at the limit of 1";
    CLoginLimiter::RecordAttempt(table, LIMIT_REGISTER_MOBILE);
    // Three attempts are at the period limit of 3 but above the burst limit of 1, which leaves
    // only the pause to refuse.
    CLoginLimiter::RecordAttempt(table, LIMIT_REGISTER_MOBILE);
    AdvanceSeconds(59);
    EXPECT_EQ(LIMIT_TOO_FREQUENT, Check(table, LIMIT_REGISTER_MOBILE));
    EXPECT_EQ(BLOCKED, text);
    EXPECT_EQ(3u, store.Plain("REGISTER_DB_COUNT_MOBILE"));
    EXPECT_EQ(0u, store.Plain("REGISTER_DB_COUNT_MSN")) << "each registration kind has its own count";
    EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_REGISTER_MSN));
}

TEST_F(LoginLimiterTest, AttemptsAndFailuresShareTheCountButNotTheirTimesOrRuns)
{
    CLoginLimiterTable table(&store, CONFIG);
    DWORD start = Now();
    CLoginLimiter::RecordAttempt(table, LIMIT_LOGIN);
    AdvanceSeconds(5);
    CLoginLimiter::RecordAttempt(table, LIMIT_LOGIN_FAIL);
    EXPECT_EQ(2u, store.Plain("LOGIN_DB_COUNT"));
    EXPECT_EQ(start, store.Plain("LOGIN_DB_LASTTIME"));
    EXPECT_EQ(start + 5, store.Plain("LOGIN_DB_LASTTIME_FAIL"));

    // The failure kind's period limit (3) is passed through the shared count.
    CLoginLimiter::RecordAttempt(table, LIMIT_LOGIN_FAIL);
    // The shared count is now 4: above the limit of 3 for failures, below the 10 for logins.
    CLoginLimiter::RecordAttempt(table, LIMIT_LOGIN_FAIL);
    EXPECT_EQ(LIMIT_PERIOD_BLOCKED, Check(table, LIMIT_LOGIN_FAIL));
    EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_LOGIN)) << "4 is within the login kind's limit, one attempt in its run";
    AdvanceSeconds(BLOCK);
    EXPECT_EQ(LIMIT_ALLOWED, Check(table, LIMIT_LOGIN_FAIL)) << "block and pause are over";
}

TEST_F(LoginLimiterTest, KindOutsideTheTableIsAlwaysAllowedAndNeverCounted)
{
    CLoginLimiterTable table(&store, CONFIG);
    // A count above both period limits would get a kind wrongly mapped to the login keys refused.
    store.SetPlain("LOGIN_DB_COUNT", 1000);
    auto before = store.values;
    for (int kind : {-1, static_cast<int>(LIMIT_KIND_COUNT), 100}) {
        for (int i = 0; i < 10; ++i)
            CLoginLimiter::RecordAttempt(table, kind);
        EXPECT_EQ(LIMIT_ALLOWED, Check(table, kind)) << kind;
        EXPECT_EQ("unchanged", text) << "the text is left alone";
    }
    EXPECT_EQ(before, store.values);
}

// The machine-wide database as the store: masked texts with empty extras, kept across
// starts, and nothing touched once the database is gone.
TEST(GlobalDbLimiterStore, KeepsMaskedCountsAcrossStartsAndIgnoresAGoneDatabase)
{
    TempDir dir;
    FakeClock clock(static_cast<__int64>(START) * 1000);
    const DWORD mask = DefaultLimiterConfig().mask;
    CGlobalDb* db = nullptr;
    // The store follows the variable db itself, still null here: it sets it when a table needs the
    // database and notices when the test nulls it again.
    CGlobalDbLimiterStore store(db, dir.File("Global.data").c_str());
    auto raw = [&](const char* key, std::string* extra) {
        // The extras start as x, so an empty result shows that Get wrote them.
        char value[64] = "", extra1[64] = "x", extra2[64] = "x";
        EXPECT_TRUE(db->Settings().Get(key, "", sizeof value, value, extra1, extra2)) << key;
        *extra = std::string(extra1) + extra2;
        return std::string(value);
    };

    {
        CLoginLimiterTable table(&store, DefaultLimiterConfig());
        ASSERT_NE(nullptr, db) << "the table creates the database";
        std::string extra;
        for (int kind = 0; kind < LIMIT_KIND_COUNT; ++kind) {
            EXPECT_EQ(std::to_string(mask), raw(CLoginLimiter::CountKey(kind), &extra)) << kind;
            EXPECT_EQ("", extra);
            EXPECT_EQ(std::to_string(mask ^ START), raw(CLoginLimiter::LastTimeKey(kind), &extra)) << kind;
            EXPECT_EQ("", extra);
        }
        CLoginLimiter::RecordAttempt(table, LIMIT_LOGIN);
        EXPECT_EQ(std::to_string(mask ^ 1), raw("LOGIN_DB_COUNT", &extra));
    }
    delete db;
    // The null marks the database as gone; a pointer left over from delete would still look
    // usable.
    db = nullptr;

    // The clock has not moved, so this start falls in the same period and only the file can have
    // carried the count over.
    CLoginLimiterTable restarted(&store, DefaultLimiterConfig());
    ASSERT_NE(nullptr, db);
    EXPECT_EQ(1u, restarted.Entry(LIMIT_LOGIN)->GetCount()) << "same period: the count is kept";
    delete db;
    db = nullptr;

    // The login window deletes the database at exit: the table must neither use nor recreate it.
    CString text = "x";
    CLoginLimiter::RecordAttempt(restarted, LIMIT_LOGIN);
    EXPECT_EQ(LIMIT_ALLOWED, CLoginLimiter::Check(restarted, LIMIT_LOGIN, text));
    EXPECT_EQ(nullptr, db);
}

} // namespace

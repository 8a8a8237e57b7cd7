// SQLite connection and statements of the store.
#include "SqlDb.h"
#include "DbRecordset.h"

#include <sqlite3.h>
#include <windows.h>
#include <string.h>

namespace {

// Runs the store's SQL over one SQLite connection. A statement object borrows a prepared statement
// from the connection's cache, or prepares a private one, then takes its bindings, is stepped, and
// returns or finalizes the statement when destroyed. A failed bind is remembered, so later
// execution fails instead of running with a missing value. The cache has its own mutex, which
// guards the map and the in-use marks but not the execution of statements. Opening a connection
// also registers the prefix-match function that queries can call.
unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// zy_begins(text, prefix): text begins with prefix, byte by byte, ignoring the case of
// ASCII letters but never that of the bytes of a two-byte character. Nothing in prefix is
// a wildcard.
void BeginsWith(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const unsigned char* prefix = sqlite3_value_text(argv[1]);
    // An SQL NULL on either side counts as no match, even when the prefix is empty.
    if (!text || !prefix) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    int n = sqlite3_value_bytes(argv[1]);
    // An empty prefix matches every text and a prefix longer than the text matches none; the
    // result expression covers both. Past this point text has at least n bytes, so the loop can
    // index it freely.
    if (n == 0 || sqlite3_value_bytes(argv[0]) < n) {
        sqlite3_result_int(ctx, n == 0);
        return;
    }
    for (int i = 0; i < n; ++i) {
        // A GBK trail byte can have the value of an ASCII letter. Folding it would make 0xB0 0x61
        // equal 0xB0 0x41, two different characters, so pairs are compared exactly. A lead byte
        // that ends the prefix is compared alone.
        if (IsGbkLeadByte(prefix[i]) && i + 1 < n) {
            if (text[i] != prefix[i] || text[i + 1] != prefix[i + 1]) {
                sqlite3_result_int(ctx, 0);
                return;
            }
            ++i;
        } else if (FoldAscii(text[i]) != FoldAscii(prefix[i])) {
            sqlite3_result_int(ctx, 0);
            return;
        }
    }
    sqlite3_result_int(ctx, 1);
}

} // namespace

CSqlStmt::CSqlStmt(sqlite3* db, const char* sql)
{
    if (!db || sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        m_stmt = nullptr;
}

CSqlStmt::CSqlStmt(CSqlDb& db, const char* sql)
{
    // Borrowing fails when the same SQL is already running, for example in a nested query. The
    // private statement prepared instead keeps the two from resetting each other.
    m_stmt = db.Borrow(sql);
    if (m_stmt)
        m_cache = &db;
    else if (!db.Handle() || sqlite3_prepare_v2(db.Handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        m_stmt = nullptr;
}

CSqlStmt::~CSqlStmt()
{
    // Only a borrowed statement has m_cache set. Finalizing a null statement does nothing, so a
    // failed prepare needs no check here.
    if (m_cache)
        m_cache->GiveBack(m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

CSqlStmt& CSqlStmt::Bind(int index, const char* text)
{
    // A null pointer is stored as an empty text, not as SQL NULL. SQLite takes its own copy, so
    // the caller's buffer may go away at once.
    if (m_stmt && sqlite3_bind_text(m_stmt, index, text ? text : "", -1, SQLITE_TRANSIENT) != SQLITE_OK)
        m_ok = false;
    return *this;
}

CSqlStmt& CSqlStmt::BindKept(int index, const CString& text)
{
    if (m_stmt && sqlite3_bind_text(m_stmt, index, text, text.GetLength(), SQLITE_STATIC) != SQLITE_OK)
        m_ok = false;
    return *this;
}

CSqlStmt& CSqlStmt::Bind(int index, __int64 value)
{
    if (m_stmt && sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_ok = false;
    return *this;
}

CSqlStmt& CSqlStmt::BindBlob(int index, const void* data, int size)
{
    if (m_stmt && sqlite3_bind_blob(m_stmt, index, data, size, SQLITE_TRANSIENT) != SQLITE_OK)
        m_ok = false;
    return *this;
}

bool CSqlStmt::Run()
{
    if (!m_stmt || !m_ok)
        return false;
    int rc;
    // Rows are stepped over and discarded, so a statement that happens to return some still runs
    // to its end.
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

bool CSqlStmt::Step()
{
    // False means either no more rows or an error; callers that must tell them apart use Fill.
    return m_stmt && m_ok && sqlite3_step(m_stmt) == SQLITE_ROW;
}

CString CSqlStmt::Text(int column) const
{
    // The text is fetched before its length, since fetching may convert the value and change the
    // byte count. SQL NULL becomes an empty string.
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? CString(text, sqlite3_column_bytes(m_stmt, column)) : CString();
}

__int64 CSqlStmt::Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

bool CSqlStmt::Fill(CDbRecordset& rs)
{
    rs.Reset();
    if (!m_stmt || !m_ok)
        return false;
    int columns = sqlite3_column_count(m_stmt);
    std::vector<CString> names;
    for (int i = 0; i < columns; ++i)
        names.push_back(sqlite3_column_name(m_stmt, i));
    rs.SetColumns(names);
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        std::vector<CString> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.push_back(Text(i));
        rs.AddRow(std::move(row));
    }
    // An error midway discards the rows read so far, so a partial result can't pass for a complete
    // one. A query without rows still succeeds.
    if (rc != SQLITE_DONE) {
        rs.Reset();
        return false;
    }
    rs.SetQueryOk();
    return true;
}

CSqlDb::~CSqlDb() { Close(); }

sqlite3_stmt* CSqlDb::Borrow(const char* sql)
{
    if (!m_db || !sql)
        return nullptr;
    std::lock_guard<std::mutex> hold(m_cacheLock);
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        sqlite3_stmt* stmt = nullptr;
        // Nothing is evicted: once 64 statements are cached, new SQL texts get private ones. SQL
        // holding only blanks or a comment prepares to a null statement and is refused too.
        if (m_cache.size() >= MAX_CACHED || sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK || !stmt)
            return nullptr;
        it = m_cache.emplace(sql, Cached{stmt, false}).first;
    }
    if (it->second.inUse)
        return nullptr;
    it->second.inUse = true;
    return it->second.stmt;
}

void CSqlDb::GiveBack(sqlite3_stmt* stmt)
{
    {
        std::lock_guard<std::mutex> hold(m_cacheLock);
        for (auto& entry : m_cache)
            if (entry.second.stmt == stmt) {
                // The reset ends the execution, which also releases its locks; bindings are
                // cleared so the next borrower doesn't inherit values.
                sqlite3_reset(stmt);
                sqlite3_clear_bindings(stmt);
                entry.second.inUse = false;
                return;
            }
    }
    // The connection was closed while the statement ran: it was left out of the cache.
    sqlite3_finalize(stmt);
}

// Statements in use are dropped from the map but not finalized, as their holders still step them.
// GiveBack then fails to find them and finalizes them itself.
void CSqlDb::FinalizeCache()
{
    std::lock_guard<std::mutex> hold(m_cacheLock);
    for (auto& entry : m_cache)
        if (!entry.second.inUse)
            sqlite3_finalize(entry.second.stmt);
    m_cache.clear();
}

bool CSqlDb::Open(const char* path, bool readOnly)
{
    Close();
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // SQLite usually hands out a handle even when opening fails, so it has to be closed on this
    // path too.
    if (sqlite3_open_v2(GbkToUtf8(path), &m_db, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);
    sqlite3_create_function(m_db, "zy_begins", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            BeginsWith, nullptr, nullptr);
    return true;
}

void CSqlDb::Close()
{
    FinalizeCache();
    // This variant of close tolerates unfinished statements: the connection is freed once the last
    // of them is finalized.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool CSqlDb::Exec(const char* sql)
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

__int64 CSqlDb::LastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

int CSqlDb::Changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

CString CSqlDb::LastError() const { return m_db ? sqlite3_errmsg(m_db) : "not open"; }

bool CSqlDb::CopyFrom(CSqlDb& from)
{
    if (!m_db || !from.m_db)
        return false;
    sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", from.m_db, "main");
    if (!backup)
        return false;
    // -1 copies all pages in one step; a busy or locked database makes the copy fail without a
    // retry.
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE;
}

bool CSqlDb::HasTable(const char* name)
{
    CSqlStmt st(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    return st.Bind(1, name).Step();
}

std::vector<CString> CSqlDb::TableColumns(const char* name)
{
    std::vector<CString> columns;
    CSqlStmt st(*this, "SELECT name FROM pragma_table_info(?)");
    st.Bind(1, name);
    while (st.Step())
        columns.push_back(st.Text(0));
    return columns;
}

CString GbkToUtf8(const char* text)
{
    int wide = MultiByteToWideChar(936, 0, text, -1, nullptr, 0);
    if (wide <= 0)
        return CString();
    std::vector<wchar_t> w(wide);
    MultiByteToWideChar(936, 0, text, -1, w.data(), wide);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> u(bytes > 0 ? bytes : 1);
    WideCharToMultiByte(CP_UTF8, 0, w.data(), -1, u.data(), bytes, nullptr, nullptr);
    return CString(u.data());
}

CString CutGbk(const char* text, int maxBytes)
{
    if (!text || maxBytes <= 0)
        return CString();
    int n = 0;
    int len = static_cast<int>(strlen(text));
    // The scan starts at the beginning because a trail byte can look like a lead byte. With one
    // ASCII letter, two two-byte characters and a limit of 4, n goes 1, 3 and stops, since 5 would
    // exceed it.
    while (n < len) {
        int step = (IsGbkLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < len) ? 2 : 1;
        if (n + step > maxBytes)
            break;
        n += step;
    }
    return CString(text, n);
}

void CopyGbk(char* out, int size, const char* text)
{
    if (!out || size <= 0)
        return;
    // One byte is kept for the terminator, so a size of 1 yields just an empty string.
    CString cut = CutGbk(text, size - 1);
    memcpy(out, cut.GetString(), cut.GetLength() + 1);
}

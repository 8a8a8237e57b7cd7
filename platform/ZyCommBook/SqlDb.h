// Thin layer over one SQLite connection: statements with bound values only, and the
// GBK-aware helpers the store's queries use. Internal to the store.
#pragma once
#include "CString.h"
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class CDbRecordset;
class CSqlDb;

class CSqlStmt {
public:
    CSqlStmt(sqlite3* db, const char* sql);
    // A statement prepared once per connection and reused: taken from db's cache and given back,
    // reset and unbound, at the end (a fresh one when the cached one is in use).
    CSqlStmt(CSqlDb& db, const char* sql);
    ~CSqlStmt();
    CSqlStmt(const CSqlStmt&) = delete;
    CSqlStmt& operator=(const CSqlStmt&) = delete;

    bool IsValid() const { return m_stmt != nullptr; }
    // Parameters are numbered from 1 in the order of their '?'.
    CSqlStmt& Bind(int index, const char* text);
    // Binds text without a copy: it must stay unchanged until the statement has run.
    CSqlStmt& BindKept(int index, const CString& text);
    CSqlStmt& Bind(int index, __int64 value);
    CSqlStmt& BindInt(int index, int value) { return Bind(index, static_cast<__int64>(value)); }
    CSqlStmt& BindBlob(int index, const void* data, int size);

    bool Run();        // a statement without rows; true when it completed
    bool Step();       // true while a row is there
    CString Text(int column) const;
    __int64 Int(int column) const;
    // Runs the query and copies every row into rs; false when the query failed.
    bool Fill(CDbRecordset& rs);

private:
    sqlite3_stmt* m_stmt = nullptr;
    CSqlDb* m_cache = nullptr; // the connection whose cache the statement goes back to
    bool m_ok = true;
};

class CSqlDb {
public:
    CSqlDb() = default;
    ~CSqlDb();
    CSqlDb(const CSqlDb&) = delete;
    CSqlDb& operator=(const CSqlDb&) = delete;

    bool Open(const char* path, bool readOnly = false);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    sqlite3* Handle() const { return m_db; }

    bool Exec(const char* sql);            // fixed SQL text without values
    __int64 LastInsertId() const;
    int Changes() const;
    CString LastError() const;

    // Copies the whole database of from into this one (both open).
    bool CopyFrom(CSqlDb& from);
    bool HasTable(const char* name);
    std::vector<CString> TableColumns(const char* name);

private:
    friend class CSqlStmt;
    enum { MAX_CACHED = 64 };
    struct Cached {
        sqlite3_stmt* stmt;
        bool inUse;
    };
    // The cached statement of sql, marked in use; nullptr when it is in use or cannot be cached.
    sqlite3_stmt* Borrow(const char* sql);
    void GiveBack(sqlite3_stmt* stmt);
    void FinalizeCache();

    sqlite3* m_db = nullptr;
    std::mutex m_cacheLock;
    std::map<std::string, Cached, std::less<>> m_cache; // by SQL text
};

// Paths are GBK; SQLite wants UTF-8.
CString GbkToUtf8(const char* text);

// Cuts text to at most maxBytes bytes without splitting a two-byte GBK character.
CString CutGbk(const char* text, int maxBytes);

// Copies text into a buffer of size bytes (terminated), cut as CutGbk does.
void CopyGbk(char* out, int size, const char* text);

// Stored messages and the assistant's tip statistics of the per-user database.
#include "MsgStore.h"
#include "SqlDb.h"
#include "TipStore.h"
#include "zycommon.h"

#include <string.h>

namespace {

// The current local time as "YYYY-MM-DD HH:MM:SS".
CString LocalTimeText()
{
    // FILETIME counts 100 ns steps from 1601, so the milliseconds are multiplied by 10000 and
    // moved by the distance to 1970.
    ULONGLONG ticks = static_cast<ULONGLONG>(ZyNowMs()) * 10000ULL + 116444736000000000ULL;
    FILETIME utc = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    FILETIME local;
    SYSTEMTIME t;
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &t);
    CString text;
    text.Format("%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
}

// These are the only column names that SetValue lets into its SQL, so the spellings must match the
// tips table.
const char* const kTipCounters[] = {"used", "refused", "allwaysrefuesd", "lasttip", "timeoutused"};

} // namespace

// lsh rises with each insert and gives the message order; the index on owner, peer and lsh lets
// SelectMessages find the newest rows of a conversation without sorting.
const char* CMsgStore::Schema()
{
    return "CREATE TABLE IF NOT EXISTS messages(lsh INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL,"
           " peer TEXT NOT NULL, flag INTEGER NOT NULL, fromid TEXT NOT NULL, fromname TEXT NOT NULL,"
           " peername TEXT NOT NULL, dt TEXT NOT NULL, content TEXT NOT NULL);"
           "CREATE INDEX IF NOT EXISTS messages_peer ON messages(owner, peer, lsh)";
}

void CMsgStore::SetOwner(int, const char* uid)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_owner = uid ? uid : "";
}

bool CMsgStore::AddMessage(int, int flag, const char* peer, const char* peerName, const char* text, int, int)
{
    if (!peer || !*peer)
        return false;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The flag decides the sender: a received message has peer as fromid and peerName as fromname;
    // with any other flag the owner is fromid and fromname is empty.
    bool received = flag == FLAG_RECEIVED;
    CSqlStmt st(m_db, "INSERT INTO messages(owner, peer, flag, fromid, fromname, peername, dt, content)"
                               " VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    return st.Bind(1, m_owner)
        .Bind(2, peer)
        .BindInt(3, flag)
        .Bind(4, received ? peer : m_owner.GetString())
        .Bind(5, received ? peerName : "")
        .Bind(6, peerName)
        .Bind(7, LocalTimeText())
        .Bind(8, text)
        .Run();
}

bool CMsgStore::SelectMessages(CDbRecordset& rs, int, const char* peer, int count, int ascending, int, int)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The last count messages, then put in the order asked for.
    CString sql = "SELECT lsh, flag, fromid, fromname, dt, content, peer, peername FROM"
                  " (SELECT * FROM messages WHERE owner = ? AND peer = ? ORDER BY lsh DESC LIMIT ?)";
    // With rows 1 to 5 and a count of 2, the inner select picks 5 and 4; ascending then gives 4,
    // 5.
    sql += ascending ? " ORDER BY lsh" : " ORDER BY lsh DESC";
    CSqlStmt st(m_db, sql);
    // SQLite takes a negative LIMIT as no limit, so a count below 0 asks for the whole
    // conversation, while 0 finds nothing and gives false.
    st.Bind(1, m_owner).Bind(2, peer).BindInt(3, count < 0 ? -1 : count);
    return st.Fill(rs) && rs.GetRecordCount() > 0;
}

const char* CTipStore::Schema()
{
    return "CREATE TABLE IF NOT EXISTS tips(type INTEGER PRIMARY KEY, used INTEGER NOT NULL DEFAULT 0,"
           " refused INTEGER NOT NULL DEFAULT 0, allwaysrefuesd INTEGER NOT NULL DEFAULT 0,"
           " lasttip INTEGER NOT NULL DEFAULT 0, timeoutused INTEGER NOT NULL DEFAULT 0)";
}

bool CTipStore::AddType(const char* typeText)
{
    __int64 type;
    if (!ParseDecimal(typeText, &type) || type < 0)
        return false;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // A type already present is ignored, so its counters are kept; a new row starts with the zero
    // defaults of the schema.
    CSqlStmt st(m_db, "INSERT OR IGNORE INTO tips(type) VALUES(?)");
    return st.Bind(1, type).Run();
}

bool CTipStore::SelectType(CDbRecordset& rs, unsigned type)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_db,
                "SELECT type, used, refused, allwaysrefuesd, lasttip, timeoutused FROM tips WHERE type = ?");
    return st.Bind(1, static_cast<__int64>(type)).Fill(rs) && rs.GetRecordCount() > 0;
}

bool CTipStore::SetValue(unsigned type, const char* column, __int64 value)
{
    for (const char* name : kTipCounters) {
        if (column && strcmp(column, name) == 0) {
            std::lock_guard<std::recursive_mutex> hold(m_lock);
            // A column name cannot be bound as a parameter, so it is joined into the text, taken
            // from kTipCounters rather than from the caller.
            CSqlStmt st(m_db, CString("UPDATE tips SET ") + name + " = ? WHERE type = ?");
            // An UPDATE that matches no row still succeeds, so Changes tells whether the type
            // exists; it is read under the same lock, before another write can alter it.
            return st.Bind(1, value).Bind(2, static_cast<__int64>(type)).Run() && m_db.Changes() > 0;
        }
    }
    return false;
}

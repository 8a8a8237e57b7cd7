// Settings rows, one per key.
#include "DbSettings.h"
#include "SqlDb.h"

// Keeps settings as text rows, with a prepared statement made for each call and run while the
// shared recursive mutex is held. The table from Schema must exist before the other methods run.
// Insert and Update are the same replacing write, so Update also creates a missing key, and a
// write replaces all three texts together.
const char* CDbSettings::Schema()
{
    return "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL,"
           " extra1 TEXT NOT NULL, extra2 TEXT NOT NULL)";
}

bool CDbSettings::Exists(const char* key)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_db, "SELECT 1 FROM settings WHERE key = ?");
    return st.Bind(1, key).Step();
}

bool CDbSettings::Get(const char* key, const char* def, int size, char* value, char* extra1, char* extra2)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_db, "SELECT value, extra1, extra2 FROM settings WHERE key = ?");
    bool found = st.Bind(1, key).Step();
    CopyGbk(value, size, found ? st.Text(0).GetString() : (def ? def : ""));
    // extra1 and extra2 are written only for a found key, so a caller that reads them after a miss
    // must set them beforehand; value is filled either way.
    if (found) {
        CopyGbk(extra1, size, st.Text(1));
        CopyGbk(extra2, size, st.Text(2));
    }
    return found;
}

bool CDbSettings::Insert(const char* key, const char* value, const char* extra1, const char* extra2)
{
    if (!key || !*key)
        return false;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_db, "INSERT OR REPLACE INTO settings(key, value, extra1, extra2) VALUES(?, ?, ?, ?)");
    return st.Bind(1, key).Bind(2, value).Bind(3, extra1).Bind(4, extra2).Run();
}

bool CDbSettings::Update(const char* key, const char* value, const char* extra1, const char* extra2)
{
    return Insert(key, value, extra1, extra2);
}

bool CDbSettings::Delete(const char* key)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_db, "DELETE FROM settings WHERE key = ?");
    return st.Bind(1, key).Run();
}

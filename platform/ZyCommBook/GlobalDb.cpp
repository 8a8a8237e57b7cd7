// The machine-wide database.
#include "GlobalDb.h"
#include "LoginSecret.h"
#include "RegionData.h"

#include <string.h>

namespace {

// Opens the database, sets up its tables, then serves login records and region names through
// prepared statements. The constructor runs CreateSchema, which also loads the built-in region
// lists on first use. SaveLogin stores a password as a hash and, if asked, as encrypted text;
// CheckLoginPwd reads the first and DecryptLoginPwd undoes the second. The login id is part of the
// encryption context, so a stored text decrypts only with the id it was saved under.
CString SecretContext(const char* loginid)
{
    return CString("ZY login ") + (loginid ? loginid : "");
}

// Accepts 1 to digits decimal digits, so "086" gives 86; the length limit also bounds the number.
// On a bad character value may hold a partial result ("12a" leaves 12), so use it only after true.
bool ParseCodePart(const char* text, int digits, int* value)
{
    if (!text || static_cast<int>(strlen(text)) > digits || !*text)
        return false;
    *value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        *value = *value * 10 + (*p - '0');
    }
    return true;
}

} // namespace

CGlobalDb::CGlobalDb(const char* path)
{
    CString file;
    if (path) {
        file = path;
    } else {
        char dir[MAX_PATH];
        if (GetAppDir(dir, sizeof(dir)))
            file = CString(dir) + "Global.data";
    }
    // A failure in any step closes the book, so IsOpen tells the caller whether the constructor
    // worked; an unknown program folder leaves file empty and ends here too.
    if (file.IsEmpty() || !m_book.Open(file) || !CreateSchema()) {
        SetError(1, "cannot open %s", file.GetString());
        m_book.Close();
    }
}

CGlobalDb::~CGlobalDb() = default;

// One transaction for the whole set-up: each statement on its own takes and lets go of the
// file's locks, which under Wine costs more than the statements themselves.
bool CGlobalDb::CreateSchema()
{
    if (!m_book.Exec("PRAGMA journal_mode = WAL") || !m_book.Exec("BEGIN"))
        return false;
    const bool ok = CreateTables() && FillRegions();
    return m_book.Exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

bool CGlobalDb::CreateTables()
{
    return CreateBookSchema(m_book) && m_book.Exec(CDbSettings::Schema()) &&
           m_book.Exec("CREATE TABLE IF NOT EXISTS logins(usertype INTEGER NOT NULL, loginid TEXT NOT NULL,"
                       " zyuid TEXT NOT NULL, loginpwd TEXT NOT NULL, pwdhash TEXT NOT NULL,"
                       " rememberpwd INTEGER NOT NULL, lasttime INTEGER NOT NULL, seq INTEGER NOT NULL,"
                       " PRIMARY KEY(usertype, loginid))") &&
           m_book.Exec("CREATE TABLE IF NOT EXISTS nations(national INTEGER PRIMARY KEY, name TEXT NOT NULL)") &&
           m_book.Exec("CREATE TABLE IF NOT EXISTS provinces(national INTEGER NOT NULL, province INTEGER NOT NULL,"
                       " name TEXT NOT NULL, PRIMARY KEY(national, province))") &&
           m_book.Exec("CREATE TABLE IF NOT EXISTS cities(national INTEGER NOT NULL, province INTEGER NOT NULL,"
                       " city INTEGER NOT NULL, name TEXT NOT NULL, PRIMARY KEY(national, province, city))");
}

bool CGlobalDb::SaveLogin(int usertype, const char* zyuid, const char* loginid, const char* password, int,
                          int remember)
{
    if (!loginid || !*loginid || !password)
        return false;
    // Both forms are made before the lock is taken and before anything is written, so the slow
    // hash does not block other threads and a failure leaves the earlier record as it was.
    CString hash = HashPassword(password);
    // With remember 0 the empty text replaces a password kept by an earlier save.
    CString kept = remember ? ProtectSecret(password, SecretContext(loginid)) : CString();
    if (hash.IsEmpty() || (remember && kept.IsEmpty())) {
        SetError(3, "cannot protect the password");
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // seq orders logins even within the same second of lasttime. With rows 1 and 2 stored, saving
    // the first again replaces it with seq 3.
    CSqlStmt st(m_book,
                "INSERT OR REPLACE INTO logins(usertype, loginid, zyuid, loginpwd, pwdhash, rememberpwd, lasttime, seq)"
                " VALUES(?, ?, ?, ?, ?, ?, ?, (SELECT ifnull(max(seq), 0) + 1 FROM logins))");
    return st.BindInt(1, usertype)
        .Bind(2, loginid)
        .Bind(3, zyuid)
        .Bind(4, kept)
        .Bind(5, hash)
        .BindInt(6, remember ? 1 : 0)
        .Bind(7, ZyNowMs() / 1000)
        .Run();
}

bool CGlobalDb::SelectLoginHistory(CDbRecordset& rs, int usertype, const char* loginid)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // ?2 is bound once and used twice: an empty id makes the first test true for every row of the
    // kind.
    CSqlStmt st(m_book,
                "SELECT usertype, zyuid, loginid, loginpwd, rememberpwd, lasttime FROM logins"
                " WHERE usertype = ?1 AND (?2 = '' OR loginid = ?2) ORDER BY seq DESC");
    st.BindInt(1, usertype).Bind(2, loginid ? loginid : "");
    return st.Fill(rs) && rs.GetRecordCount() > 0;
}

bool CGlobalDb::ClearLoginHistory()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_book.Exec("DELETE FROM logins");
}

bool CGlobalDb::DecryptLoginPwd(const char* loginid, const char* stored, char* out, int size)
{
    CString secret;
    bool ok = stored && *stored && UnprotectSecret(stored, SecretContext(loginid), &secret);
    CopyGbk(out, size, ok ? secret.GetString() : "");
    SecureZeroMemory(secret.GetBuffer(), secret.GetLength());
    return ok;
}

bool CGlobalDb::CheckLoginPwd(int usertype, const char* loginid, const char* password)
{
    CString hash;
    {
        // The inner block ends the statement and then the lock before VerifyPassword, whose many
        // hash rounds would otherwise hold up other users of the database.
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        CSqlStmt st(m_book, "SELECT pwdhash FROM logins WHERE usertype = ? AND loginid = ?");
        if (!st.BindInt(1, usertype).Bind(2, loginid).Step())
            return false;
        hash = st.Text(0);
    }
    return VerifyPassword(password, hash);
}

bool CGlobalDb::FillRegions()
{
    CSqlStmt count(m_book, "SELECT count(*) FROM nations");
    if (!count.Step())
        return false;
    // The fill runs in one transaction, so a nation row means the whole list was stored; later
    // changes to the built-in lists are not copied into such a database.
    if (count.Int(0) > 0)
        return true;
    bool ok = true;
    for (const RegionNation& n : RegionNationList()) {
        CSqlStmt st(m_book, "INSERT INTO nations(national, name) VALUES(?, ?)");
        ok = ok && st.BindInt(1, n.code).Bind(2, n.name).Run();
    }
    for (const RegionProvince& p : RegionProvinceList()) {
        CSqlStmt st(m_book, "INSERT INTO provinces(national, province, name) VALUES(?, ?, ?)");
        ok = ok && st.BindInt(1, p.nation).BindInt(2, p.code).Bind(3, p.name).Run();
        int city = 0;
        // The list gives cities no code: the position from 1 within the province becomes the code,
        // so the third name gets 3 and reordering a list would change the codes. A null pointer
        // ends the list.
        for (const char* const* name = p.cities; *name; ++name) {
            CSqlStmt c(m_book, "INSERT INTO cities(national, province, city, name) VALUES(?, ?, ?, ?)");
            ok = ok && c.BindInt(1, p.nation).BindInt(2, p.code).BindInt(3, ++city).Bind(4, *name).Run();
        }
    }
    return ok;
}

bool CGlobalDb::SelectNations(CDbRecordset& rs)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_book, "SELECT name, national FROM nations ORDER BY national");
    return st.Fill(rs) && rs.GetRecordCount() > 0;
}

bool CGlobalDb::SelectProvinces(CDbRecordset& rs, const char* nation)
{
    int n;
    if (!ParseCodePart(nation, 3, &n)) {
        // Clears the rows of an earlier query, so that a caller who ignores the result does not
        // read them.
        rs.Reset();
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_book, "SELECT name, province FROM provinces WHERE national = ? ORDER BY province");
    return st.BindInt(1, n).Fill(rs) && rs.GetRecordCount() > 0;
}

bool CGlobalDb::SelectCities(CDbRecordset& rs, const char* nation, const char* province)
{
    int n, p;
    if (!ParseCodePart(nation, 3, &n) || !ParseCodePart(province, 2, &p)) {
        rs.Reset();
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_book,
                "SELECT name, city FROM cities WHERE national = ? AND province = ? ORDER BY city");
    return st.BindInt(1, n).BindInt(2, p).Fill(rs) && rs.GetRecordCount() > 0;
}

bool CGlobalDb::LookupRegion(const char* code, char* nation, char* province, char* city, int size)
{
    int n, p, c;
    // "0860103" splits into "086", "01" and "03", giving 86, 1 and 3. The length test comes first
    // so that offsets 3 and 5 stay inside the text.
    bool ok = code && strlen(code) == 7 && ParseCodePart(CString(code, 3), 3, &n) &&
              ParseCodePart(CString(code + 3, 2), 2, &p) && ParseCodePart(CString(code + 5, 2), 2, &c);
    if (ok) {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        CSqlStmt st(m_book,
                    "SELECT n.name, p.name, c.name FROM cities c JOIN provinces p ON p.national = c.national"
                    " AND p.province = c.province JOIN nations n ON n.national = c.national"
                    " WHERE c.national = ? AND c.province = ? AND c.city = ?");
        ok = st.BindInt(1, n).BindInt(2, p).BindInt(3, c).Step();
        // The joins give a row only when all three names exist; otherwise the three buffers are
        // left untouched.
        if (ok) {
            CopyGbk(nation, size, st.Text(0));
            CopyGbk(province, size, st.Text(1));
            CopyGbk(city, size, st.Text(2));
        }
    }
    return ok;
}

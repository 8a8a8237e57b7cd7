// Contact rows, fill-then-commit writes, batches and change notices.
#include "BookDb.h"
#include "Pinyin.h"

#include <algorithm>
#include <limits.h>
#include <stdlib.h>
#include <string>

namespace {

// Keeps contacts in a SQLite table and tells registered windows what changed. Callers collect
// column values per thread, and InsertNew or the update methods then turn them into one SQL write.
// A write gathers its notices under the WriteLock and posts them after that scope ends. Between
// BeginTransaction and EndTransaction the notices wait in m_deferred instead, to be posted after
// the commit or dropped on a rollback. Changes made with notify 0 are only summed up in m_silent,
// and a commit reports them with a single notice.
const char kBookFormat[] = "ZYBOOK1";

// A write of these columns alone is no content change: UpdateIds announces it with its own code,
// and TakeSnapshot leaves the columns out.
bool IsPresenceColumn(int column)
{
    return column == ZYSTATUS || column == QQ1STATUS || column == QQ2STATUS || column == MSN1STATUS ||
           column == MSN2STATUS;
}

bool IsWritableColumn(int column)
{
    // The id is given by the store and the pinyin code is kept by it.
    return column > IDKEY && column < BOOK_COLUMN_COUNT && column != PYBM;
}

// A value as the column keeps it: texts cut to the column's size, numbers to a short text.
CString ColumnValue(int column, const char* text)
{
    // One byte less than the size is allowed, so a 32-byte column such as MOBILE1 gets a limit of
    // 31. A null text is stored as empty.
    const BookColumn& c = g_bookColumns[column];
    return CutGbk(text ? text : "", c.type == 's' ? c.size - 1 : 31);
}

CString ContactColumnList()
{
    // The order is that of BookColumnId, so that an enumerator is also the index of its field in
    // the row read back.
    CString list;
    for (int i = 0; i < BOOK_COLUMN_COUNT; ++i) {
        if (i)
            list += ", ";
        list += g_bookColumns[i].name;
    }
    return list;
}

const char* OrderClause(ContactOrder order)
{
    // DESC applies only to the column just before it: groups sort ascending, the names within a
    // group descending.
    switch (order) {
    case ORDER_NAME_DESC:
        return " ORDER BY NIKENAME DESC";
    case ORDER_GROUP_NAME_DESC:
        return " ORDER BY GROUPNAME, NIKENAME DESC";
    default:
        return " ORDER BY IDKEY";
    }
}

} // namespace

const char* BookColumnName(int column)
{
    return (column >= 0 && column < BOOK_COLUMN_COUNT) ? g_bookColumns[column].name : nullptr;
}

CBookDb::CBookDb(bool settingsInLocal) : m_settings(settingsInLocal ? m_local : m_book, m_lock) {}

CBookDb::~CBookDb() = default;

bool CBookDb::CreateBookSchema(CSqlDb& db)
{
    // IsValidBookSchema compares the stored SQL text literally. Changing a column, a default or
    // even the spacing in these statements makes it reject existing files.
    CString contacts = "CREATE TABLE IF NOT EXISTS contacts(IDKEY INTEGER PRIMARY KEY AUTOINCREMENT";
    // Starts at 1 because the key column is already in the statement. Except for GROUPNO, number
    // columns are declared as TEXT too, so their values compare as texts.
    for (int i = 1; i < BOOK_COLUMN_COUNT; ++i) {
        const BookColumn& c = g_bookColumns[i];
        if (i == GROUPNO)
            contacts += ", GROUPNO INTEGER NOT NULL DEFAULT 0";
        else
            contacts.AppendFormat(", %s TEXT NOT NULL DEFAULT '%s'", c.name, c.def);
    }
    contacts += ")";
    CString meta;
    // OR IGNORE keeps the format and version that an existing file already has.
    meta.Format("INSERT OR IGNORE INTO bookinfo(key, value) VALUES('format', '%s'), ('version', '0')",
                kBookFormat);
    return db.Exec(contacts) &&
           db.Exec("CREATE INDEX IF NOT EXISTS contacts_uid ON contacts(ZYUID)") &&
           db.Exec("CREATE TABLE IF NOT EXISTS groups(GROUPNO INTEGER PRIMARY KEY AUTOINCREMENT,"
                   " GROUPNAME TEXT NOT NULL UNIQUE, SORTID INTEGER NOT NULL DEFAULT 0,"
                   " EXPAND INTEGER NOT NULL DEFAULT 0)") &&
           db.Exec("CREATE TABLE IF NOT EXISTS bookinfo(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)") &&
           db.Exec(meta);
}

namespace {

// Every object of a database's schema with its SQL text, in a fixed order.
CString SchemaText(CSqlDb& db)
{
    // Indexes that SQLite makes itself for a UNIQUE or PRIMARY KEY column have no SQL text, hence
    // the ifnull.
    CString text;
    CSqlStmt st(db, "SELECT type, name, tbl_name, ifnull(sql, '') FROM sqlite_master ORDER BY type, name");
    while (st.Step())
        text += st.Text(0) + "|" + st.Text(1) + "|" + st.Text(2) + "|" + st.Text(3) + "\n";
    return text;
}

} // namespace

bool CBookDb::IsValidBookSchema(CSqlDb& db)
{
    // Nothing of the file is queried before its schema is known to be the store's own: a view
    // or trigger in it would run.
    static const CString expected = [] {
        // Built once, at the first call, by creating the schema in an empty memory database. If
        // that fails the text stays empty, and each later check returns false.
        CSqlDb reference;
        CBookDb maker;
        return reference.Open(":memory:") && maker.CreateBookSchema(reference) ? SchemaText(reference) : CString();
    }();
    if (expected.IsEmpty() || SchemaText(db) != expected)
        return false;
    // A sound database gives the single row "ok"; otherwise the rows describe the problems found.
    CSqlStmt check(db, "PRAGMA quick_check");
    if (!check.Step() || check.Text(0) != "ok")
        return false;
    CSqlStmt format(db, "SELECT value FROM bookinfo WHERE key = 'format'");
    if (!format.Step() || format.Text(0) != kBookFormat)
        return false;
    return true;
}

CBookDb::ContentSnapshot CBookDb::TakeSnapshot(CSqlDb& db)
{
    ContentSnapshot shot;
    CSqlStmt contacts(db, "SELECT " + ContactColumnList() + " FROM contacts");
    while (contacts.Step()) {
        // The separator keeps neighbouring fields apart: without it "ab", "c" and "a", "bc" would
        // give the same row text and a change would be missed.
        CString row;
        for (int i = 1; i < BOOK_COLUMN_COUNT; ++i)
            if (!IsPresenceColumn(i))
                row += contacts.Text(i) + "\x1f";
        shot.contacts[static_cast<int>(contacts.Int(IDKEY))] = row;
    }
    CSqlStmt groups(db, "SELECT GROUPNO, GROUPNAME, SORTID, EXPAND FROM groups");
    while (groups.Step())
        shot.groups[static_cast<int>(groups.Int(0))] = groups.Text(1) + "\x1f" + groups.Text(2) + "\x1f" + groups.Text(3);
    return shot;
}

namespace {

void DiffRows(const std::map<int, CString>& before, const std::map<int, CString>& after, int added, int deleted,
              int changed, std::vector<std::pair<int, int>>& out)
{
    // Keys are compared first, then row texts. Rows 1 and 2 before, a changed 2 and a new 3 after,
    // give deleted 1, changed 2, added 3.
    for (const auto& row : before) {
        auto now = after.find(row.first);
        if (now == after.end())
            out.emplace_back(deleted, row.first);
        else if (now->second != row.second)
            out.emplace_back(changed, row.first);
    }
    for (const auto& row : after)
        if (!before.count(row.first))
            out.emplace_back(added, row.first);
}

} // namespace

void CBookDb::DiffSnapshots(const ContentSnapshot& before, const ContentSnapshot& after, Notices& out)
{
    std::vector<std::pair<int, int>> changes;
    DiffRows(before.groups, after.groups, BOOK_GROUP_ADDED, BOOK_GROUP_DELETED, BOOK_GROUP_CHANGED, changes);
    DiffRows(before.contacts, after.contacts, BOOK_CONTACT_ADDED, BOOK_CONTACT_DELETED, BOOK_CONTACT_CHANGED,
             changes);
    for (const auto& c : changes)
        out.push_back({c.first, c.second});
}

// Each thread fills its own set of fields, so two threads can prepare contacts at once. The map
// itself is shared: callers hold m_lock or a WriteLock.
CBookDb::FillState& CBookDb::ThreadState() { return m_fill[GetCurrentThreadId()]; }

// Gives back one hold of m_batchLock per nesting level, as BeginTransaction took one for each, and
// forgets the pending notices. It runs no SQL, so it does not end a transaction by itself.
void CBookDb::ResetBatch()
{
    // Only the batch's own thread gets here (every other thread waits for the batch lock).
    for (; m_txDepth > 0; --m_txDepth)
        m_batchLock.unlock();
    m_txThread = 0;
    m_deferred.clear();
    m_silent = m_silentBeforeBatch = SilentChanges();
}

bool CBookDb::SelectWhere(CDbRecordset& rs, const char* where, ContactOrder order,
                          const std::vector<CString>& args)
{
    // The where text goes into the statement as it is and must be fixed text from the code; values
    // belong in args, which are bound. An empty result returns false just like a failed query.
    CString sql = "SELECT " + ContactColumnList() + " FROM contacts";
    if (where && *where)
        sql = sql + " WHERE " + where;
    sql += OrderClause(order);
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_book, sql);
    for (size_t i = 0; i < args.size(); ++i)
        st.Bind(static_cast<int>(i) + 1, args[i]);
    return st.Fill(rs) && rs.GetRecordCount() > 0;
}

bool CBookDb::SelectContactByKey(CDbRecordset& rs, const char* idText)
{
    __int64 id;
    if (!ParseDecimal(idText, &id)) {
        // The recordset is reset so that rows of an earlier select are not taken for the answer.
        rs.Reset();
        return false;
    }
    return SelectContactById(rs, static_cast<int>(id));
}

bool CBookDb::SelectContactById(CDbRecordset& rs, int id)
{
    CString text;
    text.Format("%d", id);
    return SelectWhere(rs, "IDKEY = ?", ORDER_NONE, {text});
}

namespace {

// The stored text of a user id (as "%I64u" writes it), or empty for 0 and malformed ids.
CString UidKey(const char* uidText)
{
    // ZYUID is compared as text, so a number has to be written the one way it is stored. The empty
    // result makes callers stop early; searched for, it would match the contacts that have no user
    // id.
    unsigned __int64 uid;
    CString key;
    if (ParseUnsignedDecimal(uidText, &uid) && uid != 0)
        key.Format("%I64u", uid);
    return key;
}

} // namespace

bool CBookDb::SelectContactByUid(CDbRecordset& rs, const char* uidText)
{
    CString key = UidKey(uidText);
    if (key.IsEmpty()) {
        rs.Reset();
        return false;
    }
    return SelectWhere(rs, "ZYUID = ?", ORDER_NONE, {key});
}

int CBookDb::FindContactByUid(const char* uidText, int)
{
    // When several contacts share the user id, the one with the lowest id is returned, because the
    // default order is by IDKEY. 0 means none.
    CDbRecordset rs;
    return SelectContactByUid(rs, uidText) ? rs.GetFieldInt(IDKEY, 0) : 0;
}

CString CBookDb::GetContactName(int id)
{
    CDbRecordset rs;
    return SelectContactById(rs, id) ? rs.GetField(NIKENAME) : CString();
}

bool CBookDb::SelectContacts(CDbRecordset& rs, ContactOrder order) { return SelectWhere(rs, "", order, {}); }

bool CBookDb::SelectContactsInGroup(CDbRecordset& rs, int groupNo, ContactOrder order)
{
    CString text;
    text.Format("%d", groupNo);
    return SelectWhere(rs, "GROUPNO = CAST(? AS INTEGER)", order, {text});
}

bool CBookDb::SelectContactsExcept(CDbRecordset& rs, int id)
{
    CString text;
    text.Format("%d", id);
    return SelectWhere(rs, "IDKEY <> CAST(? AS INTEGER)", ORDER_NONE, {text});
}

bool CBookDb::SelectContactsFrom(CDbRecordset& rs, int firstId)
{
    CString text;
    text.Format("%d", firstId);
    return SelectWhere(rs, "IDKEY >= CAST(? AS INTEGER)", ORDER_NONE, {text});
}

bool CBookDb::SelectContactsNameLongerThan(CDbRecordset& rs, int bytes)
{
    CString text;
    text.Format("%d", bytes);
    // The cast to BLOB makes length count bytes instead of characters. The cast of the argument is
    // needed because SQLite sorts any number below any text, so a bound text would never be
    // exceeded.
    return SelectWhere(rs, "length(CAST(NIKENAME AS BLOB)) > CAST(? AS INTEGER)", ORDER_NONE, {text});
}

bool CBookDb::SelectColumnsExcept(CDbRecordset& rs, int id, const int* columns, int count)
{
    rs.Reset();
    // Fields follow the caller's list here, not BookColumnId: for columns MOBILE1 and EMAIL1,
    // field 0 is the id, 1 the mobile and 2 the e-mail.
    CString sql = "SELECT IDKEY";
    for (int i = 0; i < count; ++i) {
        if (columns[i] < 0 || columns[i] >= BOOK_COLUMN_COUNT)
            return false;
        sql = sql + ", " + g_bookColumns[columns[i]].name;
    }
    sql += " FROM contacts WHERE IDKEY <> CAST(? AS INTEGER)";
    CString text;
    text.Format("%d", id);
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_book, sql);
    st.Bind(1, text);
    return st.Fill(rs) && rs.GetRecordCount() > 0;
}

bool CBookDb::SearchContacts(CDbRecordset& rs, const char* prefix, ContactOrder order)
{
    // ?1 stands twice but is one parameter, so a single argument serves both comparisons.
    return SelectWhere(rs, "zy_begins(PYBM, ?1) OR zy_begins(NIKENAME, ?1)", order, {prefix ? prefix : ""});
}

bool CBookDb::SelectContactsByMobile(CDbRecordset& rs, const char* number)
{
    // Contacts without a mobile number hold an empty text, so an empty search would match them.
    if (!number || !*number) {
        rs.Reset();
        return false;
    }
    return SelectWhere(rs, "MOBILE1 = ?1 OR MOBILE2 = ?1", ORDER_NONE, {number});
}

// The SQL of a column's bound value in a write of fields.
const char* CBookDb::ValueSql(int column, const std::map<int, CString>& fields)
{
    // Only a write that also sets GROUPNO binds a group number here; a GROUPNAME set alone is
    // stored as given. For a number without a group, ifnull supplies the empty text, since the
    // column refuses NULL.
    if (column == GROUPNAME && fields.count(GROUPNO))
        return "ifnull((SELECT GROUPNAME FROM groups WHERE GROUPNO = CAST(? AS INTEGER)), '')";
    return "?";
}

void CBookDb::CompleteFields(std::map<int, CString>& fields)
{
    // The code is derived again whenever the name is written, so the two cannot drift apart;
    // callers cannot set PYBM themselves.
    if (fields.count(NIKENAME))
        fields[PYBM] = CutGbk(MakePinyinCode(fields[NIKENAME]), g_bookColumns[PYBM].size - 1);
    // atoi brings the number to one form: an empty text becomes "0" and "12abc" becomes "12".
    if (fields.count(GROUPNO)) {
        // Contacts carry their group's name, by which the lists sort: the write itself looks it
        // up by the number bound in its place (ValueSql).
        fields[GROUPNO] = CString(std::to_string(atoi(fields[GROUPNO])));
        fields[GROUPNAME] = fields[GROUPNO];
    }
}

const CString& CBookDb::InsertSql(const std::map<int, CString>& fields)
{
    static_assert(BOOK_COLUMN_COUNT <= 64, "a column set is one 64-bit word");
    // The SQL depends only on which columns are present, so the set of columns is the cache key,
    // one bit each. GROUPNO, GROUPNAME, NIKENAME and PYBM (1, 2, 4, 5) give 2 + 4 + 16 + 32 = 54.
    uint64_t columns = 0;
    for (const auto& f : fields)
        columns |= uint64_t(1) << f.first;
    CString& sql = m_insertSql[columns];
    if (sql.IsEmpty()) {
        CString names, marks;
        // The map yields columns in ascending order, and InsertNew binds its values by the same
        // walk; the two must stay alike.
        for (const auto& f : fields) {
            names += names.IsEmpty() ? "" : ", ";
            names += g_bookColumns[f.first].name;
            marks += marks.IsEmpty() ? "" : ", ";
            marks += ValueSql(f.first, fields);
        }
        sql = "INSERT INTO contacts(" + names + ") VALUES(" + marks + ")";
    }
    return sql;
}

void CBookDb::ClearNew()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    ThreadState().newFields.clear();
}

void CBookDb::SetNewField(int column, const char* text)
{
    if (!IsWritableColumn(column))
        return;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    ThreadState().newFields[column] = ColumnValue(column, text);
}

int CBookDb::GetLastNewId()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return ThreadState().lastNewId;
}

bool CBookDb::InsertNew(int notify, int, int)
{
    Notices out;
    bool ok;
    {
        WriteLock hold(*this);
        FillState& state = ThreadState();
        std::map<int, CString> fields;
        // Takes the collected fields away, so the next contact starts empty even when this insert
        // fails.
        fields.swap(state.newFields);
        fields[NIKENAME];  // a new contact always gets its pinyin code, if only the empty one
        CompleteFields(fields);
        CSqlStmt st(m_book, InsertSql(fields));
        int index = 1;
        for (const auto& f : fields)
            st.BindKept(index++, f.second);
        ok = st.Run();
        if (ok) {
            int id = static_cast<int>(m_book.LastInsertId());
            state.lastNewId = id;
            OnContentChanged();
            if (notify)
                Announce(BOOK_CONTACT_ADDED, id, out);
            else
                AnnounceSilentChange(id);
        } else {
            SetError(1, "%s", m_book.LastError().GetString());
        }
    }
    // Posted outside the lock scope. Within a batch the list is empty, as Announce has put the
    // notice into m_deferred.
    Post(out);
    return ok;
}

void CBookDb::ClearUpdate()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    ThreadState().updateFields.clear();
}

void CBookDb::SetUpdateField(int column, const char* text)
{
    if (!IsWritableColumn(column))
        return;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    ThreadState().updateFields[column] = ColumnValue(column, text);
}

void CBookDb::SetUpdateIntField(int column, int value)
{
    CString text;
    text.Format("%d", value);
    SetUpdateField(column, text);
}

std::vector<int> CBookDb::IdsOfUid(const char* uidText)
{
    // Reads the database without locking; the caller holds m_lock.
    std::vector<int> ids;
    CSqlStmt st(m_book, "SELECT IDKEY FROM contacts WHERE ZYUID = ? ORDER BY IDKEY");
    st.Bind(1, uidText);
    while (st.Step())
        ids.push_back(static_cast<int>(st.Int(0)));
    return ids;
}

bool CBookDb::UpdateIds(const std::vector<int>& ids, int notify)
{
    Notices out;
    bool ok = false;
    {
        WriteLock hold(*this);
        FillState& state = ThreadState();
        // A copy, unlike in InsertNew: the fields stay set for further updates until ClearUpdate.
        std::map<int, CString> fields = state.updateFields;
        if (fields.empty() || ids.empty())
            return false;
        bool presenceOnly = std::all_of(fields.begin(), fields.end(),
                                        [](const std::pair<const int, CString>& f) { return IsPresenceColumn(f.first); });
        CompleteFields(fields);
        CString sets;
        for (const auto& f : fields) {
            sets += sets.IsEmpty() ? "" : ", ";
            sets += g_bookColumns[f.first].name;
            sets += " = ";
            sets += ValueSql(f.first, fields);
        }
        // Each id is written on its own. One that fails or no longer exists is skipped, and the
        // result is true if at least one row was written.
        for (int id : ids) {
            CSqlStmt st(m_book, "UPDATE contacts SET " + sets + " WHERE IDKEY = ?");
            int index = 1;
            for (const auto& f : fields)
                st.Bind(index++, f.second);
            st.BindInt(index, id);
            if (!st.Run() || m_book.Changes() == 0)
                continue;
            ok = true;
            if (!presenceOnly)
                OnContentChanged();
            // A presence change is announced even with notify 0.
            if (presenceOnly)
                Announce(BOOK_CONTACT_STATUS, id, out);
            else if (notify)
                Announce(BOOK_CONTACT_CHANGED, id, out);
            else
                AnnounceSilentChange(0);
        }
    }
    Post(out);
    return ok;
}

bool CBookDb::UpdateByKey(const char* idText, int notify)
{
    __int64 id;
    // The range is checked before narrowing: 4294967297 would otherwise become id 1.
    if (!ParseDecimal(idText, &id) || id <= 0 || id > INT_MAX)
        return false;
    return UpdateIds({static_cast<int>(id)}, notify);
}

bool CBookDb::UpdateByUid(const char* uidText, int notify)
{
    CString key = UidKey(uidText);
    if (key.IsEmpty())
        return false;
    // Several contacts may carry the same user id, and all found here are updated.
    std::vector<int> ids;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        ids = IdsOfUid(key);
    }
    return UpdateIds(ids, notify);
}

bool CBookDb::DeleteContact(const char* idText, int notify, int)
{
    __int64 id;
    if (!ParseDecimal(idText, &id))
        return false;
    Notices out;
    bool ok;
    {
        WriteLock hold(*this);
        CSqlStmt st(m_book, "DELETE FROM contacts WHERE IDKEY = ?");
        // Deleting an id that does not exist runs without an error, so the row count decides
        // whether anything is announced.
        ok = st.Bind(1, id).Run() && m_book.Changes() > 0;
        if (ok) {
            OnContentChanged();
            if (notify)
                Announce(BOOK_CONTACT_DELETED, static_cast<LPARAM>(id), out);
            else
                AnnounceSilentChange(0);
        }
    }
    Post(out);
    return ok;
}

bool CBookDb::BeginTransaction()
{
    // Kept locked until the matching EndTransaction: other threads' writes wait for the batch.
    m_batchLock.lock();
    // Taken after the batch lock. A thread that waited for the batch while holding m_lock would
    // block the batch's own thread, which needs m_lock for its writes.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Only the outermost call starts a transaction; nested ones just count.
    if (m_txDepth == 0) {
        if (!m_book.Exec("BEGIN IMMEDIATE")) {
            m_batchLock.unlock();
            return false;
        }
        m_txThread = GetCurrentThreadId();
        // Kept so that a rollback restores the silent changes made before the batch and drops only
        // its own.
        m_silentBeforeBatch = m_silent;
        OnBatchBegun();
    }
    ++m_txDepth;
    return true;
}

bool CBookDb::EndTransaction(int commit)
{
    Notices out;
    bool ok;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_txDepth == 0 || m_txThread != GetCurrentThreadId())
            return false;
        // An inner end only lowers the count. Its commit value is not used: the outermost call
        // decides for the whole batch.
        if (m_txDepth > 1) {
            --m_txDepth;
            m_batchLock.unlock();
            return true;
        }
        // A COMMIT that fails takes the same path as a requested rollback.
        ok = commit && m_book.Exec("COMMIT");
        if (ok) {
            OnCommitted();
            out.swap(m_deferred);
            // One notice stands for all silent changes: 200 silent inserts from id 501 on post a
            // single BOOK_BATCH_ADDED with 501, while updates or deletions alone post
            // BOOK_GROUP_CHANGED with 0.
            if (m_silent.firstNewId > 0)
                out.push_back({BOOK_BATCH_ADDED, m_silent.firstNewId});
            else if (m_silent.any)
                out.push_back({BOOK_GROUP_CHANGED, 0});
            m_silent = SilentChanges();
        } else {
            // The error text is fetched before ROLLBACK runs, as a further statement can replace
            // it.
            if (commit)
                SetError(2, "%s", m_book.LastError().GetString());
            m_book.Exec("ROLLBACK");
            m_silent = m_silentBeforeBatch;
            OnRolledBack();
        }
        m_deferred.clear();
        m_txDepth = 0;
        m_txThread = 0;
        m_batchLock.unlock();
    }
    Post(out);
    return ok;
}

void CBookDb::Announce(int code, LPARAM value, Notices& out)
{
    if (m_txDepth > 0)
        m_deferred.push_back({code, value});
    else
        out.push_back({code, value});
}

void CBookDb::AnnounceSilentChange(int firstNewId)
{
    // Only the first new id is kept. Ids grow with AUTOINCREMENT, so later inserts lie above it
    // and SelectContactsFrom can find them.
    m_silent.any = true;
    if (firstNewId > 0 && m_silent.firstNewId == 0)
        m_silent.firstNewId = firstNewId;
}

void CBookDb::RegisterNotifyWindow(int code, HWND window)
{
    if (!window)
        return;
    std::lock_guard<std::mutex> hold(m_notifyLock);
    // A window may register for several codes, but the same pair is kept only once.
    for (const Registration& r : m_windows)
        if (r.window == window && r.code == code)
            return;
    m_windows.push_back({window, code});
}

void CBookDb::UnregisterNotifyWindow(HWND window)
{
    std::lock_guard<std::mutex> hold(m_notifyLock);
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [window](const Registration& r) { return r.window == window; }),
                    m_windows.end());
}

void CBookDb::Post(const Notices& notices)
{
    if (m_quiet)
        return;
    for (const Notice& n : notices) {
        // The windows are copied out under the lock and posted to without it, because
        // UnregisterNotifyWindow below takes the same non-recursive mutex. A window registered for
        // both the code and BOOK_ALL_CODES gets one message.
        std::vector<HWND> targets;
        {
            std::lock_guard<std::mutex> hold(m_notifyLock);
            for (const Registration& r : m_windows)
                if ((r.code == n.code || r.code == BOOK_ALL_CODES) &&
                    std::find(targets.begin(), targets.end(), r.window) == targets.end())
                    targets.push_back(r.window);
        }
        // A failed post removes only a window that no longer exists; a live one, for instance with
        // a full message queue, stays registered.
        for (HWND window : targets)
            if (!PostMessage(window, WM_BOOK_CHANGED, static_cast<WPARAM>(n.code), n.value) && !IsWindow(window))
                UnregisterNotifyWindow(window);
    }
}

// The per-user address book: its files, synchronisation state, groups and seen mail.
#include "ContactDb.h"

#include <string.h>

namespace {

const char kWorkFile[] = "Data\\CommBook.work";
const char kLocalFile[] = "Data\\Local.data";
// Values of the synchronisation kept in the local file.
const char kKeyFileHash[] = "_bookFileHash";
const char kKeyDirty[] = "_bookDirty";

// FNV-1a of the file's bytes as hexadecimal text; empty when the file cannot be read.
CString FileHash(const char* path)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return CString();
    unsigned __int64 hash = 14695981039346656037ULL;
    unsigned char buf[65536];
    DWORD got;
    while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got)
        for (DWORD i = 0; i < got; ++i)
            hash = (hash ^ buf[i]) * 1099511628211ULL;
    CloseHandle(h);
    CString text;
    text.Format("%016I64x", hash);
    return text;
}

} // namespace

CContactDb::CContactDb(int notify) : CBookDb(true), m_notify(notify != 0), m_messages(m_local, m_lock),
                                     m_tips(m_local, m_lock)
{
    SetQuiet(!m_notify);
    char dir[MAX_PATH];
    if (GetAppDir(dir, sizeof(dir)))
        m_baseDir = dir;
}

CContactDb::~CContactDb()
{
    Close();
}

void CContactDb::SetBaseDir(const char* dir)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_baseDir = dir ? dir : "";
    if (!m_baseDir.IsEmpty() && m_baseDir[m_baseDir.GetLength() - 1] != '\\')
        m_baseDir += '\\';
}

bool CContactDb::SetUser(const char* uid, const char*)
{
    // The user id names a folder: digits only.
    if (!uid || !*uid || strlen(uid) > 20 || strspn(uid, "0123456789") != strlen(uid))
        return false;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_uid != uid)
        Close();  // the book of the previous user is written to that user's folder
    m_uid = uid;
    return true;
}

CString CContactDb::GetUserFolder() const { return m_baseDir + m_uid + "\\"; }

CString CContactDb::GetBookFile() const { return GetUserFolder() + "CommBook.data"; }

bool CContactDb::Open()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_uid.IsEmpty()) {
        SetError(1, "no user");
        return false;
    }
    Close();
    m_fileRefused = false;
    if (!OpenFiles()) {
        SetError(2, "cannot open the address book of %s", m_uid.GetString());
        Close();
        return false;
    }
    SyncWithFile();
    return true;
}

bool CContactDb::OpenFiles()
{
    CString folder = GetUserFolder();
    CreateDirectoryA(folder, nullptr);
    CreateDirectoryA(folder + "Data", nullptr);
    if (!m_local.Open(folder + kLocalFile) || !m_local.Exec(CDbSettings::Schema()) ||
        !m_local.Exec(CMsgStore::Schema()) || !m_local.Exec(CTipStore::Schema()) ||
        !m_local.Exec("CREATE TABLE IF NOT EXISTS seenmail(id TEXT PRIMARY KEY NOT NULL, text TEXT NOT NULL)"))
        return false;
    CString work = folder + kWorkFile;
    if (m_book.Open(work) && CreateBookSchema(m_book) && IsValidBookSchema(m_book))
        return true;
    // A damaged working copy is dropped; the book comes back from "CommBook.data".
    m_book.Close();
    DeleteFileA(work);
    StoreValue(kKeyFileHash, "");
    return m_book.Open(work) && CreateBookSchema(m_book);
}

void CContactDb::Close()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_book.IsOpen() && InTransaction())
        m_book.Exec("ROLLBACK");
    if (m_book.IsOpen() && m_exportNeeded)
        ExportBook();
    m_book.Close();
    m_local.Close();
    ResetWriteState();
    m_exportNeeded = m_flushAfterCommit = false;
}

CString CContactDb::StoredValue(const char* key)
{
    char value[64] = "";
    m_settings.Get(key, "", sizeof(value), value, nullptr, nullptr);
    return value;
}

void CContactDb::StoreValue(const char* key, const char* value) { m_settings.Insert(key, value, "", ""); }

void CContactDb::SyncWithFile()
{
    CString file = GetBookFile();
    CString hash = FileHash(file);
    if (hash.IsEmpty()) {
        ExportBook();
        return;
    }
    if (hash == StoredValue(kKeyFileHash))
        return;
    m_fileRefused = false;
    if (ImportBook()) {
        StoreValue(kKeyFileHash, hash);
        StoreValue(kKeyDirty, "0");
        m_exportNeeded = false;
        m_importedUnannounced = true;
        return;
    }
    m_fileRefused = true;
    SetError(3, "%s is not an address book; the book in use is kept", file.GetString());
    ExportBook();
}

bool CContactDb::ImportBook()
{
    CSqlDb in;
    if (!in.Open(GetBookFile(), true) || !IsValidBookSchema(in))
        return false;
    return m_book.CopyFrom(in);
}

bool CContactDb::ExportBook()
{
    CString file = GetBookFile();
    CString next = file + ".new";
    DeleteFileA(next);
    bool ok;
    {
        CSqlDb out;
        ok = out.Open(next) && out.CopyFrom(m_book);
    }
    ok = ok && MoveFileExA(next, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        DeleteFileA(next);
        SetError(4, "cannot write %s", file.GetString());
        return false;
    }
    StoreValue(kKeyFileHash, FileHash(file));
    m_exportNeeded = false;
    return true;
}

bool CContactDb::Flush()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_book.IsOpen())
        return false;
    if (InTransaction()) {
        m_flushAfterCommit = true;
        return true;
    }
    bool missing = GetFileAttributesA(GetBookFile()) == INVALID_FILE_ATTRIBUTES;
    return (!m_exportNeeded && !missing) || ExportBook();
}

void CContactDb::OnCommitted()
{
    if (m_flushAfterCommit) {
        m_flushAfterCommit = false;
        if (m_exportNeeded)
            ExportBook();
    }
}

bool CContactDb::Reload()
{
    int first = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (!m_book.IsOpen() || InTransaction())
            return false;
        SyncWithFile();
        // What the service had is now the book.
        m_serverVersion = 0;
        if (!m_importedUnannounced)
            return true;
        m_importedUnannounced = false;
        CSqlStmt st(m_book.Handle(), "SELECT ifnull(min(IDKEY), 0) FROM contacts");
        first = st.Step() ? static_cast<int>(st.Int(0)) : 0;
    }
    PostOne(BOOK_BATCH_ADDED, first);
    return true;
}

void CContactDb::OnContentChanged()
{
    m_exportNeeded = true;
    if (StoredValue(kKeyDirty) == "1")
        return;
    RaiseVersion();
    StoreValue(kKeyDirty, "1");
}

void CContactDb::RaiseVersion()
{
    // Above the service's copy too, so that other machines take the next upload.
    CSqlStmt st(m_book.Handle(), "UPDATE bookinfo SET value = max(CAST(value AS INTEGER), ?) + 1 WHERE key = 'version'");
    st.BindInt(1, m_serverVersion).Run();
}

int CContactDb::GetBookVersion()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_book.Handle(), "SELECT value FROM bookinfo WHERE key = 'version'");
    return st.Step() ? static_cast<int>(st.Int(0)) : 0;
}

void CContactDb::SetServerBookVersion(int version)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_serverVersion = version;
}

bool CContactDb::NeedsUpload()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_book.IsOpen() && StoredValue(kKeyDirty) == "1";
}

bool CContactDb::NeedsDownload()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_book.IsOpen() && m_serverVersion > GetBookVersion();
}

void CContactDb::ClearUploadPending()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_book.IsOpen())
        return;
    m_serverVersion = GetBookVersion();
    // Changes made after the uploaded copy was written still have to go.
    if (m_exportNeeded)
        RaiseVersion();
    else
        StoreValue(kKeyDirty, "0");
}

void CContactDb::SetPlaceholderMail(const char* address)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_placeholderMail = address ? address : "";
}

CString CContactDb::GetPlaceholderMail()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_placeholderMail;
}

bool CContactDb::SetPresence(const char* uidText, int status)
{
    CString text;
    text.Format("%d", status);
    ClearUpdate();
    SetUpdateField(ZYSTATUS, text);
    return UpdateByUid(uidText, 1);
}

void CContactDb::PostOne(int code, LPARAM value) { Post({{code, value}}); }

void CContactDb::NotifySession(int value) { PostOne(BOOK_SESSION, value); }

bool CContactDb::OpenQqChat(int) { return false; }

bool CContactDb::OpenMsnChat(const char*) { return false; }

void CContactDb::GroupChanged(int code, int groupNo, int notify, Notices& out)
{
    OnContentChanged();
    if (notify)
        Announce(code, groupNo, out);
    else
        AnnounceSilentChange(0);
}

int CContactDb::AddGroup(const char* name, int expand, int sortId, int notify, int)
{
    CString cut = CutGbk(name ? name : "", g_bookColumns[GROUPNAME].size - 1);
    if (cut.IsEmpty())
        return 0;
    int number = 0;
    Notices out;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        CSqlStmt exists(m_book.Handle(), "SELECT 1 FROM groups WHERE GROUPNAME = ?");
        if (exists.Bind(1, cut).Step())
            return -1;
        CSqlStmt st(m_book.Handle(), "INSERT INTO groups(GROUPNAME, SORTID, EXPAND) VALUES(?, ?, ?)");
        if (!st.Bind(1, cut).BindInt(2, sortId).BindInt(3, expand ? 1 : 0).Run())
            return 0;
        number = static_cast<int>(m_book.LastInsertId());
        GroupChanged(BOOK_GROUP_ADDED, number, notify, out);
    }
    Post(out);
    return number;
}

bool CContactDb::RenameGroup(int groupNo, const char* name, int notify, int)
{
    CString cut = CutGbk(name ? name : "", g_bookColumns[GROUPNAME].size - 1);
    if (cut.IsEmpty() || groupNo <= 0)
        return false;
    Notices out;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        CSqlStmt exists(m_book.Handle(), "SELECT 1 FROM groups WHERE GROUPNAME = ? AND GROUPNO <> ?");
        if (exists.Bind(1, cut).BindInt(2, groupNo).Step())
            return false;
        CSqlStmt st(m_book.Handle(), "UPDATE groups SET GROUPNAME = ? WHERE GROUPNO = ?");
        if (!st.Bind(1, cut).BindInt(2, groupNo).Run() || m_book.Changes() == 0)
            return false;
        CSqlStmt members(m_book.Handle(), "UPDATE contacts SET GROUPNAME = ? WHERE GROUPNO = ?");
        members.Bind(1, cut).BindInt(2, groupNo).Run();
        GroupChanged(BOOK_GROUP_CHANGED, groupNo, notify, out);
    }
    Post(out);
    return true;
}

bool CContactDb::DeleteGroup(int groupNo, int notify, int)
{
    Notices out;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        CSqlStmt st(m_book.Handle(), "DELETE FROM groups WHERE GROUPNO = ?");
        if (!st.BindInt(1, groupNo).Run() || m_book.Changes() == 0)
            return false;
        CSqlStmt members(m_book.Handle(), "UPDATE contacts SET GROUPNO = 0, GROUPNAME = '' WHERE GROUPNO = ?");
        members.BindInt(1, groupNo).Run();
        GroupChanged(BOOK_GROUP_DELETED, groupNo, notify, out);
    }
    Post(out);
    return true;
}

bool CContactDb::SetGroupExpand(int groupNo, int collapsed)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_book.Handle(), "UPDATE groups SET EXPAND = ? WHERE GROUPNO = ?");
    bool ok = st.BindInt(1, collapsed ? 1 : 0).BindInt(2, groupNo).Run() && m_book.Changes() > 0;
    if (ok)
        m_exportNeeded = true;
    return ok;
}

bool CContactDb::SelectGroups(CDbRecordset& rs, int groupNo)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_book.Handle(),
                "SELECT 0 AS IDKEY, GROUPNO, GROUPNAME, SORTID, EXPAND AS expand FROM groups"
                " WHERE ?1 < 0 OR GROUPNO = ?1 ORDER BY SORTID, GROUPNO");
    return st.BindInt(1, groupNo).Fill(rs) && rs.GetRecordCount() > 0;
}

bool CContactDb::IsMailSeen(const char* id)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_local.Handle(), "SELECT 1 FROM seenmail WHERE id = ?");
    return st.Bind(1, id).Step();
}

bool CContactDb::MarkMailSeen(const char* id, const char* text)
{
    if (!id || !*id)
        return false;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_local.Handle(), "INSERT OR REPLACE INTO seenmail(id, text) VALUES(?, ?)");
    return st.Bind(1, id).Bind(2, text).Run();
}

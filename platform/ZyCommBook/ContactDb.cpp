// The per-user address book: its files, synchronisation state, groups and seen mail.
#include "ContactDb.h"
#include "BookProtocol.h"
#include "ZyCommands.h"

#include <string.h>

namespace {

// Both paths are relative to the user folder; OpenFiles creates "Data" before it opens either
// file.
const char kWorkFile[] = "Data\\CommBook.work";
const char kLocalFile[] = "Data\\Local.data";
// Values of the synchronisation kept in the local file.
const char kKeyFileHash[] = "_bookFileHash";
const char kKeyDirty[] = "_bookDirty";      // Marks::changed
const char kKeyUnsaved[] = "_bookUnsaved";  // Marks::unsaved
const char kSessionWindowClass[] = "ZyBookSession";

// FNV-1a of the file's bytes as hexadecimal text; empty when the file cannot be read.
CString FileHash(const char* path)
{
    // Sharing for writing lets the hash be taken while another handle still has the file open for
    // writing.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return CString();
    // An existing empty file hashes to cbf29ce484222325, so it is told apart from an unreadable
    // one, which gives no text at all.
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

// Settings, messages and tips all work on m_local under the one m_lock. No file is opened here:
// SetUser and then Open must follow.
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
    // Closing here, not in the base destructor, keeps this class's overrides and members alive for
    // the roll-back and the last export.
    Close();
    if (m_sessionWindow) {
        // Events still queued for the window must not reach a deleted book.
        SetWindowLongPtrA(m_sessionWindow, GWLP_USERDATA, 0);
        // Windows lets only the creating thread destroy a window, so the book has to be deleted on
        // the thread that first passed a client to SetProtocolClient.
        DestroyWindow(m_sessionWindow);
    }
}

void CContactDb::SetBaseDir(const char* dir)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_baseDir = dir ? dir : "";
    if (!m_baseDir.IsEmpty() && m_baseDir[m_baseDir.GetLength() - 1] != '\\')
        m_baseDir += '\\';
}

// Digits only keeps separators and dots out of the folder path, and 20 digits is the length of the
// largest unsigned 64-bit id, 18446744073709551615.
bool CContactDb::SetUser(const char* uid, const char*)
{
    // The user id names a folder: digits only.
    if (!uid || !*uid || strlen(uid) > 20 || strspn(uid, "0123456789") != strlen(uid))
        return false;
    WriteLock hold(*this);
    if (m_uid != uid)
        Close();  // the book of the previous user is written to that user's folder
    // m_uid may change only after Close, because ExportBook builds its path from it. The new
    // user's book stays closed until Open.
    m_uid = uid;
    return true;
}

CString CContactDb::GetUserFolder() const { return m_baseDir + m_uid + "\\"; }

CString CContactDb::GetBookFile() const { return GetUserFolder() + "CommBook.data"; }

// Returns true even when "CommBook.data" was refused, since the working copy is then in use;
// GetFileResult tells the difference.
bool CContactDb::Open()
{
    WriteLock hold(*this);
    if (m_uid.IsEmpty()) {
        SetError(1, "no user");
        return false;
    }
    Close();
    m_fileResult = BOOK_FILE_OWN;
    m_fileChanges.clear();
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
    // Cached marks belong to the local file that was open before, so they must be read again from
    // the new one.
    m_marksKnown = false;
    CString folder = GetUserFolder();
    CreateDirectoryA(folder, nullptr);
    CreateDirectoryA(folder + "Data", nullptr);
    // The local file comes first because the recovery below writes the stored hash and the marks
    // into it.
    if (!m_local.Open(folder + kLocalFile) || !m_local.Exec(CDbSettings::Schema()) ||
        !m_local.Exec(CMsgStore::Schema()) || !m_local.Exec(CTipStore::Schema()) ||
        !m_local.Exec("CREATE TABLE IF NOT EXISTS seenmail(id TEXT PRIMARY KEY NOT NULL, text TEXT NOT NULL)"))
        return false;
    CString work = folder + kWorkFile;
    // The schema is created before it is checked, so that a new, empty working copy passes as
    // valid.
    if (m_book.Open(work) && CreateBookSchema(m_book) && IsValidBookSchema(m_book))
        return true;
    // A damaged working copy is dropped; the book comes back from "CommBook.data".
    m_book.Close();
    DeleteFileA(work);
    // Resetting the hash and the marks makes SyncWithFile see "CommBook.data" as new with no local
    // change pending, so it imports it. With the old hash it would keep the fresh, empty copy
    // instead.
    StoreValue(kKeyFileHash, "");
    WriteMarks(Marks());
    return m_book.Open(work) && CreateBookSchema(m_book);
}

void CContactDb::Close()
{
    WriteLock hold(*this);
    // The roll-back goes before the export check: OnRolledBack restores the marks from before the
    // batch, so undone changes do not count as unsaved.
    if (m_book.IsOpen() && InTransaction()) {
        m_book.Exec("ROLLBACK");
        OnRolledBack();
    }
    // A file replaced from outside is left for the next Open to take or refuse.
    if (m_book.IsOpen() && m_local.IsOpen() && ReadMarks().unsaved && !FileReplaced())
        ExportBook();
    // An unsaved mark that is still set stays in the local file, where the next Open finds it.
    m_book.Close();
    m_local.Close();
    m_marksKnown = false;
    ResetBatch();
    m_flushAfterCommit = false;
}

CString CContactDb::StoredValue(const char* key)
{
    char value[64] = "";
    m_settings.Get(key, "", sizeof(value), value, nullptr, nullptr);
    return value;
}

void CContactDb::StoreValue(const char* key, const char* value) { m_settings.Insert(key, value, "", ""); }

// Anything but "1" reads as false, so a new local file starts with no marks. The cached copy holds
// until Close or OpenFiles drops it.
CContactDb::Marks CContactDb::ReadMarks()
{
    if (!m_marksKnown) {
        m_marks.changed = StoredValue(kKeyDirty) == "1";
        m_marks.unsaved = StoredValue(kKeyUnsaved) == "1";
        m_marksKnown = true;
    }
    return m_marks;
}

void CContactDb::WriteMarks(const Marks& marks)
{
    StoreValue(kKeyDirty, marks.changed ? "1" : "0");
    StoreValue(kKeyUnsaved, marks.unsaved ? "1" : "0");
    m_marks = marks;
    m_marksKnown = true;
}

// For changes that belong in "CommBook.data" but are no reason for an upload: neither the changed
// mark nor the version is touched.
void CContactDb::MarkUnsaved()
{
    Marks marks = ReadMarks();
    if (!marks.unsaved) {
        marks.unsaved = true;
        WriteMarks(marks);
    }
}

// Compares contents, not times, so an identical copy is no replacement. A missing or unreadable
// file is none either; each call reads the whole file.
bool CContactDb::FileReplaced()
{
    CString hash = FileHash(GetBookFile());
    return !hash.IsEmpty() && hash != StoredValue(kKeyFileHash);
}

// Decides between the working copy and "CommBook.data". No file: export. Known hash: export only
// if unsaved. Foreign hash: refuse it while local changes wait for upload, else import it, and
// refuse it if the import fails.
void CContactDb::SyncWithFile()
{
    CString file = GetBookFile();
    CString hash = FileHash(file);
    if (hash.IsEmpty()) {
        ExportBook();
        return;
    }
    if (hash == StoredValue(kKeyFileHash)) {
        // The working copy is the truth: after a crash it holds changes the file lacks.
        if (ReadMarks().unsaved)
            ExportBook();
        return;
    }
    if (ReadMarks().changed) {
        RefuseFile(BOOK_FILE_CHANGES_PENDING);
        return;
    }
    Notices changes;
    if (!ImportBook(changes)) {
        RefuseFile(BOOK_FILE_NOT_A_BOOK);
        return;
    }
    // The hash from before the import is stored, not a fresh one, so a file replaced in the
    // meantime still differs at the next check.
    StoreValue(kKeyFileHash, hash);
    WriteMarks(Marks());
    m_fileResult = BOOK_FILE_TAKEN;
    // Appended, not assigned: Open and Flush can take a file without posting anything, and the
    // next Reload posts those changes too.
    m_fileChanges.insert(m_fileChanges.end(), changes.begin(), changes.end());
}

void CContactDb::RefuseFile(BookFileResult why)
{
    m_fileResult = why;
    if (why == BOOK_FILE_CHANGES_PENDING) {
        SetError(3, "%s arrived while local changes wait for their upload; the book in use is kept",
                 GetBookFile().GetString());
        // The next upload must go above the copy the service holds.
        RaiseVersion();
    } else {
        SetError(3, "%s is not an address book; the book in use is kept", GetBookFile().GetString());
    }
    // Runs after RaiseVersion so that the written file carries the new version. It also stores the
    // new hash, so the same file is not refused twice, and leaves the changed mark set for the
    // upload.
    ExportBook();
}

// Needs neither a lock nor an open book: the check runs on a connection of its own and is the one
// ImportBook applies.
bool CContactDb::IsBookFile(const char* path)
{
    CSqlDb in;
    return in.Open(path, true) && IsValidBookSchema(in);
}

bool CContactDb::ImportBook(Notices& changes)
{
    CSqlDb in;
    if (!in.Open(GetBookFile(), true) || !IsValidBookSchema(in))
        return false;
    // The snapshot has to precede CopyFrom, which replaces the contents. A file that fails the
    // check above never touches m_book.
    ContentSnapshot before = TakeSnapshot(m_book);
    if (!m_book.CopyFrom(in))
        return false;
    DiffSnapshots(before, TakeSnapshot(m_book), changes);
    return true;
}

// Writes a complete copy beside the target and then moves it over, so that an interrupted export
// leaves the old "CommBook.data" whole.
bool CContactDb::ExportBook()
{
    CString file = GetBookFile();
    CString next = file + ".new";
    // Removes what an interrupted export may have left, so that the copy starts from a new file.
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
    // Storing the hash of our own file is what keeps FileReplaced from taking it for a download.
    // Only the unsaved mark is cleared; the changed mark waits for ClearUploadPending.
    StoreValue(kKeyFileHash, FileHash(file));
    Marks marks = ReadMarks();
    marks.unsaved = false;
    WriteMarks(marks);
    return true;
}

bool CContactDb::Flush()
{
    WriteLock hold(*this);
    if (!m_book.IsOpen())
        return false;
    if (InTransaction()) {
        // Uncommitted changes must not reach the file, so true means here only that OnCommitted
        // will do the export.
        m_flushAfterCommit = true;
        return true;
    }
    // A replaced file is taken or refused first, so that the file holds the latest change.
    if (FileReplaced())
        SyncWithFile();
    // A missing file is written again even when no change is unsaved.
    bool missing = GetFileAttributesA(GetBookFile()) == INVALID_FILE_ATTRIBUTES;
    return (!ReadMarks().unsaved && !missing) || ExportBook();
}

// The marks live in m_local, which a ROLLBACK on m_book does not undo, so OnRolledBack has to put
// them back by hand.
void CContactDb::OnBatchBegun() { m_marksBeforeBatch = ReadMarks(); }

void CContactDb::OnCommitted()
{
    if (m_flushAfterCommit) {
        m_flushAfterCommit = false;
        if (ReadMarks().unsaved)
            ExportBook();
    }
}

void CContactDb::OnRolledBack() { WriteMarks(m_marksBeforeBatch); }

bool CContactDb::Reload()
{
    Notices out;
    {
        WriteLock hold(*this);
        // An import would replace the book under the open batch, so Reload is refused until the
        // batch has ended.
        if (!m_book.IsOpen() || InTransaction())
            return false;
        SyncWithFile();
        // The service's copy is now the book, or was refused in favour of the local one.
        m_serverVersion = 0;
        // The notices are moved out under the lock and posted after it is released, as Post
        // requires; the swap also empties m_fileChanges, so none is posted twice.
        out.swap(m_fileChanges);
    }
    Post(out);
    return true;
}

// Raises the version only on the first change after an upload: a book at 5 goes to 6 and stays
// there through further edits. Once both marks are set it returns early and writes nothing to the
// local file.
void CContactDb::OnContentChanged()
{
    Marks marks = ReadMarks();
    if (marks.changed && marks.unsaved)
        return;
    if (!marks.changed)
        RaiseVersion();
    marks.changed = marks.unsaved = true;
    WriteMarks(marks);
}

void CContactDb::RaiseVersion()
{
    // Above the service's copy too, so that other machines take the next upload.
    CSqlStmt st(m_book, "UPDATE bookinfo SET value = max(CAST(value AS INTEGER), ?) + 1 WHERE key = 'version'");
    st.Bind(1, static_cast<__int64>(m_serverVersion)).Run();
}

unsigned CContactDb::GetBookVersion()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_book, "SELECT value FROM bookinfo WHERE key = 'version'");
    // A book without a version row counts as 0, so any higher service version asks for a download.
    return st.Step() ? static_cast<unsigned>(st.Int(0)) : 0;
}

void CContactDb::SetServerBookVersion(unsigned version)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_serverVersion = version;
}

bool CContactDb::NeedsUpload()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_book.IsOpen() && ReadMarks().changed;
}

bool CContactDb::NeedsDownload()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_book.IsOpen() && m_serverVersion > GetBookVersion();
}

void CContactDb::ClearUploadPending()
{
    WriteLock hold(*this);
    if (!m_book.IsOpen())
        return;
    // The service now holds this version, so NeedsDownload turns false.
    m_serverVersion = GetBookVersion();
    Marks marks = ReadMarks();
    // Changes made after the uploaded copy was written still have to go.
    if (marks.unsaved) {
        // The changed mark is still set, so OnContentChanged would not raise the version again.
        // After an upload of version 6 the waiting edits become 7, above the service's copy.
        RaiseVersion();
    } else {
        marks.changed = false;
        WriteMarks(marks);
    }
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

LRESULT CALLBACK CContactDb::SessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PROTOCOL_EVENT)
        return DefWindowProcA(window, message, wParam, lParam);
    // The pointer is null until SetProtocolClient has stored it and again once the destructor has
    // cleared it; such events are dropped.
    CContactDb* book = reinterpret_cast<CContactDb*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (book)
        book->OnSessionEvent(LOWORD(wParam), lParam);
    return 0;
}

void CContactDb::OnSessionEvent(unsigned command, LPARAM event)
{
    // Every event is given back, including those of commands the switch ignores.
    if (m_protocolClient)
        m_protocolClient->Release(event);
    switch (command) {
    case CMD_SIGNED_IN_ELSEWHERE:
        NotifySession(0);
        break;
    case EVT_OFFLINE:
        NotifySession(1);
        break;
    case EVT_TRANSPORT_ERROR:
        NotifySession(2);
        break;
    default:
        break;
    }
}

// A null client only drops the pointer; the window stays and serves the next client. It is created
// once, and its events arrive on the thread that created it.
void CContactDb::SetProtocolClient(IBookProtocol* client)
{
    if (client == m_protocolClient)
        return;
    m_protocolClient = client;
    if (!client)
        return;
    if (!m_sessionWindow) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = SessionWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kSessionWindowClass;
        RegisterClassA(&wc);  // fails harmlessly when another book registered it
        m_sessionWindow = CreateWindowExA(0, kSessionWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          wc.hInstance, nullptr);
        SetWindowLongPtrA(m_sessionWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Subscribing comes last, when the window already carries the book pointer, so that no early
    // event is lost.
    for (int command : {CMD_SIGNED_IN_ELSEWHERE, EVT_OFFLINE, EVT_TRANSPORT_ERROR})
        client->Subscribe(command, m_sessionWindow);
}

bool CContactDb::SetPresence(const char* uidText, int status)
{
    CString text;
    text.Format("%d", status);
    // Fields left from an earlier fill on this thread would otherwise be written to every contact
    // of the user. With ZYSTATUS alone the update counts as presence and causes no upload.
    ClearUpdate();
    SetUpdateField(ZYSTATUS, text);
    return UpdateByUid(uidText, 1);
}

void CContactDb::PostOne(int code, LPARAM value) { Post({{code, value}}); }

void CContactDb::NotifySession(int value) { PostOne(BOOK_SESSION, value); }

bool CContactDb::OpenQqChat(int) { return false; }

bool CContactDb::OpenMsnChat(const char*) { return false; }

// Collects the notice in out for the caller to post after releasing the lock. The 0 passed for a
// silent change says that no contact was added.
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
    // Cutting before the uniqueness check makes two long names that agree up to the cut count as
    // the same name.
    CString cut = CutGbk(name ? name : "", g_bookColumns[GROUPNAME].size - 1);
    if (cut.IsEmpty())
        return 0;
    int number = 0;
    Notices out;
    {
        // The check, the insert and the reading of the new number share one lock, so no other
        // thread can add the same name or another row in between.
        WriteLock hold(*this);
        CSqlStmt exists(m_book, "SELECT 1 FROM groups WHERE GROUPNAME = ?");
        if (exists.Bind(1, cut).Step())
            return -1;
        CSqlStmt st(m_book, "INSERT INTO groups(GROUPNAME, SORTID, EXPAND) VALUES(?, ?, ?)");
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
        WriteLock hold(*this);
        // The group itself is left out of the check, so giving it the name it already has
        // succeeds.
        CSqlStmt exists(m_book, "SELECT 1 FROM groups WHERE GROUPNAME = ? AND GROUPNO <> ?");
        if (exists.Bind(1, cut).BindInt(2, groupNo).Step())
            return false;
        CSqlStmt st(m_book, "UPDATE groups SET GROUPNAME = ? WHERE GROUPNO = ?");
        if (!st.Bind(1, cut).BindInt(2, groupNo).Run() || m_book.Changes() == 0)
            return false;
        // Contacts carry their own copy of the group name, which has to follow the rename.
        CSqlStmt members(m_book, "UPDATE contacts SET GROUPNAME = ? WHERE GROUPNO = ?");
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
        WriteLock hold(*this);
        CSqlStmt st(m_book, "DELETE FROM groups WHERE GROUPNO = ?");
        // A number without a group ends here, before any contact is touched.
        if (!st.BindInt(1, groupNo).Run() || m_book.Changes() == 0)
            return false;
        CSqlStmt members(m_book, "UPDATE contacts SET GROUPNO = 0, GROUPNAME = '' WHERE GROUPNO = ?");
        members.BindInt(1, groupNo).Run();
        GroupChanged(BOOK_GROUP_DELETED, groupNo, notify, out);
    }
    Post(out);
    return true;
}

bool CContactDb::SetGroupExpand(int groupNo, int collapsed)
{
    WriteLock hold(*this);
    CSqlStmt st(m_book, "UPDATE groups SET EXPAND = ? WHERE GROUPNO = ?");
    bool ok = st.BindInt(1, collapsed ? 1 : 0).BindInt(2, groupNo).Run() && m_book.Changes() > 0;
    // The collapsed flag is written to the file with the next Flush or Close, but raises no
    // version and posts no notice.
    if (ok)
        MarkUnsaved();
    return ok;
}

bool CContactDb::SelectGroups(CDbRecordset& rs, int groupNo)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The constant IDKEY fills column 0, which puts the number in column 1 and the name in column
    // 2. ?1 is bound once and used twice: -1 makes the first test true for every row.
    CSqlStmt st(m_book,
                "SELECT 0 AS IDKEY, GROUPNO, GROUPNAME, SORTID, EXPAND AS expand FROM groups"
                " WHERE ?1 < 0 OR GROUPNO = ?1 ORDER BY SORTID, GROUPNO");
    return st.BindInt(1, groupNo).Fill(rs) && rs.GetRecordCount() > 0;
}

bool CContactDb::IsMailSeen(const char* id)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSqlStmt st(m_local, "SELECT 1 FROM seenmail WHERE id = ?");
    return st.Bind(1, id).Step();
}

bool CContactDb::MarkMailSeen(const char* id, const char* text)
{
    if (!id || !*id)
        return false;
    // m_lock alone is enough: seen mail is in the local file, outside the book, so this does not
    // wait for another thread's batch and sets no marks.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Marking the same id again replaces its text instead of failing on the primary key.
    CSqlStmt st(m_local, "INSERT OR REPLACE INTO seenmail(id, text) VALUES(?, ?)");
    return st.Bind(1, id).Bind(2, text).Run();
}

// CBookDb: the contact table of one address-book database, with the settings, the change
// notices and the fill-then-commit writes that both the per-user and the machine-wide
// database offer.
#pragma once
#include "BookColumns.h"
#include "DbRecordset.h"
#include "DbSettings.h"
#include "SqlDb.h"
#include "zycommon.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// Orders of the fixed contact selects.
enum ContactOrder {
    ORDER_NONE,             // as stored (by contact id)
    ORDER_NAME_DESC,        // by NIKENAME, descending
    ORDER_GROUP_NAME_DESC,  // by GROUPNAME, then NIKENAME descending
};

class CBookDb : public CErrorInfo {
public:
    // settingsInLocal: the settings live in the second file (m_local) rather than the book.
    explicit CBookDb(bool settingsInLocal = false);
    ~CBookDb() override;

    CDbSettings& Settings() { return m_settings; }

    // Selects return false when they find nothing (rs.QueryFailed() tells a failed query).
    bool SelectContactByKey(CDbRecordset& rs, const char* idText);
    bool SelectContactById(CDbRecordset& rs, int id);
    // User ids are unsigned 64-bit decimal texts; 0 and malformed texts find nothing.
    bool SelectContactByUid(CDbRecordset& rs, const char* uidText);
    int FindContactByUid(const char* uidText, int reserved = 0);  // contact id, 0 for none
    CString GetContactName(int id);

    // The fixed queries in place of condition texts; every value is bound.
    bool SelectContacts(CDbRecordset& rs, ContactOrder order = ORDER_NONE);
    bool SelectContactsInGroup(CDbRecordset& rs, int groupNo, ContactOrder order = ORDER_NONE);
    bool SelectContactsExcept(CDbRecordset& rs, int id);           // IDKEY <> id
    bool SelectContactsFrom(CDbRecordset& rs, int firstId);        // IDKEY >= firstId
    bool SelectContactsNameLongerThan(CDbRecordset& rs, int bytes); // NIKENAME longer than bytes
    // IDKEY and then the given columns (by position from 1) of every contact but id; false for
    // a column id outside the table. A narrow walk of the whole book.
    bool SelectColumnsExcept(CDbRecordset& rs, int id, const int* columns, int count);
    // PYBM or NIKENAME begins with prefix; nothing in prefix is special (quotes, % and _
    // match themselves); ASCII letters match without case.
    bool SearchContacts(CDbRecordset& rs, const char* prefix, ContactOrder order = ORDER_NONE);
    bool SelectContactsByMobile(CDbRecordset& rs, const char* number); // MOBILE1 or MOBILE2

    // Fill-then-commit writes; the filled fields belong to the calling thread.
    void ClearNew();
    void SetNewField(int column, const char* text);
    // notify: post BOOK_CONTACT_ADDED (else the change is announced by the next
    // EndTransaction(1)). The other two flags are taken for the callers' sake; defaults are
    // always applied and the row is always saved.
    bool InsertNew(int notify = 1, int applyDefaults = 1, int save = 1);
    int GetLastNewId();  // id given by this thread's last successful InsertNew
    void ClearUpdate();
    void SetUpdateField(int column, const char* text);
    void SetUpdateIntField(int column, int value);
    // UpdateByKey changes the contact of a contact id, UpdateByUid every contact of a user id
    // (0 or a malformed id changes nothing). A change of presence columns only posts
    // BOOK_CONTACT_STATUS whatever notify says and is no change of the book; other changes
    // post BOOK_CONTACT_CHANGED when notify is set.
    bool UpdateByKey(const char* idText, int notify = 1);
    bool UpdateByUid(const char* uidText, int notify = 1);
    // notify as for InsertNew (BOOK_CONTACT_DELETED); the row is always removed for good.
    bool DeleteContact(const char* idText, int notify = 1, int save = 1);

    // Batches: nested pairs on one thread; the outermost EndTransaction commits (commit 1) or
    // rolls back (commit 0). Notices of the batch are posted after the commit and dropped on
    // a roll-back. While a batch is open, the writes of other threads (and reopening the
    // book) wait until it has ended; their reads go on.
    bool BeginTransaction();
    bool EndTransaction(int commit = 1);  // false from a thread without an open batch

    // WM_BOOK_CHANGED to window for code (BOOK_ALL_CODES: every code). Registering again
    // changes nothing; a window gets one notice per change.
    void RegisterNotifyWindow(int code, HWND window);
    void UnregisterNotifyWindow(HWND window);

protected:
    struct Notice {
        int code;
        LPARAM value;
    };
    typedef std::vector<Notice> Notices;

    // Called with the lock held after a change of the book's content (not of presence only).
    virtual void OnContentChanged() {}
    // Called with the lock held when the outermost batch begins, after it committed, and
    // after it was rolled back.
    virtual void OnBatchBegun() {}
    virtual void OnCommitted() {}
    virtual void OnRolledBack() {}
    bool InTransaction() const { return m_txDepth > 0; }

    // Held for every write: waits while another thread's batch is open, then takes m_lock.
    class WriteLock {
    public:
        explicit WriteLock(CBookDb& db) : m_batch(db.m_batchLock), m_hold(db.m_lock) {}

    private:
        std::lock_guard<std::recursive_mutex> m_batch;
        std::lock_guard<std::recursive_mutex> m_hold;
    };
    void SetQuiet(bool quiet) { m_quiet = quiet; }  // post no notices at all

    // The contents of a book as rows of text by contact id and group number (presence
    // columns left out), to tell what replacing the book changed.
    struct ContentSnapshot {
        std::map<int, CString> contacts;
        std::map<int, CString> groups;
    };
    static ContentSnapshot TakeSnapshot(CSqlDb& db);
    // A notice per group and contact that was added, deleted or changed from before to after.
    static void DiffSnapshots(const ContentSnapshot& before, const ContentSnapshot& after, Notices& out);

    bool CreateBookSchema(CSqlDb& db);
    // Only the store's own tables with their exact columns, checked before anything in the
    // file is queried, then the format and the file's integrity.
    static bool IsValidBookSchema(CSqlDb& db);
    void Announce(int code, LPARAM value, Notices& out);  // lock held
    void AnnounceSilentChange(int firstNewId);            // lock held
    void Post(const Notices& notices);                    // lock not held
    void ResetBatch();                                    // lock held

    std::recursive_mutex m_batchLock;  // held by the thread of an open batch, taken before m_lock
    std::recursive_mutex m_lock;
    CSqlDb m_book;   // contacts, groups and the book's own values
    CSqlDb m_local;  // what stays on this machine only (per-user database)
    CDbSettings m_settings;

private:
    struct FillState {
        std::map<int, CString> newFields;
        std::map<int, CString> updateFields;
        int lastNewId = 0;
    };
    FillState& ThreadState();  // lock held
    bool SelectWhere(CDbRecordset& rs, const char* where, ContactOrder order,
                     const std::vector<CString>& args);
    bool UpdateIds(const std::vector<int>& ids, int notify);
    void CompleteFields(std::map<int, CString>& fields);  // the columns the store keeps itself
    static const char* ValueSql(int column, const std::map<int, CString>& fields);
    // The insert of these columns, made once per set of columns (lock held).
    const CString& InsertSql(const std::map<int, CString>& fields);
    std::vector<int> IdsOfUid(const char* uidText);

    std::map<DWORD, FillState> m_fill;
    std::map<uint64_t, CString> m_insertSql; // by the bits of the columns
    int m_txDepth = 0;
    DWORD m_txThread = 0;
    Notices m_deferred;
    // Changes posted without a notice of their own, announced by the next batch end; kept
    // as they were before a batch that is rolled back.
    struct SilentChanges {
        bool any = false;
        int firstNewId = 0;
    };
    SilentChanges m_silent;
    SilentChanges m_silentBeforeBatch;

    bool m_quiet = false;
    std::mutex m_notifyLock;
    struct Registration {
        HWND window;
        int code;
    };
    std::vector<Registration> m_windows;
};

// The name of a column id, or null outside 0..50.
const char* BookColumnName(int column);

// CContactDb: the address book of the signed-in user. The synchronised book is the file
// "CommBook.data" of the user's folder; the store works on its own copy of it and keeps what
// never travels (messages, tips, seen mail, settings) in a second file, so that a downloaded
// book replaces the contacts and groups only.
#pragma once
#include "BookDb.h"
#include "MsgStore.h"
#include "TipStore.h"

// What Open or Reload made of "CommBook.data".
enum BookFileResult {
    BOOK_FILE_OWN,             // the file holds the book as the store last wrote or took it
    BOOK_FILE_TAKEN,           // a replaced file became the book
    BOOK_FILE_NOT_A_BOOK,      // refused: not a valid book; the book in use was written back
    BOOK_FILE_CHANGES_PENDING, // refused: local changes not yet uploaded; written back as well
};

class IBookProtocol;

class CContactDb : public CBookDb {
public:
    // notify: 0 posts no change notices at all (a book used without windows).
    explicit CContactDb(int notify = 1);
    ~CContactDb() override;

    // The folder that holds the users' folders, with a trailing backslash; the program
    // folder unless set.
    void SetBaseDir(const char* dir);
    // The user whose book Open opens; the password is not kept.
    bool SetUser(const char* uid, const char* password);
    // Opens the user's book. The working copy holds the latest changes; "CommBook.data"
    // replaced from outside (a download) is taken only when it is a valid book and no local
    // change waits for its upload; otherwise the book in use is written back over it
    // (GetFileResult). Waits while another thread's batch is open.
    bool Open();
    // Writes pending changes to "CommBook.data", unless that file was replaced from outside.
    void Close();
    bool IsOpen() const { return m_book.IsOpen(); }
    BookFileResult GetFileResult() const { return m_fileResult; }
    CString GetUserFolder() const;  // with a trailing backslash
    CString GetBookFile() const;    // the user folder + "CommBook.data"
    // True when the file at path is an address book this store would take (a download is
    // checked before it replaces "CommBook.data").
    static bool IsBookFile(const char* path);

    // Writes the book to "CommBook.data" when it changed since it was last written; inside a
    // batch, after the batch's commit.
    bool Flush();
    // Reads "CommBook.data" again if it was replaced, then tells the windows what the taken
    // file changed against the previous book: a notice per added, changed or deleted contact
    // and group (presence columns do not count).
    bool Reload();

    // Synchronisation: the version of the book (raised once per run of local changes), the
    // service's version given at login, and the two needs.
    unsigned GetBookVersion();
    void SetServerBookVersion(unsigned version);
    bool NeedsUpload();
    bool NeedsDownload();
    // The service has the book as last written by Flush; changes since then stay pending.
    void ClearUploadPending();

    // The events that end the session reach the store through client; it posts BOOK_SESSION
    // for them (0 signed in elsewhere, 1 link lost, 2 transport failure). Call on a thread
    // with a message loop; the store's hidden window lives there.
    void SetProtocolClient(IBookProtocol* client);
    IBookProtocol* GetProtocolClient() const { return m_protocolClient; }
    void SetPlaceholderMail(const char* address);
    CString GetPlaceholderMail();

    // Presence of every contact of a user: ZYSTATUS, then BOOK_CONTACT_STATUS per contact;
    // false for 0 or a user id no contact has.
    bool SetPresence(const char* uidText, int status);
    // BOOK_SESSION with value (0 the account signed in elsewhere, 1 and 2 other losses).
    void NotifySession(int value);
    // The store holds no QQ or MSN session: there is no chat to open (false).
    bool OpenQqChat(int number);
    bool OpenMsnChat(const char* account);

    // Groups, numbered by the store from 1 (0 stands for no group); names are unique (byte
    // for byte). expand is the collapsed flag the group starts with, sortId its place in
    // SelectGroups; notify 0 leaves the notice to the next EndTransaction(1); save is
    // taken for the callers' sake (every change is saved).
    int AddGroup(const char* name, int expand = 0, int sortId = 0, int notify = 1, int save = 1); // -1 name exists
    bool RenameGroup(int groupNo, const char* name, int notify = 1, int save = 1);  // false: name exists
    // Its contacts go to no group.
    bool DeleteGroup(int groupNo, int notify = 1, int save = 1);
    bool SetGroupExpand(int groupNo, int collapsed);
    // Column 1 the number, column 2 the name, "expand" the collapsed flag; groupNo -1: all.
    bool SelectGroups(CDbRecordset& rs, int groupNo = -1);

    // Mail message ids already seen by the mailbox checker.
    bool IsMailSeen(const char* id);
    bool MarkMailSeen(const char* id, const char* text);

    CMsgStore& Messages() { return m_messages; }
    CTipStore& Tips() { return m_tips; }

protected:
    void OnContentChanged() override;
    void OnBatchBegun() override;
    void OnCommitted() override;
    void OnRolledBack() override;

private:
    // Marks of the working copy kept in the local file, so that they survive a crash.
    struct Marks {
        bool changed = false;  // changed since the service last took the book
        bool unsaved = false;  // changed since "CommBook.data" was last written
    };

    bool OpenFiles();
    void SyncWithFile();                  // lock held
    bool FileReplaced();                  // lock held
    bool ExportBook();                    // lock held
    bool ImportBook(Notices& changes);    // lock held
    void RefuseFile(BookFileResult why);  // lock held
    CString StoredValue(const char* key);
    void StoreValue(const char* key, const char* value);
    Marks ReadMarks();
    void WriteMarks(const Marks& marks);
    void MarkUnsaved();    // lock held
    void PostOne(int code, LPARAM value);
    static LRESULT CALLBACK SessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSessionEvent(unsigned command, LPARAM event);
    void RaiseVersion();  // lock held
    void GroupChanged(int code, int groupNo, int notify, Notices& out);  // lock held

    bool m_notify;
    CString m_baseDir;
    CString m_uid;
    IBookProtocol* m_protocolClient = nullptr;
    HWND m_sessionWindow = nullptr;
    CString m_placeholderMail;
    unsigned m_serverVersion = 0;
    bool m_flushAfterCommit = false;
    Marks m_marksBeforeBatch;
    // The marks as last read or written while the files are open: the one writer is this
    // object, so an insert never reads the second file.
    Marks m_marks;
    bool m_marksKnown = false;
    BookFileResult m_fileResult = BOOK_FILE_OWN;
    Notices m_fileChanges;  // what the last taken file changed, posted by Reload
    CMsgStore m_messages;
    CTipStore m_tips;
};

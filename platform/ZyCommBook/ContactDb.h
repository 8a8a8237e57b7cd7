// CContactDb: the address book of the signed-in user. The synchronised book is the file
// "CommBook.data" of the user's folder; the store works on its own copy of it and keeps what
// never travels (messages, tips, seen mail, settings) in a second file, so that a downloaded
// book replaces the contacts and groups only.
#pragma once
#include "BookDb.h"
#include "MsgStore.h"
#include "TipStore.h"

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
    // Opens the user's book. "CommBook.data" is checked first: a file that is not a valid
    // book is refused, the book in use is kept and written back over it (IsFileRefused).
    bool Open();
    void Close();
    bool IsOpen() const { return m_book.IsOpen(); }
    // The last replaced file that Open or Reload found was not a valid book.
    bool IsFileRefused() const { return m_fileRefused; }
    CString GetUserFolder() const;  // with a trailing backslash
    CString GetBookFile() const;    // the user folder + "CommBook.data"

    // Writes the book to "CommBook.data" when it changed since it was last written; inside a
    // batch, after the batch's commit.
    bool Flush();
    // Reads "CommBook.data" again if it was replaced, and tells the windows when that gave
    // the book new contents (BOOK_BATCH_ADDED with the first contact id).
    bool Reload();

    // Synchronisation: the version of the book (raised once per run of local changes), the
    // service's version given at login, and the two needs.
    int GetBookVersion();
    void SetServerBookVersion(int version);
    bool NeedsUpload();
    bool NeedsDownload();
    // The service has the book as last written by Flush; changes since then stay pending.
    void ClearUploadPending();

    void SetProtocolClient(void* client) { m_protocolClient = client; }
    void* GetProtocolClient() const { return m_protocolClient; }
    void SetPlaceholderMail(const char* address);
    CString GetPlaceholderMail();

    // Presence of every contact of a user: ZYSTATUS, then BOOK_CONTACT_STATUS per contact.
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
    void OnCommitted() override;

private:
    bool OpenFiles();
    void SyncWithFile();    // lock held
    bool ExportBook();      // lock held
    bool ImportBook();      // lock held
    CString StoredValue(const char* key);
    void StoreValue(const char* key, const char* value);
    void PostOne(int code, LPARAM value);
    void RaiseVersion();  // lock held
    void GroupChanged(int code, int groupNo, int notify, Notices& out);  // lock held

    bool m_notify;
    CString m_baseDir;
    CString m_uid;
    void* m_protocolClient = nullptr;
    CString m_placeholderMail;
    int m_serverVersion = 0;
    bool m_exportNeeded = false;
    bool m_flushAfterCommit = false;
    bool m_fileRefused = false;
    bool m_importedUnannounced = false;
    CMsgStore m_messages;
    CTipStore m_tips;
};

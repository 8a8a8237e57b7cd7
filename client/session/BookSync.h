// CBookSync: keeps the user's "CommBook.data" in step with the service's copy while the user is
// online. The main window's 1 s timer calls SyncBookTick; its protocol events hand over the
// relay answers (OnBookTransfer) and the commit answers (OnBookCommitted). The file travels on
// a relayed session of the transfer engine; uploads go first and the two never overlap.
// Window-free: it runs on the main thread and reads the engine only through its figures.
#pragma once
#include <windows.h>

#include <functional>

#include "CString.h"

class CContactDb;
class CTransManager;
class CZyClient;
namespace zylib {
class CRespond;
}

enum { BOOK_TRANSFER_UPLOAD = 3, BOOK_TRANSFER_DOWNLOAD = 4 };

class CBookSync {
public:
    // How long a relay request or a commit waits for its answer before the direction is free
    // to ask again.
    enum { ANSWER_TIMEOUT_MS = 60000 };

    explicit CBookSync(CTransManager& engine);
    // Cancels the sessions still in the engine.
    ~CBookSync();
    CBookSync(const CBookSync&) = delete;
    CBookSync& operator=(const CBookSync&) = delete;

    // The signed-in user: the store, the client the requests go through and the user's id.
    // Makes the upload and download keys of this run.
    void Begin(CContactDb* book, CZyClient* client, unsigned __int64 uid);
    // Runs after a download replaced the book and the store read it (the contact tree's reload).
    void SetOnBookReplaced(std::function<void()> onBookReplaced) { m_onBookReplaced = std::move(onBookReplaced); }

    // Once a second: polls the running transfers, then asks for at most one new one.
    void SyncBookTick(int loginState);
    // The answer of CMD_RELAY_SESSION; types other than 3 and 4 are other windows'. Returns 0.
    LRESULT OnBookTransfer(const zylib::CRespond& answer);
    void OnBookTransfer(int type, DWORD sessionKey, DWORD ip, WORD port, const GUID& guid);
    // The answer of CMD_BOOK_UPLOADED. Returns 0.
    LRESULT OnBookCommitted(const zylib::CRespond& answer);

    bool IsUploadRunning() const { return m_upload.stage != IDLE; }
    bool IsDownloadRunning() const { return m_download.stage != IDLE; }
    const GUID& UploadKey() const { return m_upload.key; }
    const GUID& DownloadKey() const { return m_download.key; }

private:
    // idle -> requested (relay asked) -> transferring (in the engine) -> committing (upload
    // only: CMD_BOOK_UPLOADED sent) -> idle; any failure returns to idle.
    enum Stage { IDLE, REQUESTED, TRANSFERRING, COMMITTING };
    struct Direction {
        GUID key = {};
        Stage stage = IDLE;
        DWORD askedAt = 0; // tick of the request that waits for its answer
    };

    void RequestBookTransfer(int type);
    void StartBookUpload(DWORD sessionKey, DWORD ip, WORD port, const GUID& guid);
    void StartBookDownload(DWORD sessionKey, DWORD ip, WORD port, const GUID& guid);
    // The session of the direction in the engine; false (nothing added) when it cannot start.
    bool StartSession(const Direction& direction, int mode, DWORD sessionKey, DWORD ip, WORD port, int fileDirection);
    void SendBookCommit();
    void PollUpload();
    void PollDownload();
    void PutDownloadInPlace();
    void ExpireUnanswered(Direction& direction);
    // TRANS_FLAG_COMPLETE, or 0 while the transfer goes on, or -1 once it failed.
    int TransferOutcome(const Direction& direction);
    CString TempPath() const;

    CTransManager& m_engine;
    CContactDb* m_book = nullptr;
    CZyClient* m_client = nullptr;
    unsigned __int64 m_uid = 0;
    Direction m_upload;
    Direction m_download;
    unsigned short m_commitSequence = 0;
    std::function<void()> m_onBookReplaced;
};

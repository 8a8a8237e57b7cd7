/*
 * Carries the contact book file to and from the service, driven by a periodic tick and by the
 * answers to its requests. Each direction has a key and a stage: a tick asks for a relay, the
 * answer starts a session in the transfer engine, and later ticks read how that session ended.
 * Both directions use one temporary file, so a new transfer is asked for only while neither is
 * running. An upload counts only after a further commit is answered, while a download is checked
 * and then moved over the book. Begin has to supply the store, the client and the keys first.
 */
#include "BookSync.h"

#include <winsock2.h>
#include <objbase.h>

#include "ClientSession.h"
#include "ContactDb.h"
#include "DbRecordset.h"
#include "Request.h"
#include "Respond.h"
#include "TransBookSession.h"
#include "TransManager.h"
#include "TransferHeader.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "zycommon.h"

namespace {

const char TEMP_SUFFIX[] = ".tmp";
const int CONNECT_FIRST_PAIR = 3;
const int BOOK_SESSION_TYPE = 1;

// A field that does not parse as a number reads as 0. For the type, that matches neither
// direction, so the answer is ignored.
unsigned __int64 DecimalField(const zylib::CRespond& answer, const char* name)
{
    unsigned __int64 value = 0;
    return ParseUnsignedDecimal(answer.GetField(name), &value) ? value : 0;
}

bool SameKey(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }

} // namespace

CBookSync::CBookSync(CTransManager& engine) : m_engine(engine) {}

// The engine is held by reference and used here, so it must outlive this object.
CBookSync::~CBookSync()
{
    m_engine.Cancel(m_upload.key, TRANS_KIND_SESSION);
    m_engine.Cancel(m_download.key, TRANS_KIND_SESSION);
}

// The old sessions are cancelled first, because their keys are lost once the directions are reset.
// The fresh keys also make relay answers meant for the previous run fail the key comparison.
void CBookSync::Begin(CContactDb* book, CZyClient* client, unsigned __int64 uid)
{
    m_engine.Cancel(m_upload.key, TRANS_KIND_SESSION);
    m_engine.Cancel(m_download.key, TRANS_KIND_SESSION);
    m_book = book;
    m_client = client;
    m_uid = uid;
    m_upload = Direction();
    m_download = Direction();
    CoCreateGuid(&m_upload.key);
    CoCreateGuid(&m_download.key);
}

// The temporary file lies beside the book, so moving it over the book is a rename within one
// volume. Upload and download share this name, which is why they must not overlap.
CString CBookSync::TempPath() const { return m_book->GetBookFile() + TEMP_SUFFIX; }

void CBookSync::SyncBookTick(int loginState)
{
    if (loginState != LOGIN_STATE_ONLINE || !m_book || !m_client)
        return;
    // Expiry and polling come before the question of new work, so a direction that becomes free in
    // this tick can be asked for again at once. A finished upload goes on to its commit and still
    // counts as running.
    ExpireUnanswered(m_upload);
    ExpireUnanswered(m_download);
    if (m_upload.stage == TRANSFERRING)
        PollUpload();
    if (m_download.stage == TRANSFERRING)
        PollDownload();
    if (IsUploadRunning())
        return;
    if (!IsDownloadRunning() && m_book->NeedsUpload()) {
        RequestBookTransfer(BOOK_TRANSFER_UPLOAD);
        return;
    }
    if (!IsDownloadRunning() && m_book->NeedsDownload())
        RequestBookTransfer(BOOK_TRANSFER_DOWNLOAD);
}

// Only stages that wait for an answer time out: asked at tick 10000, a direction is free again
// from tick 70000. A running transfer has no limit here; the engine's state ends it.
void CBookSync::ExpireUnanswered(Direction& direction)
{
    if ((direction.stage == REQUESTED || direction.stage == COMMITTING) &&
        ZyTickCount() - direction.askedAt >= ANSWER_TIMEOUT_MS)
        direction.stage = IDLE;
}

// The stage changes only once the request has been sent. After a failure the direction stays idle
// and a later tick tries again.
void CBookSync::RequestBookTransfer(int type)
{
    Direction& direction = type == BOOK_TRANSFER_UPLOAD ? m_upload : m_download;
    CRequest request;
    if (!(request.SetCommand(CMD_RELAY_SESSION) && request.SetUint16(FIELD_TYPE, (unsigned short)type) &&
          request.SetUint64(FIELD_TOUID, 0) && request.SetUint64(FIELD_FROMUID, m_uid) &&
          request.SetString(FIELD_GUID, FormatGuidHex(reinterpret_cast<const unsigned char*>(&direction.key))) && m_client->Send(request)))
        return;
    direction.stage = REQUESTED;
    direction.askedAt = ZyTickCount();
}

LRESULT CBookSync::OnBookTransfer(const zylib::CRespond& answer)
{
    GUID guid = {};
    ParseGuidHex(answer.GetField(FIELD_GUID), reinterpret_cast<unsigned char*>(&guid));
    OnBookTransfer((int)(DecimalField(answer, FIELD_TYPE) & 0xFFFF), (DWORD)DecimalField(answer, FIELD_SESSIONKEY),
                   (DWORD)DecimalField(answer, FIELD_IP), (WORD)DecimalField(answer, FIELD_PORT), guid);
    return 0;
}

// The stage test drops an answer that comes after the wait expired, and a second answer once the
// transfer runs.
void CBookSync::OnBookTransfer(int type, DWORD sessionKey, DWORD ip, WORD port, const GUID& guid)
{
    if (type == BOOK_TRANSFER_UPLOAD && m_upload.stage == REQUESTED)
        StartBookUpload(sessionKey, ip, port, guid);
    else if (type == BOOK_TRANSFER_DOWNLOAD && m_download.stage == REQUESTED)
        StartBookDownload(sessionKey, ip, port, guid);
}

void CBookSync::StartBookUpload(DWORD sessionKey, DWORD ip, WORD port, const GUID& guid)
{
    // Idle is set first so that every early return leaves the direction free for another request.
    // The stage moves on only when the engine has taken the session.
    m_upload.stage = IDLE;
    if (!SameKey(guid, m_upload.key))
        return;
    // The store is flushed before the copy, so the snapshot holds its latest content. Sending the
    // copy lets the book change during the transfer, and FALSE lets the copy overwrite a leftover
    // file.
    m_book->Flush();
    if (!CopyFileA(m_book->GetBookFile(), TempPath(), FALSE))
        return;
    if (StartSession(m_upload, TRANS_MODE_BOOK_UPLOAD, sessionKey, ip, port, TRANS_SEND))
        m_upload.stage = TRANSFERRING;
}

void CBookSync::StartBookDownload(DWORD sessionKey, DWORD ip, WORD port, const GUID& guid)
{
    m_download.stage = IDLE;
    if (!SameKey(guid, m_download.key))
        return;
    // A leftover from an earlier transfer must not mix with the incoming data.
    DeleteFileA(TempPath());
    if (StartSession(m_download, TRANS_MODE_BOOK_DOWNLOAD, sessionKey, ip, port, TRANS_RECEIVE))
        m_download.stage = TRANSFERRING;
}

bool CBookSync::StartSession(const Direction& direction, int mode, DWORD sessionKey, DWORD ip, WORD port,
                             int fileDirection)
{
    TransStats stats;
    if (m_engine.GetStats(direction.key, &stats) >= 0)
        return false;  // the previous session of this direction is still in the engine
    CTransBookSession* session = new CTransBookSession(direction.key, sessionKey, m_uid);
    session->SetProto(TRANS_ROLE_INITIATOR, BOOK_SESSION_TYPE, mode);
    // The address arrived as a number in host order, so htonl is needed: 0x01020304 becomes the
    // bytes 1, 2, 3, 4. The chain opens the file only after the peer is set and hands the session
    // over last, so a failed session is still ours to delete.
    bool added = session->SetPeerAddrs(htonl(ip), port) != INVALID_SOCKET &&
                 session->OpenFile(TempPath(), (int)m_book->GetBookVersion(), fileDirection) == 0 &&
                 m_engine.Add(session, CONNECT_FIRST_PAIR) == 0;
    if (!added)
        delete session;
    return added;
}

// The complete flag is tested before the ended check, so a completed session counts as success
// even if its state also counts as ended.
int CBookSync::TransferOutcome(const Direction& direction)
{
    TransStats stats;
    if (m_engine.GetStats(direction.key, &stats) < 0)
        return 0;
    if (stats.state & TRANS_FLAG_COMPLETE)
        return TRANS_FLAG_COMPLETE;
    return TransStateEnded(stats.state) ? -1 : 0;
}

void CBookSync::PollUpload()
{
    const int outcome = TransferOutcome(m_upload);
    if (outcome == 0)
        return;
    // The session is taken out on success and on failure alike, because its key serves the next
    // upload too and StartSession refuses a key still in the engine.
    m_engine.Cancel(m_upload.key, TRANS_KIND_SESSION);
    if (outcome < 0) {
        m_upload.stage = IDLE;
        DeleteFileA(TempPath());
        return;
    }
    SendBookCommit();
}

// The service having all the bytes is not enough to clear the pending mark; that waits for the
// commit's answer. Send stores the request's sequence number, by which OnBookCommitted recognises
// that answer.
void CBookSync::SendBookCommit()
{
    CRequest request;
    if (!(request.SetCommand(CMD_BOOK_UPLOADED) && request.SetUint16(FIELD_TYPE, BOOK_TRANSFER_UPLOAD) &&
          request.SetUint64(FIELD_UID, m_uid) && m_client->Send(request, 0, &m_commitSequence))) {
        // The book is still marked for upload, so the whole file is sent again later.
        m_upload.stage = IDLE;
        return;
    }
    m_upload.stage = COMMITTING;
    m_upload.askedAt = ZyTickCount();
}

LRESULT CBookSync::OnBookCommitted(const zylib::CRespond& answer)
{
    // An answer to a commit that has already expired is dropped here, either by the stage or, when
    // a newer commit is waiting, by the sequence number.
    if (m_upload.stage != COMMITTING || answer.GetSequence() != m_commitSequence)
        return 0;
    DeleteFileA(TempPath());
    // A refused commit leaves the changes pending: the next tick uploads again.
    if (answer.GetField(FIELD_RETCODE) == "0")
        m_book->ClearUploadPending();
    m_upload.stage = IDLE;
    return 0;
}

void CBookSync::PollDownload()
{
    const int outcome = TransferOutcome(m_download);
    if (outcome == 0)
        return;
    m_engine.Cancel(m_download.key, TRANS_KIND_SESSION);
    // The direction is free whatever follows: a failed download or a rejected file leaves the
    // current book untouched.
    m_download.stage = IDLE;
    if (outcome < 0) {
        DeleteFileA(TempPath());
        return;
    }
    PutDownloadInPlace();
}

void CBookSync::PutDownloadInPlace()
{
    const CString received = TempPath();
    // The old book stays unless the whole download is a valid book; the move replaces it in one step.
    if (!CContactDb::IsBookFile(received) ||
        !MoveFileExA(received, m_book->GetBookFile(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(received);
        return;
    }
    // The store reads the new file before the callback runs, so the callback already sees the new
    // contacts.
    m_book->Open();
    m_book->Reload();
    if (m_onBookReplaced)
        m_onBookReplaced();
}

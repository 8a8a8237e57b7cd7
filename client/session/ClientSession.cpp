// The session's objects and the login steps that need no window.
#include "ClientSession.h"

#include <stdlib.h>

#include "BookProtocol.h"
#include "ContactDb.h"
#include "GlobalDb.h"
#include "KeyValueRecord.h"
#include "LoginSession.h"
#include "LoginSettings.h"
#include "Request.h"
#include "Respond.h"
#include "SavedLogin.h"
#include "SessionHooks.h"
#include "SkinPath.h"
#include "ZyClient.h"
#include "ZyCommands.h"

namespace {
enum { MAIL_PASSWORD_MAX = 1023 };

// The protocol client as the address book uses it to learn that the session ended.
class CBookProtocolLink : public IBookProtocol {
public:
    // The client is looked up at each call instead of being kept, because the session creates and
    // deletes it on its own schedule. Without one the subscription simply fails.
    bool Subscribe(int command, HWND window) override
    {
        CZyClient* client = GetSession().m_pZyClient;
        return client && client->Subscribe(command, window);
    }
    // The event parameter carries a pointer to the answer, whose reference is given back here; 0
    // carries none.
    void Release(LPARAM event) override
    {
        if (event)
            reinterpret_cast<zylib::CRespond*>(event)->Release();
    }
};

// The address book is given this object's address, so it has static lifetime.
CBookProtocolLink g_bookProtocol;
} // namespace

CClientSession& GetSession()
{
    static CClientSession session;
    return session;
}

CClientSession::CClientSession() = default;

// The objects go at exit (Close, DeleteGlobalDb); what is left then ends with the process.
CClientSession::~CClientSession() = default;

// An earlier client is not deleted here, so this may run again only after Close.
void CClientSession::CreateProtocolClient(const char* clientVersion)
{
    m_pZyClient = new CZyClient;
    m_pZyClient->SetClientVersion(clientVersion);
}

// Must come before CreateContactDb, which takes the base folder from g_strAppPath. A folder of
// "C:\ZY\" gives the skins "C:\ZY\skin\"; without the closing backslash the two names would run
// together.
void CClientSession::SetProgramFolder(const char* folder, const char* skinFolder)
{
    g_strAppPath = folder;
    g_strSkinPath = skinFolder ? CString(skinFolder) : g_strAppPath + "skin\\";
}

void CClientSession::CreateContactDb()
{
    m_pContactDb = new CContactDb(1);
    m_pContactDb->SetBaseDir(g_strAppPath);
}

// Flushing comes before the delete so that unsaved changes are not lost. The cleared pointer makes
// a second call harmless and lets the other methods see that there is no book.
void CClientSession::CloseContactDb()
{
    if (!m_pContactDb)
        return;
    m_pContactDb->Flush();
    delete m_pContactDb;
    m_pContactDb = nullptr;
}

// The photo worker stops before the objects go. The book is closed while the client still exists,
// since it can reach the client through g_bookProtocol.
void CClientSession::Close()
{
    m_photoWorker.Stop();
    CloseContactDb();
    delete m_pZyClient;
    m_pZyClient = nullptr;
}

void CClientSession::OpenGlobalDb(const char* path)
{
    DeleteGlobalDb();
    if (path)
        m_pGlobalDb = new CGlobalDb(path);
}

void CClientSession::DeleteGlobalDb()
{
    delete m_pGlobalDb;
    m_pGlobalDb = nullptr;
}

const CString& CClientSession::AppPath() const { return g_strAppPath; }

// The leading :: picks the free function; without it the name would mean this member, which takes
// no arguments.
CString CClientSession::UserFolder() const { return ::UserFolder(g_strAppPath, m_ownProfile.uid); }

// Callers build the request inside the argument for built. That call fills request before this
// body runs, and a false result keeps an incomplete request from being sent.
void CClientSession::Send(CRequest& request, bool built)
{
    if (built && m_pZyClient)
        m_pZyClient->Send(request, 0);
}

// The user is set before opening, so that the store opens this user's book and not the previous
// one's.
void CClientSession::OpenUserBook(const char* number, const char* password)
{
    if (!m_pContactDb)
        return;
    m_pContactDb->SetUser(number, password);
    m_pContactDb->Open();
}

// The order matters: the uid and the answer's groups go into the profile first, so that the stored
// copy contains them, and the user's folders are created before the book is opened.
void CClientSession::BeginSignIn(const zylib::CRespond& answer, unsigned __int64 uid, const LoginInput& input)
{
    m_nLoginState = LOGIN_STATE_ONLINE;
    m_ownProfile.uid = uid;
    if (const CKeyValueRecord* info = answer.GetGroup(FIELD_USERINFO))
        ApplyUserInfo(m_ownProfile, *info);
    if (const CKeyValueRecord* comm = answer.GetGroup(FIELD_USERCOMM))
        ApplyUserComm(m_ownProfile, *comm, &m_strPhotoKey);

    const CString number = UserNumberText(uid);
    RememberLogin(m_pGlobalDb, input.usertype, number, input.account, input.password, input.remember);
    WriteLastLogin(m_pGlobalDb, input.usertype, input.account);
    SaveOwnProfile(m_pGlobalDb, m_ownProfile, number);
    CreateUserFolders(g_strAppPath, uid);

    OpenUserBook(number, input.password);
    if (m_pContactDb) {
        m_pContactDb->SetProtocolClient(&g_bookProtocol);
        const unsigned bookVersion = ParseBookVersion(answer.GetField(FIELD_ADRESSLISTVER));
        // Version 0 means the answer gave no usable number, so the book's own idea of the server
        // version is left alone.
        if (bookVersion != 0)
            m_pContactDb->SetServerBookVersion(bookVersion);
    }
}

// Relies on BeginSignIn having filled the profile: the uid and the picture address are read from
// it.
bool CClientSession::StartSignedInWork(int registerKind, const char* password)
{
    StartFriendListImport(registerKind, m_ownProfile, password);

    const unsigned __int64 uid = m_ownProfile.uid;
    CRequest card, states;
    Send(card, BuildOwnCardRequest(card, uid));
    Send(states, BuildFriendStatesRequest(states, uid));
    if (m_pContactDb)
        m_pContactDb->Messages().SetOwner(0, UserNumberText(uid));

    // An empty picture address means no photo. The file from an earlier login is then deleted, or
    // it would still pass for the current one.
    const bool hasPhoto = m_ownProfile.picture[0] != '\0';
    if (hasPhoto)
        StartPhotoDownload();
    else
        DeleteFileA(UserPhotoPath(g_strAppPath, uid));
    StartAssistantThread();
    if (m_pContactDb)
        m_pContactDb->SetPlaceholderMail(PLACEHOLDER_MAIL);
    return hasPhoto;
}

// No protocol request is made here. The local state opens the book but does not count as logged in
// for IsLoggedIn.
void CClientSession::StartOfflineUse(const char* zyuid, const char* password)
{
    LoadOwnProfile(m_pGlobalDb, m_ownProfile, zyuid);
    OpenUserBook(zyuid, password);
    m_nLoginState = LOGIN_STATE_LOCAL;
}

const CKeyValueRecord* CClientSession::MailboxToCheck(const zylib::CRespond& answer, CString* password) const
{
    // When the first checks fail, password is left untouched; when the mailbox has none, it is set
    // to the empty text. Callers should go by the returned pointer.
    const CKeyValueRecord* mail = answer.GetGroup(FIELD_EMAILINFO);
    if (!answer.GetGroup(FIELD_USERCOMM) || !m_ownProfile.email1[0] || !mail)
        return nullptr;
    *password = mail->Get(KEY_EMAILPSW).Left(MAIL_PASSWORD_MAX);
    return password->IsEmpty() ? nullptr : mail;
}

void CClientSession::ApplyOwnCardAnswer(const zylib::CRespond& answer)
{
    // Other card queries use the same kind of answer, so the type is checked as well as the
    // result; otherwise another person's card could overwrite the own profile.
    if (atoi(answer.GetField(FIELD_TYPE)) != QUERY_USER_OWN_CARD || answer.GetField(FIELD_RETCODE) != "0")
        return;
    if (const CKeyValueRecord* card = answer.GetGroup(FIELD_CARDCOMMINFO))
        ApplyCardComm(m_ownProfile, *card);
}

bool CClientSession::StartPhotoDownload()
{
    // The uid is noted when the download starts, so the finished photo goes to that user's folder
    // even if the profile has changed by then.
    m_nPhotoUid = m_ownProfile.uid;
    return ::StartPhotoDownload(m_photoWorker, m_ownProfile.picture, DownloadedPhotoPath(g_strAppPath, m_nPhotoUid));
}

bool CClientSession::PlaceDownloadedPhoto() { return ::PlaceDownloadedPhoto(g_strAppPath, m_nPhotoUid); }

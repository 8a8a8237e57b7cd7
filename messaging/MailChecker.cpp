// The bound-mailbox checker and its thread.
#include "MailChecker.h"

#include <mutex>
#include <string>
#include <vector>

#include "ContactDb.h"
#include "Pop3Session.h"
#include "WebMail.h"

namespace {
// Polls a POP3 mailbox on a worker thread and posts the number of unseen messages to a window when
// that number changes. Configure fills the shared CRun state, Start hands it to the worker, and
// each pass copies the settings under the lock, logs in to the first server that accepts and
// counts ids the database does not know as seen. Opening the web mailbox asks for a marking pass,
// which stores those ids as seen and brings the count to 0. Configure must come before Start,
// which refuses while POP3 is disabled in the configuration.
enum { INFO_SIZE = 1024, WEB_PAGE_SIZE = 4095 };

// SecureZeroMemory is used because a plain memset before the text is dropped could be optimised
// away.
void Wipe(CString& text)
{
    if (!text.IsEmpty())
        SecureZeroMemory(text.GetBuffer(), text.GetLength());
    text.Empty();
}

void Wipe(std::string& text)
{
    if (!text.empty())
        SecureZeroMemory(&text[0], text.size());
    text.clear();
}

// The program's session: our POP3 client, asked for ids (UIDL) and sizes (LIST).
class CPop3MailSession : public IMailSession {
public:
    int Login(const char* server, unsigned short port, const char* user, const char* password,
              const std::atomic<bool>* run) override
    {
        return m_session.Login(server, port, user, password, 1, 1, run);
    }
    int GetCount() override { return m_session.GetCount(); }
    void GetMessageInfo(int index, char* id, char* text, int size) override
    {
        m_session.GetMessageInfo(index, id, text, size);
    }

private:
    CPop3Session m_session;
};

std::vector<std::string> SplitServers(const CString& list)
{
    std::vector<std::string> names;
    const std::string text(static_cast<const char*>(list));
    size_t start = 0;
    // Empty names are skipped: "a,,b" gives "a" and "b". At the last name the comma position
    // becomes the text's size, so start passes it and the loop ends.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            names.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}
} // namespace

// The factory is built on first use and returned by reference, so a caller can replace it; Run
// asks it for a session once per thread start.
ZyMailSessionSeam& ZyMailSessionHook()
{
    static ZyMailSessionSeam seam([] { return std::unique_ptr<IMailSession>(new CPop3MailSession); });
    return seam;
}

ZyMailWaitSeam& ZyMailWaitHook()
{
    // The default wait ignores the flag and sleeps the whole step, so a stop is noticed between
    // steps.
    static ZyMailWaitSeam seam([](DWORD ms, const std::atomic<bool>&) { Sleep(ms); });
    return seam;
}

// What the checker shares with its thread, which may outlive a bounded stop.
class CMailChecker::CRun : public CWorkerState {
public:
    std::atomic<bool> run{false};
    std::atomic<HWND> notify{nullptr};
    std::atomic<int> lastPosted{0};
    std::atomic<int> interval{READ_INTERVAL};
    std::atomic<bool> markSeenRequest{false};
    std::atomic<bool> markSeenPass{false};

    mutable std::mutex lock; // guards what follows
    CContactDb* database = nullptr;
    CString address, password, servers, user;
    MailServerConfig config;

    // The password is wiped when the state itself goes, which may be after the checker's
    // destructor if the thread still holds it.
    ~CRun() override
    {
        Wipe(password);
    }

private:
    void OnStopRequested() override { run = false; }
    void Run() override;
    // One pass over the servers; true when one of them was read.
    bool Pass(IMailSession& session);
    void Count(IMailSession& session, CContactDb* db);
};

void CMailChecker::CRun::Run()
{
    std::unique_ptr<IMailSession> session = ZyMailSessionHook()();
    while (run && session) {
        interval = Pass(*session) ? READ_INTERVAL : RETRY_INTERVAL;
        // There are two steps per unit of interval, so 60 means 120 waits. The interval is read
        // again at each step, which lets SetInterval change a wait already under way.
        for (int step = 0; step < interval * 2 && run; ++step)
            ZyMailWaitHook()(MAIL_WAIT_STEP_MS, run);
    }
    // Also reached when the factory gave no session, so that IsRunning does not report a checker
    // that has ended.
    run = false;
}

bool CMailChecker::CRun::Pass(IMailSession& session)
{
    std::vector<std::string> names;
    std::string name, secret;
    CContactDb* db;
    {
        // The settings are copied so that the lock is not held during slow network calls; a
        // Configure made meanwhile counts from the next pass.
        std::lock_guard<std::mutex> hold(lock);
        names = SplitServers(servers);
        name = static_cast<const char*>(user);
        secret = static_cast<const char*>(password);
        db = database;
    }
    bool read = false;
    for (const std::string& server : names) {
        if (!run)
            break;
        if (session.Login(server.c_str(), POP3_PORT, name.c_str(), secret.c_str(), &run) != 0)
            continue;
        Count(session, db);
        read = true;
        break;
    }
    // Both ways out of the loop lead here, so the password copy is wiped whether or not a server
    // accepted it.
    Wipe(secret);
    return read;
}

void CMailChecker::CRun::Count(IMailSession& session, CContactDb* db)
{
    const int n = session.GetCount();
    if (markSeenRequest)
        markSeenPass = true;
    // The mode is fixed for the whole pass. A request arriving during a counting pass stays set
    // and is served by the next pass that logs in.
    const bool marking = markSeenPass;
    int unseen = 0;
    for (int i = 0; i < n; ++i) {
        // The buffers are emptied for each message, so an id cannot carry over from the one
        // before.
        char id[INFO_SIZE] = "", text[INFO_SIZE] = "";
        session.GetMessageInfo(i, id, text, INFO_SIZE);
        if (!id[0] || (db && db->IsMailSeen(id)))
            continue; // an empty id is never counted nor stored
        if (marking) {
            if (db)
                db->MarkMailSeen(id, text);
        } else {
            // Counted ids are not stored, so the number is the total still unseen, not those new
            // since the last pass.
            ++unseen;
        }
    }
    if (marking) {
        markSeenRequest = false;
        markSeenPass = false;
    }
    HWND window = notify;
    // With 3 posted last, 5 unseen posts 5, and a later pass that finds 5 posts nothing. The count
    // is remembered only when the post succeeds, so a failed one is tried again.
    if (window && unseen != lastPosted && ::PostMessageA(window, WM_NEW_MAIL, unseen, unseen))
        lastPosted = unseen;
}

CMailChecker::CMailChecker() : m_run(new CRun) {}

CMailChecker::~CMailChecker()
{
    Stop();
    m_run->Release();
}

void CMailChecker::SetNotifyWnd(HWND window) { m_run->notify = window; }

bool CMailChecker::Configure(CContactDb* database, const char* address, const char* password, const MailRecord* record)
{
    std::lock_guard<std::mutex> hold(m_run->lock);
    m_run->database = database;
    m_run->config.Parse(record);
    m_run->address = address ? address : "";
    Wipe(m_run->password);
    m_run->password = CString(password ? password : "").Left(PASSWORD_MAX);
    const int at = m_run->address.Find('@');
    if (at < 0)
        return false;
    // Servers named in the configuration win; otherwise the part of the address after the @ is the
    // server. An address that begins with @ leaves the user empty and gives false.
    const CString& ps = m_run->config.pop3Servers;
    m_run->servers = ps.IsEmpty() ? m_run->address.Mid(at + 1) : ps;
    m_run->user = m_run->address.Left(at);
    return !m_run->servers.IsEmpty() && !m_run->user.IsEmpty();
}

// The value holds until the next pass ends, when Run puts READ_INTERVAL or RETRY_INTERVAL in its
// place.
void CMailChecker::SetInterval(int seconds) { m_run->interval = seconds < MIN_INTERVAL ? MIN_INTERVAL : seconds; }

bool CMailChecker::Start()
{
    if (!GetConfig().pop3Enabled)
        return false;
    Stop();
    // Must be set before the worker starts, or Run could see false and end at once.
    m_run->run = true;
    if (m_worker.Start(m_run))
        return true;
    m_run->run = false;
    return false;
}

bool CMailChecker::Stop()
{
    if (!m_worker.IsRunning())
        return false;
    m_worker.Stop();
    return true;
}

// Returns -1 only when the web login fails; disabled web mail gives 0, as a success does.
int CMailChecker::OpenWebMail()
{
    MailServerConfig config;
    CString address, password;
    {
        std::lock_guard<std::mutex> hold(m_run->lock);
        config = m_run->config;
        address = m_run->address;
        password = m_run->password;
    }
    int result = 0;
    if (config.webMailEnabled) {
        char page[WEB_PAGE_SIZE + 1] = "";
        if (WebMailLogin(config.webMailType, config.webUrl, config.webData, address, password, page, WEB_PAGE_SIZE,
                         config.reserved[0], config.reserved[1], config.reserved[2], config.reserved[3])) {
            WebMailOpen(page, 1);
            // A marking pass clears both flags at its end, so no request is added while one is
            // under way.
            if (!m_run->markSeenPass)
                m_run->markSeenRequest = true;
        } else {
            result = -1;
        }
    }
    Wipe(password);
    return result;
}

// The worker may still be finishing after its loop was told to end, so both conditions are needed.
bool CMailChecker::IsRunning() const { return m_worker.IsRunning() && m_run->run; }

const MailServerConfig& CMailChecker::GetConfig() const { return m_run->config; }

CString CMailChecker::GetServerList() const
{
    std::lock_guard<std::mutex> hold(m_run->lock);
    return m_run->servers;
}

CString CMailChecker::GetUser() const
{
    std::lock_guard<std::mutex> hold(m_run->lock);
    return m_run->user;
}

int CMailChecker::GetInterval() const { return m_run->interval; }

int CMailChecker::GetLastPostedCount() const { return m_run->lastPosted; }

// The script-driven login of the gateway stand-ins.
#include "GateSession.h"
#include "zycommon.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <utility>

namespace {

std::string Trim(const std::string& s)
{
    // Load opens the script in binary mode, so the '\r' of a Windows line end has to go here. For
    // "  ok \r\n", b is 2 and e is 3, which keeps two characters. A blank string gives npos for b
    // and is caught before the subtraction.
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

void CopyText(char* out, size_t size, const std::string& text)
{
    // Longer text is cut to size - 1 bytes to leave room for the terminator, so size must be at
    // least 1.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

// "<account> <name...>": QQ the number, else the account text.
GateContact ParseContact(const std::string& rest, int kind)
{
    size_t gap = rest.find_first_of(" \t");
    std::string account = rest.substr(0, gap);
    GateContact c = {};
    CopyText(c.name, sizeof(c.name), gap == std::string::npos ? std::string() : Trim(rest.substr(gap)));
    // Number and account share a union, so just one is written. For QQ, "12345 Li Wei" gives
    // number 12345 and name "Li Wei"; every other kind keeps the account as text.
    if (kind == GATE_CHAT_QQ)
        c.qqNumber = static_cast<int>(strtoul(account.c_str(), nullptr, 10));
    else
        CopyText(c.msnAccount, sizeof(c.msnAccount), account);
    return c;
}

} // namespace

bool GateScript::Load(const char* path, int kind)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    char line[1024];
    while (fgets(line, sizeof(line), f)) {
        std::string text = line;
        // The cut comes before parsing, so no value, not even a password, can contain '#'.
        size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        text = Trim(text);
        size_t space = text.find_first_of(" \t");
        std::string word = text.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : Trim(text.substr(space));
        if (word == "login") {
            // Any answer other than "ok" or "silent", including a missing one, counts as a
            // failure.
            answer = rest == "ok" ? ANSWER_OK : rest == "silent" ? ANSWER_SILENT : ANSWER_FAIL;
        } else if (word == "delay") {
            delayMs = static_cast<DWORD>(strtoul(rest.c_str(), nullptr, 10));
        } else if (word == "password") {
            // The flag keeps a bare "password" line, which demands an empty password, apart from a
            // script that accepts any.
            hasPassword = true;
            password = rest;
        } else if (word == "nolist") {
            sendList = false;
        } else if (word == "friend" && !rest.empty()) {
            friends.push_back(ParseContact(rest, kind));
        } else if (word == "chat" && !rest.empty()) {
            size_t gap = rest.find_first_of(" \t");
            GateChatRecord chat = {};
            // The record's own kind, not the session's, decides how the peer is read: "chat 1
            // 12345 Li" gives a QQ number even in an MSN script.
            chat.kind = static_cast<unsigned short>(strtoul(rest.substr(0, gap).c_str(), nullptr, 10));
            if (gap != std::string::npos)
                chat.peer = ParseContact(Trim(rest.substr(gap)), chat.kind);
            chats.push_back(chat);
        }
    }
    fclose(f);
    return true;
}

// The login thread's state: what it answers with, and the sink it reaches while attached.
class CGateLogin : public CWorkerState {
public:
    // Contact, password and path are copied because the thread may use them after Login has
    // returned to its caller.
    CGateLogin(int kind, std::string scriptPath, IGatewaySink* sink, const GateContact& own, const char* password)
        : m_kind(kind), m_scriptPath(std::move(scriptPath)), m_sink(sink), m_own(own), m_password(password)
    {
        InitializeCriticalSection(&m_lock);
    }
    // Waits for a running callback; none comes after.
    void Detach()
    {
        EnterCriticalSection(&m_lock);
        m_sink = nullptr;
        LeaveCriticalSection(&m_lock);
    }

private:
    ~CGateLogin() override { DeleteCriticalSection(&m_lock); }
    void Run() override;
    void SendList(const std::vector<GateContact>& friends);
    // Runs call with the sink while attached and not stopped.
    template <typename Call> void Tell(Call call)
    {
        // The lock is held during the callback, which is what makes Detach wait for it. Sink and
        // stop request are checked anew for each call, so a Logout during the list callback also
        // suppresses the chats.
        EnterCriticalSection(&m_lock);
        if (m_sink && !StopRequested())
            call(m_sink);
        LeaveCriticalSection(&m_lock);
    }

    int m_kind;
    std::string m_scriptPath;
    IGatewaySink* m_sink;
    GateContact m_own;
    std::string m_password;
    CRITICAL_SECTION m_lock;
};

void CGateLogin::Run()
{
    GateScript script;
    // The result can be ignored: an unreadable file leaves the defaults, which report a failed
    // login without delay.
    script.Load(m_scriptPath.c_str(), m_kind);
    if (WaitForStop(script.delayMs) || script.answer == GateScript::ANSWER_SILENT)
        return;
    bool ok = script.answer == GateScript::ANSWER_OK && (!script.hasPassword || script.password == m_password);
    Tell([ok](IGatewaySink* sink) { sink->OnLogin(ok ? 0 : 1, 0); });
    if (!ok)
        return;
    if (script.sendList)
        SendList(script.friends);
    for (const GateChatRecord& chat : script.chats)
        Tell([&chat](IGatewaySink* sink) { sink->OnGatewayChat(&chat); });
}

void CGateLogin::SendList(const std::vector<GateContact>& friends)
{
    // The list as the gateway hands it over: a ring through a head node.
    GateContactNode head = {};
    // An empty list is a head linked to itself, so a walk that stops at the head ends at once.
    head.next = head.prev = &head;
    for (const GateContact& c : friends) {
        // Each node goes in between the last one and the head, which keeps script order: A then B
        // gives head, A, B, head.
        GateContactNode* node = new GateContactNode{&head, head.prev, c};
        head.prev->next = node;
        head.prev = node;
    }
    // The nodes live only for this callback, so a sink must copy what it wants to keep. They are
    // freed below even if the call was skipped.
    Tell([&head](IGatewaySink* sink) { sink->OnGotContactList(&head, 0); });
    for (GateContactNode* n = head.next; n != &head;) {
        GateContactNode* next = n->next;
        delete n;
        n = next;
    }
}

CGateSession::CGateSession(int kind, const char* scriptName) : m_kind(kind), m_scriptName(scriptName) {}

CGateSession::~CGateSession()
{
    if (!m_login)
        return;
    // Detaching comes first, so a thread that outlasts the bounded wait in Stop finds no sink. The
    // reference is given up last, as both earlier steps still need the object.
    m_login->Detach();
    m_worker.Stop();
    m_login->Release();
}

std::string CGateSession::ScriptPath() const
{
    std::string variable = m_kind == GATE_CHAT_QQ ? "ZY_QQGATE_SCRIPT" : "ZY_MSNGATE_SCRIPT";
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(variable.c_str(), path, sizeof(path));
    // GetEnvironmentVariableA returns 0 for an unset variable and the required size when the
    // buffer is too small; both cases fall back to the program folder.
    if (n > 0 && n < sizeof(path))
        return path;
    return GetAppDir(path, sizeof(path)) ? std::string(path) + m_scriptName : std::string();
}

bool CGateSession::Login(const GateContact* own, const char* password)
{
    // m_login is never cleared, so a session logs in once; a second call fails even after Logout.
    if (!own || !m_sink || m_login)
        return false;
    m_login = new CGateLogin(m_kind, ScriptPath(), m_sink, *own, password ? password : "");
    return m_worker.Start(m_login);
}

void CGateSession::Logout()
{
    // Only requests the stop, without waiting or taking the lock, so a sink callback can call it
    // on the login thread. The object stays until the destructor.
    if (m_login)
        m_login->RequestStop();
}

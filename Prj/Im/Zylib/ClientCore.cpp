// The protocol client: login servers, sending, subscriptions and delivery, the link state and
// the worker thread.
#include "ClientCore.h"

#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CommandTable.h"
#include "PacketWriter.h"
#include "Request.h"
#include "Respond.h"
#include "UdpSession.h"
#include "ZyErrors.h"

using zylib::CRespond;

// Runs the client's side of the protocol. Connect sets the default key, starts the worker, picks a
// login server and sends the first request; the worker's loop then receives, resends, keeps the
// link alive and ends connects that take too long. Answers and events reach the subscribed windows
// through Notify, as one shared object with a reference for each window. Sequence numbers and
// subscriptions have a mutex each, while the link state and user id are atomic. Windows Sockets is
// started once, here, and later calls return that first result.
bool ZylibStartup()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 0), &data) == 0;
    });
    return started;
}

// Sockets are started before the session is created, and the command table is acquired before it
// is loaded. A failed load is only recorded in error; the object is still completed and the load
// can be repeated with ReloadCommands.
CClientCore::CClientCore(CErrorInfo& error)
    : m_nLinkState(LINK_OFFLINE), m_pTable(nullptr), m_pSession(nullptr), m_nSequence(SEQ_CLIENT_FIRST),
      m_nChosenServer(-1), m_stateTime(ZyTickCount()), m_nUserID(0)
{
    ZylibStartup();
    strcpy(m_szVersion, "1");
    m_pTable = CCommandTable::Acquire();
    ReloadCommands(error);
    m_pSession = new CUdpSession;
    m_pSession->SetOwner(this);
}

CClientCore::~CClientCore()
{
    // The session goes first, because it was given a pointer to this object as its owner.
    delete m_pSession;
    CCommandTable::Release(m_pTable);
}

// host must not be null. Up to 255 characters are accepted. Host names are compared without case,
// and the same host on another port counts as a different server.
bool CClientCore::AddLoginServer(const char* host, unsigned short port, CErrorInfo& error)
{
    if (strlen(host) > MAX_HOST) {
        error.SetError(ERR_SERVER_NAME_TOO_LONG, "%s", ZyErrorText(ERR_SERVER_NAME_TOO_LONG));
        return false;
    }
    for (const LoginServer& s : m_servers)
        if (s.port == port && s.host.CompareNoCase(host) == 0) {
            error.SetError(ERR_SERVER_DUPLICATE, "%s", ZyErrorText(ERR_SERVER_DUPLICATE));
            return false;
        }
    m_servers.push_back(LoginServer{CString(host), port});
    return true;
}

const char* CClientCore::SetClientVersion(const char* version)
{
    // Copies at most 19 characters and the terminator; a longer version is cut and null becomes
    // empty. The returned pointer is the member buffer, so the next call changes its text.
    lstrcpynA(m_szVersion, version ? version : "", sizeof(m_szVersion));
    return m_szVersion;
}

bool CClientCore::ReloadCommands(CErrorInfo& error)
{
    return m_pTable->Load("command.xml", error);
}

std::vector<LoginServer> CClientCore::GetLoginServers() const { return m_servers; }

unsigned short CClientCore::NextSequence()
{
    std::lock_guard<std::mutex> lock(m_sequenceLock);
    // 65535 is never handed out: after 65534 the count starts again at SEQ_CLIENT_FIRST. The lock
    // makes test, reset and increment one step, so two threads do not get the same number.
    if (m_nSequence == 65535)
        m_nSequence = SEQ_CLIENT_FIRST;
    return m_nSequence++;
}

// Builds, encodes and hands over one packet. True means it was given to the session, not that it
// arrived. A request that fails to encode has still used up its sequence number.
bool CClientCore::Send(const CRequest& request, unsigned __int64 toId, CErrorInfo& error, unsigned short* sequence)
{
    if (request.GetCommand() == 0) {
        error.SetError(ERR_COMMAND_UNDEFINED, "%s", ZyErrorText(ERR_COMMAND_UNDEFINED));
        return false;
    }
    CPacketWriter writer;
    const unsigned short used = NextSequence();
    // Set before the packet goes out, so the caller's variable is filled before an answer can come
    // in.
    if (sequence)
        *sequence = used;
    writer.BuildHeader(request.GetCommand(), used, m_nUserID, toId);
    uint8_t key[SESSION_KEY_SIZE];
    m_pSession->GetKey(key);
    const bool encoded = writer.EncodeBody(request, key);
    // Wiped before the result is tested, so that the failure path leaves no copy of the key on the
    // stack either.
    SecureZeroMemory(key, sizeof(key));
    if (!encoded) {
        error.SetError(writer.m_nErrorCode, "%s", writer.m_szErrorText);
        return false;
    }
    m_pSession->SendPacket(writer);
    return true;
}

bool CClientCore::Subscribe(int command, HWND window, CErrorInfo& error)
{
    if (!window) {
        error.SetError(ERR_SUBSCRIBE_WINDOW, "订阅窗口无效");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_subscriptionLock);
    // An equal pair is dropped first, so subscribing twice does not deliver twice. A window
    // subscribed both to CMD_ANY and to a command has two entries and gets that command two times.
    for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();)
        it = it->command == command && it->window == window ? m_subscriptions.erase(it) : it + 1;
    m_subscriptions.push_back(Subscription{command, window});
    return true;
}

// Succeeds as well when there was no such subscription.
bool CClientCore::Unsubscribe(int command, HWND window, CErrorInfo& error)
{
    if (!window) {
        error.SetError(ERR_SUBSCRIBE_WINDOW, "取消订阅窗口无效");
        return false;
    }
    RemoveSubscription(command, window);
    return true;
}

// Looks for the exact pair: a CMD_ANY subscription does not count for another command.
bool CClientCore::IsSubscribed(int command, HWND window) const
{
    std::lock_guard<std::mutex> lock(m_subscriptionLock);
    for (const Subscription& s : m_subscriptions)
        if (s.command == command && s.window == window)
            return true;
    return false;
}

void CClientCore::RemoveSubscription(int command, HWND window)
{
    std::lock_guard<std::mutex> lock(m_subscriptionLock);
    for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();)
        it = it->command == command && it->window == window ? m_subscriptions.erase(it) : it + 1;
}

// Takes over the caller's reference to answer, which must not be used after the call. True when at
// least one window was reached; for a posted message that means queued, not handled.
bool CClientCore::Notify(int command, CRespond* answer, bool post)
{
    // The targets are copied so that the lock is free during delivery. A handler may subscribe or
    // unsubscribe while it runs, and RemoveSubscription below takes the same lock, which is not
    // recursive.
    std::vector<Subscription> targets;
    {
        std::lock_guard<std::mutex> lock(m_subscriptionLock);
        for (const Subscription& s : m_subscriptions)
            if (s.command == CMD_ANY || s.command == command)
                targets.push_back(s);
        // One reference per target, added before the first delivery, because a window may release
        // its own at once.
        if (!targets.empty())
            answer->AddRef(static_cast<int>(targets.size()));
    }
    bool taken = false;
    for (const Subscription& s : targets) {
        LRESULT result = 0;
        const bool delivered = post ? PostMessageA(s.window, WM_PROTOCOL_EVENT, command, reinterpret_cast<LPARAM>(answer)) != FALSE
                                    : SendToWindow(s.window, command, answer, &result);
        if (!delivered) {
            RemoveSubscription(s.command, s.window); // the window never gets it: its reference goes
            answer->Release();
        } else if (!post && result == 1) {
            RemoveSubscription(s.command, s.window); // the handler refused it and released its reference
        } else {
            taken = true;
        }
    }
    // The caller's own reference. With two windows reached, the two added ones remain for them to
    // release.
    answer->Release();
    return taken;
}

bool CClientCore::SendToWindow(HWND window, int command, CRespond* answer, LRESULT* result)
{
    // Cleared so that an old error is not taken for one from this call: a result of 0 is also what
    // a handler may return, and only the error code then tells a missing window.
    SetLastError(ERROR_SUCCESS);
    *result = SendMessageA(window, WM_PROTOCOL_EVENT, command, reinterpret_cast<LPARAM>(answer));
    return *result != 0 || GetLastError() != ERROR_INVALID_WINDOW_HANDLE;
}

bool CClientCore::NotifyEvent(int command, int code, const char* text)
{
    CRespond* answer = CRespond::Create();
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    answer->SetError(code, "%s", text);
    return Notify(command, answer, true);
}

bool CClientCore::NotifyErrorV(int code, const char* format, va_list args)
{
    char text[1025];
    int n = _vsnprintf(text, sizeof(text) - 1, format, args);
    // _vsnprintf writes no terminator when the text fills the 1024 characters or is cut, so the
    // last byte is set by hand.
    if (n < 0 || n >= static_cast<int>(sizeof(text) - 1))
        text[sizeof(text) - 1] = '\0';
    return NotifyEvent(EVT_TRANSPORT_ERROR, code, text);
}

bool CClientCore::NotifyError(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = NotifyErrorV(code, format, args);
    va_end(args);
    return ok;
}

// Gives a random index from 0 to the count less one, or -1 for an empty list. Connect tests for
// the empty list itself before it uses the result as an index.
int CClientCore::PickServer()
{
    if (m_servers.empty())
        return -1;
    ZyTimeStamp now;
    GetNow(&now);
    srand(static_cast<unsigned>(now));
    m_nChosenServer = rand() % static_cast<int>(m_servers.size());
    return m_nChosenServer;
}

bool CClientCore::Connect(CErrorInfo& error)
{
    if (m_servers.empty()) {
        error.SetError(ERR_NO_LOGIN_SERVER, "%s", ZyErrorText(ERR_NO_LOGIN_SERVER));
        NotifyEvent(EVT_TRANSPORT_ERROR, ERR_NO_LOGIN_SERVER, ZyErrorText(ERR_NO_LOGIN_SERVER));
        return false;
    }
    uint8_t key[SESSION_KEY_SIZE];
    DeriveDefaultKey(key);
    // Replaces the key of an earlier connection, so that the request below is encoded with the
    // default one.
    m_pSession->SetKey(key);
    SecureZeroMemory(key, sizeof(key));
    if (!m_worker.IsRunning())
        StartThread();
    // Send puts this id in the header, so the first request must not carry that of an earlier
    // login.
    m_nUserID = 0;
    const LoginServer server = m_servers[PickServer()];
    // Set before the request is sent: it starts the 20-second limit, and an answer handled on the
    // worker cannot have its new state overwritten by this one.
    SetStatus(LINK_CONNECTING);
    m_pSession->Open(server.host, server.port, error);
    CRequest request;
    if (!request.SetCommand(CMD_GET_SERVER)) {
        error.SetError(request.m_nErrorCode, "%s", request.m_szErrorText);
        return false;
    }
    request.SetString(FIELD_CLIENTVER, m_szVersion);
    return Send(request, 0, error);
}

void CClientCore::SetStatus(int state)
{
    // The tick is written before the state. The worker reads them the other way round, so when it
    // sees the new state it does not measure from the old tick.
    m_stateTime = ZyTickCount();
    m_nLinkState = state;
}

bool CClientCore::GoOffline()
{
    SetStatus(LINK_OFFLINE);
    NotifyEvent(EVT_OFFLINE, ERR_USER_OFFLINE, ZyErrorText(ERR_USER_OFFLINE));
    return true;
}

bool CClientCore::StartThread() { return m_worker.Start(this); }

// False when no worker was running. True says the stop was requested, not that the thread has
// ended.
bool CClientCore::StopThread()
{
    if (!m_worker.IsRunning())
        return false;
    // A worker that does not end in time keeps its own reference and ends on its own.
    m_worker.Stop(STOP_WAIT_MS);
    return true;
}

// Cuts short the worker's wait for a datagram, so it sees the stop request without waiting out the
// pass.
void CClientCore::OnStopRequested() { m_pSession->Wake(); }

void CClientCore::Shutdown()
{
    m_worker.Stop(STOP_WAIT_MS);
    // Drops the owner's reference, which may free this object; nothing may use it through that
    // reference afterwards.
    Release();
}

void CClientCore::TimeOutConnect(int state)
{
    m_pSession->AbandonConnect();
    const int code = state == LINK_CONNECTING ? ERR_CONNECT_TIMEOUT : ERR_LOGIN_TIMEOUT;
    SetStatus(LINK_OFFLINE); // before the event, which its window may read at once
    // The text for the code serves as the format here, so its placeholders must match the address
    // and port.
    NotifyError(code, ZyErrorText(code), m_pSession->GetPeerAddress().GetString(), m_pSession->GetPeerPort());
}

// Intervals are measured on the steady tick, so that setting the calendar clock moves none.
void CClientCore::Run()
{
    DWORD last = ZyTickCount(); // the last resend or keep-alive
    while (!StopRequested()) {
        // Waiting datagrams come first: the timers below are looked at on a pass of up to 250 ms
        // that found nothing to read.
        if (m_pSession->WaitReadable(PASS_MS)) {
            m_pSession->ReceiveOne();
            continue;
        }
        // The wait may have ended because of a stop request, and then nothing more should be sent.
        if (StopRequested())
            break;
        // Read once, so both timer tests and TimeOutConnect judge the same state even if another
        // thread changes it meanwhile.
        const int state = m_nLinkState;
        m_pSession->Retransmit(&last);
        // Taken after Retransmit, which may move last forward; an earlier reading could lie behind
        // it.
        const DWORD now = ZyTickCount();
        if ((state == LINK_CONNECTING || state == LINK_LOGGING_IN) && ZyTicksBetween(m_stateTime, now) > CONNECT_TIMEOUT_MS)
            TimeOutConnect(state);
        if ((state == LINK_ASSIGNED || state == LINK_ONLINE) && ZyTicksBetween(last, now) >= KEEPALIVE_MS) {
            last = now;
            m_pSession->SendKeepAlive();
            m_pSession->CheckKeepAlive();
        }
    }
}

// CZyClient: the exported face of the protocol client; the work is done by CClientCore.
#include "ZyClient.h"

#include <winsock2.h>

#include <cstdarg>

#include "ClientCore.h"
#include "CommandTable.h"

// Every call that can fail records its failure in this object itself, never through the core.
CZyClient::CZyClient() : m_pCore(new CClientCore(*this)), m_nLinkState(m_pCore->m_nLinkState) {}

// Delegating to the default constructor gives the copy a core of its own before the body calls
// AddLoginServer and SetClientVersion, which both work through m_pCore. The user ID, link state
// and subscriptions are not carried over.
CZyClient::CZyClient(const CZyClient& other) : CZyClient()
{
    // GetLoginServers returns the list by value, so the loop walks a snapshot that lives until the
    // loop ends.
    for (const LoginServer& server : other.GetLoginServers())
        AddLoginServer(server.host, server.port);
    SetClientVersion(other.m_pCore->ClientVersion());
}

// m_nLinkState refers into the core, so neither it nor m_pCore may be used once this has run.
CZyClient::~CZyClient() { m_pCore->Shutdown(); }

bool CZyClient::AddLoginServer(const char* host, unsigned short port) { return m_pCore->AddLoginServer(host, port, *this); }
const char* CZyClient::SetClientVersion(const char* version) { return m_pCore->SetClientVersion(version); }
bool CZyClient::ReloadCommands() { return m_pCore->ReloadCommands(*this); }
std::vector<LoginServer> CZyClient::GetLoginServers() const { return m_pCore->GetLoginServers(); }
CCommandTable* CZyClient::GetCommandTable() const { return m_pCore->GetCommandTable(); }
bool CZyClient::Send(const CRequest& request, unsigned __int64 toId) { return m_pCore->Send(request, toId, *this); }
bool CZyClient::Send(const CRequest& request, unsigned __int64 toId, unsigned short* sequence)
{
    return m_pCore->Send(request, toId, *this, sequence);
}
unsigned short CZyClient::NextSequence() { return m_pCore->NextSequence(); }
bool CZyClient::Subscribe(int command, HWND window) { return m_pCore->Subscribe(command, window, *this); }
bool CZyClient::Unsubscribe(int command, HWND window) { return m_pCore->Unsubscribe(command, window, *this); }
bool CZyClient::Notify(int command, zylib::CRespond* answer, bool post) { return m_pCore->Notify(command, answer, post); }
bool CZyClient::Connect(const char*, unsigned short) { return m_pCore->Connect(*this); }
int CZyClient::GetStatus() const { return m_pCore->GetStatus(); }
void CZyClient::SetStatus(int state) { m_pCore->SetStatus(state); }
bool CZyClient::GoOffline() { return m_pCore->GoOffline(); }
unsigned __int64 CZyClient::GetUserID() const { return m_pCore->GetUserID(); }
void CZyClient::SetUserID(unsigned __int64 id) { m_pCore->SetUserID(id); }
int CZyClient::PickServer() { return m_pCore->PickServer(); }
bool CZyClient::StartThread() { return m_pCore->StartThread(); }
bool CZyClient::StopThread() { return m_pCore->StopThread(); }
void CZyClient::Run() { m_pCore->Run(); }

// Service return codes get their text from the command table; the library's own ERR_ codes have
// theirs in ZyErrorText.
bool CZyClient::GetRetcodeText(int code, char* buffer, int size) const
{
    return m_pCore->GetCommandTable()->GetRetcodeText(code, buffer, size);
}

// Variable arguments cannot be passed on as they are, so they travel to the core as a va_list.
// They must match the format in number and type: "[%d]" with 5 gives "[5]".
bool CZyClient::NotifyError(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The result is kept because va_end must run before the function returns.
    bool ok = m_pCore->NotifyErrorV(code, format, args);
    va_end(args);
    return ok;
}

// Resolves this machine's own host name and returns the first IPv4 address listed, even if there
// are several; any failed step gives an empty string.
CString CZyClient::GetLocalIP()
{
    // Winsock must be started before gethostname, and a static call may come before any client
    // exists.
    ZylibStartup();
    char name[256];
    if (gethostname(name, sizeof(name)) != 0)
        return CString();
    hostent* entry = gethostbyname(name);
    // The address list ends with a null pointer, so a null first entry means it is empty.
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0])
        return CString();
    in_addr address;
    memcpy(&address, entry->h_addr_list[0], sizeof(address));
    // inet_ntoa's buffer belongs to Winsock and may be overwritten by the thread's next socket
    // call.
    return CString(inet_ntoa(address));
}

// CZyClient: the client's one link to the service. It sends requests, runs the worker that
// receives, acknowledges, retransmits and keeps the link alive, carries out the login
// hand-over and delivers answers, pushes and transport events to subscribed windows as
// WM_PROTOCOL_EVENT.
#pragma once
#include <windows.h>

#include <atomic>
#include <vector>

#include "CString.h"
#include "ZyCommands.h"
#include "ZylibApi.h"
#include "zycommon.h"

class CClientCore;
class CCommandTable;
class CRequest;
namespace zylib {
class CRespond;
}

struct LoginServer {
    CString host; // at most 255 characters
    unsigned short port;
};

class ZYLIB_API CZyClient : public CErrorInfo {
    CClientCore* m_pCore; // first: m_nLinkState refers into it

public:
    // Loads the command definitions; no thread runs until the first login.
    CZyClient();
    // Stops the worker (bounded wait) and frees the client.
    ~CZyClient() override;
    // A new client with the other's login servers and version (the link is not shared).
    CZyClient(const CZyClient& other);
    CZyClient& operator=(const CZyClient&) = delete;

    bool AddLoginServer(const char* host, unsigned short port);
    // Keeps at most 19 characters; returns the stored text.
    const char* SetClientVersion(const char* version);
    bool ReloadCommands();
    std::vector<LoginServer> GetLoginServers() const;
    CCommandTable* GetCommandTable() const;

    // Encodes and sends (a login is held until a server is assigned). toId is 0 in every call
    // of the client; a "touid" field names the addressee.
    bool Send(const CRequest& request, unsigned __int64 toId = 0);
    // As Send, and gives the sequence the packet carries (its answer carries it too), so that a
    // window can take only the answers to its own requests.
    bool Send(const CRequest& request, unsigned __int64 toId, unsigned short* sequence);
    unsigned short NextSequence();
    bool GetRetcodeText(int code, char* buffer, int size) const;

    // Delivers every event of command (CMD_ANY: of every command) to window.
    bool Subscribe(int command, HWND window);
    bool Unsubscribe(int command, HWND window);
    // Hands answer to the subscribers of command (posted, or sent when post is false) and drops
    // the creator's reference; true when some window took it.
    bool Notify(int command, zylib::CRespond* answer, bool post);
    // Posts EVT_TRANSPORT_ERROR carrying code and the formatted text.
    bool NotifyError(int code, const char* format, ...) __attribute__((format(ms_printf, 3, 4)));

    // Starts a login: asks a login server for an assigned server (host and port are ignored).
    bool Connect(const char* host, unsigned short port);
    int GetStatus() const;
    void SetStatus(int state);
    bool GoOffline();
    unsigned __int64 GetUserID() const;
    void SetUserID(unsigned __int64 id);
    int PickServer();
    static CString GetLocalIP();

    bool StartThread();
    bool StopThread();
    void Run();

    // The link state (ZyLinkState), read directly by the client's main window.
    std::atomic<int>& m_nLinkState;
};

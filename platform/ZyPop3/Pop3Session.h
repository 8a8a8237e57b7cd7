// CPop3Session: our POP3 client in place of the mailbox library the client imports. Login
// counts a mailbox in one short connection (RFC 1939) and keeps the listing; GetCount and
// GetMessageInfo read it from memory. Every wait is bounded and looks at the caller's run
// flag at least every 500 ms.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <vector>

#include "Pop3Conversation.h"
#include "Seams.h"

// Turns a server name into the address to connect to (IPv4); tests send names to loopback.
using ZyPop3ResolveSeam = ZySeam<bool(const char* server, unsigned short port, sockaddr_in* address)>;
ZyPop3ResolveSeam& ZyPop3ResolveHook();

class CPop3Session {
public:
    enum {
        WAIT_STEP_MS = 500,      // the longest wait before the run flag is looked at again
        CONNECT_TIMEOUT_MS = 15000,
        REPLY_TIMEOUT_MS = 30000, // silence allowed while a reply is awaited
    };

    CPop3Session();
    ~CPop3Session();
    CPop3Session(const CPop3Session&) = delete;
    CPop3Session& operator=(const CPop3Session&) = delete;

    // Forgets the previous listing, connects, logs in, lists (withIds: UIDL, withSizes: LIST)
    // and quits. 0 (POP3_OK) when the mailbox was listed, else a Pop3Result. run, when given,
    // ends every wait soon after it is cleared (POP3_STOPPED).
    int Login(const char* server, unsigned short port, const char* user, const char* password, int withIds,
              int withSizes, const std::atomic<bool>* run);
    int GetCount() const { return static_cast<int>(m_messages.size()); }
    // The message's id and a description ("<number> <octets>"), each cut to size - 1 bytes and
    // NUL-terminated; both empty for an index outside the listing.
    void GetMessageInfo(int index, char* id, char* text, int size) const;

private:
    std::vector<Pop3Message> m_messages;
    bool m_winsock = false;
};

// While it lives, the POP3 server name of a test (kMailServer, "pop.test") resolves to the
// dovecot fixture on loopback; other names do not resolve.
#pragma once
#include <string>

#include "Pop3Session.h"

constexpr char kMailServer[] = "pop.test";

class DovecotNames {
public:
    explicit DovecotNames(unsigned short port)
        : m_scope(ZyPop3ResolveHook(), [port](const char* server, unsigned short, sockaddr_in* address) {
              if (std::string(server) != kMailServer)
                  return false;
              address->sin_family = AF_INET;
              address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
              address->sin_port = htons(port);
              return true;
          })
    {
    }

private:
    ZySeamScope<ZyPop3ResolveSeam> m_scope;
};

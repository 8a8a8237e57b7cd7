// The MSN gateway client of msngate.dll (constructor ordinal 1001, destructor 1004).
#pragma once
#include "Gateway.h"

// Final: deleted through its own type, as the destructor is no slot of the table.
class CMSNGateClient final : public CGateClient {
public:
    CMSNGateClient();
    ~CMSNGateClient();

private:
    unsigned char m_reserved[1660 - sizeof(CGateClient)];
};
static_assert(sizeof(CMSNGateClient) == 1660, "the caller allocates 1660 bytes");

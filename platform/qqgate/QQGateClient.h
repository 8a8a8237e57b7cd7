// The QQ gateway client of qqgate.dll (constructor ordinal 1000, destructor 1003).
#pragma once
#include "Gateway.h"

// Final: deleted through its own type, as the destructor is no slot of the table.
class CQQGateClient final : public CGateClient {
public:
    CQQGateClient();
    ~CQQGateClient();

private:
    unsigned char m_reserved[1212 - sizeof(CGateClient)];
};
static_assert(sizeof(CQQGateClient) == 1212, "the caller allocates 1212 bytes");

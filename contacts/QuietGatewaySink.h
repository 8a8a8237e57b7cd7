// CQuietGatewaySink: a gateway sink that answers every callback true and does nothing; a user
// overrides only the callbacks it takes.
#pragma once
#include "Gateway.h"

class CQuietGatewaySink : public IGatewaySink {
public:
    bool OnLogin(int, int) override { return true; }
    bool OnGotContactList(const GateContactNode*, int) override { return true; }
    bool OnEvent2(int, int) override { return true; }
    bool OnGatewayChat(const GateChatRecord*) override { return true; }
    bool OnEvent4(int, int) override { return true; }
    bool OnEvent5(int) override { return true; }
    bool OnEvent6(int, int) override { return true; }
    bool OnEvent7(int, int) override { return true; }
    bool OnEvent8(int) override { return true; }
    bool OnEvent9(int) override { return true; }
    bool OnEvent10(int) override { return true; }
    bool OnEvent11(int) override { return true; }

protected:
    ~CQuietGatewaySink() = default;
};

// The IM gateway interface: the contact record, the callback interface and the client class
// shared by qqgate and msngate. The client allocates a gateway client itself, constructs it
// through the library and calls it through its virtual table.
#pragma once
#include <stddef.h>

// One QQ or MSN contact (280 bytes).
struct GateContact {
    unsigned char reserved0[4];
    char name[132];  // display name, GBK, terminated
    union {
        int qqNumber;          // QQ: the number, 32-bit little-endian
        char msnAccount[128];  // MSN: the account, terminated
    };
    unsigned char reserved1[16];
};
static_assert(sizeof(GateContact) == 280, "GateContact is 280 bytes");
static_assert(offsetof(GateContact, name) == 4, "name at byte 4");
static_assert(offsetof(GateContact, qqNumber) == 136, "number at byte 136");
static_assert(offsetof(GateContact, msnAccount) == 136, "account at byte 136");

// A node of the gateway's friend list: a ring through a head node that holds no contact.
struct GateContactNode {
    GateContactNode* next;
    GateContactNode* prev;
    GateContact contact;
};
static_assert(offsetof(GateContactNode, contact) == 2 * sizeof(void*), "record after the two links");

// An incoming chat of slot 3.
struct GateChatRecord {
    unsigned short kind;  // 1 QQ, 0 MSN
    unsigned char reserved[78];
    GateContact peer;
};
static_assert(offsetof(GateChatRecord, peer) == 80, "peer at byte 80");
static_assert(offsetof(GateChatRecord, peer) + offsetof(GateContact, qqNumber) == 216, "peer account at byte 216");

enum { GATE_CHAT_MSN = 0, GATE_CHAT_QQ = 1 };

// The callbacks of a gateway client, 13 slots; the gateway may call them on any thread.
class IGatewaySink {
public:
    virtual bool OnLogin(int failed, int reserved) { return false; }                  // 0
    virtual bool OnGotContactList(const GateContactNode* head, int reserved) { return false; } // 1
    virtual bool OnEvent2(int, int) { return false; }                                 // 2
    virtual bool OnGatewayChat(const GateChatRecord* record) { return false; }        // 3
    virtual bool OnEvent4(int, int) { return false; }                                 // 4
    virtual bool OnEvent5(int) { return false; }                                      // 5
    virtual bool OnEvent6(int, int) { return false; }                                 // 6
    virtual bool OnEvent7(int, int) { return false; }                                 // 7
    virtual bool OnEvent8(int) { return false; }                                      // 8
    virtual bool OnEvent9(int) { return false; }                                      // 9
    virtual bool OnEvent10(int) { return false; }                                     // 10
    virtual bool OnEvent11(int) { return false; }                                     // 11
    virtual void OnEvent12(int) {}                                                    // 12

protected:
    ~IGatewaySink() = default;
};

class CGateSession;

// The virtual table of both gateway clients, 25 slots. The client calls Login (slot 1),
// Logout (slot 2) and SetSink (slot 19); the others are never called.
class CGateClient {
public:
    virtual bool Slot0();
    // Returns at once; the outcome comes through the sink, from a thread of the gateway.
    virtual bool Login(const GateContact* own, const char* password);
    // May be called from inside a sink callback.
    virtual void Logout();
    virtual bool Slot3();
    virtual bool Slot4();
    virtual bool Slot5();
    virtual bool Slot6();
    virtual bool Slot7();
    virtual bool Slot8();
    virtual bool Slot9();
    virtual bool Slot10();
    virtual bool Slot11();
    virtual bool Slot12();
    virtual bool Slot13();
    virtual bool Slot14();
    virtual bool Slot15();
    virtual bool Slot16();
    virtual bool Slot17();
    virtual bool Slot18();
    virtual void SetSink(IGatewaySink* sink);  // once, before Login
    virtual bool Slot20();
    virtual bool Slot21();
    virtual bool Slot22();
    virtual bool Slot23();
    virtual bool Slot24();

protected:
    // kind: GATE_CHAT_QQ or GATE_CHAT_MSN; scriptName: the behaviour file of the stand-in.
    CGateClient(int kind, const char* scriptName);
    ~CGateClient();
    CGateClient(const CGateClient&) = delete;
    CGateClient& operator=(const CGateClient&) = delete;

private:
    CGateSession* m_session;
};

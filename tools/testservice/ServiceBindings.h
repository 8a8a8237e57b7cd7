// The accounts bound to each user of the local service: two QQ numbers, two MSN accounts, two
// mobile numbers and two mailboxes, as CMD_BIND_ACCOUNT names them by "type". An account is
// bound to one user at most; MSN accounts and mailboxes compare without case. A user's slots
// start from what the data file says of him (Seed). Not locked: the service calls it under its
// own lock.
#pragma once
#include <map>

#include "CString.h"

class CServiceBindings {
public:
    // Slots, in the order of the own profile's "usercomm" keys.
    enum Slot { QQ1, QQ2, MSN1, MSN2, MOBILE1, MOBILE2, EMAIL1, EMAIL2, SLOT_COUNT, NO_SLOT = -1 };
    // "retcode" of a refused binding.
    enum { BOUND_ELSEWHERE = 0x9003, WRONG_PASSWORD = 0x3003, NOT_BOUND = 5 };

    // The slot a bind or unbind "type" names (4 QQ 1, 9 QQ 2, 5 MSN 1, 11 MSN 2, 7 mobile 1,
    // 12 mobile 2, 3 mailbox 1, 10 mailbox 2); the check-code type 18 names mobile 2. NO_SLOT else.
    static Slot SlotOfType(int type);

    // True once uid's slots were seeded or changed.
    bool Knows(unsigned __int64 uid) const { return m_bound.count(uid) != 0; }
    // uid's slots from values (by slot; "" free), unless they are known already.
    void Seed(unsigned __int64 uid, const std::map<int, CString>& values);
    // The password of an outside account (QQ, MSN, mailbox): binding it with another one is
    // refused. Accounts without one bind with any password.
    void SetOutsidePassword(const CString& account, const CString& password);
    // Binds account to uid's slot: 0, BOUND_ELSEWHERE when another user has it in a slot of the
    // same kind, WRONG_PASSWORD when its outside password differs (password null: not asked).
    int Bind(unsigned __int64 uid, Slot slot, const CString& account, const char* password);
    // 0, or NOT_BOUND when the slot does not hold account.
    int Unbind(unsigned __int64 uid, Slot slot, const CString& account);
    // Who has account in a slot of the kind of slot (0: nobody).
    unsigned __int64 Holder(Slot slot, const CString& account) const;
    CString BoundTo(unsigned __int64 uid, Slot slot) const;
    // The "usercomm" values of uid's slots ("qq1" ... "email2"; a free QQ slot is "0").
    void Fill(unsigned __int64 uid, std::map<CString, CString>& usercomm) const;

private:
    static bool Same(Slot slot, const CString& a, const CString& b);

    std::map<unsigned __int64, std::map<int, CString>> m_bound; // user -> slot -> account ("" free)
    std::map<CString, CString> m_outsidePasswords;             // by account, lower case
};

// The local service's bound accounts.
#include "ServiceBindings.h"

#include <string.h>

namespace {

// Keeps a map from slot to account for each user and makes sure another user's account is not
// bound twice. A caller turns a request's type into a slot with SlotOfType and passes it to Bind
// or Unbind. Bind asks Holder who has the account, and Holder compares through Same, which sets
// the case rule for each kind. Outside passwords sit in a map of their own, keyed by Lower.
CString Lower(const CString& text)
{
    CString lower = text;
    lower.MakeLower();
    return lower;
}

} // namespace

CServiceBindings::Slot CServiceBindings::SlotOfType(int type)
{
    switch (type) {
    case 4: return QQ1;
    case 9: return QQ2;
    case 5: return MSN1;
    case 11: return MSN2;
    case 7: return MOBILE1;
    case 12:
    case 18: return MOBILE2;
    case 3: return EMAIL1;
    case 10: return EMAIL2;
    default: return NO_SLOT;
    }
}

bool CServiceBindings::Same(Slot slot, const CString& a, const CString& b)
{
    const bool named = slot == MSN1 || slot == MSN2 || slot == EMAIL1 || slot == EMAIL2;
    return named ? _stricmp(a, b) == 0 : a == b;
}

void CServiceBindings::Seed(unsigned __int64 uid, const std::map<int, CString>& values)
{
    if (!Knows(uid))
        m_bound[uid] = values;
}

void CServiceBindings::SetOutsidePassword(const CString& account, const CString& password)
{
    m_outsidePasswords[Lower(account)] = password;
}

unsigned __int64 CServiceBindings::Holder(Slot slot, const CString& account) const
{
    // Slots of one kind are neighbours with the even one first, so clearing the low bit finds the
    // pair: MSN2 (3) gives 2, and slots 2 and 3 are searched. The order of the Slot enum must keep
    // this.
    const int first = slot & ~1;
    for (const auto& user : m_bound)
        for (int s : {first, first + 1}) {
            auto it = user.second.find(s);
            if (it != user.second.end() && !it->second.IsEmpty() && Same(slot, it->second, account))
                return user.first;
        }
    return 0;
}

int CServiceBindings::Bind(unsigned __int64 uid, Slot slot, const CString& account, const char* password)
{
    const unsigned __int64 holder = Holder(slot, account);
    // The user's own holding passes, so an account can be bound again or put in the second slot of
    // its kind.
    if (holder != 0 && holder != uid)
        return BOUND_ELSEWHERE;
    auto outside = m_outsidePasswords.find(Lower(account));
    if (password && outside != m_outsidePasswords.end() && outside->second != password)
        return WRONG_PASSWORD;
    m_bound[uid][slot] = account;
    return 0;
}

int CServiceBindings::Unbind(unsigned __int64 uid, Slot slot, const CString& account)
{
    // A free slot reads as "", which would equal an empty account, so that case is refused first.
    if (account.IsEmpty() || !Same(slot, BoundTo(uid, slot), account))
        return NOT_BOUND;
    // The user's entry stays, so Knows remains true and a later Seed does not bring the account
    // back.
    m_bound[uid][slot] = CString();
    return 0;
}

CString CServiceBindings::BoundTo(unsigned __int64 uid, Slot slot) const
{
    auto user = m_bound.find(uid);
    if (user == m_bound.end())
        return CString();
    auto it = user->second.find(slot);
    return it == user->second.end() ? CString() : it->second;
}

void CServiceBindings::Fill(unsigned __int64 uid, std::map<CString, CString>& usercomm) const
{
    static const char* const keys[SLOT_COUNT] = {"qq1", "qq2", "msn1", "msn2", "mobile1", "mobile2", "email1", "email2"};
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        const CString value = BoundTo(uid, static_cast<Slot>(slot));
        usercomm[keys[slot]] = value.IsEmpty() && (slot == QQ1 || slot == QQ2) ? CString("0") : value;
    }
}

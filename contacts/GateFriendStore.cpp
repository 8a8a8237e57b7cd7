// Storing a fetched QQ or MSN friend list.
#include "GateFriendStore.h"

#include "BookColumns.h"
#include "ContactDb.h"
#include "GateRecords.h"

namespace {

// Stores fetched friends as new contacts, one insert for each list element. StoreGateFriends opens
// a transaction, has StoreFriend stage and insert each contact, then commits. The kind decides
// which account columns and which source code a contact gets; any kind other than GATE_LIST_QQ is
// stored as MSN.
void StoreFriend(CContactDb& book, GateListKind kind, const char* ownAccount, const GateContact& contact)
{
    book.ClearNew();
    if (kind == GATE_LIST_QQ) {
        book.SetNewField(FROMQQ1, ownAccount);
        book.SetNewField(QQ1, GateContactQqNumber(contact));
        book.SetNewField(FROMSRC, "4");
    } else {
        book.SetNewField(FROMMSN1, ownAccount);
        book.SetNewField(MSN1, GateContactMsnAccount(contact));
        book.SetNewField(FROMSRC, "5");
    }
    book.SetNewField(NIKENAME, GateContactName(contact));
    book.InsertNew(0, 1, 1);
}

} // namespace

bool StoreGateFriends(CContactDb& book, GateListKind kind, const char* ownAccount, const GateContactList& friends)
{
    if (!book.BeginTransaction())
        return false;
    for (const GateContact& contact : friends)
        StoreFriend(book, kind, ownAccount, contact);
    if (!book.EndTransaction(1))
        return false;
    // Reached after a successful commit; a failed one returns above without flushing.
    book.Flush();
    return true;
}

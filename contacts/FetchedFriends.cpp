// Fetched friend lists into the address book.
#include "FetchedFriends.h"

#include "BookColumns.h"
#include "ContactDb.h"
#include "GateRecords.h"

namespace {

// Adds one new contact per fetched friend inside a single transaction, with the account picking
// the row of kColumns that says which columns to fill and how to read the friend's id.
struct FetchedColumns {
    int origin;
    int account;
    const char* source;
    bool qq;
};

// Indexed by FetchedAccount, so the rows must follow that enum: FETCHED_MSN1 is 2 and picks the
// FROMMSN1 row.
const FetchedColumns kColumns[] = {
    {FROMQQ1, QQ1, "4", true},
    {FROMQQ2, QQ2, "4", true},
    {FROMMSN1, MSN1, "5", false},
    {FROMMSN2, MSN2, "5", false},
};

} // namespace

bool StoreFetchedFriends(CContactDb& book, const GateContactList& friends, FetchedAccount account,
                         const char* ownAccount)
{
    const FetchedColumns& columns = kColumns[account];
    if (!book.BeginTransaction())
        return false;
    for (const GateContact& contact : friends) {
        book.ClearNew();
        book.SetNewField(columns.origin, ownAccount ? ownAccount : "");
        const CString id = columns.qq ? GateContactQqNumber(contact) : GateContactMsnAccount(contact);
        book.SetNewField(columns.account, id);
        book.SetNewField(FROMSRC, columns.source);
        book.SetNewField(NIKENAME, GateContactName(contact));
        book.InsertNew(0, 1, 1);
    }
    // Kept before the flush, which runs whether or not the batch succeeded.
    const bool committed = book.EndTransaction(1);
    book.Flush();
    return committed;
}

// Writing a QQ or MSN friend list fetched through the gateway into the address book: one new
// contact per friend, in the list's order, with the own account it came from in its origin
// column. The friend import and the accounts page both write their lists this way.
#pragma once
#include "GetUserListThread.h"

class CContactDb;

// Which of the own accounts a list was fetched for; it names the columns written.
enum FetchedAccount { FETCHED_QQ1, FETCHED_QQ2, FETCHED_MSN1, FETCHED_MSN2 };

// In one batch, each friend gets NIKENAME (its name), the friend column (QQn: the number as
// "%d" of its 32 bits; MSNn: the account), the origin column (FROMQQn or FROMMSNn: ownAccount)
// and FROMSRC ("4" QQ, "5" MSN); then the book is flushed. False when the batch failed.
bool StoreFetchedFriends(CContactDb& book, const GateContactList& friends, FetchedAccount account,
                         const char* ownAccount);

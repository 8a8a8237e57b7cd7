// The friends of a QQ or MSN list written into the address book, one new contact each.
#pragma once
#include "GetUserListThread.h"

class CContactDb;

enum GateListKind { GATE_LIST_QQ = 1, GATE_LIST_MSN = 2 };

// In one transaction, in the list's order: QQ friends with FROMQQ1 = ownAccount, QQ1 the
// number ("%d") and FROMSRC "4"; MSN friends with FROMMSN1 = ownAccount, MSN1 the account and
// FROMSRC "5"; each with its name. Then the book is flushed. False when the transaction could
// not be opened or committed (nothing is then stored).
bool StoreGateFriends(CContactDb& book, GateListKind kind, const char* ownAccount, const GateContactList& friends);

// Reading the gateway's contact records, which come from outside the client: each text is
// taken within its own bytes, terminated or not, and never ends in half a GBK character.
#pragma once
#include "CString.h"
#include "Gateway.h"

// The display name (bytes 4-135).
CString GateContactName(const GateContact& contact);
// The MSN account (bytes 136-263).
CString GateContactMsnAccount(const GateContact& contact);
// The QQ number as "%d" of its 32 bits (a number above 2147483647 reads negative).
CString GateContactQqNumber(const GateContact& contact);
// The own record a gateway login is made with: all zero but the account at byte 136; for QQ
// the number (unsigned 32 bits), for MSN at most 127 bytes and a terminator.
GateContact MakeOwnQqContact(const char* number);
GateContact MakeOwnMsnContact(const char* account);

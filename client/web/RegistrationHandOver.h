// The new account in the address that the registration site finally navigates to:
// "...loginparam1=<account>&loginparam2=<password>[&loginparam3=<kind>]".
#pragma once
#include "CString.h"

struct RegistrationHandOver {
    CString account;
    CString password;
    bool hasKind = false;
    int kind = 0; // with hasKind: the account kind the page named (4 QQ, 5 MSN)
};

// False when the address carries no "loginparam1=" or no "loginparam2=" after it. The "&"
// before each later key is dropped; the kind is the decimal number after "loginparam3=".
bool ParseRegistrationHandOver(const CString& address, RegistrationHandOver& out);

// The recipient text of the SMS window and of the phone-number picker's rows: the number,
// then the contact's name in parentheses when there is one ("13800000000(李明)").
#pragma once
#include "CString.h"

struct SmsRecipient {
    CString number;
    CString name;
};

// Without "(" the whole text is the number; otherwise the number is the text before the first
// "(" and the name the text after it, without a closing ")".
SmsRecipient ParseRecipientText(const char* text);
// "number(name)", or the number alone when the name is empty.
CString RecipientText(const CString& number, const CString& name);

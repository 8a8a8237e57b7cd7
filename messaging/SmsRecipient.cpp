// Recipient texts: number and name.
#include "SmsRecipient.h"

// Splits a recipient text into number and name at the first "(", and joins the two again.
SmsRecipient ParseRecipientText(const char* text)
{
    const CString whole(text);
    SmsRecipient recipient;
    const int open = whole.Find('(');
    if (open < 0) {
        recipient.number = whole;
        return recipient;
    }
    recipient.number = whole.Left(open);
    recipient.name = whole.Mid(open + 1);
    // "123(Li(a))" leaves "Li(a))", which loses one ")" and becomes "Li(a)". For "123(" last is -1
    // and the test below skips the index.
    const int last = recipient.name.GetLength() - 1;
    if (last >= 0 && recipient.name[last] == ')')
        recipient.name = recipient.name.Left(last);
    return recipient;
}

CString RecipientText(const CString& number, const CString& name)
{
    if (name.IsEmpty())
        return number;
    CString text;
    text.Format("%s(%s)", number.GetString(), name.GetString());
    return text;
}

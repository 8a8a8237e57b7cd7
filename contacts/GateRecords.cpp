// The gateway records' fields read within their bounds.
#include "GateRecords.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The text of size bytes at field: up to a terminator, the last character whole.
CString BoundedText(const char* field, size_t size)
{
    // The search stops at size, so a field filled to its last byte without a terminator is not
    // read beyond its end.
    const void* end = memchr(field, '\0', size);
    size_t length = end ? static_cast<const char*>(end) - field : size;
    size_t whole = 0;
    while (whole < length) {
        // A lead byte takes its trail byte with it. Bytes D6 D0 D6 with size 3: the first pair
        // gives whole = 2, the next would need 4, so the lone D6 is dropped.
        size_t step = IsGbkLeadByte(static_cast<unsigned char>(field[whole])) ? 2 : 1;
        if (whole + step > length)
            break;
        whole += step;
    }
    return CString(field, static_cast<int>(whole));
}

} // namespace

CString GateContactName(const GateContact& contact) { return BoundedText(contact.name, sizeof(contact.name)); }

CString GateContactMsnAccount(const GateContact& contact)
{
    return BoundedText(contact.msnAccount, sizeof(contact.msnAccount));
}

CString GateContactQqNumber(const GateContact& contact)
{
    int32_t number;
    // The 32 bits are copied unchanged into a signed number: 3000000000 comes out as -1294967296.
    memcpy(&number, &contact.qqNumber, sizeof(number));
    CString text;
    text.Format("%d", static_cast<int>(number));
    return text;
}

GateContact MakeOwnQqContact(const char* number)
{
    GateContact own = {};
    // A null number is read as an empty text, which strtoul turns into 0, as it does a text
    // without leading digits.
    uint32_t value = static_cast<uint32_t>(strtoul(number ? number : "", nullptr, 10));
    memcpy(&own.qqNumber, &value, sizeof(value));
    return own;
}

GateContact MakeOwnMsnContact(const char* account)
{
    GateContact own = {};
    // One byte less than the field is copied; the last stays zero from the initializer, so the
    // account is terminated even when cut.
    if (account)
        strncpy(own.msnAccount, account, sizeof(own.msnAccount) - 1);
    return own;
}

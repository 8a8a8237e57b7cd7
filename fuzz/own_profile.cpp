// The own profile's fields from the login answer's groups on arbitrary records: every field
// stays a NUL-ended text of its size, and a cut text never splits a double-byte character.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "KeyValueRecord.h"
#include "OwnProfile.h"

namespace {

template <size_t N> void CheckText(const char (&field)[N]) { FUZZ_CHECK(strnlen(field, N) < N); }

// A cut copy is a prefix of the text that ends between two characters, and the next
// character would not have fitted.
void CheckCut(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const int fieldSize = data[0] % 64 + 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* source = text.c_str();
    char field[65];
    memset(field, 'x', sizeof field);
    CopyProfileText(field, fieldSize, source);
    const size_t length = strnlen(field, sizeof field);
    const size_t sourceLength = strlen(source);
    FUZZ_CHECK(length < static_cast<size_t>(fieldSize) && length <= sourceLength);
    FUZZ_CHECK(memcmp(field, source, length) == 0);
    if (length == sourceLength)
        return;
    size_t i = 0;
    size_t step = 1;
    for (; i < length; i += step)
        step = IsGbkLeadByte(static_cast<unsigned char>(source[i])) && source[i + 1] ? 2 : 1;
    FUZZ_CHECK(i == length);
    step = IsGbkLeadByte(static_cast<unsigned char>(source[i])) && source[i + 1] ? 2 : 1;
    FUZZ_CHECK(length + step > static_cast<size_t>(fieldSize) - 1);
}

void CheckProfile(const OwnProfile& p)
{
    CheckText(p.nikename);
    CheckText(p.birthday);
    CheckText(p.area);
    CheckText(p.company);
    CheckText(p.picture);
    CheckText(p.msn1);
    CheckText(p.msn2);
    CheckText(p.mobile1);
    CheckText(p.mobile2);
    CheckText(p.email1);
    CheckText(p.email2);
    CheckText(p.homephone);
    CheckText(p.officephone);
    CheckText(p.card.mphone1);
    CheckText(p.card.mphone2);
    CheckText(p.card.email1);
    CheckText(p.card.email2);
    CheckText(p.card.phone1);
    CheckText(p.card.phone2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckCut(data, size);
    CKeyValueRecord group;
    group.SetData(data, static_cast<int>(size > CKeyValueRecord::MAX_TEXT ? CKeyValueRecord::MAX_TEXT : size));
    group.Parse();
    OwnProfile profile;
    memset(&profile, 0, sizeof profile);
    CString photoKey;
    ApplyUserInfo(profile, group);
    ApplyUserComm(profile, group, &photoKey);
    ApplyCardComm(profile, group);
    CheckProfile(profile);
    if (group.Entries().count("qq1"))
        FUZZ_CHECK(profile.qq1 != 0xFFFFFFFFu);
    return 0;
}

// Pinyin initials by the code ranges of GB2312 level 1.
#include "Pinyin.h"

#include <algorithm>

namespace {

// Builds the search code of a GBK name in one pass over its bytes. Two-byte characters in the
// level-1 range take their letter from the range table, where each row covers the codes up to the
// next row's start. Other two-byte characters are looked up in the exact-match name table, and
// those without an entry go into the code unchanged. ASCII letters and digits are copied in upper
// case and remaining single bytes are dropped. Both tables must stay in ascending code order,
// because both searches depend on it.
struct InitialStart {
    unsigned short code;
    char letter;
};

// First level-1 code of each initial (I, U and V begin no reading).
const InitialStart kInitials[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};
// The codes after this one in the same row, 0xD7FA to 0xD7FE, are not level 1. Without this upper
// bound they would all be read as Z.
const unsigned short kLevel1Last = 0xD7F9;

// GB2312 level 2 is ordered by radical: a table of our own for characters often found in
// names, sorted by code.
const InitialStart kLevel2Names[] = {
    {0xD8B7, 'Y'}, {0xD8C1, 'Q'}, {0xD8D3, 'Z'}, {0xD9A1, 'T'}, {0xD9DC, 'S'}, {0xD9FE, 'X'},
    {0xDA53, 'Y'}, {0xDAF7, 'K'}, {0xDAFE, 'Y'}, {0xDBAA, 'L'}, {0xDBAC, 'G'}, {0xDBAD, 'X'},
    {0xDBB3, 'Y'}, {0xDBF4, 'C'}, {0xDCB0, 'X'}, {0xDCB7, 'Q'}, {0xDCC6, 'Z'}, {0xDCC7, 'R'},
    {0xDCDB, 'R'}, {0xDCE7, 'Q'}, {0xDCF6, 'H'}, {0xDCF8, 'M'}, {0xDDBC, 'J'}, {0xDDE6, 'X'},
    {0xDDED, 'B'}, {0xDEB1, 'W'}, {0xE1B0, 'L'}, {0xE1BF, 'Z'}, {0xE1C2, 'S'}, {0xE1C9, 'R'},
    {0xE3C6, 'Y'}, {0xE3FC, 'H'}, {0xE4DE, 'Y'}, {0xE4DF, 'P'}, {0xE4EC, 'X'}, {0xE4F8, 'S'},
    {0xE5B9, 'Q'}, {0xE5D6, 'L'}, {0xE5FB, 'Y'}, {0xE6AB, 'Y'}, {0xE6AD, 'S'}, {0xE6B5, 'X'},
    {0xE6BA, 'J'}, {0xE6BC, 'J'}, {0xE6BF, 'C'}, {0xE6C2, 'Y'}, {0xE6C3, 'T'}, {0xE6CC, 'Y'},
    {0xE6CD, 'Q'}, {0xE6E7, 'X'}, {0xE7E2, 'W'}, {0xE7E5, 'J'}, {0xE7E6, 'K'}, {0xE7F1, 'H'},
    {0xE7F7, 'Q'}, {0xE7F8, 'Y'}, {0xE7F9, 'Q'}, {0xE7FB, 'K'}, {0xE7FC, 'Y'}, {0xE7FD, 'C'},
    {0xE8A1, 'C'}, {0xE8A2, 'J'}, {0xE8A4, 'Y'}, {0xE8AA, 'J'}, {0xE8AF, 'X'}, {0xE8B0, 'Z'},
    {0xE8B1, 'P'}, {0xE8B4, 'L'}, {0xE8C3, 'Y'}, {0xE8EB, 'H'}, {0xE8F2, 'X'}, {0xE8F7, 'Z'},
    {0xE9AA, 'N'}, {0xE9C8, 'J'}, {0xEABB, 'H'}, {0xEABD, 'G'}, {0xEABF, 'X'}, {0xEAC1, 'J'},
    {0xEAC3, 'Z'}, {0xEAC5, 'Y'}, {0xEAC9, 'S'}, {0xEACA, 'Y'}, {0xEACF, 'H'}, {0xEAD1, 'X'},
    {0xEAD8, 'X'}, {0xECA7, 'X'}, {0xECBF, 'W'}, {0xECC7, 'Y'}, {0xECCD, 'Y'}, {0xECCF, 'Y'},
    {0xECDA, 'Y'}, {0xECED, 'Z'}, {0xECF7, 'Q'}, {0xEDB5, 'M'}, {0xEE45, 'D'}, {0xEEA3, 'R'},
    {0xEEC8, 'Z'}, {0xEEDA, 'Y'}, {0xEFA3, 'Z'}, {0xEFC7, 'K'}, {0xF1B4, 'Y'}, {0xF1FD, 'Q'},
    {0xF2AB, 'H'}, {0xF3CF, 'S'}, {0xF3E3, 'X'}, {0xF3E4, 'Q'}, {0xF6A4, 'Z'}, {0xF6CE, 'X'},
    {0xF7E8, 'Q'},
};

// The last row whose start is not above code wins: 0xB0C4 passes only the first row and gives A,
// 0xB0C5 also passes the second and gives B. A code below the first row gives 0.
char InitialOf(unsigned short code)
{
    char letter = 0;
    for (const InitialStart& start : kInitials)
        if (code >= start.code)
            letter = start.letter;
    return letter;
}

char Level2InitialOf(unsigned short code)
{
    const InitialStart* end = kLevel2Names + sizeof(kLevel2Names) / sizeof(kLevel2Names[0]);
    // The binary search finds the first row not below code, which may be a neighbour, so equality
    // is checked before its letter is used.
    const InitialStart* it = std::lower_bound(kLevel2Names, end, code,
                                              [](const InitialStart& s, unsigned short c) { return s.code < c; });
    return (it != end && it->code == code) ? it->letter : 0;
}

} // namespace

CString MakePinyinCode(const char* name)
{
    CString code;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name ? name : "");
    while (*p) {
        // A lead byte right before the terminator has no partner. It falls through to the
        // single-byte branch and is dropped, so the loop can't step past the end.
        if (*p >= 0x81 && *p <= 0xFE && p[1]) {
            unsigned short c = static_cast<unsigned short>(p[0] << 8 | p[1]);
            char letter = 0;
            // The trail byte is tested as well because 0xB140 lies numerically between two level-1
            // rows but isn't a GB2312 code.
            if (c >= kInitials[0].code && c <= kLevel1Last && p[1] >= 0xA1)
                letter = InitialOf(c);
            else
                letter = Level2InitialOf(c);
            if (letter) {
                code += letter;
            } else {
                code += static_cast<char>(p[0]);
                code += static_cast<char>(p[1]);
            }
            p += 2;
            continue;
        }
        if ((*p >= '0' && *p <= '9') || (*p >= 'A' && *p <= 'Z'))
            code += static_cast<char>(*p);
        else if (*p >= 'a' && *p <= 'z')
            code += static_cast<char>(*p - 'a' + 'A');
        ++p;
    }
    return code;
}

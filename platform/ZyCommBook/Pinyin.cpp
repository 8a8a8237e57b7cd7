// Pinyin initials by the code ranges of GB2312 level 1.
#include "Pinyin.h"

namespace {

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
const unsigned short kLevel1Last = 0xD7F9;

char InitialOf(unsigned short code)
{
    char letter = 0;
    for (const InitialStart& start : kInitials)
        if (code >= start.code)
            letter = start.letter;
    return letter;
}

} // namespace

CString MakePinyinCode(const char* name)
{
    CString code;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name ? name : "");
    while (*p) {
        if (*p >= 0x81 && *p <= 0xFE && p[1]) {
            unsigned short c = static_cast<unsigned short>(p[0] << 8 | p[1]);
            if (c >= kInitials[0].code && c <= kLevel1Last && p[1] >= 0xA1) {
                code += InitialOf(c);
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

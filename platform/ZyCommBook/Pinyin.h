// The pinyin code of a name: the initial letter of each character, for prefix search.
#pragma once
#include "CString.h"

// GB2312 level-1 characters (0xB0A1-0xD7F9, ordered by pinyin) become the upper-case initial
// of their reading, found by the first code of each initial; ASCII letters and digits are
// kept (letters in upper case); other two-byte characters are kept as they are; other
// ASCII characters are left out.
CString MakePinyinCode(const char* name);

// The rules by which two values of a contact's field are one value written two ways: names
// with the surname in front or behind, and fixed phones with or without their area code.
// No window and no store; the merge of duplicates and the assistant's search both use them.
#pragma once
#include "CString.h"

// The surname tables: two-byte GBK entries of one character, four-byte entries of two.
extern const char SINGLE_SURNAMES[];
extern const char DOUBLE_SURNAMES[];
int SingleSurnameCount();
int DoubleSurnameCount();

// True when the two bytes at text are one entry of the single-surname table (four bytes: of
// the double-surname table). Entries are compared at their own offsets only.
bool IsSingleSurname(const char* text);
bool IsDoubleSurname(const char* text);

// Splits a name of at least 4 bytes into surname and given name, surname in front first,
// then behind; false when no rule fits.
bool SplitName(const char* name, CString& surname, CString& givenName);

// The same person: equal, an empty side, the same surname and given name in the other order,
// or a prefix or suffix of at least 4 bytes of the longer name.
bool SameName(const char* a, const char* b);
// The same fixed phone: equal, an empty side, or the shorter the end of the longer (the same
// number with its area code in front).
bool SamePhone(const char* a, const char* b);

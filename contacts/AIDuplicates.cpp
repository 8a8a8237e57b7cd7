// The assistant's search for a likely duplicate of a contact.
#include "AIWnd.h"

#include <vector>

#include "ContactDb.h"
#include "NameRules.h"
#include "SqlDb.h"

namespace {
// Above what the rules need: the longest column list in FindDuplicate has four entries.
const int MAX_VALUES = 10;
// Both sides of a comparison are cut to this, so text beyond it plays no part in a match.
const int VALUE_BYTES = 256;
// A number that ends another is the same number only when it has this many digits at least.
const int MIN_SUFFIX_DIGITS = 7;

// The non-empty values of columns at positions first.. of the current row, each cut to
// VALUE_BYTES; at most MAX_VALUES.
std::vector<CString> ValuesOf(const CDbRecordset& row, const int* columns, int count, bool byPosition)
{
    std::vector<CString> values;
    for (int i = 0; i < count && static_cast<int>(values.size()) < MAX_VALUES; ++i) {
        // The contact's own record is read by column number. The rows of the others hold the id at
        // 0 and the requested columns from 1 on, in the order asked for.
        const CString value = row.GetField(byPosition ? i + 1 : columns[i]);
        if (!value.IsEmpty())
            values.push_back(CutGbk(value, VALUE_BYTES));
    }
    return values;
}
} // namespace

// Tries the rules in the order of RULES and returns the id from the first one that finds anything,
// or 0. A merely likely name therefore wins over an equal QQ number, which is not looked at any
// more.
int CAIWnd::FindDuplicate(int id)
{
    static const int NAME_COLUMNS[] = {NIKENAME};
    static const int QQ_COLUMNS[] = {QQ1, QQ2};
    // One list for MSN and e-mail, so one contact's MSN1 can match another's EMAIL2.
    static const int ACCOUNT_COLUMNS[] = {MSN1, MSN2, EMAIL1, EMAIL2};
    static const int MOBILE_COLUMNS[] = {MOBILE1, MOBILE2};
    struct Rule {
        const int* columns;
        int count;
        ValueMatch match;
    };
    static const Rule RULES[] = {
        {NAME_COLUMNS, 1, &CAIWnd::NamesMatch},
        {QQ_COLUMNS, 2, &CAIWnd::AccountsMatch},
        {ACCOUNT_COLUMNS, 4, &CAIWnd::AccountsMatch},
        {MOBILE_COLUMNS, 2, &CAIWnd::NumbersMatch},
    };
    for (const Rule& rule : RULES)
        if (const int found = FindOtherRecords(id, rule.columns, rule.count, rule.match))
            return found;
    return 0;
}

// Compares each value of the contact with each value of every other record. A result of 1 is
// certain and returns at once; 2 is only likely and the search goes on. With likely matches at ids
// 5 and 8 the answer is 8, the last one, unless a certain match turns up.
int CAIWnd::FindOtherRecords(int id, const int* columns, int count, ValueMatch match)
{
    CContactDb* book = Book();
    CDbRecordset record;
    if (!book || !book->SelectContactById(record, id))
        return 0;
    const std::vector<CString> own = ValuesOf(record, columns, count, false);
    CDbRecordset others;
    // With no values of its own the contact cannot match, so the second query is skipped.
    if (own.empty() || !book->SelectColumnsExcept(others, id, columns, count))
        return 0;
    int same = 0;
    for (others.MoveFirst(); !others.IsEOF(); others.MoveNext()) {
        for (const CString& value : ValuesOf(others, columns, count, true)) {
            for (const CString& mine : own) {
                const int result = match(mine, value);
                if (result == 1)
                    return others.GetFieldInt(0, 0);
                if (result == 2)
                    same = others.GetFieldInt(0, 0);
            }
        }
    }
    return same;
}

// 1 for names equal but for case, 2 when only SameName accepts them, 0 otherwise or when one is
// empty.
int CAIWnd::NamesMatch(const char* a, const char* b)
{
    const CString first(a ? a : ""), second(b ? b : "");
    if (first.IsEmpty() || second.IsEmpty())
        return 0;
    if (first.GetLength() == second.GetLength() && first.CompareNoCase(second) == 0)
        return 1;
    return SameName(first, second) ? 2 : 0;
}

// An empty number is no number: it matches nothing.
int CAIWnd::NumbersMatch(const char* a, const char* b)
{
    const CString first(a ? a : ""), second(b ? b : "");
    if (first.IsEmpty() || second.IsEmpty())
        return 0;
    if (first.CompareNoCase(second) == 0)
        return 1;
    const CString& shorter = first.GetLength() < second.GetLength() ? first : second;
    const CString& longer = first.GetLength() < second.GetLength() ? second : first;
    // "0105551234" and "5551234" give 2, as the shorter has seven characters and ends the longer;
    // "551234" is too short and gives 0. Different numbers of equal length also give 0.
    return shorter.GetLength() >= MIN_SUFFIX_DIGITS && longer.Right(shorter.GetLength()) == shorter ? 2 : 0;
}

// Knows no likely match: accounts are equal but for case or they differ. Null or empty matches
// nothing.
int CAIWnd::AccountsMatch(const char* a, const char* b)
{
    return a && b && *a && CString(a).CompareNoCase(b) == 0 ? 1 : 0;
}

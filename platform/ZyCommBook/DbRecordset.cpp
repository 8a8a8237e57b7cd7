// Reading the copied rows of a select.
#include "DbRecordset.h"
#include <errno.h>
#include <stdlib.h>

namespace {

// Parses the whole text (spaces around it allowed) with parse; false for anything else.
template <typename T> bool ParseWhole(const char* text, T* value, T (*parse)(const char*, char**, int))
{
    if (!text)
        return false;
    while (*text == ' ')
        ++text;
    // Must come before the parse: on an empty text it would stop at once with *end already the
    // terminator, and the text could pass as 0.
    if (!*text)
        return false;
    char* end = nullptr;
    // The parser sets errno on overflow but does not clear it, so an old ERANGE would refuse a
    // good number.
    errno = 0;
    T v = parse(text, &end, 10);
    // Only spaces may follow: "42 " gives 42, while "42x" and "4 2" leave a character at end and
    // fail.
    while (end && *end == ' ')
        ++end;
    if (errno != 0 || !end || *end != '\0')
        return false;
    *value = v;
    return true;
}

} // namespace

bool ParseDecimal(const char* text, __int64* value)
{
    long long v;
    if (!ParseWhole<long long>(text, &v, strtoll))
        return false;
    *value = v;
    return true;
}

bool ParseUnsignedDecimal(const char* text, unsigned __int64* value)
{
    // strtoull would take "-1" as the largest number.
    const char* first = text;
    while (first && *first == ' ')
        ++first;
    unsigned long long v;
    // The first character must be a digit, so "+5" fails here although ParseDecimal takes it.
    if (!first || *first < '0' || *first > '9' || !ParseWhole<unsigned long long>(first, &v, strtoull))
        return false;
    *value = v;
    return true;
}

// Leaves QueryFailed true until SetQueryOk is called, so a fill that stops midway does not look
// like an empty result.
void CDbRecordset::Reset()
{
    m_names.clear();
    m_rows.clear();
    m_pos = 0;
    m_queryOk = false;
}

CString CDbRecordset::GetField(int id) const
{
    // IsEOF is tested first because m_rows[m_pos] is out of range past the end; the -1 of
    // ColumnIndex also ends here as empty text.
    if (IsEOF() || id < 0 || id >= static_cast<int>(m_rows[m_pos].size()))
        return CString();
    return m_rows[m_pos][id];
}

int CDbRecordset::ColumnIndex(const char* name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i].CompareNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

CString CDbRecordset::GetFieldByName(const char* name) const { return GetField(ColumnIndex(name)); }

__int64 CDbRecordset::GetFieldInt64(int id, __int64 def) const
{
    __int64 v;
    return ParseDecimal(GetField(id), &v) ? v : def;
}

unsigned __int64 CDbRecordset::GetFieldUint64(int id, unsigned __int64 def) const
{
    unsigned __int64 v;
    return ParseUnsignedDecimal(GetField(id), &v) ? v : def;
}

int CDbRecordset::GetFieldInt(int id, int def) const { return static_cast<int>(GetFieldInt64(id, def)); }

int CDbRecordset::GetFieldIntByName(const char* name, int def) const
{
    return GetFieldInt(ColumnIndex(name), def);
}

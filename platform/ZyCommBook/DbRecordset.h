// CDbRecordset: the rows of one select, copied out of the store, read by column id or name.
#pragma once
#include "CString.h"
#include <vector>

class CDbRecordset {
public:
    CDbRecordset() = default;

    bool IsEOF() const { return m_pos >= m_rows.size(); }
    void MoveNext() { if (m_pos < m_rows.size()) ++m_pos; }
    void MoveFirst() { m_pos = 0; }
    int GetRecordCount() const { return static_cast<int>(m_rows.size()); }

    // The column of the current row by its position in the select (for contact rows: the
    // column id); the empty text past the end or for an unknown column.
    CString GetField(int id) const;
    CString GetFieldByName(const char* name) const;  // names compare without case
    int GetFieldInt(int id, int def) const;           // def when the text is empty or not a number
    __int64 GetFieldInt64(int id, __int64 def) const;
    unsigned __int64 GetFieldUint64(int id, unsigned __int64 def) const;  // user ids
    int GetFieldIntByName(const char* name, int def) const;

    // False when the select itself failed (as opposed to finding no row).
    bool QueryFailed() const { return !m_queryOk; }

    // Filled by the store.
    void Reset();
    void SetColumns(const std::vector<CString>& names) { m_names = names; }
    void AddRow(std::vector<CString>&& row) { m_rows.push_back(std::move(row)); }
    void SetQueryOk() { m_queryOk = true; }

private:
    int ColumnIndex(const char* name) const;

    std::vector<CString> m_names;
    std::vector<std::vector<CString>> m_rows;
    size_t m_pos = 0;
    bool m_queryOk = false;
};

// Decimal text to number: false for empty, malformed or out-of-range text.
bool ParseDecimal(const char* text, __int64* value);
// The same for the unsigned 64-bit numbers of user ids (no sign allowed).
bool ParseUnsignedDecimal(const char* text, unsigned __int64* value);

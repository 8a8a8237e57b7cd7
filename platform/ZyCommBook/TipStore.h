// CTipStore: the assistant's statistics, one row per tip type.
#pragma once
#include "DbRecordset.h"
#include <mutex>

class CSqlDb;

class CTipStore {
public:
    CTipStore(CSqlDb& db, std::recursive_mutex& lock) : m_db(db), m_lock(lock) {}

    bool AddType(const char* typeText);  // a row of zeros; an existing row stays
    // The row of a type: columns "type", "used", "refused", "allwaysrefuesd", "lasttip",
    // "timeoutused" (numbers as decimal texts).
    bool SelectType(CDbRecordset& rs, unsigned type);
    // column: one of the five counters above; false for any other name.
    bool SetValue(unsigned type, const char* column, __int64 value);

    static const char* Schema();

private:
    CSqlDb& m_db;
    std::recursive_mutex& m_lock;
};

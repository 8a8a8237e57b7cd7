// CDbSettings: the key-value settings of one database (a value and two extra texts per key).
#pragma once
#include <mutex>

class CSqlDb;

class CDbSettings {
public:
    CDbSettings(CSqlDb& db, std::recursive_mutex& lock) : m_db(db), m_lock(lock) {}

    bool Exists(const char* key);
    // Copies the value (def when the key is missing) into value, and the extra texts into
    // extra1 and extra2 when given; each buffer holds size bytes. True when the key was found.
    bool Get(const char* key, const char* def, int size, char* value, char* extra1, char* extra2);
    // Both store the value under key, replacing what was there (the latest value is kept).
    bool Insert(const char* key, const char* value, const char* extra1, const char* extra2);
    bool Update(const char* key, const char* value, const char* extra1, const char* extra2);
    bool Delete(const char* key);

    static const char* Schema();

private:
    CSqlDb& m_db;
    std::recursive_mutex& m_lock;
};

// CRegistryKey: one open registry key, closed by Close or the destructor.
#pragma once
#include <windows.h>

#include <string>

class CRegistryKey {
public:
    explicit CRegistryKey(HKEY root) : m_root(root) {}
    ~CRegistryKey() { Close(); }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Opens an existing sub-key; reading is all that most callers need.
    bool Open(const char* subKey, REGSAM access = KEY_READ);
    void Close();

    // A string value (null name: the default value) through a buffer of bufferSize bytes:
    // false when the value is missing, not a string or does not fit.
    bool QueryString(const char* name, std::string& out, DWORD bufferSize = 200) const;
    // A value whole, whatever its type and length.
    bool QueryValue(const char* name, DWORD& type, std::string& data) const;
    bool SetValue(const char* name, DWORD type, const std::string& data);
    bool SetString(const char* name, const char* text);
    bool DeleteValue(const char* name);

private:
    HKEY m_root;
    HKEY m_key = nullptr;
};

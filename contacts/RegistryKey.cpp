// Registry access for the importer.
#include "RegistryKey.h"

#include <cstring>
#include <vector>

// Wraps one registry key below a fixed root: Open must succeed before the value methods can, and
// they return false while no key is open. Reads clear their output first, so a failed read leaves
// it empty.
bool CRegistryKey::Open(const char* subKey, REGSAM access)
{
    // An object can be reopened; the old handle is released first, even if the new key then fails
    // to open.
    Close();
    if (RegOpenKeyExA(m_root, subKey, 0, access, &m_key) == ERROR_SUCCESS)
        return true;
    m_key = nullptr;
    return false;
}

void CRegistryKey::Close()
{
    if (m_key)
        RegCloseKey(m_key);
    m_key = nullptr;
}

bool CRegistryKey::QueryString(const char* name, std::string& out, DWORD bufferSize) const
{
    out.clear();
    if (!m_key)
        return false;
    std::vector<char> buffer(bufferSize + 1, '\0');
    DWORD type = 0;
    DWORD size = bufferSize;
    if (RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // The stored size may include the terminating zero, or the data may lack one; strnlen copes
    // with both.
    out.assign(buffer.data(), strnlen(buffer.data(), size));
    return true;
}

bool CRegistryKey::QueryValue(const char* name, DWORD& type, std::string& data) const
{
    data.clear();
    if (!m_key)
        return false;
    for (;;) {
        DWORD size = static_cast<DWORD>(data.size());
        const LONG rc = RegQueryValueExA(m_key, name, nullptr, &type,
                                         data.empty() ? nullptr : reinterpret_cast<BYTE*>(&data[0]), &size);
        // The first pass has no buffer and only learns the size: for 10 bytes, 10 > 0, so the loop
        // allocates 10 and asks again. An empty value succeeds at once, and one that grew in
        // between goes round again.
        if (rc == ERROR_SUCCESS && size <= data.size()) {
            data.resize(size);
            return true;
        }
        if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA)
            return false;
        data.assign(size, '\0');
    }
}

bool CRegistryKey::SetValue(const char* name, DWORD type, const std::string& data)
{
    return m_key && RegSetValueExA(m_key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                   static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool CRegistryKey::SetString(const char* name, const char* text)
{
    // REG_SZ data include the terminating zero: "abc" is stored as 4 bytes.
    return SetValue(name, REG_SZ, std::string(text, strlen(text) + 1));
}

bool CRegistryKey::DeleteValue(const char* name)
{
    return m_key && RegDeleteValueA(m_key, name) == ERROR_SUCCESS;
}

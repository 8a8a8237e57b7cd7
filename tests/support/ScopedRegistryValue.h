// One registry value that a test changes, put back as it was (value, type, or absence, and any
// keys the test had to create) when the scope ends.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Takes a snapshot of the value in the constructor and writes it back in the destructor, so an
// object must be made before the test's first change. Set and Remove may be called repeatedly in
// between, as neither touches the snapshot. Keys that were absent at the start are listed then and
// deleted at the end. RegistryText reads a value independently of any scope.
class ScopedRegistryValue {
public:
    // name null: the key's default value.
    ScopedRegistryValue(HKEY root, const char* subKey, const char* name)
        : m_root(root), m_subKey(subKey), m_name(name ? name : ""), m_hasName(name != nullptr)
    {
        HKEY key;
        if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            RememberMissingKeys();
            return;
        }
        DWORD size = 0;
        // The first query, without a buffer, gives the type and size; m_existed becomes true only
        // if the second one also reads the data.
        if (RegQueryValueExA(key, Name(), nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS) {
            m_data.assign(size, '\0');
            m_existed = RegQueryValueExA(key, Name(), nullptr, &m_type, reinterpret_cast<BYTE*>(&m_data[0]),
                                         &size) == ERROR_SUCCESS;
        }
        RegCloseKey(key);
    }
    ~ScopedRegistryValue()
    {
        HKEY key;
        if (RegOpenKeyExA(m_root, m_subKey.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            // The original bytes go back with their original type, even if Set stored another
            // type; a value that was absent is deleted.
            if (m_existed)
                RegSetValueExA(key, Name(), 0, m_type, reinterpret_cast<const BYTE*>(m_data.data()),
                               static_cast<DWORD>(m_data.size()));
            else
                RegDeleteValueA(key, Name());
            RegCloseKey(key);
        }
        // RegDeleteKeyA refuses a key that still has subkeys, so the deepest-first order lets each
        // parent go after its child.
        for (const std::string& created : m_missingKeys)
            RegDeleteKeyA(m_root, created.c_str());
    }
    ScopedRegistryValue(const ScopedRegistryValue&) = delete;
    ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

    bool Set(const std::string& text, DWORD type = REG_SZ)
    {
        HKEY key;
        // Opens the key or creates it together with missing parents, which are the keys the
        // constructor listed.
        if (RegCreateKeyExA(m_root, m_subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        // The size includes the terminating null that registry strings are stored with: "abc" is
        // written as 4 bytes.
        const bool ok = RegSetValueExA(key, Name(), 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
    // Removes the value, keeping (or creating) its key.
    bool Remove()
    {
        HKEY key;
        if (RegCreateKeyExA(m_root, m_subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const LONG rc = RegDeleteValueA(key, Name());
        RegCloseKey(key);
        // A value that was already missing counts as success, since the wanted state holds.
        return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
    }

private:
    // A null name means the key's default value to the registry calls; m_name cannot hold null, so
    // m_hasName keeps that fact.
    const char* Name() const { return m_hasName ? m_name.c_str() : nullptr; }

    // The keys of the path that do not exist yet, deepest first.
    void RememberMissingKeys()
    {
        std::string path = m_subKey;
        for (;;) {
            HKEY key;
            if (RegOpenKeyExA(m_root, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
                RegCloseKey(key);
                return;
            }
            m_missingKeys.push_back(path);
            // Cuts off the last component and tries the parent. For "A\B\C" with only "A" present,
            // the list becomes "A\B\C", "A\B", and the loop ends when "A" opens.
            const size_t cut = path.rfind('\\');
            if (cut == std::string::npos)
                return;
            path.resize(cut);
        }
    }

    HKEY m_root;
    std::string m_subKey;
    std::string m_name;
    bool m_hasName;
    bool m_existed = false;
    DWORD m_type = REG_SZ;
    std::string m_data;
    std::vector<std::string> m_missingKeys;
};

// The text of a string value, or "(none)" when it is missing.
inline std::string RegistryText(HKEY root, const char* subKey, const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "(none)";
    std::string data;
    DWORD size = 0;
    std::string text = "(none)";
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        // The extra zero byte ends the text even when the value was stored without a terminator;
        // c_str then stops at the first null.
        data.assign(size + 1, '\0');
        if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]), &size) ==
            ERROR_SUCCESS)
            text = data.c_str();
    }
    RegCloseKey(key);
    return text;
}

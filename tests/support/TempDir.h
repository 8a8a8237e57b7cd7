// A fresh folder under the temporary folder, removed with everything in it at the end.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <string>

class TempDir {
public:
    TempDir()
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        static LONG counter = 0;
        char name[MAX_PATH];
        wsprintfA(name, "%szytest_%lu_%ld_%lu", base, GetCurrentProcessId(), InterlockedIncrement(&counter),
                  GetTickCount());
        m_path = name;
        CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~TempDir()
    {
        std::string from = m_path + '\0';
        SHFILEOPSTRUCTA op = {};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_NO_UI;
        SHFileOperationA(&op);
    }
    // The folder with a trailing backslash.
    std::string Dir() const { return m_path + "\\"; }
    std::string File(const char* name) const { return Dir() + name; }

private:
    std::string m_path;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::string data;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    char buf[65536];
    DWORD got;
    while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got)
        data.append(buf, got);
    CloseHandle(h);
    return data;
}

// False when the file cannot be made or not all of data is written.
inline bool WriteWholeFile(const std::string& path, const std::string& data)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    const bool ok = WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &put, nullptr) && put == data.size();
    CloseHandle(h);
    return ok;
}

// The fixtures' folder: "fixtures" beside the program folder.
inline std::string FixtureDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    dir.resize(dir.rfind('\\'));
    dir.resize(dir.rfind('\\') + 1);
    return dir + "fixtures\\";
}

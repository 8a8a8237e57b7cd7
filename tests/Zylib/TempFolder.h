// A fresh folder under the temporary folder, removed with its files at the end of the test.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

// Builds a path from the process id and a counter, so several test processes, or several objects
// in one process, get different folders. The destructor deletes the files first because
// RemoveDirectoryA removes only an empty folder.
class TempFolder {
public:
    TempFolder()
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        static int counter = 0;
        // GetTempPathA ends its result with a backslash and so does m_path, which lets File()
        // append a bare name.
        m_path = std::string(base) + "zylib_test_" + std::to_string(GetCurrentProcessId()) + "_" +
                 std::to_string(++counter) + "\\";
        CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((m_path + "*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                // The pattern also matches "." and "..", for which DeleteFileA fails without
                // stopping the loop.
                DeleteFileA((m_path + data.cFileName).c_str());
            } while (FindNextFileA(find, &data));
            FindClose(find);
        }
        RemoveDirectoryA(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }
    std::string File(const char* name) const { return m_path + name; }
    void Write(const char* name, const std::string& bytes) const
    {
        FILE* f = fopen(File(name).c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

private:
    std::string m_path;
};

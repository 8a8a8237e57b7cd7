// The Foxmail source: the program found by the registry or among the running processes, and
// every address book of its "Address" folder.
#include "ContactImporter.h"

#include "FoxmailAddrBook.h"
#include "RegistryKey.h"
#include "ZyCommBook.h"

#include <tlhelp32.h>

#include <cstring>

namespace {

// Imports Foxmail's address books from the "Address" folder beside the program. The program's path
// comes from the registry or, failing that, from a running process; each index file in the folder
// is then paired with its text file and loaded. The records go into the book within one
// transaction, which is ended even when no index file turns up.
const char FOXMAIL_KEY[] = "SOFTWARE\\Aerofox\\Foxmail";
const char FOXMAIL_EXE[] = "Foxmail.exe";
const char FOXMAIL_SOURCE[] = "11";

std::string ProcessImagePath(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return std::string();
    char path[MAX_PATH] = "";
    // On input the size is the buffer's capacity, on output the path's length without the final
    // zero. A failed query sets it to 0 and so gives an empty path.
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameA(process, 0, path, &size))
        size = 0;
    CloseHandle(process);
    return std::string(path, size);
}

std::string RunningFoxmailPath()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return std::string();
    std::string path;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID != 0 && strcmp(entry.szExeFile, FOXMAIL_EXE) == 0) {
            path = ProcessImagePath(entry.th32ProcessID);
            // The first process of that name decides, even if its path could not be read. The
            // comparison is case-sensitive.
            break;
        }
    }
    CloseHandle(snapshot);
    return path;
}

}  // namespace

std::string CContactImporter::FindFoxmailExe()
{
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    std::string path;
    // A missing key, a missing value and an empty value all lead to the search among processes.
    if (key.Open(FOXMAIL_KEY) && key.QueryString("Executable", path) && !path.empty())
        return path;
    return RunningFoxmailPath();
}

bool CContactImporter::FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder of that name does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CContactImporter::ImportFoxmail()
{
    const std::string exe = FindFoxmailExe();
    if (!FileExists(exe))
        return false;
    const std::string folder = exe.substr(0, exe.rfind('\\')) + "\\Address\\";

    book.BeginTransaction();
    bool found = false;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder + "*.Ind").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string fileName = data.cFileName;
            // Cut at the first dot: Friends.Ind becomes Friends, and the pair is Friends.IND and
            // Friends.BOX.
            const std::string name = fileName.substr(0, fileName.find('.'));
            StoreFoxmailRecords(folder + name + ".IND", folder + name + ".BOX");
            // An index file is enough for success, even if no record could be loaded from it.
            found = true;
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    book.Flush();
    book.EndTransaction(1);
    return found;
}

void CContactImporter::StoreFoxmailRecords(const std::string& indexPath, const std::string& textPath)
{
    CFoxmailAddrBook addrBookFile;
    addrBookFile.Load(indexPath.c_str(), textPath.c_str());
    for (const CFoxmailContact& record : addrBookFile.records) {
        book.ClearNew();
        // Last name before first name with nothing between them; the nickname is used only when
        // both are empty.
        std::string name = record.LastName + record.FirstName;
        if (name.empty())
            name = record.NickName;
        if (!name.empty())
            book.SetNewField(NIKENAME, name.c_str());
        if (!record.Mobile.empty())
            book.SetNewField(MOBILE1, record.Mobile.c_str());
        if (!record.Company.empty())
            book.SetNewField(COMPANY, record.Company.c_str());
        if (record.emails.size() >= 1)
            book.SetNewField(EMAIL1, record.emails[0].c_str());
        // Two addresses are kept at most; further ones are not copied.
        if (record.emails.size() >= 2)
            book.SetNewField(EMAIL2, record.emails[1].c_str());
        book.SetNewField(HOMEPHONE1, record.HomeTel.c_str());
        book.SetNewField(HOMEPHONE2, record.OfficeTel.c_str());
        book.SetNewField(FROMSRC, FOXMAIL_SOURCE);
        book.InsertNew(0, 0, 1);
    }
}

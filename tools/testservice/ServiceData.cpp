// Books, kept messages and received files under the service's data folder.
#include "ServiceData.h"

#include <windows.h>

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "ContactDb.h"
#include "FieldCodec.h"
#include "ReceivedFileName.h"

namespace {

// Stores each user's data as plain files in a folder that UserFolder derives from the user id and
// creates on the way. An empty folder name is the signal that there is none: book calls then give
// up, while messages go to m_kept in memory. The book and its version number are separate files,
// so a new book goes in place before its version is written. Messages are appended one per line
// with the text in hex, so line breaks and blanks in a text cannot split a record; TakeMessages
// decodes them and deletes the file.
std::string HexOf(const CString& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text.GetString()[i]);
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

CString TextOfHex(const std::string& hex)
{
    std::string bytes;
    // Takes two digits per byte and drops an odd one at the end: "4A4" gives the single byte 0x4A.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    return CString(bytes.c_str(), static_cast<int>(bytes.size()));
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace

bool CServiceData::SetFolder(const std::string& folder)
{
    // Cleared first, so a failed call leaves the object without a folder instead of with the
    // previous one.
    m_folder.clear();
    if (folder.empty())
        return true;
    std::string dir = folder;
    if (dir.back() != '\\' && dir.back() != '/')
        dir += '\\';
    CreateDirectoryA(dir.c_str(), nullptr);
    // For a missing path the attributes are INVALID_FILE_ATTRIBUTES, all bits set, which passes
    // the directory test; FileExists catches that case.
    if (!(GetFileAttributesA(dir.c_str()) & FILE_ATTRIBUTE_DIRECTORY) || !FileExists(dir))
        return false;
    m_folder = dir;
    return true;
}

std::string CServiceData::UserFolder(unsigned __int64 uid) const
{
    if (m_folder.empty() || uid == 0)
        return "";
    const std::string folder = m_folder + Decimal(uid).GetString() + "\\";
    // Fails harmlessly when the folder exists. Since the path getters come through here, even
    // asking for BookVersion creates the user's folder.
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string CServiceData::BookFile(unsigned __int64 uid) const
{
    const std::string folder = UserFolder(uid);
    return folder.empty() ? "" : folder + "CommBook.data";
}

std::string CServiceData::UploadFile(unsigned __int64 uid) const
{
    const std::string folder = UserFolder(uid);
    return folder.empty() ? "" : folder + "CommBook.upload";
}

int CServiceData::BookVersion(unsigned __int64 uid) const
{
    const std::string folder = UserFolder(uid);
    // The version counts only while the book is there, so a version file left without its book
    // reads as 0.
    if (folder.empty() || !FileExists(folder + "CommBook.data"))
        return 0;
    int version = 0;
    if (FILE* f = fopen((folder + "book.version").c_str(), "rb")) {
        if (fscanf(f, "%d", &version) != 1 || version < 0)
            version = 0;
        fclose(f);
    }
    return version;
}

void CServiceData::WriteVersion(unsigned __int64 uid, int version) const
{
    if (FILE* f = fopen((UserFolder(uid) + "book.version").c_str(), "wb")) {
        fprintf(f, "%d\n", version);
        fclose(f);
    }
}

bool CServiceData::SeedBook(const ServiceAccount& account, const CServiceAccounts& accounts)
{
    const std::string folder = UserFolder(account.uid);
    // An existing book is left as it is and counts as success; having no folder is a failure.
    if (folder.empty() || FileExists(folder + "CommBook.data"))
        return !folder.empty();
    // The store keeps its working files beside the book: build it in a scratch folder.
    const std::string scratchBase = m_folder + "seed\\";
    CreateDirectoryA(scratchBase.c_str(), nullptr);
    bool ok = false;
    {
        CContactDb book(0);
        book.SetBaseDir(scratchBase.c_str());
        book.SetUser(Decimal(account.uid), "");
        ok = book.Open();
        for (const ServiceGroup& group : account.groups) {
            // Once a step fails, ok stays false: later groups get -1 and their friends are
            // skipped. An account without groups still gets an empty book.
            const int groupNo = ok ? book.AddGroup(group.name, 0, 0, 0) : -1;
            ok = groupNo > 0;
            for (size_t i = 0; ok && i < group.friends.size(); ++i) {
                const ServiceAccount* member = accounts.Find(group.friends[i]);
                book.ClearNew();
                book.SetNewField(GROUPNO, Decimal(groupNo));
                book.SetNewField(NIKENAME, member ? member->nickname : CString());
                book.SetNewField(ZYUID, Decimal(group.friends[i]));
                if (member && !member->mobiles.empty())
                    book.SetNewField(MOBILE1, member->mobiles[0]);
                ok = book.InsertNew(0, 1, 1);
            }
        }
        ok = ok && book.Flush();
        // Flushed and closed before the copy below, so that the file on disk is complete.
        book.Close();
    }
    const std::string built = scratchBase + Decimal(account.uid).GetString() + "\\CommBook.data";
    // TRUE makes the copy fail when the target exists, so a book is not overwritten here.
    ok = ok && CopyFileA(built.c_str(), (folder + "CommBook.data").c_str(), TRUE);
    if (ok)
        WriteVersion(account.uid, 1);
    return ok;
}

bool CServiceData::CommitUpload(unsigned __int64 uid)
{
    const std::string upload = UploadFile(uid);
    if (upload.empty() || !FileExists(upload))
        return false;
    // Read before the move, while a missing book still gives 0. A first upload thus becomes
    // version 1 whatever an old version file says, and a book at 3 becomes 4.
    const int version = BookVersion(uid);
    if (!MoveFileExA(upload.c_str(), BookFile(uid).c_str(), MOVEFILE_REPLACE_EXISTING))
        return false;
    WriteVersion(uid, version + 1);
    return true;
}

bool CServiceData::StoreMessage(unsigned __int64 uid, const StoredMessage& message)
{
    const std::string folder = UserFolder(uid);
    // No data folder, or user id 0: the list in memory is used, with the same limit as the file.
    if (folder.empty()) {
        std::vector<StoredMessage>& kept = m_kept[uid];
        if (kept.size() >= MAX_STORED)
            return false;
        kept.push_back(message);
        return true;
    }
    const std::string path = folder + "messages.txt";
    int count = 0;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        // Each message is one line, so the line breaks give the number kept; at 200 the new
        // message is refused and the old ones stay.
        for (int c; (c = fgetc(f)) != EOF;)
            count += c == '\n';
        fclose(f);
    }
    if (count >= MAX_STORED)
        return false;
    FILE* f = fopen(path.c_str(), "ab");
    if (!f)
        return false;
    fprintf(f, "%llu %u %u %s\n", static_cast<unsigned long long>(message.fromUid), message.type, message.subtype,
            HexOf(message.message).c_str());
    fclose(f);
    return true;
}

std::vector<StoredMessage> CServiceData::TakeMessages(unsigned __int64 uid)
{
    std::vector<StoredMessage> messages;
    const std::string folder = UserFolder(uid);
    if (folder.empty()) {
        messages.swap(m_kept[uid]);
        return messages;
    }
    const std::string path = folder + "messages.txt";
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return messages;
    char line[8192];
    while (fgets(line, sizeof(line), f)) {
        unsigned long long from = 0;
        unsigned type = 0, subtype = 0;
        char hex[8000] = "";
        // Three fields are enough: an empty text is written as no hex digits at all, and its
        // record must still be delivered.
        if (sscanf(line, "%llu %u %u %7999s", &from, &type, &subtype, hex) >= 3)
            messages.push_back(StoredMessage{from, static_cast<unsigned short>(type),
                                             static_cast<unsigned short>(subtype), TextOfHex(hex)});
    }
    fclose(f);
    // Removed after reading, so the next sign-in does not get the same messages again. The file is
    // closed first because Windows would refuse to delete it while it is open here.
    DeleteFileA(path.c_str());
    return messages;
}

std::string CServiceData::ReceivedFilePath(unsigned __int64 uid, const CString& offeredName) const
{
    const std::string folder = UserFolder(uid);
    if (folder.empty())
        return "";
    const std::string files = folder + "files\\";
    CreateDirectoryA(files.c_str(), nullptr);
    return UniqueSavePath(files.c_str(), SafeReceivedName(offeredName)).GetString();
}

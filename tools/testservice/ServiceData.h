// The local service's data folder: one folder per user, named by the user id's digits, holding
// the user's address book as the service keeps it ("CommBook.data" and its version), an upload
// on its way in, the chat texts kept for the user's next sign-in, and the files the demo friend
// accepted. Not locked: the service calls it under its own lock.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "ServiceAccounts.h"

struct StoredMessage {
    unsigned __int64 fromUid;
    unsigned short type;
    unsigned short subtype;
    CString message; // GBK
};

class CServiceData {
public:
    enum { MAX_BOOK = 4 * 1024 * 1024, MAX_STORED = 200 };

    // folder: the data folder (created when missing); empty keeps books and messages nowhere.
    bool SetFolder(const std::string& folder);
    bool HasFolder() const { return !m_folder.empty(); }
    std::string UserFolder(unsigned __int64 uid) const; // with a trailing backslash; created

    // Address book: 0 when the service holds none.
    int BookVersion(unsigned __int64 uid) const;
    std::string BookFile(unsigned __int64 uid) const;
    std::string UploadFile(unsigned __int64 uid) const;
    // Writes a book of the account's friends in its groups unless the user has one (version 1).
    bool SeedBook(const ServiceAccount& account, const CServiceAccounts& accounts);
    // The completed upload becomes the book with the next version; false when there is none.
    bool CommitUpload(unsigned __int64 uid);

    // Kept messages, oldest first (in memory without a folder); TakeMessages empties the list.
    bool StoreMessage(unsigned __int64 uid, const StoredMessage& message);
    std::vector<StoredMessage> TakeMessages(unsigned __int64 uid);

    // A plain file name for a received file inside the user's "files" folder, never one that exists.
    std::string ReceivedFilePath(unsigned __int64 uid, const CString& offeredName) const;

private:
    void WriteVersion(unsigned __int64 uid, int version) const;

    std::string m_folder; // with a trailing backslash
    std::map<unsigned __int64, std::vector<StoredMessage>> m_kept; // without a folder
};

// CContactImporter: copies the contacts of the mail programs on this machine (Foxmail's
// address files, Outlook through MAPI, the Windows Address Book) into the user's address book.
#pragma once
#include "MapiTypes.h"

#include <string>
#include <vector>

class CContactDb;

// Kinds of Import.
enum ImportSource {
    IMPORT_FOXMAIL = 0,
    IMPORT_OUTLOOK = 1,
    IMPORT_WAB = 2,
};

class CContactImporter {
public:
    // book: the store every import writes into (the signed-in user's book).
    explicit CContactImporter(CContactDb& book);
    virtual ~CContactImporter();
    CContactImporter(const CContactImporter&) = delete;
    CContactImporter& operator=(const CContactImporter&) = delete;

    // One import of an ImportSource; other kinds do nothing. True when the source opened.
    bool Import(int kind);
    bool ImportOutlook();
    bool ImportWab();
    // True when at least one index file was found in Foxmail's "Address" folder.
    bool ImportFoxmail();

    std::string FindFoxmailExe();
    static bool FileExists(const std::string& path);
    void StoreFoxmailRecords(const std::string& indexPath, const std::string& textPath);

private:
    // The texts of one contents-table row that an import stores.
    struct MapiRowTexts {
        std::string name, email, company, business, home, mobile, addrType;
    };

    bool LoadMapi();
    bool LogonOutlook();
    bool OpenWab();
    void EnumerateContainers(bool throughSession);
    bool AddContactsFolder();
    mapi::IMAPIContainer* FindChildFolderByClass(mapi::IMAPIContainer* folder, const char* containerClass);
    std::string GetDefaultProfileName();
    void ReadDefaultMailClient();
    void WriteDefaultMailClient(const char* client);
    void RestoreDefaultMailClient();
    bool ReadRow(mapi::IMAPITable* table, ULONG row, MapiRowTexts& texts);
    std::string GetPropText(const mapi::SRow& row, ULONG tag);
    std::string GetMailUserPropText(const mapi::SRow& row, ULONG tag);
    void StoreMapiRows(size_t container);
    void StoreTablesInTransaction();
    void Close();

    // Buffers and row sets go back to the library that made them.
    void FreeBuffer(void* buffer);
    void FreeRows(mapi::SRowSet* rows);
    mapi::IMAPIContainer* OpenContainer(bool throughSession, const mapi::SBinary& entryId, ULONG wantedType);

    CContactDb& book;

    mapi::MAPIUNINITIALIZE pfnMAPIUninitialize = nullptr;
    mapi::MAPIINITIALIZE pfnMAPIInitialize = nullptr;
    mapi::MAPILOGONEX pfnMAPILogonEx = nullptr;
    mapi::MAPIFREEBUFFER pfnMAPIFreeBuffer = nullptr;
    mapi::MAPIALLOCATEBUFFER pfnMAPIAllocateBuffer = nullptr;
    mapi::FREEPROWS pfnFreeProws = nullptr;
    bool mapiInitialized = false;  // MAPIUninitialize pairs only a MAPIInitialize that succeeded

    mapi::IMAPISession* session = nullptr;
    mapi::IAddrBook* addrBook = nullptr;
    mapi::IWABObject* wabObject = nullptr;
    HMODULE mapiModule = nullptr;
    HMODULE wabModule = nullptr;

    // The default mail client as it was before an Outlook logon switched it.
    std::string savedMailClient;
    DWORD savedMailClientType = REG_SZ;
    bool hadMailClient = false;
    bool mailClientSwitched = false;

    std::vector<mapi::IMAPITable*> tables;
};

// The Outlook source: MAPI bound at run time, the logon with the machine's default mail
// client switched to Outlook for its duration, and the contacts folder of the first store.
#include "ContactImporter.h"

#include "RegistryKey.h"

#include <cstring>

using namespace mapi;

namespace {

// Finds Outlook's contact tables through MAPI functions that are resolved at run time. LoadMapi
// has to succeed first, because LogonOutlook calls through the pointers it fills. The logon
// remembers and switches the machine-wide default mail client, initializes MAPI, opens a session
// and an address book, and then collects tables. AddContactsFolder goes from the first store to
// its IPM subtree, looks among the direct child folders for the contacts class and appends that
// folder's contents table to the tables member. A failed load or logon ends in Close.
const char MAIL_CLIENTS_KEY[] = "SOFTWARE\\Clients\\Mail";
const char OUTLOOK_MAIL_CLIENT[] = "Microsoft Outlook";
const char CONTACTS_FOLDER_CLASS[] = "IPF.Contact";

// Writes the result of GetProcAddress to function even on failure, so a missing export leaves a
// null pointer there and returns false.
template <typename T>
bool Lookup(HMODULE module, const char* name, T& function)
{
    function = reinterpret_cast<T>(GetProcAddress(module, name));
    return function != nullptr;
}

}  // namespace

bool CContactImporter::LoadMapi()
{
    // A module that is already loaded is used again, so a repeated call does not add another
    // reference to the DLL.
    if (!mapiModule)
        mapiModule = LoadLibraryA("MAPI32.DLL");
    // The number after @ is the x86 stdcall decoration, the byte count of the arguments:
    // MAPILogonEx@20 takes five arguments of four bytes. The names must match the exports exactly,
    // decoration included.
    if (mapiModule && Lookup(mapiModule, "MAPIInitialize@4", pfnMAPIInitialize) &&
        Lookup(mapiModule, "MAPIUninitialize@0", pfnMAPIUninitialize) &&
        Lookup(mapiModule, "MAPILogonEx@20", pfnMAPILogonEx) &&
        Lookup(mapiModule, "MAPIFreeBuffer@4", pfnMAPIFreeBuffer) &&
        Lookup(mapiModule, "MAPIAllocateBuffer@8", pfnMAPIAllocateBuffer) &&
        Lookup(mapiModule, "FreeProws@4", pfnFreeProws))
        return true;
    // Reached when the DLL is missing or when one of the six exports is; a partly resolved set
    // counts as a failure.
    Close();
    return false;
}

bool CContactImporter::LogonOutlook()
{
    // The old value has to be read before the write, or the restore would put back Outlook's own
    // name.
    ReadDefaultMailClient();
    WriteDefaultMailClient(OUTLOOK_MAIL_CLIENT);
    // The switch comes before this call because the Windows MAPI stub picks the provider library
    // from the default mail client.
    mapiInitialized = SUCCEEDED(pfnMAPIInitialize(nullptr));
    if (!mapiInitialized) {
        Close();
        return false;
    }
    // An empty name goes to MAPILogonEx as null, and MAPI_LOGON_UI then allows MAPI to ask the
    // user for a profile.
    std::string profile = GetDefaultProfileName();
    const ULONG flags = MAPI_LOGON_UI | MAPI_NEW_SESSION | MAPI_NO_MAIL;
    if (FAILED(pfnMAPILogonEx(0, profile.empty() ? nullptr : &profile[0], nullptr, flags, &session)) || !session ||
        FAILED(session->OpenAddressBook(0, nullptr, AB_NO_DIALOG, &addrBook)) || !addrBook) {
        Close();
        return false;
    }
    EnumerateContainers(true);
    // The result is not used: a session without a contacts folder still counts as a successful
    // logon.
    AddContactsFolder();
    return true;
}

// Gives a name only when exactly one profile exists. With two profiles the result is empty, and
// the logon leaves the choice to MAPI.
std::string CContactImporter::GetDefaultProfileName()
{
    MAPIADMINPROFILES adminProfiles = nullptr;
    IProfAdmin* admin = nullptr;
    // This export is looked up here and not in LoadMapi, so a library without it loses only the
    // profile name, not the whole import.
    if (!Lookup(mapiModule, "MAPIAdminProfiles@8", adminProfiles) || FAILED(adminProfiles(0, &admin)) || !admin)
        return std::string();
    std::string name;
    IMAPITable* table = nullptr;
    ULONG count = 0;
    SRowSet* rows = nullptr;
    if (SUCCEEDED(admin->GetProfileTable(0, &table)) && table && SUCCEEDED(table->GetRowCount(0, &count)) &&
        SUCCEEDED(table->QueryRows(static_cast<LONG>(count), 0, &rows)) && rows) {
        // Value is a union, so the property type is checked before the text pointer is read from
        // it.
        if (rows->cRows == 1 && rows->aRow[0].cValues > 0 &&
            PropType(rows->aRow[0].lpProps[0].ulPropTag) == PT_STRING8 && rows->aRow[0].lpProps[0].Value.lpszA)
            name = rows->aRow[0].lpProps[0].Value.lpszA;
        FreeRows(rows);
    }
    if (table)
        table->Release();
    admin->Release();
    return name;
}

void CContactImporter::ReadDefaultMailClient()
{
    savedMailClient.clear();
    hadMailClient = false;
    mailClientSwitched = false;
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    // The registry type is saved together with the data so that the restore writes back the same
    // kind of value.
    if (key.Open(MAIL_CLIENTS_KEY))
        hadMailClient = key.QueryValue(nullptr, savedMailClientType, savedMailClient);
}

void CContactImporter::WriteDefaultMailClient(const char* client)
{
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    // The flag is set only after a successful write. If the key cannot be opened for writing, the
    // logon goes on with the client unchanged and there is nothing to restore.
    if (key.Open(MAIL_CLIENTS_KEY, KEY_SET_VALUE) && key.SetString(nullptr, client))
        mailClientSwitched = true;
}

// Puts back the value found before the switch, or removes the one the switch created.
void CContactImporter::RestoreDefaultMailClient()
{
    // The flag is cleared at the end, so a second call, or a call without a switch, leaves the
    // registry alone.
    if (!mailClientSwitched)
        return;
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    if (key.Open(MAIL_CLIENTS_KEY, KEY_SET_VALUE)) {
        if (hadMailClient)
            key.SetValue(nullptr, savedMailClientType, savedMailClient);
        else
            key.DeleteValue(nullptr);
    }
    mailClientSwitched = false;
    hadMailClient = false;
    savedMailClient.clear();
}

bool CContactImporter::AddContactsFolder()
{
    HRGETONEPROP getOneProp = nullptr;
    if (!Lookup(mapiModule, "HrGetOneProp@12", getOneProp))
        return false;

    IMAPITable* stores = nullptr;
    if (FAILED(session->GetMsgStoresTable(0, &stores)) || !stores)
        return false;
    ULONG count = 0;
    SRowSet* rows = nullptr;
    SizedPropTagArray<2> columns = {2, {PR_DISPLAY_NAME, PR_ENTRYID}};
    // The chain stops at the first failure. Seeking to the beginning before reading one row is
    // what makes this the first store of the table.
    const bool listed = SUCCEEDED(stores->GetRowCount(0, &count)) && SUCCEEDED(stores->SetColumns(columns.Get(), 0)) &&
                        SUCCEEDED(stores->SeekRow(BOOKMARK_BEGINNING, 0, nullptr)) &&
                        SUCCEEDED(stores->QueryRows(1, 0, &rows)) && rows;
    stores->Release();
    if (!listed)
        return false;

    IMAPIProp* store = nullptr;
    const SPropValue* storeId = rows->cRows == 1 ? FindProp(rows->aRow[0], PR_ENTRYID) : nullptr;
    if (storeId)
        session->OpenMsgStore(0, storeId->Value.bin.cb, reinterpret_cast<ENTRYID*>(storeId->Value.bin.lpb),
                              nullptr, MAPI_BEST_ACCESS, &store);
    // storeId points into rows, so the rows may be freed only after OpenMsgStore has used the
    // entry id.
    FreeRows(rows);
    if (!store)
        return false;

    SPropValue* subtree = nullptr;
    IUnknown* top = nullptr;
    ULONG type = 0;
    if (SUCCEEDED(getOneProp(store, PR_IPM_SUBTREE_ENTRYID, &subtree)) && subtree)
        session->OpenEntry(subtree->Value.bin.cb, reinterpret_cast<ENTRYID*>(subtree->Value.bin.lpb), nullptr,
                           MAPI_BEST_ACCESS, &type, &top);
    FreeBuffer(subtree);
    store->Release();
    if (!top)
        return false;

    IMAPIContainer* contacts = FindChildFolderByClass(static_cast<IMAPIContainer*>(top), CONTACTS_FOLDER_CLASS);
    // The folder found has its own reference, so the subtree can be released before it is used.
    top->Release();
    if (!contacts)
        return false;
    IMAPITable* table = nullptr;
    // The table's reference passes to the tables list and is therefore not released here.
    if (SUCCEEDED(contacts->GetContentsTable(0, &table)) && table)
        tables.push_back(table);
    contacts->Release();
    return table != nullptr;
}

// Looks at direct children only and returns the first one whose class matches, or null. The caller
// owns the returned folder and must release it.
IMAPIContainer* CContactImporter::FindChildFolderByClass(IMAPIContainer* folder, const char* containerClass)
{
    IUnknown* object = nullptr;
    if (FAILED(folder->OpenProperty(PR_CONTAINER_HIERARCHY, &IID_IMAPITable, 0, 0, &object)) || !object)
        return nullptr;
    IMAPITable* hierarchy = static_cast<IMAPITable*>(object);
    SizedPropTagArray<4> columns = {4, {PR_ENTRYID, PR_DISPLAY_NAME, PR_SUBFOLDERS, PR_CONTAINER_CLASS}};
    ULONG count = 0;
    SRowSet* rows = nullptr;
    const bool listed = SUCCEEDED(hierarchy->SetColumns(columns.Get(), 0)) &&
                        SUCCEEDED(hierarchy->GetRowCount(0, &count)) &&
                        SUCCEEDED(hierarchy->QueryRows(static_cast<LONG>(count), 0, &rows)) && rows;
    hierarchy->Release();
    if (!listed)
        return nullptr;

    IMAPIContainer* found = nullptr;
    for (ULONG r = 0; r < rows->cRows && !found; ++r) {
        const SPropValue* cls = FindProp(rows->aRow[r], PR_CONTAINER_CLASS);
        const SPropValue* id = FindProp(rows->aRow[r], PR_ENTRYID);
        // The comparison is exact and case-sensitive: "IPF.Contact" matches, "IPF.Contact.Other"
        // does not. Rows without a class or an entry id are passed over.
        if (!cls || !cls->Value.lpszA || strcmp(cls->Value.lpszA, containerClass) != 0 || !id)
            continue;
        void* copy = nullptr;
        if (FAILED(pfnMAPIAllocateBuffer(id->Value.bin.cb, &copy)) || !copy)
            break;
        memcpy(copy, id->Value.bin.lpb, id->Value.bin.cb);
        ULONG type = 0;
        IUnknown* child = nullptr;
        if (SUCCEEDED(folder->OpenEntry(id->Value.bin.cb, static_cast<ENTRYID*>(copy), nullptr, 0, &type, &child)) &&
            child)
            found = static_cast<IMAPIContainer*>(child);
        pfnMAPIFreeBuffer(copy);
        // The search ends at the first matching row, even when opening that folder failed.
        break;
    }
    FreeRows(rows);
    return found;
}

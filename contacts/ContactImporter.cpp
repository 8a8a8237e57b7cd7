// The importer's entry point and what the two MAPI-based sources share: the containers'
// contents tables, their rows and the records written for them.
#include "ContactImporter.h"

#include "RegistryKey.h"
#include "ZyCommBook.h"

#include <initializer_list>

using namespace mapi;

namespace {

// Copies contacts from Outlook or the Windows Address Book through one path of MAPI calls. Opening
// a source fills the list of contents tables; StoreTablesInTransaction then reads them row by row
// and writes a record for each usable row. Close gives back the tables, objects and library state,
// and runs after success and failure alike. Whether wabObject is set decides which library frees a
// buffer, so it has to stay set until the last buffer is freed.
const char WAB_DLL_PATH_KEY[] = "Software\\Microsoft\\WAB\\DLLPath";
const char WAB_DEFAULT_DLL[] = "WAB32.DLL";

std::string WideToAnsi(const wchar_t* text)
{
    // With length -1 the count includes the final zero: L"abc" in a single-byte code page gives 4,
    // and the result is cut to 3. A count of 1 is an empty text and 0 a failure; both return an
    // empty string.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return std::string();
    std::string out(bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], bytes, nullptr, nullptr);
    out.resize(bytes - 1);
    return out;
}

// The text of a string value; other types give the empty text.
std::string ValueText(const SPropValue& value)
{
    if (PropType(value.ulPropTag) == PT_UNICODE && value.Value.lpszW)
        return WideToAnsi(value.Value.lpszW);
    if (PropType(value.ulPropTag) == PT_STRING8 && value.Value.lpszA)
        return value.Value.lpszA;
    return std::string();
}

// A string property of the same id in either string type (lists asked for with MAPI_UNICODE
// give wide strings whatever type the caller names).
const SPropValue* FindStringProp(const SPropValue* props, ULONG count, ULONG tag)
{
    for (ULONG i = 0; props && i < count; ++i) {
        const ULONG type = PropType(props[i].ulPropTag);
        if (PropId(props[i].ulPropTag) == PropId(tag) && (type == PT_STRING8 || type == PT_UNICODE))
            return &props[i];
    }
    return nullptr;
}

// Takes the pointer by reference and clears it, so a second call does nothing. Close relies on
// this, as it can run several times for one import.
template <typename T>
void ReleaseOnce(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

}  // namespace

CContactImporter::CContactImporter(CContactDb& bookToFill) : book(bookToFill) {}

CContactImporter::~CContactImporter() { Close(); }

bool CContactImporter::Import(int kind)
{
    switch (kind) {
    case IMPORT_FOXMAIL:
        return ImportFoxmail();
    case IMPORT_OUTLOOK:
        return ImportOutlook();
    case IMPORT_WAB:
        return ImportWab();
    default:
        return false;
    }
}

bool CContactImporter::ImportOutlook()
{
    // The logon is tried only after the library has loaded. The result tells whether the source
    // opened, not whether any record was stored.
    const bool opened = LoadMapi() && LogonOutlook();
    if (opened)
        StoreTablesInTransaction();
    Close();
    return opened;
}

bool CContactImporter::ImportWab()
{
    const bool opened = OpenWab();
    if (opened)
        StoreTablesInTransaction();
    Close();
    return opened;
}

void CContactImporter::StoreTablesInTransaction()
{
    // One transaction spans the tables of all containers, and the flush comes after it has ended.
    book.BeginTransaction();
    for (size_t i = 0; i < tables.size(); ++i)
        StoreMapiRows(i);
    book.EndTransaction(1);
    book.Flush();
}

bool CContactImporter::OpenWab()
{
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    std::string path;
    // The null name reads the key's default value. If the key or value is absent the path stays
    // empty and the library is loaded by its plain name.
    if (key.Open(WAB_DLL_PATH_KEY))
        key.QueryString(nullptr, path, MAX_PATH);
    // Close does not unload the module, so a later import with the same object uses the handle
    // again.
    if (!wabModule)
        wabModule = LoadLibraryA(path.empty() ? WAB_DEFAULT_DLL : path.c_str());
    const WABOPEN wabOpen = wabModule ? reinterpret_cast<WABOPEN>(GetProcAddress(wabModule, "WABOpen")) : nullptr;
    if (wabOpen && SUCCEEDED(wabOpen(&addrBook, &wabObject, nullptr, 0)) && addrBook) {
        EnumerateContainers(false);
        return true;
    }
    Close();
    return false;
}

void CContactImporter::EnumerateContainers(bool throughSession)
{
    SRowSet* rows = nullptr;
    // With no search path the table list stays empty; the source still counts as opened and the
    // import stores nothing.
    if (FAILED(addrBook->GetSearchPath(0, &rows)) || !rows)
        return;
    for (ULONG r = 0; r < rows->cRows; ++r) {
        const SRow& row = rows->aRow[r];
        const SPropValue* type = FindProp(row, PR_DISPLAY_TYPE);
        // Only this display type is passed over; a row without the property goes on to be opened.
        if (type && type->Value.l == DT_NOT_SPECIFIC)
            continue;
        const SPropValue* entryId = FindProp(row, PR_ENTRYID);
        if (!entryId)
            continue;
        IMAPIContainer* container = OpenContainer(throughSession, entryId->Value.bin, MAPI_ABCONT);
        IMAPITable* table = nullptr;
        // The table holds a reference of its own, so the container can be released at once. The
        // tables in the list belong to the importer until Close.
        if (container && SUCCEEDED(container->GetContentsTable(0, &table)) && table)
            tables.push_back(table);
        ReleaseOnce(container);
    }
    // Freed last, because the entry ids used in the loop point into these rows.
    FreeRows(rows);
}

// The entry opened through the session or the address book, when it has the wanted type.
IMAPIContainer* CContactImporter::OpenContainer(bool throughSession, const SBinary& entryId, ULONG wantedType)
{
    ULONG type = 0;
    IUnknown* object = nullptr;
    ENTRYID* id = reinterpret_cast<ENTRYID*>(entryId.lpb);
    const HRESULT hr = throughSession ? session->OpenEntry(entryId.cb, id, nullptr, 0, &type, &object)
                                      : addrBook->OpenEntry(entryId.cb, id, nullptr, 0, &type, &object);
    // The reported type is checked before the cast, since OpenEntry hands back a plain IUnknown.
    // An object of another type is released here, so the caller gets either an owned container or
    // null.
    if (SUCCEEDED(hr) && object && type == wantedType)
        return static_cast<IMAPIContainer*>(object);
    ReleaseOnce(object);
    return nullptr;
}

void CContactImporter::StoreMapiRows(size_t container)
{
    if (container >= tables.size())
        return;
    IMAPITable* table = tables[container];
    ULONG count = 0;
    if (FAILED(table->GetRowCount(0, &count)))
        count = 0;
    for (ULONG r = 0; r < count; ++r) {
        MapiRowTexts texts;
        // An unreadable row is skipped without ending the import, and so is a fax address.
        if (!ReadRow(table, r, texts) || texts.addrType == "FAX")
            continue;
        book.ClearNew();
        if (!texts.name.empty())
            book.SetNewField(NIKENAME, texts.name.c_str());
        if (!texts.email.empty())
            book.SetNewField(EMAIL1, texts.email.c_str());
        if (!texts.company.empty())
            book.SetNewField(COMPANY, texts.company.c_str());
        // The column moves on only when a number is stored: with both numbers the business one
        // takes HOMEPHONE1 and the home one the next column, while a home number alone takes
        // HOMEPHONE1. This needs the two phone columns to be numbered in succession.
        int phoneColumn = HOMEPHONE1;
        for (const std::string* phone : {&texts.business, &texts.home})
            if (!phone->empty())
                book.SetNewField(phoneColumn++, phone->c_str());
        if (!texts.mobile.empty())
            book.SetNewField(MOBILE1, texts.mobile.c_str());
        book.InsertNew(0, 1, 1);
    }
}

bool CContactImporter::ReadRow(IMAPITable* table, ULONG row, MapiRowTexts& texts)
{
    // The entry id is asked for although it is not stored: GetMailUserPropText needs it to open
    // the row's entry. The leading 9 must match the number of tags.
    SizedPropTagArray<9> columns = {9,
                                    {PR_ADDRTYPE, PR_ENTRYID, PR_RECORD_KEY, PR_DISPLAY_NAME, PR_EMAIL_ADDRESS,
                                     PR_COMPANY_NAME, PR_HOME_TELEPHONE_NUMBER, PR_BUSINESS_TELEPHONE_NUMBER,
                                     PR_MOBILE_TELEPHONE_NUMBER}};
    SRowSet* rows = nullptr;
    if (FAILED(table->SetColumns(columns.Get(), 0)) ||
        FAILED(table->SeekRow(BOOKMARK_BEGINNING, static_cast<LONG>(row), nullptr)) ||
        FAILED(table->QueryRows(1, 0, &rows)) || !rows)
        return false;
    // A query past the end succeeds with no rows, so the count is checked too. The row set is
    // freed in both cases, after the texts have been copied.
    const bool read = rows->cRows == 1;
    if (read) {
        const SRow& one = rows->aRow[0];
        texts.name = GetPropText(one, PR_DISPLAY_NAME);
        texts.email = GetPropText(one, PR_EMAIL_ADDRESS);
        texts.company = GetPropText(one, PR_COMPANY_NAME);
        texts.business = GetPropText(one, PR_BUSINESS_TELEPHONE_NUMBER);
        texts.home = GetPropText(one, PR_HOME_TELEPHONE_NUMBER);
        texts.mobile = GetPropText(one, PR_MOBILE_TELEPHONE_NUMBER);
        texts.addrType = GetPropText(one, PR_ADDRTYPE);
    }
    FreeRows(rows);
    return read;
}

// The row's own value comes first, and the entry is opened only when the row lacks the property. A
// value found with a non-string type gives an empty text without that second attempt.
std::string CContactImporter::GetPropText(const SRow& row, ULONG tag)
{
    if (const SPropValue* value = FindProp(row, tag))
        return ValueText(*value);
    return GetMailUserPropText(row, tag);
}

// The property of the row's entry when that is a mail user.
std::string CContactImporter::GetMailUserPropText(const SRow& row, ULONG tag)
{
    const SPropValue* entryId = FindProp(row, PR_ENTRYID);
    if (!entryId)
        return std::string();
    ULONG type = 0;
    IUnknown* object = nullptr;
    if (FAILED(addrBook->OpenEntry(entryId->Value.bin.cb, reinterpret_cast<ENTRYID*>(entryId->Value.bin.lpb),
                                   nullptr, 0, &type, &object)) ||
        !object || type != MAPI_MAILUSER) {
        ReleaseOnce(object);
        return std::string();
    }
    IMAPIProp* user = static_cast<IMAPIProp*>(object);
    std::string text;
    SPropTagArray* tags = nullptr;
    // The property list and the values are two separate buffers, each to be freed. The text is
    // copied out before its buffer goes.
    if (SUCCEEDED(user->GetPropList(MAPI_UNICODE, &tags)) && tags) {
        ULONG count = 0;
        SPropValue* props = nullptr;
        if (SUCCEEDED(user->GetProps(tags, MAPI_UNICODE, &count, &props)) && props) {
            if (const SPropValue* value = FindStringProp(props, count, tag))
                text = ValueText(*value);
            FreeBuffer(props);
        }
        FreeBuffer(tags);
    }
    user->Release();
    return text;
}

void CContactImporter::FreeBuffer(void* buffer)
{
    if (!buffer)
        return;
    // A buffer must return to the library that allocated it; a set wabObject means the Windows
    // Address Book is the source.
    if (wabObject)
        wabObject->FreeBuffer(buffer);
    else if (pfnMAPIFreeBuffer)
        pfnMAPIFreeBuffer(buffer);
}

void CContactImporter::FreeRows(SRowSet* rows)
{
    if (!rows)
        return;
    // MAPI's own function frees the row set together with the values of its rows.
    if (!wabObject) {
        if (pfnFreeProws)
            pfnFreeProws(rows);
        return;
    }
    // The address book's row sets hold each row's values in a buffer of its own.
    for (ULONG r = 0; r < rows->cRows; ++r)
        FreeBuffer(rows->aRow[r].lpProps);
    FreeBuffer(rows);
}

void CContactImporter::Close()
{
    // The order matters: tables and address book go before the session logs off, and MAPI is
    // uninitialized only after its objects are released. The function pointers are cleared after
    // their last use. With everything null or false a repeated call has nothing left to release.
    for (IMAPITable*& table : tables)
        ReleaseOnce(table);
    tables.clear();
    ReleaseOnce(addrBook);
    if (session)
        session->Logoff(0, 0, 0);
    ReleaseOnce(session);
    ReleaseOnce(wabObject);
    if (mapiInitialized && pfnMAPIUninitialize)
        pfnMAPIUninitialize();
    mapiInitialized = false;
    pfnMAPIUninitialize = nullptr;
    pfnMAPIInitialize = nullptr;
    pfnMAPILogonEx = nullptr;
    pfnMAPIFreeBuffer = nullptr;
    pfnMAPIAllocateBuffer = nullptr;
    pfnFreeProws = nullptr;
    RestoreDefaultMailClient();
}

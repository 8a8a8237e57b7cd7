// The parts of MAPI and of the Windows Address Book that the importer uses: entry points,
// interfaces, property tags and structures, declared from their published descriptions.
// Interface methods the importer never calls are placeholders that keep the table's order.
#pragma once
#include <windows.h>
#include <unknwn.h>

namespace mapi {

// Property types and tags.
const ULONG PT_LONG = 0x0003;
const ULONG PT_ERROR = 0x000A;
const ULONG PT_BOOLEAN = 0x000B;
const ULONG PT_OBJECT = 0x000D;
const ULONG PT_STRING8 = 0x001E;
const ULONG PT_UNICODE = 0x001F;
const ULONG PT_BINARY = 0x0102;
// A tag holds its type in the low 16 bits and its identifier in the high 16: 0x3001001E splits
// into type 0x001E (PT_STRING8) and id 0x3001.
inline ULONG PropType(ULONG tag) { return tag & 0xFFFF; }
inline ULONG PropId(ULONG tag) { return tag >> 16; }

const ULONG PR_DISPLAY_TYPE = 0x39000003;
const ULONG PR_ENTRYID = 0x0FFF0102;
const ULONG PR_RECORD_KEY = 0x0FF90102;
const ULONG PR_DISPLAY_NAME = 0x3001001E;
const ULONG PR_ADDRTYPE = 0x3002001E;
const ULONG PR_EMAIL_ADDRESS = 0x3003001E;
// This tag and the three telephone tags end in 001F, so their values are wide strings in lpszW;
// the name and address tags above end in 001E and use lpszA.
const ULONG PR_COMPANY_NAME = 0x3A16001F;
const ULONG PR_BUSINESS_TELEPHONE_NUMBER = 0x3A08001F;
const ULONG PR_HOME_TELEPHONE_NUMBER = 0x3A09001F;
const ULONG PR_MOBILE_TELEPHONE_NUMBER = 0x3A1C001F;
const ULONG PR_IPM_SUBTREE_ENTRYID = 0x35E00102;
// Ends in 000D (PT_OBJECT): such a property is opened with OpenProperty, not read as a value
// through GetProps.
const ULONG PR_CONTAINER_HIERARCHY = 0x360E000D;
const ULONG PR_SUBFOLDERS = 0x360A000B;
const ULONG PR_CONTAINER_CLASS = 0x3613001E;

// Display type, object types and flags.
const LONG DT_NOT_SPECIFIC = 0x00050000;
// Object types are plain numbers to compare for equality, not bits: MAPI_FOLDER & MAPI_STORE is 3
// & 1, which is non-zero.
const ULONG MAPI_STORE = 1;
const ULONG MAPI_FOLDER = 3;
const ULONG MAPI_ABCONT = 4;
const ULONG MAPI_MAILUSER = 6;
// From here to AB_NO_DIALOG the values are bits that can be combined, but each has its meaning in
// its own calls: MAPI_LOGON_UI and AB_NO_DIALOG are both 0x1.
const ULONG MAPI_UNICODE = 0x80000000;
const ULONG MAPI_BEST_ACCESS = 0x10;
const ULONG MAPI_LOGON_UI = 0x1;
const ULONG MAPI_NEW_SESSION = 0x2;
const ULONG MAPI_NO_MAIL = 0x8000;
const ULONG AB_NO_DIALOG = 0x1;
const LONG BOOKMARK_BEGINNING = 0;

// {00020301-0000-0000-C000-000000000046}
const IID IID_IMAPITable = {0x00020301, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Counted bytes without a terminator; zeros may occur inside, so cb is the only measure of the
// length.
struct SBinary {
    ULONG cb;
    BYTE* lpb;
};

// The type in the owning SPropValue's tag tells which member is valid: PT_LONG l, PT_BOOLEAN b,
// PT_STRING8 lpszA, PT_UNICODE lpszW, PT_BINARY bin, PT_ERROR err. Reading a pointer member for
// another type gives a wild address.
union PropValueData {
    short i;
    LONG l;
    ULONG ul;
    unsigned short b;
    double dbl;
    LONGLONG li;
    char* lpszA;
    wchar_t* lpszW;
    SBinary bin;
    LONG err;
};

struct SPropValue {
    ULONG ulPropTag;
    // Keeps Value at offset 8 (4 + 4), the alignment its 64-bit members need.
    ULONG dwAlignPad;
    PropValueData Value;
};

struct SRow {
    ULONG ulAdrEntryPad;
    ULONG cValues;
    SPropValue* lpProps;
};

// A header followed by cRows rows in the same block; aRow[1] only marks where they start. Copying
// the struct or taking its sizeof covers one row, and with cRows 0 not even aRow[0] may be read.
struct SRowSet {
    ULONG cRows;
    SRow aRow[1];
};

struct SPropTagArray {
    ULONG cValues;
    ULONG aulPropTag[1];
};

// A tag array of a fixed count, laid out as SPropTagArray.
template <ULONG N>
struct SizedPropTagArray {
    // Not filled in from N: whoever makes the array must set the count, usually to N.
    ULONG cValues;
    ULONG aulPropTag[N];
    // Works because both structs are a ULONG count followed by ULONG tags: with N = 3 the tags lie
    // at offsets 4, 8 and 12. The pointer is valid as long as this array lives.
    SPropTagArray* Get() { return reinterpret_cast<SPropTagArray*>(this); }
};

// Of variable length, with the size passed separately: an entry id of 24 bytes has 4 in abFlags
// and 20 from ab on. Copy it by that size, not by sizeof.
struct ENTRYID {
    BYTE abFlags[4];
    BYTE ab[1];
};

// The value of exactly that tag (type included) among props, or null.
inline const SPropValue* FindProp(const SPropValue* props, ULONG count, ULONG tag)
{
    // Null props give null. A property that could not be read comes back with its type changed to
    // PT_ERROR, so 0x3001000A does not match 0x3001001E and counts as absent.
    for (ULONG i = 0; props && i < count; ++i)
        if (props[i].ulPropTag == tag)
            return &props[i];
    return nullptr;
}
// The result points into the row, so it must not be used after the rows are freed.
inline const SPropValue* FindProp(const SRow& row, ULONG tag) { return FindProp(row.lpProps, row.cValues, tag); }

// Declares a method without its real parameters, just to fill its place in the virtual table.
// Calling it would pass the wrong arguments; to use one, give it its full signature in the same
// position.
#define ZY_MAPI_SLOT(name) virtual HRESULT STDMETHODCALLTYPE name() = 0

// Calls go by position in the virtual table: IUnknown takes 0 to 2 and four placeholders 3 to 6,
// so SetColumns is 7. Removing or moving a line would send later calls to the wrong method.
struct IMAPITable : public IUnknown {
    ZY_MAPI_SLOT(GetLastError);
    ZY_MAPI_SLOT(Advise);
    ZY_MAPI_SLOT(Unadvise);
    ZY_MAPI_SLOT(GetStatus);
    // Also fixes the order of the properties in each row that QueryRows returns.
    virtual HRESULT STDMETHODCALLTYPE SetColumns(SPropTagArray* columns, ULONG flags) = 0;
    ZY_MAPI_SLOT(QueryColumns);
    virtual HRESULT STDMETHODCALLTYPE GetRowCount(ULONG flags, ULONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE SeekRow(LONG origin, LONG rowCount, LONG* rowsSought) = 0;
    ZY_MAPI_SLOT(SeekRowApprox);
    ZY_MAPI_SLOT(QueryPosition);
    ZY_MAPI_SLOT(FindRow);
    ZY_MAPI_SLOT(Restrict);
    ZY_MAPI_SLOT(CreateBookmark);
    ZY_MAPI_SLOT(FreeBookmark);
    ZY_MAPI_SLOT(SortTable);
    ZY_MAPI_SLOT(QuerySortOrder);
    // May return fewer rows than asked; a set with cRows 0 marks the end. The set is allocated for
    // the caller, who frees it with FREEPROWS.
    virtual HRESULT STDMETHODCALLTYPE QueryRows(LONG rowCount, ULONG flags, SRowSet** rows) = 0;
    ZY_MAPI_SLOT(Abort);
    ZY_MAPI_SLOT(ExpandRow);
    ZY_MAPI_SLOT(CollapseRow);
    ZY_MAPI_SLOT(WaitForCompletion);
    ZY_MAPI_SLOT(GetCollapseState);
    ZY_MAPI_SLOT(SetCollapseState);
};

struct IMAPIProp : public IUnknown {
    ZY_MAPI_SLOT(GetLastError);
    ZY_MAPI_SLOT(SaveChanges);
    // The values come in the order of the requested tags, and the call can succeed although some
    // of them are PT_ERROR. The array is freed as one block.
    virtual HRESULT STDMETHODCALLTYPE GetProps(SPropTagArray* tags, ULONG flags, ULONG* count,
                                               SPropValue** props) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropList(ULONG flags, SPropTagArray** tags) = 0;
    // The object comes back as IUnknown but is the interface named by iid, so the two must agree
    // before it is cast.
    virtual HRESULT STDMETHODCALLTYPE OpenProperty(ULONG tag, const IID* iid, ULONG interfaceOptions, ULONG flags,
                                                   IUnknown** object) = 0;
    ZY_MAPI_SLOT(SetProps);
    ZY_MAPI_SLOT(DeleteProps);
    ZY_MAPI_SLOT(CopyTo);
    ZY_MAPI_SLOT(CopyProps);
    ZY_MAPI_SLOT(GetNamesFromIDs);
    ZY_MAPI_SLOT(GetIDsFromNames);
};

// Address-book containers and message folders alike.
struct IMAPIContainer : public IMAPIProp {
    virtual HRESULT STDMETHODCALLTYPE GetContentsTable(ULONG flags, IMAPITable** table) = 0;
    ZY_MAPI_SLOT(GetHierarchyTable);
    // The objectType result tells what was opened, for example MAPI_FOLDER or MAPI_MAILUSER; check
    // it before casting the object.
    virtual HRESULT STDMETHODCALLTYPE OpenEntry(ULONG entryIdSize, ENTRYID* entryId, const IID* iid, ULONG flags,
                                                ULONG* objectType, IUnknown** object) = 0;
    ZY_MAPI_SLOT(SetSearchCriteria);
    ZY_MAPI_SLOT(GetSearchCriteria);
};

// OpenEntry directly follows the IMAPIProp methods here (position 14), but is two further on in
// IMAPIContainer (16). The two interfaces are therefore not interchangeable despite the equal
// signature.
struct IAddrBook : public IMAPIProp {
    virtual HRESULT STDMETHODCALLTYPE OpenEntry(ULONG entryIdSize, ENTRYID* entryId, const IID* iid, ULONG flags,
                                                ULONG* objectType, IUnknown** object) = 0;
    ZY_MAPI_SLOT(CompareEntryIDs);
    ZY_MAPI_SLOT(Advise);
    ZY_MAPI_SLOT(Unadvise);
    ZY_MAPI_SLOT(CreateOneOff);
    ZY_MAPI_SLOT(NewEntry);
    ZY_MAPI_SLOT(ResolveName);
    ZY_MAPI_SLOT(Address);
    ZY_MAPI_SLOT(Details);
    ZY_MAPI_SLOT(RecipOptions);
    ZY_MAPI_SLOT(QueryDefaultRecipOpt);
    ZY_MAPI_SLOT(GetPAB);
    ZY_MAPI_SLOT(SetPAB);
    ZY_MAPI_SLOT(GetDefaultDir);
    ZY_MAPI_SLOT(SetDefaultDir);
    virtual HRESULT STDMETHODCALLTYPE GetSearchPath(ULONG flags, SRowSet** rows) = 0;
    ZY_MAPI_SLOT(SetSearchPath);
    ZY_MAPI_SLOT(PrepareRecips);
};

struct IMAPISession : public IUnknown {
    ZY_MAPI_SLOT(GetLastError);
    virtual HRESULT STDMETHODCALLTYPE GetMsgStoresTable(ULONG flags, IMAPITable** table) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenMsgStore(ULONG_PTR window, ULONG entryIdSize, ENTRYID* entryId,
                                                   const IID* iid, ULONG flags, IMAPIProp** store) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenAddressBook(ULONG_PTR window, const IID* iid, ULONG flags,
                                                      IAddrBook** addrBook) = 0;
    ZY_MAPI_SLOT(OpenProfileSection);
    ZY_MAPI_SLOT(GetStatusTable);
    virtual HRESULT STDMETHODCALLTYPE OpenEntry(ULONG entryIdSize, ENTRYID* entryId, const IID* iid, ULONG flags,
                                                ULONG* objectType, IUnknown** object) = 0;
    ZY_MAPI_SLOT(CompareEntryIDs);
    ZY_MAPI_SLOT(Advise);
    ZY_MAPI_SLOT(Unadvise);
    ZY_MAPI_SLOT(MessageOptions);
    ZY_MAPI_SLOT(QueryDefaultMessageOpt);
    ZY_MAPI_SLOT(EnumAdrTypes);
    ZY_MAPI_SLOT(QueryIdentity);
    // Ends the session; the pointer itself must still be released afterwards.
    virtual HRESULT STDMETHODCALLTYPE Logoff(ULONG_PTR window, ULONG flags, ULONG reserved) = 0;
    ZY_MAPI_SLOT(SetDefaultStore);
    ZY_MAPI_SLOT(AdminServices);
    ZY_MAPI_SLOT(ShowForm);
    ZY_MAPI_SLOT(PrepareForm);
};

struct IProfAdmin : public IUnknown {
    ZY_MAPI_SLOT(GetLastError);
    virtual HRESULT STDMETHODCALLTYPE GetProfileTable(ULONG flags, IMAPITable** table) = 0;
    ZY_MAPI_SLOT(CreateProfile);
    ZY_MAPI_SLOT(DeleteProfile);
    ZY_MAPI_SLOT(ChangeProfilePassword);
    ZY_MAPI_SLOT(CopyProfile);
    ZY_MAPI_SLOT(RenameProfile);
    ZY_MAPI_SLOT(SetDefaultProfile);
    ZY_MAPI_SLOT(AdminServices);
};

// The Windows Address Book brings its own allocator: what it allocates goes back through
// FreeBuffer here, not through MAPIFREEBUFFER.
struct IWABObject : public IUnknown {
    ZY_MAPI_SLOT(GetLastError);
    virtual HRESULT STDMETHODCALLTYPE AllocateBuffer(ULONG size, void** buffer) = 0;
    ZY_MAPI_SLOT(AllocateMore);
    virtual HRESULT STDMETHODCALLTYPE FreeBuffer(void* buffer) = 0;
    ZY_MAPI_SLOT(Backup);
    ZY_MAPI_SLOT(Import);
    ZY_MAPI_SLOT(Find);
    ZY_MAPI_SLOT(VCardDisplay);
    ZY_MAPI_SLOT(LDAPUrl);
    ZY_MAPI_SLOT(VCardCreate);
    ZY_MAPI_SLOT(VCardRetrieve);
    ZY_MAPI_SLOT(GetMe);
    ZY_MAPI_SLOT(SetMe);
};

#undef ZY_MAPI_SLOT

// Entry points, looked up by name at run time.
typedef HRESULT(STDAPICALLTYPE* MAPIINITIALIZE)(void* init);
// To be called once for each successful MAPIINITIALIZE, after the MAPI objects have been released.
typedef void(STDAPICALLTYPE* MAPIUNINITIALIZE)();
typedef HRESULT(STDAPICALLTYPE* MAPILOGONEX)(ULONG_PTR window, char* profile, char* password, ULONG flags,
                                             IMAPISession** session);
typedef ULONG(STDAPICALLTYPE* MAPIFREEBUFFER)(void* buffer);
typedef LONG(STDAPICALLTYPE* MAPIALLOCATEBUFFER)(ULONG size, void** buffer);
// Frees the properties of each row as well as the set; MAPIFREEBUFFER on the set alone would leak
// them.
typedef void(STDAPICALLTYPE* FREEPROWS)(SRowSet* rows);
// Allocates the single value it returns, which the caller frees with MAPIFREEBUFFER.
typedef HRESULT(STDAPICALLTYPE* HRGETONEPROP)(IMAPIProp* object, ULONG tag, SPropValue** value);
typedef HRESULT(STDAPICALLTYPE* MAPIADMINPROFILES)(ULONG flags, IProfAdmin** admin);
typedef HRESULT(STDAPICALLTYPE* WABOPEN)(IAddrBook** addrBook, IWABObject** wabObject, void* params,
                                         DWORD reserved);

}  // namespace mapi

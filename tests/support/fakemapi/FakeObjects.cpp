// The fake session, address book, entries, tables, profile administration and address-book
// object; each reads the fixture world and records what it is asked.
#include "FakeMapiWorld.h"

#include <algorithm>

using namespace mapi;

// Answers MAPI calls from the fixture world held by FakeWorld. A session, address book or profile
// object leads to tables and entries; the calls that open an entry meet in OpenFakeEntry, which
// looks up the entry-id bytes in the world and returns an entry that can open tables and further
// entries. Tables page through their own copy of the rows, while rows and properties go out in
// buffers from the world, which the caller has to free. A new object carries one reference, owned
// by the caller. The remaining methods are filled in by this macro, which overrides without
// parameters and so fits only methods the interface declares that way.
#define FAKE_SLOT(name) \
    HRESULT STDMETHODCALLTYPE name() override { return E_NOTIMPL; }

// The property methods no caller uses.
#define FAKE_PROP_SLOTS                                                                                        \
    FAKE_SLOT(GetLastError) FAKE_SLOT(SaveChanges) FAKE_SLOT(SetProps) FAKE_SLOT(DeleteProps) FAKE_SLOT(CopyTo) \
    FAKE_SLOT(CopyProps) FAKE_SLOT(GetNamesFromIDs) FAKE_SLOT(GetIDsFromNames)

namespace {

// The literals are unsigned, hence the cast to the signed HRESULT; their high bit is what makes
// FAILED() true.
const HRESULT MAPI_E_CALL_FAILED = static_cast<HRESULT>(0x80004005);
const HRESULT MAPI_E_NOT_FOUND = static_cast<HRESULT>(0x8004010F);
const HRESULT MAPI_E_NO_SUPPORT = static_cast<HRESULT>(0x80040102);

FakeWorld& World() { return FakeWorld::Get(); }

// Reads forward from m_position, which stays between 0 and the number of rows: QueryRows advances
// it and SeekRow sets it anew.
class FakeTable : public FakeCom<IMAPITable> {
public:
    FakeTable(std::vector<FakeProps> rows, std::vector<bool> unreadable = {})
        : m_rows(std::move(rows)), m_unreadable(std::move(unreadable))
    {
        // Tables built without flags get false for every row, so QueryRows can index both vectors
        // with the same number.
        m_unreadable.resize(m_rows.size());
    }

    HRESULT STDMETHODCALLTYPE SetColumns(SPropTagArray* columns, ULONG) override
    {
        // The tags are copied, so the caller may free its array right after the call.
        m_columns.assign(columns->aulPropTag, columns->aulPropTag + columns->cValues);
        m_hasColumns = true;
        return S_OK;
    }
    // Unreadable rows are counted too, so the count can be higher than the number of rows a caller
    // manages to read.
    HRESULT STDMETHODCALLTYPE GetRowCount(ULONG, ULONG* count) override
    {
        *count = static_cast<ULONG>(m_rows.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SeekRow(LONG origin, LONG rowCount, LONG* sought) override
    {
        // Only seeks forward from the beginning are supported; anything else fails and leaves the
        // position alone.
        if (origin != BOOKMARK_BEGINNING || rowCount < 0)
            return MAPI_E_NO_SUPPORT;
        // A seek past the end stops behind the last row: with 3 rows, seeking to 5 gives position
        // 3, and the next QueryRows returns an empty set with S_OK.
        m_position = std::min<size_t>(rowCount, m_rows.size());
        if (sought)
            *sought = static_cast<LONG>(m_position);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryRows(LONG rowCount, ULONG, SRowSet** rows) override
    {
        *rows = nullptr;
        // A negative count is read as 0, which gives an empty set instead of reading backwards.
        const size_t end = std::min<size_t>(m_position + std::max<LONG>(rowCount, 0), m_rows.size());
        // One unreadable row fails the whole request, and the position stays where it was. With
        // row 1 of 3 unreadable, asking for 3 rows fails; asking one at a time gives row 0, then
        // fails until SeekRow moves to row 2.
        for (size_t r = m_position; r < end; ++r)
            if (m_unreadable[r])
                return MAPI_E_CALL_FAILED;
        std::vector<FakeProps> part(m_rows.begin() + m_position, m_rows.begin() + end);
        *rows = World().MakeRows(part, m_hasColumns ? &m_columns : nullptr);
        // Moved only after the rows are made, so a failed read can be repeated from the same
        // place.
        m_position = end;
        return S_OK;
    }
    FAKE_SLOT(GetLastError)
    FAKE_SLOT(Advise)
    FAKE_SLOT(Unadvise)
    FAKE_SLOT(GetStatus)
    FAKE_SLOT(QueryColumns)
    FAKE_SLOT(SeekRowApprox)
    FAKE_SLOT(QueryPosition)
    FAKE_SLOT(FindRow)
    FAKE_SLOT(Restrict)
    FAKE_SLOT(CreateBookmark)
    FAKE_SLOT(FreeBookmark)
    FAKE_SLOT(SortTable)
    FAKE_SLOT(QuerySortOrder)
    FAKE_SLOT(Abort)
    FAKE_SLOT(ExpandRow)
    FAKE_SLOT(CollapseRow)
    FAKE_SLOT(WaitForCompletion)
    FAKE_SLOT(GetCollapseState)
    FAKE_SLOT(SetCollapseState)

private:
    std::vector<FakeProps> m_rows;
    std::vector<bool> m_unreadable;
    std::vector<ULONG> m_columns;
    // Tells a column set of no tags from no column set at all; in the second case MakeRows gets a
    // null tag list.
    bool m_hasColumns = false;
    size_t m_position = 0;
};

// Stores, folders, address-book containers and mail users alike.
class FakeEntry : public FakeCom<IMAPIContainer> {
public:
    FakeEntry(std::string id, const FakeEntryData& data) : m_id(std::move(id)), m_data(data) {}

    // A null tag list asks for all properties. The result is S_OK even when a wanted tag is
    // missing, so callers have to look at the type of each value for PT_ERROR.
    HRESULT STDMETHODCALLTYPE GetProps(SPropTagArray* tags, ULONG flags, ULONG* count, SPropValue** props) override
    {
        std::vector<ULONG> wanted;
        if (tags)
            wanted.assign(tags->aulPropTag, tags->aulPropTag + tags->cValues);
        *props = World().MakeProps(m_data.props, tags ? &wanted : nullptr, (flags & MAPI_UNICODE) != 0, *count);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropList(ULONG flags, SPropTagArray** tags) override
    {
        // Room for n tags plus the leading cValues, each one ULONG; with no properties that is
        // still a valid list of length 0.
        const size_t n = m_data.props.size();
        *tags = static_cast<SPropTagArray*>(World().Allocate(sizeof(ULONG) * (n + 1)));
        (*tags)->cValues = static_cast<ULONG>(n);
        for (size_t i = 0; i < n; ++i) {
            ULONG tag = m_data.props[i].tag;
            // Only the type half of the tag changes: with MAPI_UNICODE, 0x3001001E is listed as
            // 0x3001001F. Tags of other types are listed as the fixture has them.
            if ((flags & MAPI_UNICODE) && PropType(tag) == PT_STRING8)
                tag = (tag & 0xFFFF0000) | PT_UNICODE;
            (*tags)->aulPropTag[i] = tag;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OpenProperty(ULONG tag, const IID* iid, ULONG, ULONG, IUnknown** object) override
    {
        *object = nullptr;
        // The folder hierarchy is the one property that opens, only as a table and only on an
        // entry of type MAPI_FOLDER.
        if (tag != PR_CONTAINER_HIERARCHY || !iid || !IsEqualIID(*iid, IID_IMAPITable) || m_data.type != MAPI_FOLDER)
            return MAPI_E_NO_SUPPORT;
        // The rows are built from the world at each call; a folder without children gives an empty
        // table, not an error.
        std::vector<FakeProps> rows;
        for (const std::string& folder : m_data.folders)
            rows.push_back(World().HierarchyRow(folder));
        *object = new FakeTable(rows);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetContentsTable(ULONG, IMAPITable** table) override
    {
        // Logged with the entry's id, so a test can tell which containers were read and in what
        // order.
        World().Log("contents of " + m_id);
        *table = new FakeTable(m_data.rows, m_data.unreadable);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OpenEntry(ULONG size, ENTRYID* id, const IID*, ULONG, ULONG* type,
                                        IUnknown** object) override
    {
        return OpenFakeEntry(m_id.c_str(), size, id, type, object);
    }
    FAKE_PROP_SLOTS
    FAKE_SLOT(GetHierarchyTable)
    FAKE_SLOT(SetSearchCriteria)
    FAKE_SLOT(GetSearchCriteria)

private:
    std::string m_id;
    // A copy, so the object keeps its own properties and rows whatever becomes of the world's
    // entry.
    FakeEntryData m_data;
};

class FakeAddrBook : public FakeCom<IAddrBook> {
public:
    HRESULT STDMETHODCALLTYPE OpenEntry(ULONG size, ENTRYID* id, const IID*, ULONG, ULONG* type,
                                        IUnknown** object) override
    {
        return OpenFakeEntry("address book", size, id, type, object);
    }
    HRESULT STDMETHODCALLTYPE GetSearchPath(ULONG, SRowSet** rows) override
    {
        *rows = World().MakeRows(World().SearchPath(), nullptr);
        return S_OK;
    }
    // These three take parameters in the interface, so the macro cannot stand in for them.
    HRESULT STDMETHODCALLTYPE GetProps(SPropTagArray*, ULONG, ULONG*, SPropValue**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropList(ULONG, SPropTagArray**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenProperty(ULONG, const IID*, ULONG, ULONG, IUnknown**) override
    {
        return E_NOTIMPL;
    }
    FAKE_PROP_SLOTS
    FAKE_SLOT(CompareEntryIDs)
    FAKE_SLOT(Advise)
    FAKE_SLOT(Unadvise)
    FAKE_SLOT(CreateOneOff)
    FAKE_SLOT(NewEntry)
    FAKE_SLOT(ResolveName)
    FAKE_SLOT(Address)
    FAKE_SLOT(Details)
    FAKE_SLOT(RecipOptions)
    FAKE_SLOT(QueryDefaultRecipOpt)
    FAKE_SLOT(GetPAB)
    FAKE_SLOT(SetPAB)
    FAKE_SLOT(GetDefaultDir)
    FAKE_SLOT(SetDefaultDir)
    FAKE_SLOT(SetSearchPath)
    FAKE_SLOT(PrepareRecips)
};

class FakeSession : public FakeCom<IMAPISession> {
public:
    HRESULT STDMETHODCALLTYPE GetMsgStoresTable(ULONG, IMAPITable** table) override
    {
        *table = nullptr;
        if (World().Refused("stores"))
            return MAPI_E_CALL_FAILED;
        *table = new FakeTable(World().StoreRows());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OpenMsgStore(ULONG_PTR, ULONG size, ENTRYID* id, const IID*, ULONG flags,
                                           IMAPIProp** store) override
    {
        // The flags are logged in decimal, so 0x11 appears as 17 in the report.
        World().Log("OpenMsgStore flags=" + std::to_string(flags));
        IUnknown* object = nullptr;
        ULONG type = 0;
        // OpenFakeEntry hands back an IUnknown that is really a FakeEntry, so the cast goes down
        // to that class and up again to IMAPIProp. On failure the pointer is null and stays null
        // through both casts.
        const HRESULT hr = OpenFakeEntry("session", size, id, &type, &object);
        *store = static_cast<IMAPIProp*>(static_cast<FakeEntry*>(object));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE OpenAddressBook(ULONG_PTR, const IID*, ULONG flags, IAddrBook** addrBook) override
    {
        // Logged before the refusal is looked at, so a refused attempt shows in the report as
        // well.
        World().Log("OpenAddressBook flags=" + std::to_string(flags));
        *addrBook = World().Refused("addressbook") ? nullptr : NewFakeAddrBook();
        return *addrBook ? S_OK : MAPI_E_CALL_FAILED;
    }
    HRESULT STDMETHODCALLTYPE OpenEntry(ULONG size, ENTRYID* id, const IID*, ULONG, ULONG* type,
                                        IUnknown** object) override
    {
        return OpenFakeEntry("session", size, id, type, object);
    }
    HRESULT STDMETHODCALLTYPE Logoff(ULONG_PTR, ULONG, ULONG) override
    {
        // Ends nothing and drops no reference; the caller still has to release the session.
        World().Log("Logoff");
        return S_OK;
    }
    FAKE_SLOT(GetLastError)
    FAKE_SLOT(OpenProfileSection)
    FAKE_SLOT(GetStatusTable)
    FAKE_SLOT(CompareEntryIDs)
    FAKE_SLOT(Advise)
    FAKE_SLOT(Unadvise)
    FAKE_SLOT(MessageOptions)
    FAKE_SLOT(QueryDefaultMessageOpt)
    FAKE_SLOT(EnumAdrTypes)
    FAKE_SLOT(QueryIdentity)
    FAKE_SLOT(SetDefaultStore)
    FAKE_SLOT(AdminServices)
    FAKE_SLOT(ShowForm)
    FAKE_SLOT(PrepareForm)
};

class FakeProfAdmin : public FakeCom<IProfAdmin> {
public:
    HRESULT STDMETHODCALLTYPE GetProfileTable(ULONG, IMAPITable** table) override
    {
        // Each profile becomes a row with its display name as the only property; no profiles means
        // an empty table.
        std::vector<FakeProps> rows;
        for (const std::string& name : World().Profiles())
            rows.push_back({{PR_DISPLAY_NAME, name}});
        *table = new FakeTable(rows);
        return S_OK;
    }
    FAKE_SLOT(GetLastError)
    FAKE_SLOT(CreateProfile)
    FAKE_SLOT(DeleteProfile)
    FAKE_SLOT(ChangeProfilePassword)
    FAKE_SLOT(CopyProfile)
    FAKE_SLOT(RenameProfile)
    FAKE_SLOT(SetDefaultProfile)
    FAKE_SLOT(AdminServices)
};

class FakeWabObject : public FakeCom<IWABObject> {
public:
    HRESULT STDMETHODCALLTYPE AllocateBuffer(ULONG size, void** buffer) override
    {
        *buffer = World().Allocate(size);
        return S_OK;
    }
    // Reports S_OK even for a buffer freed twice or not made here; such a fault shows only in the
    // world's record.
    HRESULT STDMETHODCALLTYPE FreeBuffer(void* buffer) override
    {
        World().Free(buffer, "IWABObject::FreeBuffer");
        return S_OK;
    }
    FAKE_SLOT(GetLastError)
    FAKE_SLOT(AllocateMore)
    FAKE_SLOT(Backup)
    FAKE_SLOT(Import)
    FAKE_SLOT(Find)
    FAKE_SLOT(VCardDisplay)
    FAKE_SLOT(LDAPUrl)
    FAKE_SLOT(VCardCreate)
    FAKE_SLOT(VCardRetrieve)
    FAKE_SLOT(GetMe)
    FAKE_SLOT(SetMe)
};

}  // namespace

IMAPISession* NewFakeSession() { return new FakeSession; }
IAddrBook* NewFakeAddrBook() { return new FakeAddrBook; }
IProfAdmin* NewFakeProfAdmin() { return new FakeProfAdmin; }
IWABObject* NewFakeWabObject() { return new FakeWabObject; }

// Returns a new entry with one reference for the caller. On failure object is null and type is
// left untouched, so callers should check the result before reading the type.
HRESULT OpenFakeEntry(const char* by, ULONG size, ENTRYID* id, ULONG* type, IUnknown** object)
{
    *object = nullptr;
    // The size bounds the key because an entry id is plain bytes without a terminator and may
    // contain zeros.
    const std::string key(reinterpret_cast<const char*>(id), size);
    const FakeEntryData* data = World().Entry(key);
    // Logged before the result is known, so opening an unknown id is recorded too, as in "session
    // opens X".
    World().Log(std::string(by) + " opens " + key);
    if (!data)
        return MAPI_E_NOT_FOUND;
    *type = data->type;
    *object = static_cast<IMAPIContainer*>(new FakeEntry(key, *data));
    return S_OK;
}

// The world behind the fake MAPI32.DLL and the fake address-book DLL: sessions, address books,
// containers, folders, stores and tables described by a fixture text, with a record of the
// calls, the live objects and the live buffers.
//
// Fixture lines (tags in hexadecimal, values to the end of the line or to the next '|'):
//   profile NAME             one row of the profile table
//   refuse WHAT              init, logon, addressbook, admin, stores, wabopen: that call fails
//   object ID TYPE           an entry (entry id = the bytes of ID, TYPE its MAPI object type);
//                            the lines below it up to the next object belong to it:
//   prop TAG=VALUE|...       some of its properties
//   row TAG=VALUE|...        one row of its contents table; "row !" is a row that cannot be read
//   folder ID                one row of its folder hierarchy: ID's entry id and properties
//   path TAG=VALUE|...       one row of the address book's search path
//   store TAG=VALUE|...      one row of the session's message-store table
#pragma once
#include "MapiTypes.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct FakeProp {
    ULONG tag;
    std::string text;  // GBK; binary values are its bytes
};
typedef std::vector<FakeProp> FakeProps;

struct FakeEntryData {
    ULONG type = 0;
    FakeProps props;
    std::vector<FakeProps> rows;
    std::vector<bool> unreadable;  // parallel to rows
    std::vector<std::string> folders;
};

class FakeWorld {
public:
    static FakeWorld& Get();

    void Setup(const char* fixture);
    const char* Report();

    bool Refused(const char* what) const { return m_refusals.count(what) != 0; }
    void Log(const std::string& line) { m_log += line + "\n"; }
    void Fault(const std::string& what) { m_faults += what + "\n"; }

    // Buffers of this library; a buffer freed twice or not made here is a fault.
    void* Allocate(size_t size);
    void Free(void* buffer, const char* by);
    void FreeRows(mapi::SRowSet* rows);

    // Objects: counted while referenced, never deleted, so that a release too many is seen.
    void ObjectMade() { ++m_liveObjects; }
    void ObjectGone() { --m_liveObjects; }

    const FakeEntryData* Entry(const std::string& id) const;
    const std::vector<std::string>& Profiles() const { return m_profiles; }
    const std::vector<FakeProps>& SearchPath() const { return m_searchPath; }
    const std::vector<FakeProps>& StoreRows() const { return m_storeRows; }
    FakeProps HierarchyRow(const std::string& folderId) const;

    // Values for the wanted tags (all of props when tags is null) in one buffer; a tag not
    // found gives a PT_ERROR value. unicode: string values are wide whatever tag asked for.
    mapi::SPropValue* MakeProps(const FakeProps& props, const std::vector<ULONG>* tags, bool unicode,
                                ULONG& count);
    mapi::SRowSet* MakeRows(const std::vector<FakeProps>& rows, const std::vector<ULONG>* tags);

private:
    std::vector<std::string> m_profiles;
    std::set<std::string> m_refusals;
    std::map<std::string, FakeEntryData> m_entries;
    std::vector<FakeProps> m_searchPath;
    std::vector<FakeProps> m_storeRows;

    std::string m_log;
    std::string m_faults;
    std::string m_report;
    std::set<void*> m_buffers;
    int m_liveObjects = 0;
};

// Reference counting of every fake object.
template <typename Interface>
class FakeCom : public Interface {
public:
    FakeCom() { FakeWorld::Get().ObjectMade(); }
    virtual ~FakeCom() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (m_refs == 0) {
            FakeWorld::Get().Fault("released too often");
            return 0;
        }
        if (--m_refs == 0)
            FakeWorld::Get().ObjectGone();
        return m_refs;
    }

private:
    ULONG m_refs = 1;
};

// The objects the fake hands out.
mapi::IMAPISession* NewFakeSession();
mapi::IAddrBook* NewFakeAddrBook();
mapi::IProfAdmin* NewFakeProfAdmin();
mapi::IWABObject* NewFakeWabObject();
// The entry of id, or an error when it is not in the world.
HRESULT OpenFakeEntry(const char* by, ULONG size, mapi::ENTRYID* id, ULONG* type, IUnknown** object);

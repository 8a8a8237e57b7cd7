// The fixture world of the fake MAPI libraries: parsing, buffers, the record, property values.
#include "FakeMapiWorld.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

using namespace mapi;

namespace {

// Parses a fixture text into entries, rows and refusals, and hands them out as MAPI property
// arrays and row sets. Setup keeps properties as a tag and a text; MakeProps turns them into typed
// values when they are asked for, and MakeRows calls it once for each row. Allocate registers each
// buffer and Free strikes it off, so that Report can count the live ones and list wrong frees.
const LONG MAPI_E_NOT_FOUND = static_cast<LONG>(0x8004010F);

std::wstring ToWide(const std::string& text)
{
    // Code page 936 is simplified Chinese (GBK). The length -1 makes the count include the
    // terminator, which the resize below takes off again.
    const int n = MultiByteToWideChar(936, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(936, 0, text.c_str(), -1, &wide[0], n);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

bool IsString(ULONG tag) { return PropType(tag) == PT_STRING8 || PropType(tag) == PT_UNICODE; }

FakeProps ParseRow(const std::string& text)
{
    FakeProps props;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, '|')) {
        const size_t eq = item.find('=');
        // Only the first '=' splits, so "3001001E=a=b" gives the tag 0x3001001E and the text
        // "a=b". An item without '=' is skipped.
        if (eq != std::string::npos)
            props.push_back({static_cast<ULONG>(strtoul(item.substr(0, eq).c_str(), nullptr, 16)), item.substr(eq + 1)});
    }
    return props;
}

// The value for tag among props: exact, else a string of the same id in the other string type.
const FakeProp* Find(const FakeProps& props, ULONG tag)
{
    for (const FakeProp& p : props)
        if (p.tag == tag)
            return &p;
    // A second pass, so that an exact match further down the list still wins over a string of the
    // other type.
    for (const FakeProp& p : props)
        if (IsString(tag) && IsString(p.tag) && PropId(p.tag) == PropId(tag))
            return &p;
    return nullptr;
}

// Bytes one value needs after the value array.
size_t ExtraSize(ULONG tag, const std::string& text)
{
    switch (PropType(tag)) {
    case PT_STRING8:
    case PT_BINARY:
        // The extra byte is the terminator of a string; binary data gets it too, but its cb leaves
        // it out.
        return text.size() + 1;
    case PT_UNICODE:
        return (ToWide(text).size() + 1) * sizeof(wchar_t);
    default:
        return 0;
    }
}

// Writes one value and moves extra past the bytes it took. The step must match what MakeProps
// counted with ExtraSize, or later values would overlap or run past the block.
void FillValue(SPropValue& value, ULONG tag, const std::string& text, char*& extra)
{
    value.ulPropTag = tag;
    switch (PropType(tag)) {
    case PT_STRING8:
        value.Value.lpszA = strcpy(extra, text.c_str());
        break;
    case PT_UNICODE: {
        const std::wstring wide = ToWide(text);
        value.Value.lpszW = reinterpret_cast<wchar_t*>(extra);
        memcpy(extra, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
        break;
    }
    case PT_BINARY:
        memcpy(extra, text.data(), text.size());
        value.Value.bin.cb = static_cast<ULONG>(text.size());
        value.Value.bin.lpb = reinterpret_cast<BYTE*>(extra);
        break;
    default:
        // Base 0 takes the prefix into account: "0x10" is 16, "10" is 10.
        value.Value.l = static_cast<LONG>(strtoul(text.c_str(), nullptr, 0));
        break;
    }
    extra += ExtraSize(tag, text);
}

}  // namespace

FakeWorld& FakeWorld::Get()
{
    static FakeWorld world;
    return world;
}

void FakeWorld::Setup(const char* fixture)
{
    *this = FakeWorld();
    std::istringstream in(fixture);
    std::string line;
    // The entry of the last "object" line; "prop", "row" and "folder" lines add to it and are
    // ignored before the first one.
    FakeEntryData* current = nullptr;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, rest;
        words >> word;
        std::getline(words >> std::ws, rest);
        if (word == "profile")
            m_profiles.push_back(rest);
        else if (word == "refuse")
            m_refusals.insert(rest);
        else if (word == "path")
            m_searchPath.push_back(ParseRow(rest));
        else if (word == "store")
            m_storeRows.push_back(ParseRow(rest));
        else if (word == "object") {
            std::istringstream parts(rest);
            std::string id;
            ULONG type = 0;
            parts >> id >> type;
            // An id that appears again continues the same entry, with the newer type.
            current = &m_entries[id];
            current->type = type;
        } else if (current && word == "prop") {
            const FakeProps props = ParseRow(rest);
            current->props.insert(current->props.end(), props.begin(), props.end());
        } else if (current && word == "row") {
            // "!" stands for an unreadable row: an empty row and a true flag. Both lists grow
            // together, so one index serves for both.
            current->rows.push_back(rest == "!" ? FakeProps() : ParseRow(rest));
            current->unreadable.push_back(rest == "!");
        } else if (current && word == "folder")
            current->folders.push_back(rest);
    }
}

const char* FakeWorld::Report()
{
    std::ostringstream out;
    out << m_log << "live objects " << m_liveObjects << "\nlive buffers " << m_buffers.size() << "\n" << m_faults;
    // Kept in a member so that the returned pointer outlives this call; the next Report or Setup
    // can invalidate it.
    m_report = out.str();
    return m_report.c_str();
}

void* FakeWorld::Allocate(size_t size)
{
    // Zeroed, and at least one byte, so that an empty request also gets a buffer of its own to
    // track.
    void* buffer = calloc(1, size ? size : 1);
    m_buffers.insert(buffer);
    return buffer;
}

void FakeWorld::Free(void* buffer, const char* by)
{
    if (!buffer)
        return;
    // A pointer that is foreign or already freed is recorded as a fault and never reaches free.
    if (m_buffers.erase(buffer) == 0) {
        Fault(std::string(by) + ": not a live buffer of this library");
        return;
    }
    free(buffer);
}

void FakeWorld::FreeRows(SRowSet* rows)
{
    if (!rows)
        return;
    // The values go first, because their pointers are stored in the set itself.
    for (ULONG r = 0; r < rows->cRows; ++r)
        Free(rows->aRow[r].lpProps, "row values");
    Free(rows, "row set");
}

const FakeEntryData* FakeWorld::Entry(const std::string& id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

FakeProps FakeWorld::HierarchyRow(const std::string& folderId) const
{
    // The id comes first, so Find meets it before any PR_ENTRYID among the child's own properties.
    // An unknown folder gives a row with the id alone.
    FakeProps row = {{PR_ENTRYID, folderId}};
    if (const FakeEntryData* child = Entry(folderId))
        row.insert(row.end(), child->props.begin(), child->props.end());
    return row;
}

SPropValue* FakeWorld::MakeProps(const FakeProps& props, const std::vector<ULONG>* tags, bool unicode, ULONG& count)
{
    std::vector<std::pair<ULONG, const FakeProp*>> values;
    if (tags) {
        // One value for each requested tag, in the order asked; a null pointer marks a property
        // that is missing.
        for (ULONG tag : *tags)
            values.emplace_back(tag, Find(props, tag));
    } else {
        for (const FakeProp& p : props)
            values.emplace_back(p.tag, &p);
    }
    size_t size = values.size() * sizeof(SPropValue);
    for (auto& v : values) {
        // Only the type in the low 16 bits changes: a missing 0x3001001E becomes 0x3001000A, and a
        // string found with unicode set becomes 0x3001001F. This comes before the sizing, since a
        // wide string needs more room.
        if (!v.second)
            v.first = (v.first & 0xFFFF0000) | PT_ERROR;
        else if (unicode && IsString(v.first))
            v.first = (v.first & 0xFFFF0000) | PT_UNICODE;
        size += v.second ? ExtraSize(v.first, v.second->text) : 0;
    }
    SPropValue* array = static_cast<SPropValue*>(Allocate(size));
    // The texts lie behind the array in the same block, so a single Free releases the values with
    // all they point to.
    char* extra = reinterpret_cast<char*>(array + values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].second)
            FillValue(array[i], values[i].first, values[i].second->text, extra);
        else {
            array[i].ulPropTag = values[i].first;
            array[i].Value.err = MAPI_E_NOT_FOUND;
        }
    }
    count = static_cast<ULONG>(values.size());
    return array;
}

SRowSet* FakeWorld::MakeRows(const std::vector<FakeProps>& rows, const std::vector<ULONG>* tags)
{
    // SRowSet already has room for one row, so three rows add two more.
    const size_t size = sizeof(SRowSet) + (rows.empty() ? 0 : rows.size() - 1) * sizeof(SRow);
    SRowSet* set = static_cast<SRowSet*>(Allocate(size));
    set->cRows = static_cast<ULONG>(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        set->aRow[r].lpProps = MakeProps(rows[r], tags, false, set->aRow[r].cValues);
    return set;
}

// This thread's temporary wrappers of handles.
#include "TempMap.h"

#include "Object.h"

#include <map>
#include <utility>

namespace {

struct TempEntry {
    CObject* object;
    void (*release)(CObject*);
};

struct TempMap {
    std::map<std::pair<const void*, void*>, TempEntry> entries;
    ~TempMap() { Clear(); }
    void Clear()
    {
        // Releasing may look up more temporaries (a window's parent); take the list first.
        while (!entries.empty()) {
            std::map<std::pair<const void*, void*>, TempEntry> current;
            // The swap leaves entries empty, so a lookup made by release inserts there and not
            // into the map being walked; the outer loop then takes those too.
            current.swap(entries);
            for (auto& e : current) {
                e.second.release(e.second.object);
                delete e.second.object;
            }
        }
    }
};

TempMap& ThreadTempMap()
{
    thread_local TempMap map;
    return map;
}

} // namespace

CObject* ZyTempObject(const void* typeTag, void* handle, const std::function<CObject*()>& make,
                      void (*release)(CObject*))
{
    if (!handle)
        return nullptr;
    auto& entries = ThreadTempMap().entries;
    // The tag is part of the key, so one handle value can have a separate wrapper for each wrapper
    // type.
    auto key = std::make_pair(typeTag, handle);
    auto it = entries.find(key);
    if (it != entries.end())
        return it->second.object;
    CObject* object = make();
    // Stored only once make has returned, so a throw from make leaves no entry behind.
    entries[key] = TempEntry{object, release};
    return object;
}

void AfxDeleteTempMaps() { ThreadTempMap().Clear(); }

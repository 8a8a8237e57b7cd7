// Handle maps. Temporary wrappers: FromHandle of a handle that no permanent object owns gives a wrapper
// that this thread keeps until it is next idle (or until the thread ends). Permanent maps: the object
// that owns a handle. Internal.
#pragma once
#include <windows.h>

#include <functional>
#include <mutex>
#include <unordered_map>

class CObject;

// Returns the temporary wrapper of that type for handle, making it with make on first use.
// release is called before the wrapper is deleted and must clear its handle without freeing it.
CObject* ZyTempObject(const void* typeTag, void* handle, const std::function<CObject*()>& make,
                      void (*release)(CObject*));

// Deletes this thread's temporary wrappers; CWinThread::OnIdle calls it.
void AfxDeleteTempMaps();

template <class T>
T* ZyTempWrapper(void* handle, void (*attach)(T*, void*), void (*release)(CObject*))
{
    static const char tag = 0;
    return static_cast<T*>(ZyTempObject(&tag, handle, [&]() -> CObject* {
        T* object = new T;
        attach(object, handle);
        return object;
    }, release));
}

// The permanent objects of one kind of handle, shared by all threads.
template <class H, class T>
class ZyHandleMap {
public:
    bool Add(H handle, T* object)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_objects.emplace(handle, object).second;
    }
    void Remove(H handle, const T* object)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_objects.find(handle);
        if (it != m_objects.end() && it->second == object)
            m_objects.erase(it);
    }
    T* Find(H handle)
    {
        if (!handle)
            return nullptr;
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_objects.find(handle);
        return it == m_objects.end() ? nullptr : it->second;
    }

private:
    std::mutex m_lock;
    std::unordered_map<H, T*> m_objects;
};

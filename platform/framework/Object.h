// CObject and run-time class information: class names, IsKindOf and creation by class.
#pragma once
#include <windows.h>

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();         // null when the class is not creatable
    const CRuntimeClass* (*m_pfnGetBaseClass)(); // null for CObject

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // The registered class of that name, or null.
    static const CRuntimeClass* FromName(LPCSTR className);
    static CObject* CreateObject(LPCSTR className);
};

// Adds a class to the list that FromName searches; one per IMPLEMENT_ macro.
struct ZyClassRegistration {
    explicit ZyClassRegistration(const CRuntimeClass* cls);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(cls) (cls::GetThisClass())

#define DECLARE_DYNAMIC(cls)                                                      \
public:                                                                           \
    static const CRuntimeClass class##cls;                                        \
    static const CRuntimeClass* GetThisClass() { return &class##cls; }            \
    const CRuntimeClass* GetRuntimeClass() const override { return &class##cls; }

#define DECLARE_DYNCREATE(cls) \
    DECLARE_DYNAMIC(cls)       \
    static CObject* CreateObject();

#define ZY_IMPLEMENT_RUNTIMECLASS(cls, base, create)                                             \
    const CRuntimeClass cls::class##cls = {#cls, sizeof(cls), create, &base::GetThisClass};      \
    static ZyClassRegistration zyRegister_##cls(&cls::class##cls);

#define IMPLEMENT_DYNAMIC(cls, base) ZY_IMPLEMENT_RUNTIMECLASS(cls, base, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)                    \
    CObject* cls::CreateObject() { return new cls; }      \
    ZY_IMPLEMENT_RUNTIMECLASS(cls, base, &cls::CreateObject)

#define DYNAMIC_DOWNCAST(cls, obj) \
    ((obj) != nullptr && (obj)->IsKindOf(RUNTIME_CLASS(cls)) ? static_cast<cls*>(obj) : nullptr)

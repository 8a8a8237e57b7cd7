// Run-time class information: the registry of class names and derivation checks.
#include "Object.h"

#include <cstring>
#include <vector>

namespace {

// Keeps the list of class records that static ZyClassRegistration objects fill, and finds or
// creates classes by name from it. The list is a local static, so it exists as soon as the first
// registration in any source file needs it. Derivation checks do not use it; they follow the
// records' base links.
std::vector<const CRuntimeClass*>& Registry()
{
    static std::vector<const CRuntimeClass*> classes;
    return classes;
}

} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), nullptr, nullptr};
static ZyClassRegistration zyRegister_CObject(&CObject::classCObject);

ZyClassRegistration::ZyClassRegistration(const CRuntimeClass* cls) { Registry().push_back(cls); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // Starts with the class itself, so a class counts as derived from itself. Records are compared
    // by address, not by name.
    for (const CRuntimeClass* c = this; c; c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr) {
        if (c == base)
            return TRUE;
    }
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    // Among equal names, the one registered first wins.
    for (const CRuntimeClass* c : Registry()) {
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className)
{
    const CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

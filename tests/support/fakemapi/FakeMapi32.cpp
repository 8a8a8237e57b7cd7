// A fake MAPI32.DLL: the entry points the importer looks up, over the fixture world. The logon
// records the profile it was given, its flags and the machine's default mail client.
#include "FakeMapiWorld.h"

#include <cstdio>

using namespace mapi;

// Exports entry points in the shape of MAPI's and passes them on to the library's one FakeWorld.
// FakeSetup loads a fixture, the calls that follow are answered from it, and FakeReport returns
// the record. A refusal named "init", "logon" or "admin" in the fixture makes the matching call
// fail. Buffers are taken from the world and given back to it, so the report shows what a caller
// left unfreed.
#define FAKE_EXPORT extern "C" __declspec(dllexport)

namespace {

const HRESULT MAPI_E_LOGON_FAILED = static_cast<HRESULT>(0x80040111);
const HRESULT MAPI_E_NOT_FOUND = static_cast<HRESULT>(0x8004010F);

std::string DefaultMailClient()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Clients\\Mail", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "(no key)";
    char value[1024] = "";
    // One byte less than the zeroed buffer, so the text stays terminated even if the stored value
    // has no terminator.
    DWORD size = sizeof(value) - 1;
    // The null value name reads the key's default value.
    const bool found = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                       ERROR_SUCCESS;
    RegCloseKey(key);
    return found ? value : "(none)";
}

FakeWorld& World() { return FakeWorld::Get(); }

}  // namespace

FAKE_EXPORT void FakeSetup(const char* fixture) { World().Setup(fixture); }
FAKE_EXPORT const char* FakeReport() { return World().Report(); }

FAKE_EXPORT HRESULT STDAPICALLTYPE MAPIInitialize(void*)
{
    World().Log("MAPIInitialize");
    return World().Refused("init") ? E_FAIL : S_OK;
}

FAKE_EXPORT void STDAPICALLTYPE MAPIUninitialize() { World().Log("MAPIUninitialize"); }

FAKE_EXPORT HRESULT STDAPICALLTYPE MAPILogonEx(ULONG_PTR, char* profile, char* password, ULONG flags,
                                               IMAPISession** session)
{
    char line[512];
    // The line is cut at 511 characters if the profile, password and client name are too long for
    // it.
    snprintf(line, sizeof(line), "MAPILogonEx profile=%s password=%s flags=0x%lx mail=%s",
             profile ? profile : "(null)", password ? password : "(null)", flags, DefaultMailClient().c_str());
    World().Log(line);
    *session = World().Refused("logon") ? nullptr : NewFakeSession();
    return *session ? S_OK : MAPI_E_LOGON_FAILED;
}

FAKE_EXPORT LONG STDAPICALLTYPE MAPIAllocateBuffer(ULONG size, void** buffer)
{
    *buffer = World().Allocate(size);
    return S_OK;
}

FAKE_EXPORT ULONG STDAPICALLTYPE MAPIFreeBuffer(void* buffer)
{
    World().Free(buffer, "MAPIFreeBuffer");
    return 0;
}

FAKE_EXPORT void STDAPICALLTYPE FreeProws(SRowSet* rows) { World().FreeRows(rows); }

FAKE_EXPORT HRESULT STDAPICALLTYPE HrGetOneProp(IMAPIProp* object, ULONG tag, SPropValue** value)
{
    SizedPropTagArray<1> tags = {1, {tag}};
    ULONG count = 0;
    *value = nullptr;
    if (FAILED(object->GetProps(tags.Get(), 0, &count, value)) || !*value)
        return MAPI_E_NOT_FOUND;
    // GetProps can succeed and still mark a property as missing by returning its tag with the type
    // PT_ERROR. The tag then differs from the one asked for, and the array has to be freed here
    // because the caller gets null.
    if ((*value)->ulPropTag != tag) {
        World().Free(*value, "HrGetOneProp");
        *value = nullptr;
        return MAPI_E_NOT_FOUND;
    }
    return S_OK;
}

FAKE_EXPORT HRESULT STDAPICALLTYPE MAPIAdminProfiles(ULONG, IProfAdmin** admin)
{
    *admin = World().Refused("admin") ? nullptr : NewFakeProfAdmin();
    return *admin ? S_OK : E_FAIL;
}

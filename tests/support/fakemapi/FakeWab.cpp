// A fake Windows Address Book library: WABOpen over the fixture world.
#include "FakeMapiWorld.h"

using namespace mapi;

// Exports the address-book entry point, which hands out an address book and its buffer object
// together, and the two calls with which a test sets the fixture and reads the record.
#define FAKE_EXPORT extern "C" __declspec(dllexport)

FAKE_EXPORT void FakeSetup(const char* fixture) { FakeWorld::Get().Setup(fixture); }
FAKE_EXPORT const char* FakeReport() { return FakeWorld::Get().Report(); }

FAKE_EXPORT HRESULT STDAPICALLTYPE WABOpen(IAddrBook** addrBook, IWABObject** wabObject, void*, DWORD)
{
    FakeWorld::Get().Log("WABOpen");
    *addrBook = nullptr;
    *wabObject = nullptr;
    // Both outputs are already null here, so a refused call leaves nothing to release.
    if (FakeWorld::Get().Refused("wabopen"))
        return E_FAIL;
    *addrBook = NewFakeAddrBook();
    *wabObject = NewFakeWabObject();
    return S_OK;
}

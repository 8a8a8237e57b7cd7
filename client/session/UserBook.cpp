// The address-book calls of a login, kept apart from the windows' headers.
#include "UserBook.h"

#include "BookProtocol.h"
#include "ContactDb.h"
#include "Respond.h"
#include "ZYGlobals.h"
#include "ZyClient.h"

namespace {

// The protocol client as the address book uses it to learn that the session ended.
class CBookProtocolLink : public IBookProtocol {
public:
    bool Subscribe(int command, HWND window) override
    {
        return g_pZyClient && g_pZyClient->Subscribe(command, window);
    }
    void Release(LPARAM event) override
    {
        if (event)
            reinterpret_cast<zylib::CRespond*>(event)->Release();
    }
};

CBookProtocolLink g_bookProtocol;

} // namespace

void OpenUserBook(const char* number, const char* password)
{
    if (!g_pContactDb)
        return;
    g_pContactDb->SetUser(number, password);
    g_pContactDb->Open();
}

void ConnectUserBook(unsigned serverBookVersion)
{
    if (!g_pContactDb)
        return;
    g_pContactDb->SetProtocolClient(&g_bookProtocol);
    if (serverBookVersion != 0)
        g_pContactDb->SetServerBookVersion(serverBookVersion);
}

void SetUserBookOwner(const char* number)
{
    if (g_pContactDb)
        g_pContactDb->Messages().SetOwner(0, number);
}

void SetUserBookPlaceholderMail(const char* address)
{
    if (g_pContactDb)
        g_pContactDb->SetPlaceholderMail(address);
}

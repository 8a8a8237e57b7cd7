// The address-book calls of a login, kept apart from the windows' headers.
#include "UserBook.h"

#include "ContactDb.h"
#include "ZYGlobals.h"

void OpenUserBook(const char* number, const char* password)
{
    if (!g_pContactDb)
        return;
    g_pContactDb->SetUser(number, password);
    g_pContactDb->Open();
}

void ConnectUserBook(int serverBookVersion)
{
    if (!g_pContactDb)
        return;
    g_pContactDb->SetProtocolClient(g_pZyClient);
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

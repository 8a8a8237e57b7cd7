// The steps of a good login that belong to the friend-list import and the address-book
// assistant. Their windows and threads are not part of the client yet: until they are, a
// login starts neither.
#include "SessionHooks.h"

namespace {
void NoFriendListImport(int, const OwnProfile&, const CString&) {}
FriendListImportStarter g_friendListImport = &NoFriendListImport;
} // namespace

FriendListImportStarter SetFriendListImportStarter(FriendListImportStarter starter)
{
    FriendListImportStarter previous = g_friendListImport;
    g_friendListImport = starter ? starter : &NoFriendListImport;
    return previous;
}

void StartFriendListImport(int registerKind, const OwnProfile& profile, const CString& password)
{
    g_friendListImport(registerKind, profile, password);
}

void CreateAIFrame() {}

void StartAssistantThread() {}

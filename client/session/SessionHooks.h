// The steps of a good login that other parts of the client carry out: the friend-list
// import after a registration and the address-book assistant.
#pragma once
#include "CString.h"

struct OwnProfile;

// registerKind: the kind the registration page handed over (4 QQ, 5 MSN; anything else
// starts nothing). The import fetches the bound account's friend list with password.
void StartFriendListImport(int registerKind, const OwnProfile& profile, const CString& password);
// What StartFriendListImport runs; null puts the default back. Returns the previous one.
using FriendListImportStarter = void (*)(int registerKind, const OwnProfile& profile, const CString& password);
FriendListImportStarter SetFriendListImportStarter(FriendListImportStarter starter);
// Makes the one assistant object if it does not exist yet and starts its thread unless it
// runs already (a re-login starts nothing).
void StartAssistantThread();
// Stops the assistant's thread; the application calls it before the main window and the
// address book go.
void StopAssistantThread();
// What the two run (the application installs the assistant's; until then, and with null,
// nothing). Returns the previous pair.
struct AssistantHooks {
    void (*start)();
    void (*stop)();
};
AssistantHooks SetAssistantHooks(const AssistantHooks& hooks);

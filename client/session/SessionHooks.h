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
// Makes the one assistant object if it does not exist yet.
void CreateAIFrame();
// Starts the assistant's thread unless it runs already (a re-login starts nothing).
void StartAssistantThread();

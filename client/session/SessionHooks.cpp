// The steps of a good login that belong to the friend-list import and the address-book
// assistant. Their windows and threads are not part of the session: until the application
// installs them, a login starts neither.
#include "SessionHooks.h"

namespace {
void NoFriendListImport(int, const OwnProfile&, const CString&) {}
FriendListImportStarter g_friendListImport = &NoFriendListImport;
void NoAssistant() {}
AssistantHooks g_assistant = {&NoAssistant, &NoAssistant};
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

AssistantHooks SetAssistantHooks(const AssistantHooks& hooks)
{
    const AssistantHooks previous = g_assistant;
    g_assistant.start = hooks.start ? hooks.start : &NoAssistant;
    g_assistant.stop = hooks.stop ? hooks.stop : &NoAssistant;
    return previous;
}

void StartAssistantThread() { g_assistant.start(); }

void StopAssistantThread() { g_assistant.stop(); }

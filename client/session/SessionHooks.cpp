// The steps of a good login that belong to the friend-list import and the address-book
// assistant. Their windows and threads are not part of the client yet: until they are, a
// login starts neither.
#include "SessionHooks.h"

void StartFriendListImport(int, const OwnProfile&, const CString&) {}

void CreateAIFrame() {}

void StartAssistantThread() {}

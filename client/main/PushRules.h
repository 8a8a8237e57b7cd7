// What the main window reads out of the service's pushes, apart from the window itself: the
// friends list's entries, the sender of an incoming SMS and its body, and pushed user ids.
#pragma once
#include <vector>

#include "CString.h"

// One entry of a friends list: 8 bytes of user id, most significant first, then the status.
struct FriendState {
    unsigned __int64 uid;
    int status; // 0 offline, 1 online, 2 away
};
enum { FRIEND_STATE_SIZE = 9 };

// The whole 9-byte entries of data; trailing bytes are ignored.
std::vector<FriendState> ParseFriendsList(const char* data, int length);

// A pushed user id as an unsigned 64-bit number; false for an empty, signed or malformed text.
bool ParsePushedUid(const char* text, unsigned __int64* uid);

// The sender's number without its country prefix: a leading "+86" or "86" goes only when an
// 11-digit mobile number follows it.
CString SmsSenderNumber(const char* phoneNumber);

// The text without its last character; a GBK double-byte character is dropped whole, an empty
// text stays empty.
CString DropLastCharacter(const char* text);

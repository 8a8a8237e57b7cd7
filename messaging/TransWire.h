// The "TS" headers of a relayed transfer: the 38-byte request a session sends and the 20- or
// 24-byte reply it waits for. Portable: no Win32, so the reply check can be fuzzed natively.
#pragma once
#include <cstddef>

enum TransMode {
    TRANS_MODE_FILE = 1,
    TRANS_MODE_PHONE = 2,
    TRANS_MODE_BOOK_UPLOAD = 3,
    TRANS_MODE_BOOK_DOWNLOAD = 4,
};

enum {
    TRANS_REQUEST_SIZE = 38,
    TRANS_REPLY_SIZE = 20,
    TRANS_REPLY_WITH_VALUE_SIZE = 24, // a phone reply with its two ports, a download with its size
    TRANS_TYPE_REQUEST = 1,
    TRANS_TYPE_REPLY = 64,
};

struct TransRequestHeader {
    unsigned short type = TRANS_TYPE_REQUEST;
    unsigned short mode = 0;
    unsigned long long ownUid = 0;
    // Files and calls: the peer's id; upload: the file size (high half 0); download: 0.
    unsigned long long other = 0;
    unsigned sessionKey = 0;
};

struct TransReplyHeader {
    unsigned short type = TRANS_TYPE_REPLY;
    unsigned short mode = 0;
    unsigned short status = 0;
    unsigned short portP = 0, portQ = 0; // phone
    unsigned size = 0;                   // book download
};

enum TransReplyCheck {
    TRANS_REPLY_INCOMPLETE, // fewer bytes than the mode's reply needs
    TRANS_REPLY_ACCEPTED,
    TRANS_REPLY_REFUSED,    // a well-formed reply with a status other than 0
    TRANS_REPLY_MALFORMED,  // not a "TS" reply of that mode
};

// Writes the request, numbers big-endian, into out (TRANS_REQUEST_SIZE bytes).
void BuildTransRequest(const TransRequestHeader& request, unsigned char* out);

// True when the first n bytes hold a whole "TS" request (its length field 38).
bool ParseTransRequest(const unsigned char* data, size_t n, TransRequestHeader* request);

// Bytes the reply of a mode takes; 0 for a mode that has none.
size_t TransReplySize(int mode);

// Checks the first n bytes as the reply to a request of mode; reads nothing past n nor past the
// mode's reply size. On ACCEPTED and REFUSED the fields are in *reply.
// Writes the reply of reply.mode, numbers big-endian, into out; returns its size (0 for a mode
// that has none).
size_t BuildTransReply(const TransReplyHeader& reply, unsigned char* out);

TransReplyCheck ParseTransReply(const unsigned char* data, size_t n, int mode, TransReplyHeader* reply);

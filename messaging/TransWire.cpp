// Building the transfer request and checking the relay's reply.
#include "TransWire.h"

namespace {

// Turns transfer headers into bytes and back, independent of the machine's byte order and struct
// padding. Both headers begin with the same 18 bytes, and the request or reply fields follow at
// fixed offsets. Builders advance one output pointer through the Put helpers, while parsers read
// by offset, so a change to the layout must be made on both sides.
void PutBig(unsigned char*& out, unsigned long long value, int bytes)
{
    // The highest byte goes first: 0x1234 in two bytes is written as 0x12, 0x34. The pointer is
    // left behind the last byte.
    for (int i = bytes - 1; i >= 0; --i)
        *out++ = static_cast<unsigned char>(value >> (8 * i));
}

unsigned long long GetBig(const unsigned char* in, int bytes)
{
    unsigned long long value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | in[i];
    return value;
}

// Magic, type, reserved, length, reserved, mode: the start both headers share.
void PutHeaderStart(unsigned char*& out, unsigned type, unsigned length, unsigned mode)
{
    *out++ = 'T';
    *out++ = 'S';
    PutBig(out, type, 2);
    PutBig(out, 0, 4);
    PutBig(out, length, 4);
    PutBig(out, 0, 4);
    PutBig(out, mode, 2);
}

} // namespace

void BuildTransRequest(const TransRequestHeader& request, unsigned char* out)
{
    // The 18 shared bytes plus 8 + 8 + 4 make the 38 that out must hold.
    PutHeaderStart(out, request.type, TRANS_REQUEST_SIZE, request.mode);
    PutBig(out, request.ownUid, 8);
    PutBig(out, request.other, 8);
    PutBig(out, request.sessionKey, 4);
}

bool ParseTransRequest(const unsigned char* data, size_t n, TransRequestHeader* request)
{
    // The length test comes first so that a short buffer is not read. Type and mode are passed on
    // unchecked.
    if (n < TRANS_REQUEST_SIZE || data[0] != 'T' || data[1] != 'S' || GetBig(data + 8, 4) != TRANS_REQUEST_SIZE)
        return false;
    request->type = static_cast<unsigned short>(GetBig(data + 2, 2));
    request->mode = static_cast<unsigned short>(GetBig(data + 16, 2));
    request->ownUid = GetBig(data + 18, 8);
    request->other = GetBig(data + 26, 8);
    request->sessionKey = static_cast<unsigned>(GetBig(data + 34, 4));
    return true;
}

size_t TransReplySize(int mode)
{
    switch (mode) {
    case TRANS_MODE_FILE:
    case TRANS_MODE_BOOK_UPLOAD: return TRANS_REPLY_SIZE;
    case TRANS_MODE_PHONE:
    case TRANS_MODE_BOOK_DOWNLOAD: return TRANS_REPLY_WITH_VALUE_SIZE;
    default: return 0;
    }
}

size_t BuildTransReply(const TransReplyHeader& reply, unsigned char* out)
{
    const size_t size = TransReplySize(reply.mode);
    if (size == 0)
        return 0;
    // out needs room for the returned size, up to 24 bytes: 18 shared, 2 of status and 4 of ports
    // or size.
    PutHeaderStart(out, reply.type, TRANS_REPLY_SIZE, reply.mode);
    PutBig(out, reply.status, 2);
    if (reply.mode == TRANS_MODE_PHONE) {
        PutBig(out, reply.portP, 2);
        PutBig(out, reply.portQ, 2);
    } else if (reply.mode == TRANS_MODE_BOOK_DOWNLOAD)
        PutBig(out, reply.size, 4);
    return size;
}

TransReplyCheck ParseTransReply(const unsigned char* data, size_t n, int mode, TransReplyHeader* reply)
{
    const size_t needed = TransReplySize(mode);
    if (needed == 0)
        return TRANS_REPLY_MALFORMED;
    // Size is judged before content, so even a refusal waits for the full reply: 20 bytes of a
    // phone reply are still incomplete.
    if (n < needed)
        return TRANS_REPLY_INCOMPLETE;
    // The length field says 20 also when the value behind the status follows.
    if (data[0] != 'T' || data[1] != 'S' || GetBig(data + 8, 4) != TRANS_REPLY_SIZE ||
        GetBig(data + 16, 2) != static_cast<unsigned>(mode))
        return TRANS_REPLY_MALFORMED;
    // *reply is written only from here on; incomplete and malformed input leaves it untouched.
    reply->mode = static_cast<unsigned short>(mode);
    reply->status = static_cast<unsigned short>(GetBig(data + 18, 2));
    if (mode == TRANS_MODE_PHONE) {
        reply->portP = static_cast<unsigned short>(GetBig(data + 20, 2));
        reply->portQ = static_cast<unsigned short>(GetBig(data + 22, 2));
    } else if (mode == TRANS_MODE_BOOK_DOWNLOAD)
        reply->size = static_cast<unsigned>(GetBig(data + 20, 4));
    return reply->status == 0 ? TRANS_REPLY_ACCEPTED : TRANS_REPLY_REFUSED;
}

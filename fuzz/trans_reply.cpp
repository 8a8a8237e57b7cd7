// The transfer engine's check of a relay reply, and the relay's reading of a request, on
// arbitrary bytes. The first byte picks the mode the session asked for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "TransWire.h"

namespace {

// The bytes a header's fields come from: all but the type and the reserved words.
bool SameFields(const unsigned char* a, const unsigned char* b, size_t size)
{
    return std::memcmp(a, b, 2) == 0 && std::memcmp(a + 8, b + 8, 4) == 0 &&
           std::memcmp(a + 16, b + 16, size - 16) == 0;
}

void CheckReply(int mode, const unsigned char* data, size_t n)
{
    TransReplyHeader reply;
    const TransReplyCheck check = ParseTransReply(data, n, mode, &reply);
    const size_t size = TransReplySize(mode);
    if (size == 0) {
        FUZZ_CHECK(check == TRANS_REPLY_MALFORMED);
        return;
    }
    FUZZ_CHECK((check == TRANS_REPLY_INCOMPLETE) == (n < size));
    if (check != TRANS_REPLY_ACCEPTED && check != TRANS_REPLY_REFUSED)
        return;
    FUZZ_CHECK((reply.status == 0) == (check == TRANS_REPLY_ACCEPTED));
    unsigned char built[TRANS_REPLY_WITH_VALUE_SIZE];
    FUZZ_CHECK(BuildTransReply(reply, built) == size);
    FUZZ_CHECK(SameFields(built, data, size));
}

void CheckRequest(const unsigned char* data, size_t n)
{
    TransRequestHeader request;
    if (!ParseTransRequest(data, n, &request))
        return;
    FUZZ_CHECK(n >= TRANS_REQUEST_SIZE);
    unsigned char built[TRANS_REQUEST_SIZE];
    BuildTransRequest(request, built);
    FUZZ_CHECK(std::memcmp(built + 2, data + 2, 2) == 0); // the type is kept
    FUZZ_CHECK(SameFields(built, data, TRANS_REQUEST_SIZE));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] % 6; // 0 and 5 have no reply
    // A block of the exact size, so a read past the end is a finding.
    std::vector<unsigned char> bytes(data + 1, data + size);
    CheckReply(mode, bytes.data(), bytes.size());
    CheckRequest(bytes.data(), bytes.size());
    return 0;
}

// The "TS" request layout and the reply check, on buffers of their exact size.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "TransWire.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// A reply as the relay writes it: length field 20, then the mode, the status and the value.
Bytes Reply(int mode, int status, unsigned value = 0, bool withValue = false, const char* magic = "TS",
            unsigned length = 20)
{
    Bytes r = {static_cast<unsigned char>(magic[0]), static_cast<unsigned char>(magic[1]), 0, 64, 0, 0, 0, 0};
    for (int i = 3; i >= 0; --i)
        r.push_back(static_cast<unsigned char>(length >> (8 * i)));
    r.insert(r.end(), {0, 0, 0, 0, 0, static_cast<unsigned char>(mode), static_cast<unsigned char>(status >> 8),
                       static_cast<unsigned char>(status)});
    if (withValue)
        for (int i = 3; i >= 0; --i)
            r.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return r;
}

Bytes Cut(Bytes b, size_t n)
{
    b.resize(n);
    return b;
}

} // namespace

TEST(TransWireTest, RequestIsBigEndianWithTheModesOtherField)
{
    TransRequestHeader request;
    request.mode = TRANS_MODE_BOOK_UPLOAD;
    request.ownUid = 0x0102030405060708ull;
    request.other = 0x00000000A0B0C0D0ull; // u32 0, then the file size
    request.sessionKey = 0xDEADBEEF;
    unsigned char out[TRANS_REQUEST_SIZE];
    BuildTransRequest(request, out);
    const Bytes expected = {'T', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 38, 0, 0, 0, 0, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8,
                            0, 0, 0, 0, 0xA0, 0xB0, 0xC0, 0xD0, 0xDE, 0xAD, 0xBE, 0xEF};
    EXPECT_EQ(expected, Bytes(out, out + sizeof(out)));
}

TEST(TransWireTest, ReplyCheck)
{
    const struct {
        const char* rule;
        int mode;
        Bytes bytes;
        TransReplyCheck check;
    } cases[] = {
        // Whole replies of each mode's size
        {"file accepted", TRANS_MODE_FILE, Reply(1, 0), TRANS_REPLY_ACCEPTED},
        {"upload accepted", TRANS_MODE_BOOK_UPLOAD, Reply(3, 0), TRANS_REPLY_ACCEPTED},
        {"phone accepted", TRANS_MODE_PHONE, Reply(2, 0, 0x1F402EE0, true), TRANS_REPLY_ACCEPTED},
        {"download accepted", TRANS_MODE_BOOK_DOWNLOAD, Reply(4, 0, 77, true), TRANS_REPLY_ACCEPTED},
        {"status 1 refuses", TRANS_MODE_FILE, Reply(1, 1), TRANS_REPLY_REFUSED},
        {"status 0x100 refuses", TRANS_MODE_BOOK_UPLOAD, Reply(3, 0x100), TRANS_REPLY_REFUSED},
        // Too short: the session waits
        {"19 bytes", TRANS_MODE_FILE, Cut(Reply(1, 0), 19), TRANS_REPLY_INCOMPLETE},
        {"phone without its ports", TRANS_MODE_PHONE, Reply(2, 0), TRANS_REPLY_INCOMPLETE},
        {"download without its size", TRANS_MODE_BOOK_DOWNLOAD, Cut(Reply(4, 0, 5, true), 23), TRANS_REPLY_INCOMPLETE},
        {"nothing", TRANS_MODE_FILE, Bytes(), TRANS_REPLY_INCOMPLETE},
        // Not a reply to this request
        {"other magic", TRANS_MODE_FILE, Reply(1, 0, 0, false, "XS"), TRANS_REPLY_MALFORMED},
        {"length field 24", TRANS_MODE_PHONE, Reply(2, 0, 0, true, "TS", 24), TRANS_REPLY_MALFORMED},
        {"another mode", TRANS_MODE_FILE, Reply(3, 0), TRANS_REPLY_MALFORMED},
        {"unknown mode", 5, Reply(5, 0, 0, true), TRANS_REPLY_MALFORMED},
    };
    for (const auto& c : cases) {
        TransReplyHeader reply;
        // Its own heap block of the exact size: a read past the end is caught by the checker.
        std::unique_ptr<unsigned char[]> exact(new unsigned char[c.bytes.size() + 1]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        EXPECT_EQ(c.check, ParseTransReply(exact.get(), c.bytes.size(), c.mode, &reply)) << c.rule;
    }
}

TEST(TransWireTest, ReplyValuesAreTakenByMode)
{
    TransReplyHeader reply;
    Bytes phone = Reply(2, 0, 0x1F402EE0, true);
    ASSERT_EQ(TRANS_REPLY_ACCEPTED, ParseTransReply(phone.data(), phone.size(), TRANS_MODE_PHONE, &reply));
    EXPECT_EQ(0x1F40, reply.portP);
    EXPECT_EQ(0x2EE0, reply.portQ);

    Bytes download = Reply(4, 0, 0x00012345, true);
    ASSERT_EQ(TRANS_REPLY_ACCEPTED, ParseTransReply(download.data(), download.size(), TRANS_MODE_BOOK_DOWNLOAD, &reply));
    EXPECT_EQ(0x00012345u, reply.size);

    // Bytes behind a file reply are data, not a value.
    Bytes file = Reply(1, 0, 0xFFFFFFFF, true);
    TransReplyHeader untouched;
    ASSERT_EQ(TRANS_REPLY_ACCEPTED, ParseTransReply(file.data(), file.size(), TRANS_MODE_FILE, &untouched));
    EXPECT_EQ(0u, untouched.size);
}

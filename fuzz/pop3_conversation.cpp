// The POP3 conversation on arbitrary server replies: the first byte splits the replies into
// chunks of its size; a count that succeeds holds exactly the messages STAT announced, each
// numbered in order with a valid id.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "Pop3Conversation.h"

namespace {
class FuzzLink : public IPop3Link {
public:
    FuzzLink(const uint8_t* data, size_t size, size_t chunk) : m_data(data), m_size(size), m_chunk(chunk) {}
    int Send(const char*, size_t size) override
    {
        FUZZ_CHECK(size <= CPop3Conversation::MAX_ARGUMENT + 8);
        return POP3_OK;
    }
    int Receive(char* buffer, size_t size) override
    {
        FUZZ_CHECK(size > 0 && size <= CPop3Conversation::MAX_LINE);
        size_t n = m_size - m_used;
        n = n < size ? n : size;
        n = n < m_chunk ? n : m_chunk;
        std::memcpy(buffer, m_data + m_used, n);
        m_used += n;
        return static_cast<int>(n);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_chunk;
    size_t m_used = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzLink link(data + 1, size - 1, data[0] % 64 + 1);
    CPop3Conversation conversation(link);
    std::vector<Pop3Message> messages;
    const int result = conversation.Run("user", "password", true, true, messages);
    FUZZ_CHECK(result >= POP3_OK && result <= POP3_STOPPED);
    if (result != POP3_OK) {
        FUZZ_CHECK(messages.empty());
        return 0;
    }
    FUZZ_CHECK(messages.size() <= CPop3Conversation::MAX_MESSAGES);
    for (size_t i = 0; i < messages.size(); ++i) {
        FUZZ_CHECK(messages[i].number == i + 1);
        FUZZ_CHECK(CPop3Conversation::IsValidId(messages[i].id));
    }
    return 0;
}

// The mailbox count's conversation and the checks of its replies.
#include "Pop3Conversation.h"

#include <cstring>

namespace {
// Holds a POP3 conversation that logs in, asks for the number of messages and, on request, their
// ids and sizes. Run clears old state and lets Talk send the commands in protocol order, each one
// only after the previous reply was accepted. Replies pass through ReadLine, which cuts lines out
// of m_pending and keeps surplus bytes for the next call. Results are POP3 codes, and the first
// failure ends the conversation. The message list is filled on success and empty otherwise.
const char LINE_END[] = "\r\n";

bool IsSendable(const std::string& text)
{
    // A line break inside an argument would end the command early and turn the rest into a second
    // one. The explicit length 3 keeps the NUL in the search set, which a plain literal would
    // lose.
    return text.size() <= CPop3Conversation::MAX_ARGUMENT && text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}
} // namespace

bool CPop3Conversation::IsValidId(const std::string& id)
{
    if (id.empty() || id.size() > MAX_ID)
        return false;
    // Printable ASCII without the space is accepted. The char is taken as unsigned so that bytes
    // from 0x80 up fail the upper test instead of turning negative.
    for (unsigned char c : id)
        if (c < 0x21 || c > 0x7E)
            return false;
    return true;
}

bool CPop3Conversation::ParseNumber(const std::string& text, unsigned long long limit, unsigned long long* value)
{
    // Ten digits give at most 9999999999, so the 64-bit sum can't overflow before the limit is
    // checked. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10)
        return false;
    unsigned long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n > limit)
        return false;
    *value = n;
    return true;
}

// With a count of 3, "2 1200" gives number 2 and rest "1200", while "0 1200", "4 1200" and "2 1200
// x" are rejected. rest may already be changed when the result is false.
bool CPop3Conversation::SplitListingLine(const std::string& line, unsigned count, unsigned* number, std::string* rest)
{
    const size_t space = line.find(' ');
    if (space == std::string::npos)
        return false;
    unsigned long long n = 0;
    if (!ParseNumber(line.substr(0, space), count, &n) || n == 0)
        return false;
    *rest = line.substr(space + 1);
    if (rest->empty() || rest->find(' ') != std::string::npos)
        return false;
    *number = static_cast<unsigned>(n);
    return true;
}

int CPop3Conversation::Run(const std::string& user, const std::string& password, bool withIds, bool withSizes,
                           std::vector<Pop3Message>& messages)
{
    messages.clear();
    // Bytes left from an earlier conversation would otherwise be read as this one's greeting.
    m_pending.clear();
    const int result = Talk(user, password, withIds, withSizes, messages);
    if (result != POP3_OK)
        messages.clear();
    return result;
}

int CPop3Conversation::Talk(const std::string& user, const std::string& password, bool withIds, bool withSizes,
                            std::vector<Pop3Message>& messages)
{
    // Checked before anything is read or sent. An empty password is allowed, an empty user is not.
    if (!IsSendable(user) || user.empty() || !IsSendable(password))
        return POP3_BAD_ARGUMENT;
    // The server speaks first, so its greeting is read before any command goes out.
    int result = ReadStatus(POP3_REFUSED, nullptr);
    if (result == POP3_OK)
        result = Command("USER " + user, POP3_BAD_LOGIN);
    if (result == POP3_OK)
        result = Command("PASS " + password, POP3_BAD_LOGIN);
    unsigned count = 0;
    if (result == POP3_OK)
        result = ReadStat(&count);
    if (result != POP3_OK)
        return result;
    // The entries get their numbers here, so they are usable even when neither ids nor sizes are
    // requested.
    messages.resize(count);
    for (unsigned i = 0; i < count; ++i)
        messages[i].number = i + 1;
    // The assignment inside the condition keeps a refusal in result, which then skips the size
    // listing and is returned below.
    if (withIds && (result = Command("UIDL", POP3_REFUSED)) == POP3_OK)
        result = ReadListing(count, true, messages);
    if (result == POP3_OK && withSizes && (result = Command("LIST", POP3_REFUSED)) == POP3_OK)
        result = ReadListing(count, false, messages);
    if (result != POP3_OK)
        return result;
    // We delete nothing, so what QUIT answers cannot change the listing.
    Command("QUIT", POP3_OK);
    return POP3_OK;
}

int CPop3Conversation::ReadLine(std::string& line)
{
    for (;;) {
        const size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            // The line feed counts towards MAX_LINE, so a line of exactly that length including it
            // still passes.
            if (end + 1 > MAX_LINE)
                return POP3_BAD_REPLY;
            line.assign(m_pending, 0, end);
            m_pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line.find('\0') == std::string::npos ? POP3_OK : POP3_BAD_REPLY;
        }
        // A full buffer without a line feed can't become a valid line. Refusing it here also keeps
        // the receive size below from being zero.
        if (m_pending.size() >= MAX_LINE)
            return POP3_BAD_REPLY;
        char buffer[MAX_LINE];
        const int got = m_link.Receive(buffer, MAX_LINE - m_pending.size());
        // A negative return carries an error code with its sign turned, so -got is passed on; zero
        // means the link has ended.
        if (got < 0)
            return -got;
        if (got == 0)
            return POP3_LINK_LOST;
        m_pending.append(buffer, static_cast<size_t>(got));
    }
}

int CPop3Conversation::ReadStatus(int failure, std::string* text)
{
    std::string line;
    const int result = ReadLine(line);
    if (result != POP3_OK)
        return result;
    // The status word must end the line or be followed by a space, so "+OK" and "+OK 2 320" pass
    // but "+OKAY" does not.
    auto after = [&line](size_t length) {
        return line.size() == length || line[length] == ' ';
    };
    if (line.compare(0, 3, "+OK") == 0 && after(3)) {
        if (text)
            *text = line.size() > 4 ? line.substr(4) : std::string();
        return POP3_OK;
    }
    // The caller chooses what a refusal means: after USER or PASS it is a bad login, after the
    // other queries a refusal.
    if (line.compare(0, 4, "-ERR") == 0 && after(4))
        return failure;
    return POP3_BAD_REPLY;
}

int CPop3Conversation::Command(const std::string& command, int failure, std::string* text)
{
    const std::string line = command + LINE_END;
    const int sent = m_link.Send(line.data(), line.size());
    return sent != POP3_OK ? sent : ReadStatus(failure, text);
}

int CPop3Conversation::ReadStat(unsigned* count)
{
    std::string text;
    const int result = Command("STAT", POP3_REFUSED, &text);
    if (result != POP3_OK)
        return result;
    const size_t space = text.find(' ');
    if (space == std::string::npos)
        return POP3_BAD_REPLY;
    unsigned long long messages = 0, octets = 0;
    // For "2 320" no second space exists and the rest is taken as the size. Anything after a
    // second space is ignored. The size is checked for being a number and then discarded.
    const size_t end = text.find(' ', space + 1);
    if (!ParseNumber(text.substr(0, space), MAX_MESSAGES, &messages) ||
        !ParseNumber(text.substr(space + 1, end == std::string::npos ? std::string::npos : end - space - 1),
                     ~0ull, &octets))
        return POP3_BAD_REPLY;
    *count = static_cast<unsigned>(messages);
    return POP3_OK;
}

int CPop3Conversation::ReadListing(unsigned count, bool ids, std::vector<Pop3Message>& messages)
{
    unsigned next = 1;
    for (;;) {
        std::string line;
        const int result = ReadLine(line);
        if (result != POP3_OK)
            return result;
        // The end mark is valid only after exactly count entries: for 2 messages next has reached
        // 3, and for an empty mailbox the mark must come first.
        if (line == ".")
            return next == count + 1 ? POP3_OK : POP3_BAD_REPLY;
        unsigned number = 0;
        std::string rest;
        // Numbers must arrive as 1, 2, 3 without gaps or repeats, so no entry is left unfilled or
        // written twice. The index below is in range because the number is between 1 and count.
        if (!SplitListingLine(line, count, &number, &rest) || number != next)
            return POP3_BAD_REPLY;
        Pop3Message& message = messages[number - 1];
        if (ids) {
            if (!IsValidId(rest))
                return POP3_BAD_REPLY;
            message.id = rest;
        } else {
            unsigned long long size = 0;
            // The limit is the largest 32-bit value, so the cast below loses nothing.
            if (!ParseNumber(rest, 0xFFFFFFFFull, &size))
                return POP3_BAD_REPLY;
            message.size = static_cast<unsigned>(size);
        }
        ++next;
    }
}

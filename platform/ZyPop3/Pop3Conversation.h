// The conversation of one mailbox count (RFC 1939) over any byte link: greeting, USER, PASS,
// STAT, UIDL, LIST, QUIT, with every reply checked before it is used. Portable (no Win32), so
// that the fuzz target runs it natively on arbitrary server replies.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Outcomes of a count; 0 is success.
enum Pop3Result {
    POP3_OK = 0,
    POP3_NO_SERVER = 1,    // the name did not resolve or nothing accepted the connection
    POP3_LINK_LOST = 2,    // a send or a receive failed, the peer closed, or a reply took too long
    POP3_BAD_REPLY = 3,    // a reply broke the protocol or our bounds
    POP3_REFUSED = 4,      // "-ERR" to the greeting, STAT, UIDL or LIST
    POP3_BAD_LOGIN = 5,    // "-ERR" to USER or PASS
    POP3_BAD_ARGUMENT = 6, // a user or password that cannot be sent (line break, NUL, too long)
    POP3_STOPPED = 7,      // the run flag was cleared
};

struct Pop3Message {
    unsigned number = 0; // 1-based, as the server numbers it
    std::string id;      // its unique id (UIDL), 1 to 70 printable characters
    unsigned size = 0;   // octets (LIST)
};

// The byte stream to the server.
class IPop3Link {
public:
    virtual ~IPop3Link() = default;
    // Sends every byte; a Pop3Result other than POP3_OK on failure.
    virtual int Send(const char* data, size_t size) = 0;
    // Receives up to size bytes into buffer: their count, 0 when the peer closed, or minus a
    // Pop3Result on failure.
    virtual int Receive(char* buffer, size_t size) = 0;
};

class CPop3Conversation {
public:
    enum {
        MAX_LINE = 512,        // a reply line with its CR LF
        MAX_ID = 70,
        MAX_ARGUMENT = 200,    // user or password
        MAX_MESSAGES = 50000,  // more in STAT is refused, so a listing stays bounded
    };

    explicit CPop3Conversation(IPop3Link& link) : m_link(link) {}

    // Runs the whole conversation; withIds asks UIDL, withSizes LIST. On POP3_OK messages holds
    // one entry per message of STAT, in order; on failure it is empty.
    int Run(const std::string& user, const std::string& password, bool withIds, bool withSizes,
            std::vector<Pop3Message>& messages);

    // Rules of the replies, for the tests of the parser.
    static bool IsValidId(const std::string& id);
    // "<number> <rest>" with number 1 to count and rest a non-empty word; false otherwise.
    static bool SplitListingLine(const std::string& line, unsigned count, unsigned* number, std::string* rest);
    // Decimal digits only, at most 10 of them, within limit.
    static bool ParseNumber(const std::string& text, unsigned long long limit, unsigned long long* value);

private:
    int Talk(const std::string& user, const std::string& password, bool withIds, bool withSizes,
             std::vector<Pop3Message>& messages);
    // Reads one line without its line end; a Pop3Result.
    int ReadLine(std::string& line);
    // Reads a status line: POP3_OK for "+OK", failure for "-ERR"; the text after the status.
    int ReadStatus(int failure, std::string* text);
    int Command(const std::string& command, int failure, std::string* text = nullptr);
    int ReadStat(unsigned* count);
    // Reads the lines of a listing up to "."; each must number the next message.
    int ReadListing(unsigned count, bool ids, std::vector<Pop3Message>& messages);

    IPop3Link& m_link;
    std::string m_pending; // received bytes not yet taken as lines
};

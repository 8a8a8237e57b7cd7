// Reading of Foxmail index entries and record texts; everything here is outside input and is
// checked against what the files really hold.
#include "FoxmailAddrBook.h"

#include <algorithm>

namespace {

// Reads a Foxmail address book from two sources: an index of fixed-size entries and a text those
// entries point into. Load walks the index, DecodeEntry unpacks an entry, ReadRecordText fetches
// its bytes, and ParseGroup or ParsePerson picks the values out by key. Lines end in CR LF, and in
// lists and the interest text a line that begins with a space continues the one before. entries
// and records grow together, so one position in both means the same contact.
const char CRLF[] = "\r\n";

// Pairs a key with the member that takes its value, so ParsePerson fills these members in one
// loop.
struct PersonKey {
    const char* key;
    std::string CFoxmailContact::*field;
};

// The keys of a person in record order ("Interest: " is read on its own).
const PersonKey PERSON_KEYS[] = {
    {"FirstName: ", &CFoxmailContact::FirstName},     {"LastName: ", &CFoxmailContact::LastName},
    {"NickName: ", &CFoxmailContact::NickName},       {"Mobile: ", &CFoxmailContact::Mobile},
    {"PagerNum: ", &CFoxmailContact::PagerNum},       {"OICQ: ", &CFoxmailContact::OICQ},
    {"ICQ: ", &CFoxmailContact::ICQ},                 {"HomePage: ", &CFoxmailContact::HomePage},
    {"Sex: ", &CFoxmailContact::Sex},                 {"Birthday: ", &CFoxmailContact::Birthday},
    {"FmCountry: ", &CFoxmailContact::FmCountry},     {"FmProvince: ", &CFoxmailContact::FmProvince},
    {"FmCity: ", &CFoxmailContact::FmCity},           {"FmPostcode: ", &CFoxmailContact::FmPostcode},
    {"FmStreetAddr: ", &CFoxmailContact::FmStreetAddr}, {"HomeTel: ", &CFoxmailContact::HomeTel},
    {"HomeTel2: ", &CFoxmailContact::HomeTel2},       {"FmFax: ", &CFoxmailContact::FmFax},
    {"Company: ", &CFoxmailContact::Company},         {"OfCountry: ", &CFoxmailContact::OfCountry},
    {"OfProvince: ", &CFoxmailContact::OfProvince},   {"OfCity: ", &CFoxmailContact::OfCity},
    {"PostCode: ", &CFoxmailContact::PostCode},       {"HomeAddress: ", &CFoxmailContact::HomeAddress},
    {"OfHomePage: ", &CFoxmailContact::OfHomePage},   {"OfPosition: ", &CFoxmailContact::OfPosition},
    {"OfDepartment: ", &CFoxmailContact::OfDepartment}, {"OfficeTel: ", &CFoxmailContact::OfficeTel},
    {"OfficeTel2: ", &CFoxmailContact::OfficeTel2},   {"Fax: ", &CFoxmailContact::Fax},
};

bool IsAnyOf(char c, const char* set)
{
    for (; *set; ++set)
        if (c == *set)
            return true;
    return false;
}

// Works on the range from up to but not including to, and strips only its ends. The second loop
// stops at from, so a range made up wholly of characters in set gives an empty string.
std::string Trim(const std::string& text, size_t from, size_t to, const char* set)
{
    while (from < to && IsAnyOf(text[from], set))
        ++from;
    while (to > from && IsAnyOf(text[to - 1], set))
        --to;
    return text.substr(from, to - from);
}

std::string WithoutTrailingLineEnds(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return text.substr(0, end);
}

// lineEnd is the position of a CR LF, so the next line starts two bytes on; at the end of the text
// there is none and the answer is false.
bool ContinuesAt(const std::string& text, size_t lineEnd)
{
    return lineEnd + 2 < text.size() && text[lineEnd + 2] == ' ';
}

// The first CR LF at or after from that is not followed by a space.
size_t EndOfValue(const std::string& text, size_t from)
{
    size_t at = text.find(CRLF, from);
    while (at != std::string::npos && ContinuesAt(text, at))
        at = text.find(CRLF, at + 2);
    return at;
}

// One item per continuation line after key ("Emails: ", "Members: ").
std::vector<std::string> ReadList(const std::string& text, const char* key)
{
    std::vector<std::string> items;
    size_t at = text.find(key);
    if (at == std::string::npos)
        return items;
    size_t from = at + std::char_traits<char>::length(key);
    for (;;) {
        const size_t end = text.find(CRLF, from);
        if (end == std::string::npos) {
            items.emplace_back();
            return items;
        }
        items.push_back(Trim(text, from, end, "\r\n"));
        if (!ContinuesAt(text, end))
            return items;
        // Skips CR, LF and the one leading space. "Members: A", then " B", then an unindented line
        // gives the items A and B.
        from = end + 3;
    }
}

// The line after the first empty line; empty without one or without a line end after it.
std::string ReadMemo(const std::string& text)
{
    const size_t blank = text.find("\r\n\r\n");
    if (blank == std::string::npos)
        return std::string();
    const size_t from = blank + 4;
    const size_t end = text.find(CRLF, from);
    if (end == std::string::npos)
        return std::string();
    return Trim(text, from, end, "\r\n");
}

// At most limit bytes of a GBK text, never ending inside a two-byte character.
size_t WholeCharacters(const char* text, size_t length, size_t limit)
{
    if (length <= limit)
        return length;
    size_t at = 0;
    while (at < limit) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        // A lead byte counts for two. With limit 5 and a run of two-byte characters, at goes 0, 2,
        // 4 and stops because 4 + 2 passes 5, so 4 bytes are kept.
        const size_t width = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        if (at + width > limit)
            break;
        at += width;
    }
    return at;
}

}  // namespace

bool FoxmailMemorySource::ReadAt(uint64_t offset, size_t size, std::string& out)
{
    // The offset is checked first so that the subtraction cannot wrap, and the subtraction avoids
    // an overflowing offset + size. With 10 bytes held, offset 8 allows size 2 but not 3.
    if (offset > m_data.size() || size > m_data.size() - offset)
        return false;
    out.assign(m_data, static_cast<size_t>(offset), size);
    return true;
}

uint32_t CFoxmailAddrBook::ReadUint32LE(const unsigned char* bytes)
{
    // Each byte is widened before its shift, as a top byte of 0x80 or more would not fit a signed
    // int. The bytes 10 02 00 00 in hex give 0x210, which is 528.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The value runs from the first occurrence of key to the next CR LF and is empty when either is
// not found. Spaces at its ends are trimmed too, unlike in the lists and the memo.
std::string CFoxmailAddrBook::ExtractField(const std::string& text, const char* key)
{
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + std::char_traits<char>::length(key);
    const size_t end = text.find(CRLF, from);
    if (end == std::string::npos)
        return std::string();
    return Trim(text, from, end, "\r\n ");
}

void CFoxmailAddrBook::ParsePerson(const std::string& recordText, CFoxmailContact& record)
{
    record = CFoxmailContact();
    const std::string text = WithoutTrailingLineEnds(recordText);
    record.emails = ReadList(text, "Emails: ");
    for (const PersonKey& k : PERSON_KEYS)
        record.*k.field = ExtractField(text, k.key);

    const char interestKey[] = "Interest: ";
    const size_t at = text.find(interestKey);
    if (at != std::string::npos) {
        // sizeof counts the terminating zero: 11 - 1 is the key's 10 characters.
        const size_t from = at + sizeof(interestKey) - 1;
        // This value may span lines, and the line breaks between them stay in the stored text.
        const size_t end = EndOfValue(text, from);
        if (end != std::string::npos)
            record.Interest = Trim(text, from, end, "\r\n");
    }
    record.memo = ReadMemo(text);
}

void CFoxmailAddrBook::ParseGroup(const std::string& recordText, CFoxmailContact& record)
{
    record = CFoxmailContact();
    const std::string text = WithoutTrailingLineEnds(recordText);
    // With a member list the memo is the line after the first empty line; without one it is the
    // record's second line.
    if (text.find("Members: ") != std::string::npos) {
        record.members = ReadList(text, "Members: ");
        record.groupMemo = ReadMemo(text);
        return;
    }
    const size_t first = text.find(CRLF);
    if (first == std::string::npos)
        return;
    const size_t from = first + 2;
    // When the second line is also the last, find gives npos and min turns that into the end of
    // the text.
    const size_t end = std::min(text.find(CRLF, from), text.size());
    record.groupMemo = text.substr(from, end - from);
}

// bytes must be one whole entry, as Load reads it. The two numbers start at the unaligned offsets
// 5 and 9, so they are put together byte by byte.
FoxmailIndexEntry CFoxmailAddrBook::DecodeEntry(const std::string& bytes)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    FoxmailIndexEntry entry;
    entry.deleted = b[4] == 1;
    entry.offset = ReadUint32LE(b + 5);
    entry.length = ReadUint32LE(b + 9);
    entry.group = b[17] != 0;
    entry.nameLength = b[18];
    const char* name = bytes.data() + 19;
    // The length byte comes from the file and can be as high as 255, so the copy is capped at the
    // capacity.
    entry.displayName.assign(name, WholeCharacters(name, entry.nameLength, FoxmailIndexEntry::NAME_CAPACITY));
    return entry;
}

// The record's bytes, cut at the end of the text file.
bool CFoxmailAddrBook::ReadRecordText(FoxmailSource& text, const FoxmailIndexEntry& entry, std::string& out)
{
    const uint64_t size = text.Size();
    const uint64_t available = entry.offset < size ? size - entry.offset : 0;
    const uint64_t length = std::min<uint64_t>(entry.length, available);
    out.clear();
    // A text of 100 bytes with offset 90 and length 30 yields 10 bytes; offset 120 yields none. An
    // empty record is a success, and only a failed read is an error.
    return length == 0 || text.ReadAt(entry.offset, static_cast<size_t>(length), out);
}

bool CFoxmailAddrBook::Load(FoxmailSource& index, FoxmailSource& text, const char* indexPath,
                            const char* textPath)
{
    entries.clear();
    records.clear();
    // An index shorter than the header fills only its front, and the zeros behind it keep the
    // count read below defined.
    std::fill(header, header + HEADER_SIZE, 0);

    const uint64_t indexSize = index.Size();
    std::string bytes;
    if (!index.ReadAt(0, static_cast<size_t>(std::min<uint64_t>(indexSize, HEADER_SIZE)), bytes))
        return false;
    std::copy(bytes.begin(), bytes.end(), header);
    const uint64_t held = indexSize > HEADER_SIZE ? (indexSize - HEADER_SIZE) / FoxmailIndexEntry::SIZE : 0;
    // The stated count is held to the whole entries present: 50 stated with room for 12 reads 12.
    const uint64_t count = std::min<uint64_t>(ReadUint32LE(header + 5), held);

    for (uint64_t i = 0; i < count; ++i) {
        if (!index.ReadAt(HEADER_SIZE + i * FoxmailIndexEntry::SIZE, FoxmailIndexEntry::SIZE, bytes))
            return false;
        FoxmailIndexEntry entry = DecodeEntry(bytes);
        // Deleted entries leave no gap, so a position in entries is not the position in the index.
        if (entry.deleted)
            continue;
        std::string recordText;
        // The contacts read before a failure stay in entries and records, while the paths keep
        // their former values.
        if (!ReadRecordText(text, entry, recordText))
            return false;
        CFoxmailContact record;
        if (entry.group)
            ParseGroup(recordText, record);
        else
            ParsePerson(recordText, record);
        // Applies to groups too: ParseGroup sets no LastName, so a group gets its name from the
        // index. It must come before entry is moved away below.
        if (entry.nameLength != 0 && record.LastName.empty())
            record.LastName = entry.displayName;
        entries.push_back(std::move(entry));
        records.push_back(std::move(record));
    }
    indPath = indexPath;
    boxPath = textPath;
    return true;
}

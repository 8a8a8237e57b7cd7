// Builds a Foxmail ".IND"/".BOX" pair in memory: one index entry per record, the record texts
// one after the other; every field of an entry can be set to what a damaged file would hold.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct FoxmailTestEntry {
    std::string text;         // the record text in the ".BOX"
    std::string displayName;  // the entry's name bytes (at most 157 are written)
    bool group = false;
    bool deleted = false;
    int nameLength = -1;       // -1: the length of displayName
    int64_t offset = -1;       // -1: where the text really is
    int64_t length = -1;       // -1: the text's real length
};

class FoxmailBookBuilder {
public:
    FoxmailBookBuilder& Add(const FoxmailTestEntry& entry)
    {
        m_entries.push_back(entry);
        return *this;
    }
    // The count the header states; by default the number of entries.
    FoxmailBookBuilder& ClaimCount(uint32_t count)
    {
        m_claimedCount = count;
        m_claimed = true;
        return *this;
    }

    std::string Index() const
    {
        std::string index(64, '\0');
        PutUint32(index, 5, m_claimed ? m_claimedCount : static_cast<uint32_t>(m_entries.size()));
        uint32_t at = 0;
        for (const FoxmailTestEntry& e : m_entries) {
            std::string entry(176, '\0');
            entry[4] = e.deleted ? 1 : 0;
            PutUint32(entry, 5, e.offset < 0 ? at : static_cast<uint32_t>(e.offset));
            PutUint32(entry, 9, e.length < 0 ? static_cast<uint32_t>(e.text.size()) : static_cast<uint32_t>(e.length));
            entry[17] = e.group ? 1 : 0;
            entry[18] = static_cast<char>(e.nameLength < 0 ? e.displayName.size() : e.nameLength);
            entry.replace(19, std::min<size_t>(e.displayName.size(), 157), e.displayName, 0, 157);
            index += entry;
            at += static_cast<uint32_t>(e.text.size());
        }
        return index;
    }
    std::string Box() const
    {
        std::string box;
        for (const FoxmailTestEntry& e : m_entries)
            box += e.text;
        return box;
    }

private:
    static void PutUint32(std::string& bytes, size_t at, uint32_t value)
    {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
    }

    std::vector<FoxmailTestEntry> m_entries;
    uint32_t m_claimedCount = 0;
    bool m_claimed = false;
};

// The Foxmail reader on arbitrary bytes: the first four bytes say how many of the rest are the
// ".IND" file, the others are the ".BOX" file. Every read stays inside the files, the count
// stops at the entries the index holds, names fit their entry, and values fit their record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "FoxmailAddrBook.h"
#include "FuzzCheck.h"

namespace {

void CheckRecord(const CFoxmailContact& record, size_t textSize, size_t nameSize)
{
    for (const std::string* field : {&record.FirstName, &record.NickName, &record.Interest, &record.memo,
                                     &record.groupMemo, &record.Fax, &record.HomeTel})
        FUZZ_CHECK(field->size() <= textSize);
    FUZZ_CHECK(record.LastName.size() <= std::max(textSize, nameSize));
    FUZZ_CHECK(record.emails.size() <= textSize / 3 + 1);
    FUZZ_CHECK(record.members.size() <= textSize / 3 + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint32_t split = CFoxmailAddrBook::ReadUint32LE(data) % (size - 4 + 1);
    const std::string index(reinterpret_cast<const char*>(data) + 4, split);
    const std::string box(reinterpret_cast<const char*>(data) + 4 + split, size - 4 - split);

    FoxmailMemorySource indexFile(index), boxFile(box);
    CFoxmailAddrBook book;
    // A memory file fails only a read outside it.
    FUZZ_CHECK(book.Load(indexFile, boxFile, "a.IND", "a.BOX"));
    const size_t held = index.size() > CFoxmailAddrBook::HEADER_SIZE
                            ? (index.size() - CFoxmailAddrBook::HEADER_SIZE) / FoxmailIndexEntry::SIZE
                            : 0;
    FUZZ_CHECK(book.entries.size() == book.records.size());
    FUZZ_CHECK(book.entries.size() <= held);
    for (size_t i = 0; i < book.entries.size(); ++i) {
        const FoxmailIndexEntry& entry = book.entries[i];
        FUZZ_CHECK(!entry.deleted);
        FUZZ_CHECK(entry.displayName.size() <= FoxmailIndexEntry::NAME_CAPACITY);
        FUZZ_CHECK(entry.displayName.size() <= entry.nameLength);
        CheckRecord(book.records[i], box.size(), entry.displayName.size());
    }

    // The record parsers and the field search on the box bytes as one record text.
    CFoxmailContact record;
    CFoxmailAddrBook::ParsePerson(box, record);
    CheckRecord(record, box.size(), 0);
    CFoxmailAddrBook::ParseGroup(box, record);
    CheckRecord(record, box.size(), 0);
    FUZZ_CHECK(CFoxmailAddrBook::ExtractField(box, "ICQ: ").size() <= box.size());
    return 0;
}

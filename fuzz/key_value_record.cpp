// Key-value records on arbitrary text: parsing keeps inside the record, every entry reads
// back, and a record that fits serialises to text that parses to the same entries.
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "KeyValueRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CKeyValueRecord record;
    int taken = record.SetData(data, static_cast<int>(size > CKeyValueRecord::MAX_TEXT ? CKeyValueRecord::MAX_TEXT + 1 : size));
    FUZZ_CHECK(taken >= 0 && taken <= CKeyValueRecord::MAX_TEXT);
    record.Parse();

    CKeyValueRecord written;
    int needed = 0;
    for (const auto& entry : record.Entries()) {
        FUZZ_CHECK(record.Get(entry.first) == entry.second);
        FUZZ_CHECK(entry.first.str().find_first_of("\r\n=") == std::string::npos);
        written.Set(entry.first, entry.second);
        needed += entry.first.GetLength() + entry.second.GetLength() + 3;
    }
    written.Serialize();
    FUZZ_CHECK(written.GetLength() <= CKeyValueRecord::MAX_TEXT);
    if (needed >= CKeyValueRecord::MAX_TEXT)
        return 0;
    CKeyValueRecord reread;
    reread.SetData(written.GetData(), written.GetLength());
    reread.Parse();
    FUZZ_CHECK(reread.Entries() == record.Entries());
    return 0;
}

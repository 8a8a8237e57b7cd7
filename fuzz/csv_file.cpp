// The CSV reader on arbitrary bytes, as a file's contents: the lines hold every byte that is
// not a line end, each field is a part of its line, positions outside the file are refused,
// and the header's targets are among the fields searched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "CsvFile.h"
#include "FuzzCheck.h"

namespace {

bool IsPartOf(const CString& field, const std::string& line)
{
    return line.find(std::string(field.GetString(), field.GetLength())) != std::string::npos;
}

void CheckTarget(int column, int searched) { FUZZ_CHECK(column >= -1 && column < searched); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCsvFile file;
    file.ReadText(reinterpret_cast<const char*>(data), size);

    size_t held = 0;
    for (const std::string& line : file.lines) {
        FUZZ_CHECK(line.find('\n') == std::string::npos);
        held += line.size();
    }
    const size_t lineFeeds = std::count(data, data + size, '\n');
    FUZZ_CHECK(held <= size - lineFeeds);
    FUZZ_CHECK(file.rows == static_cast<int>(file.lines.size()));
    FUZZ_CHECK(file.rows <= static_cast<int>(lineFeeds) + 1);
    FUZZ_CHECK(file.columns == (file.rows ? CCsvFile::CountFields(file.lines[0]) : 0));

    CString field("x");
    FUZZ_CHECK(!file.GetField(file.columns, 0, field) && field == "x");
    FUZZ_CHECK(!file.GetField(0, file.rows, field) && field == "x");
    FUZZ_CHECK(!file.GetField(-1, 0, field) && !file.GetField(0, -1, field));
    const int rows = std::min(file.rows, 8), columns = std::min(file.columns, 40);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            FUZZ_CHECK(file.GetField(column, row, field));
            FUZZ_CHECK(field.IsEmpty() || IsPartOf(field, file.lines[row]));
        }
    if (file.columns > 1) {
        FUZZ_CHECK(file.GetField(file.columns - 1, file.rows - 1, field));
        FUZZ_CHECK(field.IsEmpty() || IsPartOf(field, file.lines[file.rows - 1]));
    }

    const CsvTargets targets = FindCsvTargets(file);
    const int searched = std::min(file.columns, MAX_HEADER_FIELDS);
    for (int column : {targets.name, targets.email, targets.qq, targets.msn, targets.mobile, targets.phone})
        CheckTarget(column, searched);
    return 0;
}

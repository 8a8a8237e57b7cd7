// CCsvFile: a contact file of comma-separated lines, read whole for an import. There is no
// quoting: every comma separates, quotes are text, fields are not trimmed. Works on bytes
// with lengths and needs no Win32, so that it also builds natively for its fuzz target.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "CString.h"

class CCsvFile {
public:
    // A larger file is not held and counts as unreadable.
    static constexpr size_t MAX_FILE_BYTES = 16 * 1024 * 1024;

    // Reads every line of the file; false (nothing held) when it cannot be opened or read,
    // or is larger than MAX_FILE_BYTES.
    bool ReadAll(const char* path);
    // The same from bytes in memory: CR LF or LF ends a line and is not part of it; a last
    // line without a line end is a line; a lone CR and NUL bytes are text.
    void ReadText(const char* data, size_t size);
    // Commas of the line plus 1.
    static int CountFields(const std::string& line);

    void GetSize(int& columnCount, int& rowCount) const;
    // Field column of line row, cut by the header's column count (see the .cpp); false
    // without touching out when column or row is outside the file.
    bool GetField(int column, int row, CString& out) const;

    std::vector<std::string> lines;
    int columns = 0;  // fields of the first line; 0 until a file is read
    int rows = 0;     // lines, the header included
};

// The columns of the header that an import writes, -1 for a target not found.
struct CsvTargets {
    int name = -1, email = -1, qq = -1, msn = -1, mobile = -1, phone = -1;
};

// Only the first MAX_HEADER_FIELDS header fields are searched.
constexpr int MAX_HEADER_FIELDS = 100;

// Each target takes the leftmost of the first header fields that contains one of its words
// (case-sensitive); one field may serve several targets.
CsvTargets FindCsvTargets(const CCsvFile& file);

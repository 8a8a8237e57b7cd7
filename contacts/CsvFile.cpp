// The CSV reader and the header words of an import.
#include "CsvFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool CCsvFile::ReadAll(const char* path)
{
    ReadText("", 0);
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return false;
    // Read in pieces up to the cap, so that a file growing or too large for ftell is caught.
    std::string data;
    char piece[65536];
    bool ok = true;
    for (size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;) {
        if (data.size() + got > MAX_FILE_BYTES) {
            ok = false;
            break;
        }
        data.append(piece, got);
    }
    if (std::ferror(file))
        ok = false;
    std::fclose(file);
    if (ok)
        ReadText(data.data(), data.size());
    return ok;
}

void CCsvFile::ReadText(const char* data, size_t size)
{
    lines.clear();
    size_t start = 0;
    while (start < size) {
        const char* lineEnd = static_cast<const char*>(std::memchr(data + start, '\n', size - start));
        const size_t end = lineEnd ? static_cast<size_t>(lineEnd - data) : size;
        size_t length = end - start;
        if (lineEnd && length > 0 && data[end - 1] == '\r')
            --length;
        lines.emplace_back(data + start, length);
        start = end + 1;
    }
    rows = static_cast<int>(lines.size());
    columns = lines.empty() ? 0 : CountFields(lines[0]);
}

int CCsvFile::CountFields(const std::string& line)
{
    return static_cast<int>(std::count(line.begin(), line.end(), ',')) + 1;
}

void CCsvFile::GetSize(int& columnCount, int& rowCount) const
{
    columnCount = columns;
    rowCount = rows;
}

// Field 0 is the text before the first comma (empty without one); the header's last field
// the text after the last comma (the whole line without one); any other field c the text
// before the first comma once c leading fields are dropped, a field without a further comma
// being dropped as nothing (so a short line gives empty texts). A data line with more or
// fewer commas than the header is cut by the same rules.
bool CCsvFile::GetField(int column, int row, CString& out) const
{
    if (column < 0 || row < 0 || column >= columns || row >= rows)
        return false;
    const std::string& line = lines[row];
    if (column == 0) {
        const size_t comma = line.find(',');
        out = comma == std::string::npos ? CString() : CString(line.substr(0, comma));
        return true;
    }
    if (column == columns - 1) {
        const size_t comma = line.rfind(',');
        out = CString(comma == std::string::npos ? line : line.substr(comma + 1));
        return true;
    }
    size_t start = 0;
    for (int dropped = 0; dropped < column; ++dropped) {
        const size_t comma = line.find(',', start);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    const size_t comma = line.find(',', start);
    out = comma == std::string::npos ? CString() : CString(line.substr(start, comma - start));
    return true;
}

namespace {

struct HeaderWords {
    int CsvTargets::*target;
    const char* words[2];
};

// In the order the targets are looked for.
const HeaderWords HEADER_WORDS[] = {
    {&CsvTargets::name, {"姓名", "Name"}},   {&CsvTargets::email, {"电子邮件", "Email"}},
    {&CsvTargets::qq, {"QQ", nullptr}},      {&CsvTargets::msn, {"MSN", nullptr}},
    {&CsvTargets::mobile, {"手机", nullptr}}, {&CsvTargets::phone, {"电话", nullptr}},
};

} // namespace

CsvTargets FindCsvTargets(const CCsvFile& file)
{
    CsvTargets found;
    const int searched = std::min(file.columns, MAX_HEADER_FIELDS);
    for (int column = 0; column < searched; ++column) {
        CString field;
        if (!file.GetField(column, 0, field))
            continue;
        for (const HeaderWords& entry : HEADER_WORDS) {
            int& target = found.*entry.target;
            if (target >= 0)
                continue;
            for (const char* word : entry.words)
                if (word && field.Find(word) >= 0)
                    target = column;
        }
    }
    return found;
}

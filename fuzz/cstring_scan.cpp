// CString's GBK-aware scans on arbitrary text beside a plain reference: Find never matches
// inside a double-byte character and TrimRight never cuts one.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CString.h"
#include "FuzzCheck.h"

namespace {

// Where each character of text begins, a lead byte at the end counting alone.
std::vector<bool> CharStarts(const std::string& text)
{
    std::vector<bool> starts(text.size() + 1, false);
    for (size_t i = 0; i < text.size(); i += IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1)
        starts[i] = true;
    starts[text.size()] = true;
    return starts;
}

int ReferenceFind(const std::string& text, const std::vector<bool>& starts, const std::string& sub, size_t start)
{
    for (size_t pos = text.find(sub, start); pos != std::string::npos; pos = text.find(sub, pos + 1))
        if (starts[pos])
            return static_cast<int>(pos);
    return -1;
}

std::string ReferenceTrimRight(const std::string& text, const std::vector<bool>& starts, const char* chars)
{
    size_t n = text.size();
    while (n > 0 && text[n - 1] != '\0' && std::strchr(chars, text[n - 1]) && starts[n - 1])
        --n;
    return text.substr(0, n);
}

} // namespace

// The first byte picks the start of the search, the next up to 3 bytes (to a 0) the text
// searched for; the rest is the string.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t start = data[0];
    size_t subLength = 0;
    while (subLength < 3 && 1 + subLength < size && data[1 + subLength] != 0)
        ++subLength;
    const std::string sub(reinterpret_cast<const char*>(data + 1), subLength);
    const size_t rest = 1 + subLength + (1 + subLength < size ? 1 : 0);
    std::string text(reinterpret_cast<const char*>(data + rest), size - rest);
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    const std::vector<bool> starts = CharStarts(text);

    const CString string(text);
    if (!sub.empty())
        FUZZ_CHECK(string.Find(sub.c_str(), static_cast<int>(start)) == ReferenceFind(text, starts, sub, start));
    FUZZ_CHECK(string.Find(text.empty() ? 'a' : text.back()) == ReferenceFind(text, starts, std::string(1, text.empty() ? 'a' : text.back()), 0));

    CString trimmed(text);
    trimmed.TrimRight();
    FUZZ_CHECK(trimmed.str() == ReferenceTrimRight(text, starts, " \t\r\n\v\f"));
    if (!sub.empty()) {
        CString cut(text);
        cut.TrimRight(sub.c_str());
        FUZZ_CHECK(cut.str() == ReferenceTrimRight(text, starts, sub.c_str()));
    }
    return 0;
}

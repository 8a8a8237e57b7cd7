// Received file names: the reduction to a safe plain name and the free save path.
#include "ReceivedFileName.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Reduces an offered name to one plain file name and finds a path for it that is still free.
// SafeReceivedName takes the last component, copies its permitted characters, trims the ends and
// then handles empty and device names; UniqueSavePath tries numbered variants against the disk.
// Both walks over the offered text step by CharLength, because a GBK trail byte can have the value
// of '\\' (0x5C) or '|' (0x7C).
bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Bytes of the character at text (1 or 2).
size_t CharLength(const char* text)
{
    // A lead byte just before the end counts as 1: the NUL is no trail byte, so a walk cannot step
    // over the terminator.
    return IsGbkLead(static_cast<unsigned char>(text[0])) && IsGbkTrail(static_cast<unsigned char>(text[1])) ? 2 : 1;
}

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }
bool IsForbidden(unsigned char c) { return c < 32 || c == 0x7F || strchr("<>\"|?*", c) != nullptr; }

// The part after the last separator, walking whole characters.
const char* LastComponent(const char* text)
{
    const char* start = text;
    for (const char* p = text; *p; p += CharLength(p))
        if (IsSeparator(*p))
            start = p + 1;
    return start;
}

bool IsDeviceName(const std::string& name)
{
    // Only the part before the first dot counts: "nul.tar.gz" gives "nul". Blanks before the dot
    // go below, so "con .txt" is matched as "CON".
    const std::string stem = name.substr(0, name.find('.'));
    std::string upper;
    for (char c : stem)
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    while (!upper.empty() && upper.back() == ' ')
        upper.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (upper == device)
            return true;
    return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           upper[3] >= '0' && upper[3] <= '9';
}

bool PathExists(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

} // namespace

CString SafeReceivedName(const char* offered)
{
    std::string name;
    for (const char* p = LastComponent(offered ? offered : ""); *p;) {
        const size_t n = CharLength(p);
        if (n == 2 || !IsForbidden(static_cast<unsigned char>(*p))) {
            // A double-byte character is kept whole or not at all: at 127 bytes it would make 129,
            // so the copy ends at 127.
            if (name.size() + n > RECEIVED_FILE_NAME_MAX)
                break;
            name.append(p, n);
        }
        p += n;
    }
    // A blank or a dot is never a trail byte (those are 0x40 and above).
    name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
    // Runs after the length cut, so a dot or blank that the cut leaves at the end goes too.
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    if (name.empty())
        return RECEIVED_FILE_DEFAULT_NAME;
    // Needs the trimmed name: " con" matches only once its leading blank is gone.
    if (IsDeviceName(name))
        name.insert(0, "_");
    return name.c_str();
}

CString UniqueSavePath(const CString& folder, const CString& name)
{
    CString path = folder + name;
    if (!PathExists(path))
        return path;
    const int dot = name.ReverseFind('.');
    // The last dot splits the name, so "a.tar.gz" becomes "a.tar (2).gz". A dot at position 0
    // starts no extension: ".profile" becomes ".profile (2)".
    const CString stem = dot > 0 ? name.Left(dot) : name;
    const CString extension = dot > 0 ? name.Mid(dot) : CString();
    for (int n = 2;; ++n) {
        CString numbered;
        numbered.Format("%s (%d)%s", stem.GetString(), n, extension.GetString());
        path = folder + numbered;
        if (!PathExists(path))
            return path;
    }
}

// CString: GBK-aware searches, trims and formatting.
#include "CString.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Edits and searches GBK text held in m_str, where a lead byte 0x81 to 0xFE takes the byte after
// it as a trail byte. A trail byte can have the value of an ASCII letter or sign, so it cannot be
// judged on its own: searches, case changes and trims step through the text from its start, by
// CharLength or by skipping the byte after a lead. Positions and counts are bytes, not characters;
// IsCharStart tells whether a position falls between characters.
bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

bool IsLead(char ch) { return IsGbkLeadByte(static_cast<unsigned char>(ch)); }

// The length of the character at i: 2 for a lead byte with a byte after it, else 1.
size_t CharLength(const std::string& s, size_t i) { return IsLead(s[i]) && i + 1 < s.size() ? 2 : 1; }

// Where the trailing run of single-byte characters for which trimmed() holds begins; one walk.
template <typename Pred> size_t TrailingRunStart(const std::string& s, Pred trimmed)
{
    // Walks forward, because from the end a trail byte looks like a character of its own. With '@'
    // (0x40) trimmed, the bytes 0x81 0x40 0x40 give 2: the first 0x40 belongs to the double-byte
    // character, the second starts the run.
    size_t runStart = s.size();
    bool inRun = false;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i)) {
        bool single = CharLength(s, i) == 1;
        if (single && trimmed(s[i])) {
            if (!inRun)
                runStart = i;
            inRun = true;
        } else {
            inRun = false;
        }
    }
    // Without a run the result is the size, so the callers' erase() removes nothing.
    return inRun ? runStart : s.size();
}

char FoldCase(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

} // namespace

bool CString::IsCharStart(int index) const
{
    // For 'a' 0x81 0x40 'b' the walk visits 0, 1 and 3, so index 2 is overshot and gives false.
    // The index must lie in 0 to GetLength().
    size_t i = 0;
    while (i < static_cast<size_t>(index))
        i += CharLength(m_str, i);
    return i == static_cast<size_t>(index);
}

CString& CString::operator=(const char* text)
{
    m_str = text ? text : "";
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    m_str += text.m_str;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    if (text)
        m_str += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

// Stops at the first NUL on either side, unlike operator== on two CStrings, which compares the
// full length.
int CString::Compare(const char* text) const { return std::strcmp(m_str.c_str(), text ? text : ""); }

// Only ASCII letters fold: a double-byte character compares byte for byte, so that a trail
// byte in 'A'..'Z' (馬 ends in 0x52, 駌 in 0x72) is not taken for a letter.
int CString::CompareNoCase(const char* text) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (;;) {
        // A lead byte right before the NUL is handled as a single byte, so that the step of two
        // cannot pass the terminator.
        if (IsGbkLeadByte(*a) && a[1]) {
            if (a[0] != b[0] || a[1] != b[1])
                return a[0] != b[0] ? a[0] - b[0] : a[1] - b[1];
            a += 2;
            b += 2;
            continue;
        }
        const int difference = static_cast<unsigned char>(FoldCase(*a)) - static_cast<unsigned char>(FoldCase(*b));
        if (difference != 0 || *a == 0)
            return difference;
        ++a;
        ++b;
    }
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return CString();
    return CString(m_str.substr(0, count));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // A negative start is moved to 0 without shortening count: Mid(-2, 3) gives the first three
    // bytes.
    if (first < 0)
        first = 0;
    if (first >= GetLength() || count <= 0)
        return CString();
    return CString(m_str.substr(first, count));
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    // Otherwise size() - count would wrap round below zero, as with 5 bytes and a count of 7.
    if (count >= GetLength())
        return *this;
    return CString(m_str.substr(m_str.size() - count));
}

int CString::Find(char ch, int start) const
{
    char sub[2] = {ch, '\0'};
    return Find(sub, start);
}

int CString::Find(const char* sub, int start) const
{
    if (!sub || start < 0)
        return -1;
    // One walk over the characters, kept level with the matches as they move on.
    size_t charStart = 0;
    // A hit inside a double-byte character is passed over and the search goes on one byte later.
    // In 0x81 0x41 0x41 a search for 'A' first hits 1, charStart steps from 0 to 2, and the next
    // hit, at 2, is returned.
    for (size_t pos = m_str.find(sub, start); pos != std::string::npos; pos = m_str.find(sub, pos + 1)) {
        while (charStart < pos)
            charStart += CharLength(m_str, charStart);
        if (charStart == pos)
            return static_cast<int>(pos);
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_str[i] == ch)
            found = i;
        if (IsLead(m_str[i]))
            ++i;
    }
    return found;
}

int CString::FindOneOf(const char* chars) const
{
    for (int i = 0; i < GetLength(); ++i) {
        if (IsLead(m_str[i])) {
            ++i;
            continue;
        }
        // strchr also finds the terminator of chars, hence the test for NUL.
        if (std::strchr(chars, m_str[i]) && m_str[i] != '\0')
            return i;
    }
    return -1;
}

CString& CString::MakeUpper()
{
    for (int i = 0; i < GetLength(); ++i) {
        if (IsLead(m_str[i]))
            ++i;
        else if (m_str[i] >= 'a' && m_str[i] <= 'z')
            m_str[i] = static_cast<char>(m_str[i] - 'a' + 'A');
    }
    return *this;
}

CString& CString::MakeLower()
{
    for (int i = 0; i < GetLength(); ++i) {
        if (IsLead(m_str[i]))
            ++i;
        else if (m_str[i] >= 'A' && m_str[i] <= 'Z')
            m_str[i] = static_cast<char>(m_str[i] - 'A' + 'a');
    }
    return *this;
}

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_str.size() && IsSpace(m_str[n]))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    m_str.erase(TrailingRunStart(m_str, IsSpace));
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft(const char* chars)
{
    size_t n = 0;
    while (n < m_str.size() && !IsLead(m_str[n]) && std::strchr(chars, m_str[n]))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    // strchr matches the terminator too, so NULs at the end are trimmed along with the listed
    // characters.
    m_str.erase(TrailingRunStart(m_str, [chars](char ch) { return std::strchr(chars, ch) != nullptr; }));
    return *this;
}

int CString::Replace(const char* oldText, const char* newText)
{
    // An empty text would be found at each position and the loop would not end.
    if (!oldText || !*oldText)
        return 0;
    const std::string replacement = newText ? newText : "";
    const size_t oldLength = std::strlen(oldText);
    int count = 0;
    // Goes on behind the inserted text, which is not searched again: on "aa", replacing "a" by
    // "aa" hits 0 and then 2 and ends with "aaaa" and a count of 2.
    for (int pos = Find(oldText); pos >= 0; pos = Find(oldText, pos + static_cast<int>(replacement.size()))) {
        m_str.replace(pos, oldLength, replacement);
        ++count;
    }
    return count;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (IsLead(m_str[i])) {
            ++i;
        } else if (m_str[i] == oldCh) {
            m_str[i] = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Remove(char ch)
{
    std::string kept;
    int count = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (IsLead(m_str[i]) && i + 1 < GetLength()) {
            kept += m_str[i];
            kept += m_str[++i];
        } else if (m_str[i] == ch) {
            ++count;
        } else {
            kept += m_str[i];
        }
    }
    m_str = kept;
    return count;
}

int CString::Insert(int index, const char* text)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    m_str.insert(index, text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index >= 0 && index < GetLength() && count > 0)
        m_str.erase(index, count);
    return GetLength();
}

CString CString::Tokenize(const char* delimiters, int& start) const
{
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t first = m_str.find_first_not_of(delimiters, start);
    if (first == std::string::npos) {
        start = -1;
        return CString();
    }
    size_t end = m_str.find_first_of(delimiters, first);
    if (end == std::string::npos)
        end = m_str.size();
    // Steps over the delimiter. For "a,,b" and "," start goes 0, 2, 5 and then -1, which marks the
    // end; the double comma gives no empty token.
    start = static_cast<int>(end) + 1;
    return CString(m_str.substr(first, end - first));
}

void CString::FormatV(const char* format, va_list args)
{
    std::vector<char> buffer(256);
    for (;;) {
        // A va_list cannot be used again after a call has read it, and a short buffer means
        // another round.
        va_list copy;
        va_copy(copy, args);
#ifdef _WIN32
        int n = _vsnprintf(buffer.data(), buffer.size(), format, copy);
#else
        int n = vsnprintf(buffer.data(), buffer.size(), format, copy);
#endif
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size()) {
            // Assigned only after formatting, so the arguments may point into this object's own
            // text.
            m_str.assign(buffer.data(), n);
            return;
        }
        // vsnprintf returns the length needed, 300 leading to 301 with the NUL; _vsnprintf returns
        // -1 for a cut text, so the size doubles: 256, 512, 1024.
        buffer.resize(n >= 0 ? n + 1 : buffer.size() * 2);
    }
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    m_str += tail.m_str;
}

char* CString::GetBuffer(int minLength)
{
    // The new bytes are NUL, so ReleaseBuffer() finds the end of what was written; until then
    // GetLength() counts the whole buffer.
    if (minLength > GetLength())
        m_str.resize(minLength);
    return &m_str[0];
}

char* CString::GetBufferSetLength(int length)
{
    m_str.resize(length > 0 ? length : 0);
    return &m_str[0];
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_str.c_str()));
    m_str.resize(newLength);
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
CString operator+(const CString& a, const char* b) { return CString(a.str() + (b ? b : "")); }
CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.str()); }
CString operator+(const CString& a, char b) { return CString(a.str() + b); }

// The answer's header: status line, header lines, Content-Length.
#include "HttpHeader.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace {

// Turns the text of an answer's header into a status number and a list of name-value pairs. A
// caller clears the object, gives it the status line and then the header lines one by one, and
// asks for values afterwards. Malformed header lines are dropped silently, whereas a bad status
// line or length is reported as false.
bool IsHttpToken(const CString& name)
{
    if (name.IsEmpty())
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        unsigned char ch = static_cast<unsigned char>(name[i]);
        // Zero is caught by the first test; strchr would otherwise match it as the list's
        // terminator.
        if (ch <= ' ' || ch >= 0x7F || strchr("()<>@,;:\\\"/[]?={}", ch))
            return false;
    }
    return true;
}

// A decimal number of at most INT_MAX without sign or blanks.
bool ParseLength(const CString& text, int& value)
{
    if (text.IsEmpty())
        return false;
    long long number = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!isdigit(static_cast<unsigned char>(text[i])))
            return false;
        number = number * 10 + (text[i] - '0');
        // Tested after each digit, so number cannot overflow however long the text is.
        if (number > INT_MAX)
            return false;
    }
    value = static_cast<int>(number);
    return true;
}

}  // namespace

void CHttpHeader::Clear()
{
    m_headers.clear();
    m_nStatus = 0;
}

bool CHttpHeader::ParseStatusLine(const CString& line)
{
    CString status = line;
    status.Trim();
    int blank = status.Find(' ');
    if (blank < 0 || status.Left(5).CompareNoCase("HTTP/") != 0)
        return false;
    CString code = status.Mid(blank + 1, 3);
    if (code.GetLength() != 3 || !ParseLength(code, m_nStatus))
        return false;
    // In "HTTP/1.1 200 OK" blank is 8, and index 12 must be a blank or the end, which refuses a
    // code such as "2000".
    return status.GetLength() == blank + 4 || status[blank + 4] == ' ';
}

void CHttpHeader::AddHeaderLine(const CString& line)
{
    int colon = line.Find(':');
    if (colon <= 0)
        return;
    CString name = line.Left(colon);
    if (!IsHttpToken(name))
        return;
    CString value = line.Mid(colon + 1);
    value.Trim();
    m_headers.emplace_back(name, value);
}

// The pointer leads into m_headers, so adding a line or clearing the header invalidates it.
const CString* CHttpHeader::Find(const char* name) const
{
    for (const auto& header : m_headers)
        if (header.first.CompareNoCase(name) == 0)
            return &header.second;
    return nullptr;
}

bool CHttpHeader::ReadContentLength(int& length) const
{
    bool found = false;
    for (const auto& header : m_headers) {
        if (header.first.CompareNoCase("Content-Length") != 0)
            continue;
        int value;
        // Two lines saying 5 give 5; 5 and then 6 give false, with length already overwritten.
        if (!ParseLength(header.second, value) || (found && value != length))
            return false;
        length = value;
        found = true;
    }
    return found;
}

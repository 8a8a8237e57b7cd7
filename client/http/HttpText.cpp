// The texts of the downloader: URLs, HTTP dates and Base64 for Basic authorisation.
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "HttpDownload.h"

namespace {

bool HasControlCharacter(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch < 0x20 || ch == 0x7F)
            return true;
    }
    return false;
}

bool ParsePort(const CString& text, unsigned short& port)
{
    if (text.IsEmpty() || text.GetLength() > 5)
        return false;
    long value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!isdigit(static_cast<unsigned char>(text[i])))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<unsigned short>(value);
    return true;
}

// Reads 1 to maxDigits digits at pos.
bool ReadNumber(const std::string& text, size_t& pos, size_t maxDigits, int& value)
{
    size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < maxDigits && isdigit(static_cast<unsigned char>(text[pos])))
        value = value * 10 + (text[pos++] - '0');
    return pos > start;
}

bool ReadChar(const std::string& text, size_t& pos, const char* allowed)
{
    if (pos >= text.size() || !strchr(allowed, text[pos]))
        return false;
    ++pos;
    return true;
}

void SkipBlanks(const std::string& text, size_t& pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
}

// 1 to 12 for the RFC 1123 abbreviations in any case; January for anything else.
int MonthNumber(const std::string& name)
{
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    CString lower(name);
    lower.MakeLower();
    for (int i = 0; i < 12; ++i)
        if (lower == kMonths[i])
            return i + 1;
    return 1;
}

}  // namespace

bool CHttpDownload::ParseUrl(const CString& url, CString& host, CString& object, unsigned short& port)
{
    CString text = url;
    text.Trim();
    if (HasControlCharacter(text))
        return false;
    int scheme = text.Find("://");
    if (scheme < 0 || text.Left(scheme + 3).CompareNoCase("http://") != 0)
        return false;
    CString rest = text.Mid(scheme + 3);
    int slash = rest.Find('/');
    if (slash < 0)
        return false;
    CString authority = rest.Left(slash);
    unsigned short number = 80;
    int colon = authority.Find(':');
    if (colon >= 0) {
        if (!ParsePort(authority.Mid(colon + 1), number))
            return false;
        authority = authority.Left(colon);
    }
    if (authority.IsEmpty())
        return false;
    host = authority;
    object = rest.Mid(slash);
    port = number;
    return true;
}

// Reads "Sun, 06 Nov 1994 08:49:37 GMT" and "Sunday, 06-Nov-94 08:49:37 GMT"; an HTTP date is
// always GMT.
bool CHttpDownload::ParseHttpDate(const CString& text, ZyTimeStamp& time)
{
    int comma = text.Find(',');
    if (comma < 0)
        return false;
    const std::string date = CString(text.Mid(comma + 1)).TrimLeft().str();
    size_t pos = 0;
    int day, year = 2000, hour, minute, second;
    if (!ReadNumber(date, pos, 2, day) || !ReadChar(date, pos, " -"))
        return false;
    int month = MonthNumber(date.substr(pos, 3));
    pos = std::min(date.size(), pos + 3);
    if (ReadChar(date, pos, " -")) {
        size_t yearStart = pos;
        if (ReadNumber(date, pos, 4, year) && pos - yearStart == 2)
            year += year < 70 ? 2000 : 1900;
    }
    SkipBlanks(date, pos);
    if (!ReadNumber(date, pos, 2, hour) || !ReadChar(date, pos, ":") ||
        !ReadNumber(date, pos, 2, minute) || !ReadChar(date, pos, ":") ||
        !ReadNumber(date, pos, 2, second))
        return false;
    if (day < 1 || day > 31 || year < 1970 || hour > 23 || minute > 59 || second > 60)
        return false;
    struct tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    __time64_t seconds = _mkgmtime64(&fields);
    if (seconds == -1)
        return false;
    time = seconds;
    return true;
}

int Base64Encode(const CString& text, CString& out)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string& in = text.str();
    std::string encoded;
    for (size_t i = 0; i < in.size(); i += 3) {
        unsigned long group = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size())
            group |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size())
            group |= static_cast<unsigned char>(in[i + 2]);
        encoded += kAlphabet[(group >> 18) & 63];
        encoded += kAlphabet[(group >> 12) & 63];
        encoded += i + 1 < in.size() ? kAlphabet[(group >> 6) & 63] : '=';
        encoded += i + 2 < in.size() ? kAlphabet[group & 63] : '=';
    }
    out = CString(encoded);
    return out.GetLength();
}

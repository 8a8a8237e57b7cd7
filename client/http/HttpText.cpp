// The texts of the downloader: URLs, HTTP dates, redirect targets and Base64 for Basic
// authorisation.
#include "HttpText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Text functions that keep no state between calls. ParseUrl splits a URL into host, object and
// port, and ResolveLocation goes the other way, building a full URL from those parts and a
// redirect target. ParseDate walks through a date with one position that the small readers move
// forward, then turns the calendar fields into seconds. Both parsers write their outputs only
// after the last check has passed.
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
    // Five digits at most keep value far from overflow; "00080" is 80, while "0" and "65536" are
    // refused below.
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

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar; a day beyond the
// month's end runs on into the next month.
int64_t DaysSinceEpoch(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    year -= month <= 2;
    const int64_t era = year / 400;
    const int64_t yearOfEra = year - era * 400;
    // The day within the March-based year. (153 * m + 2) / 5 is the number of days before month m,
    // with March as 0: 0, 31 and 61 for March, April and May.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 moves day 0 to 1970-01-01. For that date era is 4 and
    // dayOfEra 135080, so 584388 + 135080 - 719468 is 0.
    return era * 146097 + dayOfEra - 719468;
}

// The object path without its last segment (and without the query), "" at the root.
CString ParentPath(const CString& object)
{
    CString path = object;
    // Cut first, since a '/' inside the query would otherwise be taken for the end of the folder.
    int query = path.Find('?');
    if (query >= 0)
        path = path.Left(query);
    int slash = path.ReverseFind('/');
    return slash > 0 ? path.Left(slash) : CString();
}

}  // namespace

bool HttpText::ParseUrl(const CString& url, CString& host, CString& object, unsigned short& port)
{
    CString text = url;
    text.Trim();
    // Refuses a URL with a line break or tab inside, so neither gets into host or object.
    if (HasControlCharacter(text))
        return false;
    int scheme = text.Find("://");
    if (scheme < 0 || text.Left(scheme + 3).CompareNoCase("http://") != 0)
        return false;
    CString rest = text.Mid(scheme + 3);
    int slash = rest.Find('/');
    // The '/' after the host is required; with nothing behind it the object is "/".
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
bool HttpText::ParseDate(const CString& text, int64_t& time)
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
        // Two-digit years turn at 70: 94 is 1994, 70 is 1970, 69 is 2069.
        if (ReadNumber(date, pos, 4, year) && pos - yearStart == 2)
            year += year < 70 ? 2000 : 1900;
    }
    SkipBlanks(date, pos);
    if (!ReadNumber(date, pos, 2, hour) || !ReadChar(date, pos, ":") ||
        !ReadNumber(date, pos, 2, minute) || !ReadChar(date, pos, ":") ||
        !ReadNumber(date, pos, 2, second))
        return false;
    // Second 60 admits a leap second, which counts as the first second of the next minute. With
    // years from 1970 on the result cannot be negative.
    if (day < 1 || day > 31 || year < 1970 || hour > 23 || minute > 59 || second > 60)
        return false;
    // 06 Nov 1994 08:49:37 is day 9075, so the sum is 784080000 + 31777 = 784111777.
    time = DaysSinceEpoch(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

// An absolute URL stands; a path from the root keeps the server; anything else is relative to
// the current object, each leading "../" going one folder up (not above the root).
CString HttpText::ResolveLocation(const CString& location, const CString& host, unsigned short port,
                                  const CString& object)
{
    CString target = location;
    int scheme = target.Find("://");
    if (scheme > 0 && target.Left(scheme).FindOneOf("/?#") < 0)
        return target;
    target.Replace('\\', '/');
    if (target.IsEmpty() || target[0] != '/') {
        CString folder = ParentPath(object);
        while (target.Left(3) == "../") {
            target = target.Mid(3);
            // With the object "/a/b/c.exe", "../d.exe" moves folder from "/a/b" to "/a" and gives
            // "/a/d.exe"; at the root ParentPath keeps returning "".
            folder = ParentPath(folder);
        }
        target = folder + "/" + target;
    }
    CString server = host;
    if (port != 80)
        server.AppendFormat(":%u", port);
    return "http://" + server + target;
}

int Base64Encode(const CString& text, CString& out)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string& in = text.str();
    std::string encoded;
    for (size_t i = 0; i < in.size(); i += 3) {
        // The cast keeps bytes from 0x80 up from being sign-extended into the higher bits.
        unsigned long group = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size())
            group |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size())
            group |= static_cast<unsigned char>(in[i + 2]);
        encoded += kAlphabet[(group >> 18) & 63];
        encoded += kAlphabet[(group >> 12) & 63];
        // A missing byte becomes '=': "M" gives "TQ==", "Ma" gives "TWE=".
        encoded += i + 1 < in.size() ? kAlphabet[(group >> 6) & 63] : '=';
        encoded += i + 2 < in.size() ? kAlphabet[group & 63] : '=';
    }
    // Assigned last, so out may be the same object as text.
    out = CString(encoded);
    return out.GetLength();
}

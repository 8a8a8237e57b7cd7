// The header of an HTTP answer as the downloader reads it: the status line and the header
// lines, with the values it needs taken out of them. Portable: it sees only text.
#pragma once
#include <utility>
#include <vector>

#include "CString.h"

class CHttpHeader {
public:
    void Clear();
    // "HTTP/x.y NNN reason", the reason may be empty; false for anything else.
    bool ParseStatusLine(const CString& line);
    int Status() const { return m_nStatus; }
    // "name: value" with an HTTP token as name; other lines are dropped.
    void AddHeaderLine(const CString& line);
    // The first value of name (any case), nullptr when there is none.
    const CString* Find(const char* name) const;
    // Every Content-Length of the answer must be one valid number; false when there is none.
    bool ReadContentLength(int& length) const;

private:
    std::vector<std::pair<CString, CString>> m_headers; // names and values as sent
    int m_nStatus = 0;
};

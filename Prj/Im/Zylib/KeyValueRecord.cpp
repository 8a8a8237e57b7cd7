// Parsing and serialising key=value records.
#include "KeyValueRecord.h"

#include <cstring>

// Holds key=value pairs in two forms, a raw text buffer and a map, that are brought into line only
// on request. SetData fills the buffer and Parse turns it into pairs; Set adds to the map and
// Serialize writes it out to the buffer. Get reads the map, so it sees new data only after Parse.
CKeyValueRecord::CKeyValueRecord() : m_nLength(0), m_nCursor(0) { m_text[0] = '\0'; }

CKeyValueRecord::CKeyValueRecord(const CKeyValueRecord& other) : m_nLength(0), m_nCursor(0)
{
    m_text[0] = '\0';
    SetData(other.m_text, other.m_nLength);
    Parse();
}

CKeyValueRecord& CKeyValueRecord::operator=(const CKeyValueRecord& other)
{
    if (this != &other) {
        m_map = other.m_map;
        m_nLength = other.m_nLength;
        m_nCursor = other.m_nCursor;
        memcpy(m_text, other.m_text, sizeof(m_text));
    }
    return *this;
}

CKeyValueRecord::~CKeyValueRecord() = default;

void CKeyValueRecord::Set(const char* key, const char* value)
{
    // emplace leaves an existing key alone, so the first value stays.
    m_map.emplace(CString(key), CString(value));
}

CString CKeyValueRecord::Get(const char* key) const
{
    auto it = m_map.find(CString(key));
    return it == m_map.end() ? CString() : it->second;
}

void CKeyValueRecord::Clear() { m_map.clear(); }

char* CKeyValueRecord::Parse()
{
    m_nCursor = 0;
    if (m_nLength == 0)
        return nullptr;
    m_map.clear();
    std::string line;
    for (int i = 0; i < m_nLength; ++i) {
        char ch = m_text[i];
        if (ch == '\r') {
            // A carriage return completes a line, so a last line without one is dropped. The first
            // '=' splits: "a=b=c" gives key a and value b=c.
            size_t eq = line.find('=');
            if (eq != std::string::npos)
                Set(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str());
            line.clear();
        } else if (ch == '\n') {
            line.clear();
        } else {
            line += ch;
        }
    }
    m_text[m_nLength] = '\0';
    return m_text;
}

void CKeyValueRecord::Serialize()
{
    for (const auto& entry : m_map) {
        const int k = entry.first.GetLength(), v = entry.second.GetLength();
        // The 3 covers '=', CR and LF: "a" with "12" takes 6 bytes. A pair that does not fit is
        // left out, and smaller ones may still follow.
        if (!HasRoom(k + v + 3))
            continue;
        char* at = m_text + m_nCursor;
        memcpy(at, entry.first.GetString(), k);
        at[k] = '=';
        memcpy(at + k + 1, entry.second.GetString(), v);
        at[k + 1 + v] = '\r';
        at[k + 2 + v] = '\n';
        m_nCursor += k + v + 3;
    }
    m_nLength = m_nCursor;
}

int CKeyValueRecord::SetData(const void* data, int length)
{
    int n = length < 0 ? 0 : (length > MAX_TEXT ? MAX_TEXT : length);
    if (n > 0)
        memmove(m_text, data, n);
    m_text[n] = '\0';
    m_nLength = n;
    return n;
}

const char* CKeyValueRecord::GetData() const { return m_text; }

int CKeyValueRecord::GetLength() const { return m_nLength; }

bool CKeyValueRecord::HasRoom(int n) const { return n < MAX_TEXT - m_nCursor; }

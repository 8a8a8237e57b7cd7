// CKeyValueRecord: a text record of "key=value" lines, each ended by CR LF, and its parsed map.
#pragma once
#include <map>

#include "CString.h"
#include "ZylibApi.h"

class ZYLIB_API CKeyValueRecord {
public:
    enum { MAX_TEXT = 4096 };

    CKeyValueRecord();
    // Copies the other record's text and parses it (its unserialised entries are not carried).
    CKeyValueRecord(const CKeyValueRecord& other);
    CKeyValueRecord& operator=(const CKeyValueRecord& other);
    virtual ~CKeyValueRecord();

    // Inserts; an existing key keeps its first value.
    void Set(const char* key, const char* value);
    CString Get(const char* key) const;
    // Empties the map; text and length stay.
    void Clear();
    // Rebuilds the map from the text; nullptr when the text is empty.
    char* Parse();
    // Appends the entries that fit after the cursor as lines; length := the cursor's offset.
    void Serialize();
    // Copies at most MAX_TEXT bytes as the text without parsing; returns the count.
    int SetData(const void* data, int length);
    const char* GetData() const;
    int GetLength() const;
    // True when n is less than the bytes left after the cursor.
    bool HasRoom(int n) const;

    const std::map<CString, CString>& Entries() const { return m_map; }

private:
    std::map<CString, CString> m_map;
    int m_nLength;
    int m_nCursor;
    char m_text[MAX_TEXT + 1];
};

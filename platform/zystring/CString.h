// CString: the text type of the client and its libraries, ANSI text in the GBK code page.
// Searches and cuts keep double-byte characters whole. Everything but the string-table load
// is portable C++, so the parsers that use it also build natively.
#pragma once
#ifdef _WIN32
#include <windows.h>
#define CSTRING_FORMAT(f, a) __attribute__((format(ms_printf, f, a)))
#else
#define CSTRING_FORMAT(f, a) __attribute__((format(printf, f, a)))
#endif

#include <cstdarg>
#include <string>

// A lead byte of a double-byte character in GBK (code page 936).
inline bool IsGbkLeadByte(unsigned char ch) { return ch >= 0x81 && ch <= 0xFE; }

class CString {
public:
    CString() = default;
    CString(const char* text) : m_str(text ? text : "") {}
    CString(const char* text, int length) : m_str(text, length > 0 ? length : 0) {}
    CString(char ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}
    CString(const std::string& text) : m_str(text) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    char GetAt(int index) const { return m_str.at(index); }
    char operator[](int index) const { return m_str.at(index); }
    void SetAt(int index, char ch) { m_str.at(index) = ch; }

    CString& operator=(const char* text);
    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);

    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* chars) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim();
    CString& TrimLeft(const char* chars);
    CString& TrimRight(const char* chars);
    int Replace(const char* oldText, const char* newText);
    int Replace(char oldCh, char newCh);
    int Remove(char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);
    CString Tokenize(const char* delimiters, int& start) const;

    void Format(const char* format, ...) CSTRING_FORMAT(2, 3);
    void AppendFormat(const char* format, ...) CSTRING_FORMAT(2, 3);
    void FormatV(const char* format, va_list args);

#ifdef _WIN32
    // Loads a string-table entry of the resource module; false when there is none.
    BOOL LoadString(UINT id);
#endif

    // A writable buffer of at least minLength characters; ReleaseBuffer takes the new length
    // (-1: up to the first NUL).
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // True when index is the first byte of a character, not the trail of a double-byte one.
    bool IsCharStart(int index) const;

private:
    std::string m_str;
};

#ifdef _WIN32
// The module whose string table LoadString reads (default: the program's).
void SetStringResourceModule(HINSTANCE module);
#endif

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);

inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CString& b) { return !(b == a); }
inline bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
inline bool operator>(const CString& a, const CString& b) { return b < a; }
inline bool operator<=(const CString& a, const CString& b) { return !(b < a); }
inline bool operator>=(const CString& a, const CString& b) { return !(a < b); }

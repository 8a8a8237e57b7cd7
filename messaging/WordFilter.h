// The forbidden words of SMS texts, read from the program folder's "Invalid.txt" (GBK, one
// word per line), and the check that a text holds none of them.
#pragma once
#include <vector>

#include "CString.h"

class CWordFilter {
public:
    // Longest word line in bytes; a longer line is skipped.
    enum { MAX_LINE = 255 };

    // Reads the words of path, one per line (CR LF or LF; empty lines skipped), and makes them
    // the list; a file that cannot be opened keeps the list as it was. Returns the number of
    // words read.
    int Load(const char* path);
    // True, with the word, at the first word of the list that text contains, matched on whole
    // GBK characters only.
    bool FindIn(const char* text, CString& word) const;
    const std::vector<CString>& Words() const { return m_words; }

private:
    std::vector<CString> m_words;
};

// The process's list, loaded by every SMS window that is made.
extern CWordFilter g_wordFilter;

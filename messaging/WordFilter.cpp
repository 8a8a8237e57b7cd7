// Forbidden words: the list file and the search.
#include "WordFilter.h"

#include <fstream>
#include <string>

// Reads a list of words from a file and looks for them in a text. FindIn tries the words in file
// order, so the earliest listed match wins, not the earliest in the text.
CWordFilter g_wordFilter;

int CWordFilter::Load(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    std::vector<CString> words;
    std::string line;
    while (std::getline(file, line)) {
        // Binary mode leaves the CR in place; it goes before the length is checked.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.size() <= MAX_LINE)
            words.push_back(CString(line));
    }
    m_words.swap(words);
    return static_cast<int>(m_words.size());
}

bool CWordFilter::FindIn(const char* text, CString& word) const
{
    const CString whole(text);
    for (const CString& candidate : m_words)
        if (whole.Find(candidate) >= 0) {
            word = candidate;
            return true;
        }
    return false;
}

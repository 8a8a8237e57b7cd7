// A demo's scratch address book of user 10001 in a temporary folder, the contact windows'
// book under the build's program folder and skin set for as long as it lives.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "BookOnlyHost.h"
#include "ContactWindowsScope.h"
#include "TempDir.h"
#include "ZyCommBook.h"

class DemoBook {
public:
    // False when the book cannot be opened.
    bool Open()
    {
        m_book.SetBaseDir(m_dir.Dir().c_str());
        return m_book.SetUser("10001", "demo") && m_book.Open();
    }
    CContactDb& Book() { return m_book; }
    // Adds a contact with the given columns; its id.
    int Add(std::initializer_list<std::pair<int, const char*>> fields)
    {
        m_book.ClearNew();
        for (const auto& f : fields)
            m_book.SetNewField(f.first, f.second);
        m_book.InsertNew(0, 1, 1);
        return m_book.GetLastNewId();
    }
    // The book's folder, with a trailing backslash.
    std::string Folder() const { return m_dir.Dir(); }

private:
    TempDir m_dir; // outlives the book
    CContactDb m_book{1};
    BookOnlyHost m_host{&m_book};
    ContactWindowsScope m_scope{m_host};
};

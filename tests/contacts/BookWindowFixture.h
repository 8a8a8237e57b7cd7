// A scratch address book (BookFixture) for the windows of the contacts: the program folder
// and its skin set, the book's host registered as the contact windows' host, both put back at
// the end.
#pragma once
#include <vector>

#include "BookFixture.h"
#include "BookOnlyHost.h"
#include "ContactWindowsScope.h"

// The host of the book, writing down the editors asked for.
class EditorRecordingHost : public BookOnlyHost {
public:
    using BookOnlyHost::BookOnlyHost;
    void OpenContactEditor(int id) override { editors.push_back(id); }
    std::vector<int> editors;
};

class BookWindowFixture : public BookFixture {
protected:
    EditorRecordingHost host{&book};

private:
    ContactWindowsScope m_scope{host};
};

// A scratch address book (BookFixture) for the windows of the contacts: the program folder
// and its skin set, the book registered as the contact windows' host, both put back at the end.
#pragma once
#include <vector>

#include "BookFixture.h"
#include "BookOnlyHost.h"
#include "SkinFixtures.h"
#include "SkinPath.h"

// The host of the book, writing down the editors asked for.
class EditorRecordingHost : public BookOnlyHost {
public:
    void OpenContactEditor(int id) override { editors.push_back(id); }
    std::vector<int> editors;
};

class BookWindowFixture : public BookFixture {
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        m_savedApp = g_strAppPath;
        m_savedSkin = g_strSkinPath;
        g_strAppPath = ProgramFolder().c_str();
        g_strSkinPath = (ProgramFolder() + "skin\\").c_str();
        host.book = &book;
        SetContactWindowsHost(&host);
    }
    void TearDown() override
    {
        SetContactWindowsHost(nullptr);
        g_strAppPath = m_savedApp;
        g_strSkinPath = m_savedSkin;
    }

    EditorRecordingHost host;

private:
    CString m_savedApp, m_savedSkin;
};

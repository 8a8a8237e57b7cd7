// A per-user address book in a temporary folder, and a window that collects its notices.
#pragma once
#include <gtest/gtest.h>

#include "TempDir.h"
#include "ZyCommBook.h"

#include <utility>
#include <vector>

// A message-only window of the test thread; Take() returns the notices posted to it so far.
class NoticeWindow {
public:
    NoticeWindow()
    {
        m_hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    ~NoticeWindow() { DestroyWindow(m_hwnd); }
    HWND Handle() const { return m_hwnd; }

    std::vector<std::pair<int, LPARAM>> Take()
    {
        std::vector<std::pair<int, LPARAM>> got;
        MSG msg;
        while (PeekMessageA(&msg, m_hwnd, WM_BOOK_CHANGED, WM_BOOK_CHANGED, PM_REMOVE))
            got.emplace_back(static_cast<int>(msg.wParam), msg.lParam);
        return got;
    }

private:
    HWND m_hwnd;
};

class BookFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenBook(book, "10001")); }

    bool OpenBook(CContactDb& db, const char* uid)
    {
        db.SetBaseDir(dir.Dir().c_str());
        return db.SetUser(uid, "pw") && db.Open();
    }

    // Inserts a contact with the given columns and returns its id.
    int Add(std::vector<std::pair<int, const char*>> fields, int notify = 0)
    {
        book.ClearNew();
        for (const auto& f : fields)
            book.SetNewField(f.first, f.second);
        EXPECT_TRUE(book.InsertNew(notify, 1, 1));
        return book.GetLastNewId();
    }

    static CString Text(int n)
    {
        CString t;
        t.Format("%d", n);
        return t;
    }

    std::vector<CString> NamesOf(CDbRecordset& rs)
    {
        std::vector<CString> names;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            names.push_back(rs.GetField(NIKENAME));
        return names;
    }

    TempDir dir;
    CContactDb book{1};
};

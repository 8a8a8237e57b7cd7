// A scratch address book for the importer, the fake MAPI libraries of the fixture folder and
// the registry values an import reads and writes.
#pragma once
#include "BookFixture.h"
#include "ContactImporter.h"
#include "ScopedRegistryValue.h"
#include "TempDir.h"

#include <string>
#include <vector>

const char MAIL_CLIENTS_KEY[] = "SOFTWARE\\Clients\\Mail";

// One of the fake libraries: its fixture text in, its record out.
class FakeLibrary {
public:
    explicit FakeLibrary(HMODULE module)
        : m_setup(reinterpret_cast<void (*)(const char*)>(GetProcAddress(module, "FakeSetup"))),
          m_report(reinterpret_cast<const char* (*)()>(GetProcAddress(module, "FakeReport")))
    {
    }
    bool IsFake() const { return m_setup && m_report; }
    void Setup(const char* fixture) { m_setup(fixture); }
    std::string Report() { return m_report(); }

private:
    void (*m_setup)(const char*);
    const char* (*m_report)();
};

class ImportFixture : public BookFixture {
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        book.RegisterNotifyWindow(BOOK_ALL_CODES, notices.Handle());
    }

    // The given column of every contact, in the order stored.
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> values;
        CDbRecordset rs;
        if (book.SelectContacts(rs))
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
                values.push_back(rs.GetField(column).GetString());
        return values;
    }

    // The record has every call it was expected to see and nothing left behind.
    static void ExpectNothingLeft(const std::string& report)
    {
        EXPECT_NE(std::string::npos, report.find("live objects 0\nlive buffers 0\n")) << report;
        EXPECT_EQ(std::string::npos, report.find("too often")) << report;
        EXPECT_EQ(std::string::npos, report.find("not a live buffer")) << report;
    }

    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    NoticeWindow notices;
    CContactImporter importer{book};
};

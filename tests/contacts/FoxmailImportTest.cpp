// The Foxmail source: the program found through the registry or a running "Foxmail.exe", every
// book of its "Address" folder, and the columns stored for each record.
#include "FoxmailBookBuilder.h"
#include "ImportFixture.h"

#include <algorithm>

namespace {

const char FOXMAIL_KEY[] = "SOFTWARE\\Aerofox\\Foxmail";

// A running copy of the stand-in under a given name, stopped at the end of the scope.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& path)
    {
        char name[64];
        wsprintfA(name, "zytest_foxmail_%lu_%lu", GetCurrentProcessId(), GetTickCount());
        m_stop = CreateEventA(nullptr, TRUE, FALSE, name);
        // The path is quoted because it may hold spaces. The string is not const because
        // CreateProcess takes a writable command line.
        std::string commandLine = "\"" + path + "\" " + name;
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        // On failure the structure is zeroed; the null process handle then makes IsRunning return
        // false and the destructor skip its wait.
        if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_process))
            m_process = PROCESS_INFORMATION();
        else
            CloseHandle(m_process.hThread);
    }
    // Waits for the process to end, ten seconds at the most, so that an import after the scope
    // does not still find it running.
    ~RunningProgram()
    {
        SetEvent(m_stop);
        if (m_process.hProcess) {
            WaitForSingleObject(m_process.hProcess, 10000);
            CloseHandle(m_process.hProcess);
        }
        CloseHandle(m_stop);
    }
    bool IsRunning() const { return m_process.hProcess != nullptr; }

private:
    HANDLE m_stop;
    PROCESS_INFORMATION m_process = {};
};

class FoxmailImport : public ImportFixture {
protected:
    // A Foxmail folder with the stand-in under exeName; returns the program's path.
    std::string Install(const char* exeName)
    {
        CreateDirectoryA((install.Dir() + "Address").c_str(), nullptr);
        const std::string exe = install.File(exeName);
        EXPECT_TRUE(CopyFileA((FixtureDir() + "foxmail_stand_in.exe").c_str(), exe.c_str(), FALSE));
        return exe;
    }
    // The index and the box of a book share one base name. A failed ASSERT leaves this function,
    // not the test that called it.
    void WriteBook(const char* name, const FoxmailBookBuilder& b)
    {
        ASSERT_TRUE(WriteWholeFile(install.Dir() + "Address\\" + name + ".IND", b.Index()));
        ASSERT_TRUE(WriteWholeFile(install.Dir() + "Address\\" + name + ".BOX", b.Box()));
    }
    void ExpectNothingImported()
    {
        EXPECT_FALSE(importer.ImportFoxmail());
        EXPECT_TRUE(Column(NIKENAME).empty());
        EXPECT_TRUE(notices.Take().empty()) << "no batch was begun";
    }

    TempDir install;
    // Each test sets or removes this value before it imports, so one left by an installed Foxmail
    // does not decide the result. Writing under HKEY_LOCAL_MACHINE normally needs an elevated
    // process.
    ScopedRegistryValue executable{HKEY_LOCAL_MACHINE, FOXMAIL_KEY, "Executable"};
};

TEST_F(FoxmailImport, BooksOfTheRegisteredFolderWithTheirColumns)
{
    ASSERT_TRUE(executable.Set(Install("Foxmail.exe")));
    FoxmailBookBuilder friends;
    // The names come about in different ways: 张三 is last name plus first name, 小王 the nickname,
    // and 赵五 takes its last name from the display name. The fourth entry is marked deleted and
    // must not appear; the fifth is a group, stored under its display name.
    friends.Add({"Emails: a@x.cn\r\n b@x.cn\r\n c@x.cn\r\nFirstName: 三\r\nLastName: 张\r\nMobile: 139\r\n"
                 "Company: 甲公司\r\nHomeTel: 010\r\nOfficeTel: 020\r\n\r\n备注\r\n"})
        .Add({"NickName: 小王\r\nEmails: w@x.cn\r\n\r\n"})
        .Add({"FirstName: 五\r\n\r\n备注\r\n", "赵"})
        .Add({"NickName: 已删\r\n", "", false, true})
        .Add({"Members: a@x.cn\r\n\r\n", "同学", true});
    WriteBook("Friends", friends);
    WriteBook("Other", FoxmailBookBuilder().Add({"NickName: 另一本\r\n\r\n备注\r\n"}));
    // Read under the name up to the first dot: "Other" once more.
    ASSERT_TRUE(WriteWholeFile(install.Dir() + "Address\\Other.Copy.Ind", ""));

    EXPECT_TRUE(importer.ImportFoxmail());

    std::vector<std::string> names = Column(NIKENAME);
    // The order in which the books of the folder are read is not part of the test, hence the sort.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"另一本", "另一本", "同学", "小王", "张三", "赵五"}), names);

    CDbRecordset rs;
    ASSERT_TRUE(book.SearchContacts(rs, "张三"));
    EXPECT_EQ("139", std::string(rs.GetField(MOBILE1)));
    EXPECT_EQ("甲公司", std::string(rs.GetField(COMPANY)));
    EXPECT_EQ("a@x.cn", std::string(rs.GetField(EMAIL1)));
    EXPECT_EQ("b@x.cn", std::string(rs.GetField(EMAIL2))) << "a third address is not stored";
    EXPECT_EQ("010", std::string(rs.GetField(HOMEPHONE1)));
    EXPECT_EQ("020", std::string(rs.GetField(HOMEPHONE2)));
    EXPECT_EQ("11", std::string(rs.GetField(FROMSRC)));
    ASSERT_TRUE(book.SearchContacts(rs, "小王"));
    EXPECT_EQ("", std::string(rs.GetField(EMAIL1))) << "an address on the last line is empty";

    const auto got = notices.Take();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(BOOK_BATCH_ADDED, got[0].first);
}

TEST_F(FoxmailImport, RunningFoxmailExeNamesTheFolder)
{
    ASSERT_TRUE(executable.Remove());
    const std::string exe = Install("Foxmail.exe");
    WriteBook("Book", FoxmailBookBuilder().Add({"NickName: 运行中\r\n\r\n备注\r\n"}));
    {
        // The import has to run inside this scope: with the registry value removed, the process is
        // what leads to the folder.
        RunningProgram foxmail(exe);
        ASSERT_TRUE(foxmail.IsRunning());
        EXPECT_TRUE(importer.ImportFoxmail());
    }
    EXPECT_EQ(std::vector<std::string>{"运行中"}, Column(NIKENAME));
}

TEST_F(FoxmailImport, OtherCaseOrNoProgramImportsNothing)
{
    ASSERT_TRUE(executable.Remove());
    // The folder holds a book with a named record, so it is the program's name, compared with its
    // case, that stops the import.
    const std::string exe = Install("foxmail.exe");
    WriteBook("Book", FoxmailBookBuilder().Add({"NickName: 小写\r\n"}));
    {
        RunningProgram foxmail(exe);
        ASSERT_TRUE(foxmail.IsRunning());
        ExpectNothingImported();
    }
    ExpectNothingImported();
    // The folder and its book exist, but the program file named in the value does not, and this
    // must be enough to import nothing.
    ASSERT_TRUE(executable.Set(install.File("Missing.exe")));
    ExpectNothingImported();
}

}  // namespace

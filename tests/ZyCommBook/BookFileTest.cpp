// The synchronised file "CommBook.data": written by Flush, replaced from outside, checked
// before it is taken, and the needs of the synchronisation.
#include "BookFixture.h"

class BookFileTest : public BookFixture {
protected:
    std::string BookFile() { return dir.File("10001\\CommBook.data"); }

    // A valid book file with the given names, made by the book of another user.
    std::string MakeOtherBook(std::vector<const char*> names)
    {
        CContactDb other(0);
        EXPECT_TRUE(OpenBook(other, "20002"));
        for (const char* n : names) {
            other.ClearNew();
            other.SetNewField(NIKENAME, n);
            other.InsertNew(0, 1, 1);
        }
        EXPECT_TRUE(other.Flush());
        other.Close();
        return ReadWholeFile(dir.File("20002\\CommBook.data"));
    }

    // What a fresh store makes of a copy of the file.
    std::vector<CString> NamesInFile(const std::string& data)
    {
        CContactDb reader(0);
        CreateDirectoryA(dir.File("30003").c_str(), nullptr);
        WriteWholeFile(dir.File("30003\\CommBook.data"), data);
        EXPECT_TRUE(OpenBook(reader, "30003"));
        CDbRecordset rs;
        reader.SelectContacts(rs);
        return NamesOf(rs);
    }
};

TEST_F(BookFileTest, FlushWritesTheBookAndNothingElse)
{
    Add({{NIKENAME, "A"}});
    book.Settings().Insert("contactsOrder", "desc", "", "");
    book.Messages().SetOwner(0, "10001");
    book.Messages().AddMessage(0, 1, "20002", "p", "private words", 0, 0);
    ASSERT_TRUE(book.Flush());
    std::string data = ReadWholeFile(BookFile());
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(std::string::npos, data.find("private words"));
    EXPECT_EQ(std::string::npos, data.find("contactsOrder"));
    EXPECT_EQ((std::vector<CString>{"A"}), NamesInFile(data));
}

TEST_F(BookFileTest, ReplacedFileIsReadByOpenAndReloadKeepingLocalData)
{
    NoticeWindow w;
    book.RegisterNotifyWindow(BOOK_ALL_CODES, w.Handle());
    Add({{NIKENAME, "old"}});
    book.Settings().Insert("contactsOrder", "desc", "", "");
    book.MarkMailSeen("m1", "");
    ASSERT_TRUE(book.Flush());
    std::string downloaded = MakeOtherBook({"new1", "new2"});
    w.Take();

    WriteWholeFile(BookFile(), downloaded);
    ASSERT_TRUE(book.Open());
    ASSERT_TRUE(book.Reload());
    EXPECT_FALSE(book.IsFileRefused());

    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContacts(rs));
    EXPECT_EQ((std::vector<CString>{"new1", "new2"}), NamesOf(rs));
    auto notices = w.Take();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(BOOK_BATCH_ADDED, notices[0].first);
    rs.MoveFirst();
    EXPECT_EQ(rs.GetFieldInt(IDKEY, 0), notices[0].second) << "the first contact of the new book";
    EXPECT_TRUE(book.IsMailSeen("m1"));
    char order[16];
    book.Settings().Get("contactsOrder", "", sizeof(order), order, nullptr, nullptr);
    EXPECT_STREQ("desc", order);
    EXPECT_FALSE(book.NeedsUpload()) << "the book is the service's copy";
}

TEST_F(BookFileTest, FileThatIsNotABookIsRefusedAndThePreviousKept)
{
    Add({{NIKENAME, "mine"}});
    ASSERT_TRUE(book.Flush());
    std::string good = ReadWholeFile(BookFile());
    std::string otherSchema;
    {
        CSqlDb db;  // a database, but not a book
        std::string path = dir.File("plain.db");
        db.Open(path.c_str());
        db.Exec("CREATE TABLE contacts(x)");
        db.Close();
        otherSchema = ReadWholeFile(path);
    }
    std::string truncated = good.substr(0, good.size() / 2);
    for (const std::string& bad : {std::string(), std::string("not a database at all"), otherSchema, truncated}) {
        WriteWholeFile(BookFile(), bad);
        ASSERT_TRUE(book.Open());
        book.Reload();
        EXPECT_TRUE(book.IsFileRefused()) << bad.size();
        CDbRecordset rs;
        ASSERT_TRUE(book.SelectContacts(rs));
        EXPECT_EQ((std::vector<CString>{"mine"}), NamesOf(rs));
        EXPECT_EQ((std::vector<CString>{"mine"}), NamesInFile(ReadWholeFile(BookFile())))
            << "the book in use is written back";
    }
}

TEST_F(BookFileTest, UnflushedChangesSurviveReopen)
{
    ASSERT_TRUE(book.Flush());
    Add({{NIKENAME, "A"}});
    book.Close();
    CContactDb again;
    ASSERT_TRUE(OpenBook(again, "10001"));
    CDbRecordset rs;
    ASSERT_TRUE(again.SelectContacts(rs));
    EXPECT_EQ((std::vector<CString>{"A"}), NamesOf(rs));
    EXPECT_EQ((std::vector<CString>{"A"}), NamesInFile(ReadWholeFile(BookFile()))) << "written at close";
}

TEST_F(BookFileTest, ChangeDuringAnUploadStaysPending)
{
    Add({{NIKENAME, "A"}});
    ASSERT_TRUE(book.Flush());  // the copy that is uploaded
    int uploaded = book.GetBookVersion();
    Add({{NIKENAME, "B"}});     // made while the upload runs
    book.ClearUploadPending();
    EXPECT_TRUE(book.NeedsUpload());
    EXPECT_GT(book.GetBookVersion(), uploaded);
}

TEST_F(BookFileTest, FlushRewritesAMissingFile)
{
    ASSERT_TRUE(book.Flush());
    ASSERT_TRUE(DeleteFileA(BookFile().c_str()));
    ASSERT_TRUE(book.Flush());
    EXPECT_FALSE(ReadWholeFile(BookFile()).empty());
}

TEST_F(BookFileTest, SwitchingUsersKeepsEachBookInItsOwnFolder)
{
    Add({{NIKENAME, "A's friend"}});
    ASSERT_TRUE(book.SetUser("20002", "pw"));
    ASSERT_TRUE(book.Open());
    CDbRecordset rs;
    EXPECT_FALSE(book.SelectContacts(rs));
    Add({{NIKENAME, "B's friend"}});

    ASSERT_TRUE(book.SetUser("10001", "pw"));
    ASSERT_TRUE(book.Open());
    ASSERT_TRUE(book.SelectContacts(rs));
    EXPECT_EQ((std::vector<CString>{"A's friend"}), NamesOf(rs));
    EXPECT_EQ((std::vector<CString>{"A's friend"}), NamesInFile(ReadWholeFile(BookFile())));
    EXPECT_EQ((std::vector<CString>{"B's friend"}), NamesInFile(ReadWholeFile(dir.File("20002\\CommBook.data"))));
}

TEST_F(BookFileTest, FlushInsideABatchWritesAfterTheCommit)
{
    book.BeginTransaction();
    Add({{NIKENAME, "A"}});
    ASSERT_TRUE(book.Flush());
    ASSERT_TRUE(book.EndTransaction(1));
    EXPECT_EQ((std::vector<CString>{"A"}), NamesInFile(ReadWholeFile(BookFile())));
}

TEST_F(BookFileTest, SynchronisationNeeds)
{
    EXPECT_FALSE(book.NeedsUpload());
    EXPECT_FALSE(book.NeedsDownload());
    int v0 = book.GetBookVersion();

    int id = Add({{NIKENAME, "A"}});
    EXPECT_TRUE(book.NeedsUpload());
    EXPECT_EQ(v0 + 1, book.GetBookVersion());
    Add({{NIKENAME, "B"}});
    EXPECT_EQ(v0 + 1, book.GetBookVersion()) << "one version per run of changes";

    book.Flush();
    book.ClearUploadPending();
    EXPECT_FALSE(book.NeedsUpload());
    book.SetPresence("1", 1);
    book.ClearUpdate();
    book.SetUpdateField(ZYSTATUS, "1");
    book.UpdateByKey(Text(id), 1);
    EXPECT_FALSE(book.NeedsUpload()) << "presence is not a change of the book";

    book.AddGroup("G", 0, 0, 1, 1);
    EXPECT_TRUE(book.NeedsUpload());
    EXPECT_EQ(v0 + 2, book.GetBookVersion());

    book.SetServerBookVersion(v0 + 5);
    EXPECT_TRUE(book.NeedsDownload());
    book.SetServerBookVersion(v0 + 2);
    EXPECT_FALSE(book.NeedsDownload());

    book.SetServerBookVersion(v0 + 7);
    book.Flush();
    book.ClearUploadPending();
    Add({{NIKENAME, "C"}});
    EXPECT_EQ(v0 + 3, book.GetBookVersion());
    book.SetServerBookVersion(v0 + 7);
    book.Flush();
    book.ClearUploadPending();
    book.SetServerBookVersion(v0 + 7);
    Add({{NIKENAME, "D"}});
    EXPECT_EQ(v0 + 8, book.GetBookVersion()) << "a change goes above the service's version";

    book.SetServerBookVersion(v0 + 20);
    WriteWholeFile(BookFile(), MakeOtherBook({"X"}));
    book.Open();
    book.Reload();
    EXPECT_FALSE(book.NeedsDownload()) << "the download was applied";
}

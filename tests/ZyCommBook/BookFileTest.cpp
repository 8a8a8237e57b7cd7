// The synchronised file "CommBook.data": written by Flush, replaced from outside, checked
// before it is taken, and the needs of the synchronisation.
#include "BookFixture.h"

// Checks how a contact store and its synchronised file work together: changes reach the file
// through Flush or Close, and a file put in its place is taken or refused by Open and Reload, with
// GetFileResult giving the outcome. The helpers make files with real stores of other users, each
// in its own folder under dir, pass them round as whole byte strings, and judge a file by the
// names a second store reads from it. Tests that expect a download to be taken first call
// Uploaded, because a book with changes waiting for upload refuses it.
class BookFileTest : public BookFixture {
protected:
    std::string BookFile() { return dir.File("10001\\CommBook.data"); }

    // A valid book file with the given names, made by the book of another user.
    std::string MakeOtherBook(std::vector<const char*> names)
    {
        // The 20002 folder lasts as long as the test, so a second call adds to the names of the
        // first. The checks are EXPECT, since ASSERT needs a function that returns void.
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

    // A valid book with the given names, altered by SQL run on its file.
    std::string AlteredBook(std::vector<const char*> names, const std::string& sql)
    {
        std::string path = dir.File("altered.data");
        WriteWholeFile(path, MakeOtherBook(names));
        CSqlDb db;
        EXPECT_TRUE(db.Open(path.c_str()));
        EXPECT_TRUE(db.Exec(sql.c_str())) << sql << ": " << db.LastError().GetString();
        db.Close();
        return ReadWholeFile(path);
    }

    // The service has the book as it is now (an upload went through).
    void Uploaded()
    {
        // The order of an upload: the file is written first, then that state is declared sent.
        ASSERT_TRUE(book.Flush());
        book.ClearUploadPending();
        ASSERT_FALSE(book.NeedsUpload());
    }

    // Replaces the file as a finished download does, then Open and Reload.
    void TakeDownload(const std::string& data)
    {
        // Open and Reload succeed for a refused file as well, so the tests read GetFileResult for
        // the outcome.
        WriteWholeFile(BookFile(), data);
        ASSERT_TRUE(book.Open());
        ASSERT_TRUE(book.Reload());
    }

    std::vector<CString> Names()
    {
        // SelectContacts returns false for a book without contacts, so its result is not checked
        // here.
        CDbRecordset rs;
        book.SelectContacts(rs);
        return NamesOf(rs);
    }

    // What a fresh store makes of a copy of the file.
    std::vector<CString> NamesInFile(const std::string& data)
    {
        CContactDb reader(0);
        // The result is ignored, as the folder exists from the second call in a test on.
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
    // Looks through the raw bytes, so that settings or messages would show up wherever in the file
    // they were stored.
    EXPECT_EQ(std::string::npos, data.find("private words"));
    EXPECT_EQ(std::string::npos, data.find("contactsOrder"));
    EXPECT_EQ((std::vector<CString>{"A"}), NamesInFile(data));
}

TEST_F(BookFileTest, ReplacedFileIsReadByOpenAndReloadKeepingLocalData)
{
    NoticeWindow w;
    book.RegisterNotifyWindow(BOOK_ALL_CODES, w.Handle());
    int old = Add({{NIKENAME, "old"}});
    book.Settings().Insert("contactsOrder", "desc", "", "");
    book.MarkMailSeen("m1", "");
    Uploaded();
    std::string downloaded = MakeOtherBook({"new1", "new2"});
    // Drops the notices of the set-up, so that the next Take shows those of the download alone.
    w.Take();

    TakeDownload(downloaded);
    EXPECT_EQ(BOOK_FILE_TAKEN, book.GetFileResult());
    EXPECT_EQ((std::vector<CString>{"new1", "new2"}), Names());
    // Contacts are compared by id. Both books number theirs alike, so new1 has the id of old and
    // counts as a change to it, and new2, one higher, as an addition.
    EXPECT_EQ((std::vector<std::pair<int, LPARAM>>{{BOOK_CONTACT_CHANGED, old}, {BOOK_CONTACT_ADDED, old + 1}}),
              w.Take())
        << "the same contact ids on both machines";
    EXPECT_TRUE(book.IsMailSeen("m1"));
    char order[16];
    book.Settings().Get("contactsOrder", "", sizeof(order), order, nullptr, nullptr);
    EXPECT_STREQ("desc", order);
    EXPECT_FALSE(book.NeedsUpload()) << "the book is the service's copy";
}

TEST_F(BookFileTest, FileThatIsNotABookIsRefusedAndThePreviousKept)
{
    Add({{NIKENAME, "mine"}});
    Uploaded();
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
    // Views and triggers would run in the store: the schema holds the store's own tables only.
    CString viewColumns;
    // Gives the view a column for each book column, in the form 'x' AS name with a comma before
    // all but the first, so that it differs from the real table in kind, not in its column names.
    for (int i = 0; i < BOOK_COLUMN_COUNT; ++i)
        viewColumns.AppendFormat("%s'x' AS %s", i ? ", " : "", BookColumnName(i));
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {
        {"empty", std::string()},
        {"no database", std::string("not a database at all")},
        {"other tables", otherSchema},
        {"cut in half", truncated},
        {"contacts as a view",
         AlteredBook({"viewed"}, "DROP TABLE contacts; CREATE VIEW contacts AS SELECT " +
                                     std::string(viewColumns.GetString()))},
        {"trigger", AlteredBook({"trig"}, "CREATE TRIGGER wipe AFTER INSERT ON contacts BEGIN DELETE FROM contacts; END")},
        {"extra view", AlteredBook({"extra"}, "CREATE VIEW everyone AS SELECT * FROM contacts")},
        {"extra table", AlteredBook({"extra"}, "CREATE TABLE more(x)")},
        {"extra column", AlteredBook({"extra"}, "ALTER TABLE groups ADD COLUMN x TEXT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TakeDownload(c.data);
        EXPECT_EQ(BOOK_FILE_NOT_A_BOOK, book.GetFileResult());
        EXPECT_EQ((std::vector<CString>{"mine"}), Names());
        EXPECT_EQ((std::vector<CString>{"mine"}), NamesInFile(ReadWholeFile(BookFile())))
            << "the book in use is written back";
        // An insert is what would set off a trigger like wipe and empty the book.
        Add({{NIKENAME, "probe"}});
        EXPECT_EQ((std::vector<CString>{"mine", "probe"}), Names()) << "nothing of the file runs in the book";
        // Goes back to the one contact and no pending change, so that the next case is refused for
        // its own content.
        book.DeleteContact(Text(book.GetLastNewId()), 0, 1);
        Uploaded();
    }
}

TEST_F(BookFileTest, DownloadCutAtAnyPointLeavesThePreviousBookUsable)
{
    Add({{NIKENAME, "before1"}});
    Add({{NIKENAME, "before2"}});
    Uploaded();
    const std::string full = MakeOtherBook({"after"});
    // The full length is kept out of the list: it is the one that must be taken, after all the
    // refusals.
    std::vector<size_t> cuts = {0, 1, 15, 16, 99, 100, full.size() - 1};
    for (size_t cut = 512; cut < full.size(); cut += 512)
        cuts.push_back(cut);
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        TakeDownload(full.substr(0, cut));
        EXPECT_EQ(BOOK_FILE_NOT_A_BOOK, book.GetFileResult());
        EXPECT_EQ((std::vector<CString>{"before1", "before2"}), Names());
        int probe = Add({{NIKENAME, "probe"}});
        EXPECT_EQ(3u, Names().size());
        EXPECT_TRUE(book.DeleteContact(Text(probe), 0, 1));
        Uploaded();
    }
    TakeDownload(full);
    EXPECT_EQ(BOOK_FILE_TAKEN, book.GetFileResult());
    EXPECT_EQ((std::vector<CString>{"after"}), Names());
}

TEST_F(BookFileTest, DownloadIsNotOverwrittenByAnUnsavedCollapse)
{
    int g = book.AddGroup("G", 0, 0, 1, 1);
    Add({{NIKENAME, "mine"}});
    Uploaded();
    // Leaves a change in the store that the file lacks but that does not count as pending for
    // upload, or the download would be refused.
    ASSERT_TRUE(book.SetGroupExpand(g, 1));  // saved with the next write of the file
    TakeDownload(MakeOtherBook({"theirs"}));
    EXPECT_EQ(BOOK_FILE_TAKEN, book.GetFileResult());
    EXPECT_EQ((std::vector<CString>{"theirs"}), Names());
    EXPECT_EQ((std::vector<CString>{"theirs"}), NamesInFile(ReadWholeFile(BookFile())));
}

TEST_F(BookFileTest, DownloadWhileChangesWaitForTheirUploadIsRefused)
{
    Add({{NIKENAME, "mine"}});
    // Now both sides have moved: the contact waits for its upload and the service's version is
    // ahead.
    book.SetServerBookVersion(40);
    TakeDownload(MakeOtherBook({"theirs"}));
    EXPECT_EQ(BOOK_FILE_CHANGES_PENDING, book.GetFileResult());
    EXPECT_EQ((std::vector<CString>{"mine"}), Names());
    EXPECT_EQ((std::vector<CString>{"mine"}), NamesInFile(ReadWholeFile(BookFile())));
    EXPECT_TRUE(book.NeedsUpload());
    EXPECT_GT(book.GetBookVersion(), 40u) << "the upload goes above the service's copy";
    EXPECT_FALSE(book.NeedsDownload());
}

TEST_F(BookFileTest, ReloadTellsWhatTheDownloadChanged)
{
    NoticeWindow w;
    book.RegisterNotifyWindow(BOOK_ALL_CODES, w.Handle());
    int same = Add({{NIKENAME, "same"}, {ZYUID, "80001"}});
    int changed = Add({{NIKENAME, "changed"}});
    int gone = Add({{NIKENAME, "gone"}});
    int renamed = book.AddGroup("renamed", 0, 0, 1, 1);
    Uploaded();

    // The other machine starts from the same book.
    CreateDirectoryA(dir.File("20002").c_str(), nullptr);
    // Copying the file gives both stores the same ids, so changed, gone and renamed mean the same
    // rows in each.
    ASSERT_TRUE(CopyFileA(BookFile().c_str(), dir.File("20002\\CommBook.data").c_str(), FALSE));
    CContactDb other(0);
    ASSERT_TRUE(OpenBook(other, "20002"));
    other.SetPresence("80001", 1);  // presence is no change of the book
    other.ClearUpdate();
    other.SetUpdateField(COMPANY, "new company");
    ASSERT_TRUE(other.UpdateByKey(Text(changed), 1));
    ASSERT_TRUE(other.DeleteContact(Text(gone), 1, 1));
    other.ClearNew();
    other.SetNewField(NIKENAME, "added");
    ASSERT_TRUE(other.InsertNew(1, 1, 1));
    int added = other.GetLastNewId();
    ASSERT_TRUE(other.RenameGroup(renamed, "new name", 1, 1));
    int newGroup = other.AddGroup("new group", 0, 0, 1, 1);
    ASSERT_TRUE(other.Flush());
    std::string theirs = ReadWholeFile(dir.File("20002\\CommBook.data"));
    other.Close();
    w.Take();

    TakeDownload(theirs);
    EXPECT_EQ(BOOK_FILE_TAKEN, book.GetFileResult());
    // Compared in order: groups come before contacts. The contact same is missing, as only its
    // presence was set.
    EXPECT_EQ((std::vector<std::pair<int, LPARAM>>{{BOOK_GROUP_CHANGED, renamed},
                                                    {BOOK_GROUP_ADDED, newGroup},
                                                    {BOOK_CONTACT_CHANGED, changed},
                                                    {BOOK_CONTACT_DELETED, gone},
                                                    {BOOK_CONTACT_ADDED, added}}),
              w.Take());
    EXPECT_NE(same, added);
    // No new file has come, so there is nothing to tell a second time.
    ASSERT_TRUE(book.Reload());
    EXPECT_TRUE(w.Take().empty()) << "told once";
}

TEST_F(BookFileTest, ChangesLeftOnlyInTheWorkingCopyByACrashAreUploaded)
{
    Add({{NIKENAME, "A"}});
    Uploaded();
    Add({{NIKENAME, "B"}});  // the run ends here without closing the book
    // The next start finds the files as the crashed run left them.
    CreateDirectoryA(dir.File("40004").c_str(), nullptr);
    CreateDirectoryA(dir.File("40004\\Data").c_str(), nullptr);
    // The synchronised file holds A alone; B is in the working copy, which is copied here while
    // the store is still open, as a crash would leave it.
    for (const char* f : {"CommBook.data", "Data\\CommBook.work", "Data\\Local.data"})
        ASSERT_TRUE(CopyFileA(dir.File((std::string("10001\\") + f).c_str()).c_str(),
                              dir.File((std::string("40004\\") + f).c_str()).c_str(), FALSE))
            << f;
    CContactDb next(0);
    ASSERT_TRUE(OpenBook(next, "40004"));
    // The file is older than the working copy but is the one the store wrote itself, so it does
    // not displace B.
    EXPECT_EQ(BOOK_FILE_OWN, next.GetFileResult());
    EXPECT_TRUE(next.NeedsUpload());
    ASSERT_TRUE(next.Flush());  // as the upload does before it copies the file
    EXPECT_EQ((std::vector<CString>{"A", "B"}), NamesInFile(ReadWholeFile(dir.File("40004\\CommBook.data"))));
}

TEST_F(BookFileTest, RolledBackBatchLeavesTheBookUnchanged)
{
    Uploaded();
    unsigned v = book.GetBookVersion();
    ASSERT_TRUE(book.BeginTransaction());
    Add({{NIKENAME, "A"}});
    book.AddGroup("G", 0, 0, 0, 1);
    // 0 rolls the batch back and gives false; the version must return to v with it.
    EXPECT_FALSE(book.EndTransaction(0));
    EXPECT_FALSE(book.NeedsUpload());
    EXPECT_EQ(v, book.GetBookVersion());

    book.SetServerBookVersion(v + 5);
    // Had the undone batch left its mark as pending, this change could join that run and the
    // version might not rise above v + 5.
    Add({{NIKENAME, "B"}});
    EXPECT_TRUE(book.NeedsUpload());
    EXPECT_GT(book.GetBookVersion(), v + 5) << "the next real change goes above the service's version";
}

TEST_F(BookFileTest, UnflushedChangesSurviveReopen)
{
    // Puts a file without A on disk, so that A can reach it only by the Close below.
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
    unsigned uploaded = book.GetBookVersion();
    Add({{NIKENAME, "B"}});     // made while the upload runs
    // Clears the need for the flushed version, not for the later one that B has raised, so B still
    // gets its upload.
    book.ClearUploadPending();
    EXPECT_TRUE(book.NeedsUpload());
    EXPECT_GT(book.GetBookVersion(), uploaded);
}

TEST_F(BookFileTest, FlushRewritesAMissingFile)
{
    ASSERT_TRUE(book.Flush());
    ASSERT_TRUE(DeleteFileA(BookFile().c_str()));
    // Nothing has changed since the first Flush; the missing file alone must cause the write.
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
    // No Flush was called: changing users has to write out the book that is left.
    EXPECT_EQ((std::vector<CString>{"A's friend"}), NamesInFile(ReadWholeFile(BookFile())));
    EXPECT_EQ((std::vector<CString>{"B's friend"}), NamesInFile(ReadWholeFile(dir.File("20002\\CommBook.data"))));
}

TEST_F(BookFileTest, FlushInsideABatchWritesAfterTheCommit)
{
    book.BeginTransaction();
    Add({{NIKENAME, "A"}});
    // Returns true although the batch is still open; the write waits for EndTransaction(1).
    ASSERT_TRUE(book.Flush());
    ASSERT_TRUE(book.EndTransaction(1));
    EXPECT_EQ((std::vector<CString>{"A"}), NamesInFile(ReadWholeFile(BookFile())));
}

TEST_F(BookFileTest, SynchronisationNeeds)
{
    EXPECT_FALSE(book.NeedsUpload());
    EXPECT_FALSE(book.NeedsDownload());
    unsigned v0 = book.GetBookVersion();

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

    // The upload ended the run, so the next change starts a new version: v0 + 1 becomes v0 + 2.
    book.AddGroup("G", 0, 0, 1, 1);
    EXPECT_TRUE(book.NeedsUpload());
    EXPECT_EQ(v0 + 2, book.GetBookVersion());

    book.SetServerBookVersion(v0 + 5);
    EXPECT_TRUE(book.NeedsDownload());
    // Equal versions need no download; it takes a higher one at the service.
    book.SetServerBookVersion(v0 + 2);
    EXPECT_FALSE(book.NeedsDownload());

    book.SetServerBookVersion(v0 + 7);
    book.Flush();
    book.ClearUploadPending();
    Add({{NIKENAME, "C"}});
    // ClearUploadPending makes the version just uploaded the service's, in place of the v0 + 7 set
    // before, so C goes from v0 + 2 to v0 + 3.
    EXPECT_EQ(v0 + 3, book.GetBookVersion());
    book.SetServerBookVersion(v0 + 7);
    book.Flush();
    book.ClearUploadPending();
    // Set again after the clear, so it counts: D goes one above the higher of v0 + 3 and v0 + 7,
    // which is v0 + 8.
    book.SetServerBookVersion(v0 + 7);
    Add({{NIKENAME, "D"}});
    EXPECT_EQ(v0 + 8, book.GetBookVersion()) << "a change goes above the service's version";

    book.SetServerBookVersion(v0 + 20);
    WriteWholeFile(BookFile(), MakeOtherBook({"X"}));
    book.Open();
    book.Reload();
    EXPECT_FALSE(book.NeedsDownload()) << "the download was applied";
}

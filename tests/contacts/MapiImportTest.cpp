// Outlook and Windows Address Book imports against the fake MAPI32.DLL and the fake address-book
// library of the fixture folder, into a scratch book.
#include "ImportFixture.h"

namespace {

// The key's default value holds the path of the address-book library.
const char WAB_KEY[] = "Software\\Microsoft\\WAB\\DLLPath";
const char OUTLOOK[] = "Microsoft Outlook";

// The smallest script that yields a contact: container ab with one named row. The logon tests put
// their own profile and refusal lines in front of it.
const char ONE_ROW[] = "path 0FFF0102=ab\nobject ab 4\nrow 3001001E=甲\n";

// Address-book containers and the first store's folders.
const char CONTAINERS[] =
    "profile 个人\n"
    "path 39000003=0|0FFF0102=ab1|3001001E=联系人\n"
    "path 39000003=0x50000|0FFF0102=ab2\n"
    "path 0FFF0102=mu1\n"
    "path 0FFF0102=nowhere\n"
    "object ab1 4\n"
    "row 3001001E=容器里的人\n"
    "object ab2 4\n"
    "row 3001001E=不特定的容器\n"
    "object mu1 6\n"
    "prop 3001001E=邮件用户\n"
    "store 3001001E=个人文件夹|0FFF0102=st1\n"
    "store 3001001E=第二个|0FFF0102=st2\n"
    "object st1 1\n"
    "prop 35E00102=top\n"
    "object st2 1\n"
    "prop 35E00102=top2\n"
    "object top 3\n"
    "folder inbox\n"
    "folder lower\n"
    "folder cts\n"
    "folder cts2\n"
    "object inbox 3\n"
    "prop 3613001E=IPF.Note\n"
    "folder deep\n"
    "object deep 3\n"
    "prop 3613001E=IPF.Contact\n"
    "row 3001001E=深层文件夹\n"
    "object lower 3\n"
    "prop 3613001E=ipf.contact\n"
    "row 3001001E=小写类\n"
    "object cts 3\n"
    "prop 3001001E=联系人\n"
    "prop 3613001E=IPF.Contact\n"
    "row 3001001E=文件夹里的人\n"
    "object cts2 3\n"
    "prop 3613001E=IPF.Contact\n"
    "row 3001001E=第二个联系人文件夹\n"
    "object top2 3\n"
    "folder cts3\n"
    "object cts3 3\n"
    "prop 3613001E=IPF.Contact\n"
    "row 3001001E=第二个存储\n";

class MapiImport : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        SetDllDirectoryA(FixtureDir().c_str());
        // Loaded before the importer runs, so its own load by this name gets the same module, and
        // the script and report stay reachable through this handle.
        mapi = LoadLibraryA("MAPI32.DLL");
        ASSERT_NE(nullptr, mapi);
        ASSERT_TRUE(FakeLibrary(mapi).IsFake()) << "Wine's own MAPI32 was loaded: is the DLL override there?";
        // Each test starts with no default mail client, whatever the machine has set.
        ASSERT_TRUE(mailClient.Remove());
    }
    void TearDown() override
    {
        SetDllDirectoryA(nullptr);
        // Null when SetUp stopped at its first check.
        if (mapi)
            FreeLibrary(mapi);
    }

    // Scripts the fake, runs one Outlook import and checks that nothing it opened is left over,
    // even when the import is expected to fail. Returns the fake's report, the record of the
    // calls, for closer checks. It may be called again in one test; the book keeps its contacts.
    std::string RunOutlook(const std::string& fixture, bool expectOpened = true)
    {
        FakeLibrary fake(mapi);
        fake.Setup(fixture.c_str());
        EXPECT_EQ(expectOpened, importer.Import(IMPORT_OUTLOOK));
        const std::string report = fake.Report();
        ExpectNothingLeft(report);
        return report;
    }

    HMODULE mapi = nullptr;
    ScopedRegistryValue mailClient{HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, nullptr};
};

TEST_F(MapiImport, RowsGiveTheirColumns)
{
    const std::string fixture = std::string("profile p\npath 0FFF0102=ab\nobject ab 4\n") +
        "row 3001001E=张三|3003001E=zs@x.cn|3A16001F=甲公司|3A08001F=010-1|3A09001F=010-2|3A1C001F=139\n"
        "row 3001001E=只有家|3A09001F=020-2\n"
        "row 3001001E=只有公司|3A08001F=030-1\n"
        "row 3001001E=传真|3002001E=FAX\n"
        "row 3001001E=小写传真|3002001E=fax\n"
        "row 3003001E=nameless@x.cn\n"
        "row !\n"
        "row 0FFF0102=mu1|3003001E=mu@x.cn\n"
        "object mu1 6\n"
        "prop 3001001E=邮件用户\n"
        "prop 3A16001F=乙公司\n";
    const std::string report = RunOutlook(fixture);

    typedef std::vector<std::string> Texts;
    // The columns below line up by index, one entry per imported contact. A row without a name is
    // kept with an empty one. The last row carries only an address and an entry id; its name and
    // company come from the object mu1.
    EXPECT_EQ((Texts{"张三", "只有家", "只有公司", "小写传真", "", "邮件用户"}), Column(NIKENAME))
        << "\"FAX\" and the unreadable row are skipped\n" << report;
    EXPECT_EQ((Texts{"zs@x.cn", "", "", "", "nameless@x.cn", "mu@x.cn"}), Column(EMAIL1));
    EXPECT_EQ((Texts{"甲公司", "", "", "", "", "乙公司"}), Column(COMPANY)) << "wide texts arrive as GBK";
    // 3A08001F goes first and 3A09001F second, but a lone number moves up: "只有家" has only
    // 3A09001F=020-2, and it lands in HOMEPHONE1 with HOMEPHONE2 empty.
    EXPECT_EQ((Texts{"010-1", "020-2", "030-1", "", "", ""}), Column(HOMEPHONE1));
    EXPECT_EQ((Texts{"010-2", "", "", "", "", ""}), Column(HOMEPHONE2));
    EXPECT_EQ((Texts{"139", "", "", "", "", ""}), Column(MOBILE1));
}

TEST_F(MapiImport, ContainersAndTheContactsFolderInOneBatch)
{
    const std::string report = RunOutlook(CONTAINERS);
    // Of all these entries two count. ab1 is the usable container. Among the folders directly
    // under top, cts is the first with the exact class IPF.Contact: inbox has another class, lower
    // differs in case, deep is nested, cts2 comes later, and cts3 belongs to the second store.
    EXPECT_EQ((std::vector<std::string>{"容器里的人", "文件夹里的人"}), Column(NIKENAME)) << report;
    EXPECT_NE(std::string::npos, report.find("OpenMsgStore flags=16"));
    EXPECT_EQ(0, Count(report, "contents of ab2")) << "DT_NOT_SPECIFIC rows are skipped";
    EXPECT_EQ(0, Count(report, "contents of mu1")) << "a mail user is no container";
    EXPECT_EQ(1, Count(report, "Logoff"));

    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContacts(rs));
    const auto got = notices.Take();
    // Both contacts share one notice, which carries the id of the first record the book returns.
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(BOOK_BATCH_ADDED, got[0].first);
    EXPECT_EQ(atoi(rs.GetField(IDKEY)), got[0].second);
}

TEST_F(MapiImport, WithoutContactsFolderTheContainersStillImport)
{
    std::string noFolder = CONTAINERS;
    // 11 is the length of "folder cts\n". The line break in the search keeps it from matching
    // cts2, whose line is one byte longer. With both gone, the nested, lower-case and second-store
    // folders must still not be taken as a substitute.
    noFolder.replace(noFolder.find("folder cts\n"), 11, "");
    noFolder.replace(noFolder.find("folder cts2\n"), 12, "");
    RunOutlook(noFolder);
    EXPECT_EQ(std::vector<std::string>{"容器里的人"}, Column(NIKENAME));

    // Even with the stores refused, Import must return true, as RunOutlook expects by default.
    RunOutlook(std::string(CONTAINERS) + "refuse stores\n");
    EXPECT_EQ((std::vector<std::string>{"容器里的人", "容器里的人"}), Column(NIKENAME)) << "every import adds again";
}

struct LogonCase {
    const char* name;
    const char* fixture;
    const char* prior;   // the default mail client before, null: none
    // What Import returns, and also whether the row of ONE_ROW reaches the book.
    bool opened;
    // Searched for as part of the report, so a case may give only the piece it cares about.
    const char* logon;   // the logon the fake saw, null: none
    int uninitialized;   // MAPIUninitialize calls
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the struct's
// raw bytes.
void PrintTo(const LogonCase& c, std::ostream* os) { *os << c.name; }

class MapiLogon : public MapiImport, public ::testing::WithParamInterface<LogonCase> {};

TEST_P(MapiLogon, MailClientSwitchedForTheLogonOnlyAndMapiPaired)
{
    const LogonCase& c = GetParam();
    // Longer than the 260 bytes of a fixed buffer.
    const std::string prior = c.prior ? std::string(c.prior) + std::string(300, 'x') : "";
    if (c.prior) {
        ASSERT_TRUE(mailClient.Set(prior));
    }

    const std::string report = RunOutlook(std::string(c.fixture) + ONE_ROW, c.opened);

    if (c.logon)
        EXPECT_NE(std::string::npos, report.find(c.logon)) << report;
    else
        EXPECT_EQ(0, Count(report, "MAPILogonEx")) << report;
    // One call for each successful initialization, also when the logon or the address book is
    // refused afterwards; none when the initialization itself failed.
    EXPECT_EQ(c.uninitialized, Count(report, "MAPIUninitialize"));
    // The value must be back exactly, all 300 added characters included. Where there was none
    // before, it has to be absent again and not left empty.
    EXPECT_EQ(c.prior ? prior : "(none)", RegistryText(HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, nullptr));
    EXPECT_EQ(c.opened, !Column(NIKENAME).empty());
}

// A single profile is passed by name. With two profiles, or when the profile list is refused, the
// logon gets a null name. The refusals after that fail the import but must still restore the mail
// client. The names given by the lambda become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapiLogon,
    ::testing::Values(
        LogonCase{"OneProfileNoClient", "profile 个人\n", nullptr, true,
                  "MAPILogonEx profile=个人 password=(null) flags=0x8003 mail=Microsoft Outlook\n", 1},
        LogonCase{"TwoProfilesClientSet", "profile a\nprofile b\n", "Foxmail", true,
                  "MAPILogonEx profile=(null) password=(null) flags=0x8003 mail=Microsoft Outlook\n", 1},
        LogonCase{"NoProfileAdmin", "profile a\nrefuse admin\n", nullptr, true, "MAPILogonEx profile=(null)", 1},
        LogonCase{"LogonRefused", "profile a\nrefuse logon\n", "Foxmail", false, "mail=Microsoft Outlook\n", 1},
        LogonCase{"NoAddressBook", "profile a\nrefuse addressbook\n", nullptr, false, "mail=Microsoft Outlook\n",
                  1},
        LogonCase{"InitializeRefused", "profile a\nrefuse init\n", "Foxmail", false, nullptr, 0}),
    [](const ::testing::TestParamInfo<LogonCase>& info) { return std::string(info.param.name); });

TEST_F(MapiImport, LongProfileNameIsPassedWhole)
{
    const std::string name(200, 'p');
    const std::string report = RunOutlook("profile " + name + "\n" + ONE_ROW);
    // The text " password=" right behind the name shows that none of its 200 characters was cut
    // off.
    EXPECT_NE(std::string::npos, report.find("profile=" + name + " password=")) << report;
}

TEST_F(MapiImport, UnknownKindsDoNothing)
{
    FakeLibrary(mapi).Setup(ONE_ROW);
    // Neither value is a known kind. They are turned down before any MAPI call, as the report
    // below shows.
    EXPECT_FALSE(importer.Import(3));
    EXPECT_FALSE(importer.Import(-1));
    EXPECT_TRUE(Column(NIKENAME).empty());
    EXPECT_EQ(std::string::npos, FakeLibrary(mapi).Report().find("MAPIInitialize"));
}

class WabImport : public ImportFixture {
protected:
    ScopedRegistryValue dllPath{HKEY_LOCAL_MACHINE, WAB_KEY, nullptr};
};

TEST_F(WabImport, TheLibraryTheRegistryNames)
{
    const std::string path = FixtureDir() + "FakeWab.dll";
    ASSERT_TRUE(dllPath.Set(path));
    // Gives the test a handle to the module the importer will load from the same path, so it can
    // be scripted beforehand and questioned afterwards.
    HMODULE wab = LoadLibraryA(path.c_str());
    ASSERT_NE(nullptr, wab);
    FakeLibrary fake(wab);
    // The first container is marked 0x50000, so its row 不要 must not appear. The row for mu has no
    // name of its own; name and phone come from the object mu.
    fake.Setup("path 39000003=0x50000|0FFF0102=skip\n"
               "path 0FFF0102=ab\nobject ab 4\n"
               "row 3001001E=地址簿|3A1C001F=138\n"
               "row 0FFF0102=mu|3002001E=SMTP\n"
               "object mu 6\nprop 3001001E=用户名\nprop 3A08001F=021-1\n"
               "object skip 4\nrow 3001001E=不要\n");
    EXPECT_TRUE(importer.Import(IMPORT_WAB));
    ExpectNothingLeft(fake.Report());
    EXPECT_EQ((std::vector<std::string>{"地址簿", "用户名"}), Column(NIKENAME));
    EXPECT_EQ((std::vector<std::string>{"138", ""}), Column(MOBILE1));
    EXPECT_EQ((std::vector<std::string>{"", "021-1"}), Column(HOMEPHONE1));
    EXPECT_EQ(1u, notices.Take().size());

    // A new script on the same library: opening now fails, and even then nothing may be left open.
    fake.Setup("refuse wabopen\n");
    EXPECT_FALSE(importer.Import(IMPORT_WAB));
    ExpectNothingLeft(fake.Report());
    FreeLibrary(wab);
}

TEST_F(WabImport, WithoutDllPathNothingOpens)
{
    // Without the value the importer has no path to follow, and the default library name finds
    // nothing either.
    ASSERT_TRUE(dllPath.Remove());
    EXPECT_FALSE(importer.Import(IMPORT_WAB)) << "there is no WAB32.DLL under Wine";
    EXPECT_TRUE(Column(NIKENAME).empty());
    EXPECT_TRUE(notices.Take().empty());
}

// Run in a process of its own: the other tests load the fake under the same name.
TEST(WineMapi, NothingImportedNothingSwitched)
{
    // Builds its own folder and book instead of using the MapiImport fixture, whose SetUp would
    // load the fake.
    TempDir dir;
    CContactDb book(1);
    book.SetBaseDir(dir.Dir().c_str());
    ASSERT_TRUE(book.SetUser("10001", "pw") && book.Open());
    // The cast gives both entries of the list one type. The passes cover a machine without a
    // default mail client and one with it.
    for (const char* prior : {static_cast<const char*>(nullptr), "Foxmail"}) {
        // Declared inside the loop so that each pass has its own guard for the value.
        ScopedRegistryValue mailClient(HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, nullptr);
        ASSERT_TRUE(prior ? mailClient.Set(prior) : mailClient.Remove());
        CContactImporter importer(book);
        EXPECT_FALSE(importer.Import(IMPORT_OUTLOOK));
        EXPECT_EQ(prior ? prior : "(none)", RegistryText(HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, nullptr));
    }
    // GetModuleHandleA loads nothing, so a handle here means the import itself brought the module
    // in.
    HMODULE mapi = GetModuleHandleA("MAPI32.DLL");
    ASSERT_NE(nullptr, mapi) << "Wine's own MAPI32 was loaded";
    EXPECT_FALSE(FakeLibrary(mapi).IsFake());
    CDbRecordset rs;
    // SelectContacts returns false for a book without contacts.
    EXPECT_FALSE(book.SelectContacts(rs));
}

}  // namespace

// The mail-program import window against the fake MAPI32.DLL, the fake address-book library
// and a Foxmail folder: the ticked sources in their order with their status texts, then the
// refresh and the close.
#include "ImportWindowsFixture.h"

#include "ContactsResource.h"
#include "DlgImportMail.h"
#include "FoxmailBookBuilder.h"
#include "ImportOpeners.h"

namespace {

// The texts the status line is given, in order.
std::vector<std::string> g_statusTexts;
// The status control's own procedure, to which the recorder passes every message. There is one
// slot, so only one window is recorded at a time.
WNDPROC g_statusProc = nullptr;

LRESULT CALLBACK RecordStatusText(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The text pointer is good only during the message, so the text is copied into a string here.
    if (message == WM_SETTEXT)
        g_statusTexts.push_back(reinterpret_cast<const char*>(lParam));
    return CallWindowProcA(g_statusProc, window, message, wParam, lParam);
}

class MailImportWindow : public ImportWindowsFixture {
protected:
    void SetUp() override
    {
        ImportWindowsFixture::SetUp();
        // The list is global and outlives each test; without this a test would also see the texts
        // of the one before.
        g_statusTexts.clear();
        // Foxmail: the program the registry names, one book in its "Address" folder.
        CreateDirectoryA((foxmailDir.Dir() + "Address").c_str(), nullptr);
        const std::string exe = foxmailDir.File("Foxmail.exe");
        // The registry value must name a program that exists in the scratch folder, next to the
        // "Address" folder made above.
        ASSERT_TRUE(CopyFileA((FixtureDir() + "foxmail_stand_in.exe").c_str(), exe.c_str(), FALSE));
        ASSERT_TRUE(foxmailExe.Set(exe));
        const FoxmailBookBuilder foxmail = FoxmailBookBuilder().Add({"NickName: 狐狸\r\n\r\n备注\r\n"});
        ASSERT_TRUE(WriteWholeFile(foxmailDir.Dir() + "Address\\Book.IND", foxmail.Index()));
        ASSERT_TRUE(WriteWholeFile(foxmailDir.Dir() + "Address\\Book.BOX", foxmail.Box()));
        // Outlook through the fake MAPI32, the address book through the fake library.
        SetDllDirectoryA(FixtureDir().c_str());
        // The DLL directory set above is searched before the system folders, so the fake is found
        // first. Holding this reference keeps the module loaded through the import, so a later
        // load by the same name gets this one and its report can still be read afterwards.
        mapi = LoadLibraryA("MAPI32.DLL");
        ASSERT_TRUE(mapi && FakeLibrary(mapi).IsFake()) << "is the DLL override there?";
        // One container, ab, with one row whose name is 甲. The address-book script below differs
        // only in the name, which tells the two sources apart in the book.
        FakeLibrary(mapi).Setup("path 0FFF0102=ab\nobject ab 4\nrow 3001001E=甲\n");
        ASSERT_TRUE(mailClient.Remove());
        const std::string wabPath = FixtureDir() + "FakeWab.dll";
        ASSERT_TRUE(wabDll.Set(wabPath));
        wab = LoadLibraryA(wabPath.c_str());
        ASSERT_TRUE(wab && FakeLibrary(wab).IsFake());
        FakeLibrary(wab).Setup("path 0FFF0102=ab\nobject ab 4\nrow 3001001E=地址簿\n");
    }
    void TearDown() override
    {
        SetDllDirectoryA(nullptr);
        // Either handle is null when an ASSERT ended SetUp early, since TearDown runs even then.
        for (HMODULE module : {mapi, wab})
            if (module)
                FreeLibrary(module);
        ImportWindowsFixture::TearDown();
    }

    // The window with the given sources ticked and its status line recorded.
    HWND OpenWithTicks(std::initializer_list<int> ticked)
    {
        EXPECT_TRUE(ShowImportMail());
        HWND window = Find(CDlgImportMail::WINDOW_TITLE);
        EXPECT_NE(nullptr, window);
        for (int box : ticked)
            CheckDlgButton(window, box, BST_CHECKED);
        // The recorder goes in last, so texts set while the window was opening are not in the
        // list.
        g_statusProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            GetDlgItem(window, IDC_IMPORT_MAIL_STATUS), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordStatusText)));
        return window;
    }

    TempDir foxmailDir;
    ScopedRegistryValue foxmailExe{HKEY_LOCAL_MACHINE, "SOFTWARE\\Aerofox\\Foxmail", "Executable"};
    ScopedRegistryValue mailClient{HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, nullptr};
    // A null value name stands for the key's default value, here and for the mail client above.
    ScopedRegistryValue wabDll{HKEY_LOCAL_MACHINE, "Software\\Microsoft\\WAB\\DLLPath", nullptr};
    HMODULE mapi = nullptr, wab = nullptr;
};

TEST_F(MailImportWindow, TickedSourcesRunFoxmailOutlookThenOutlookExpress)
{
    // The boxes are ticked in the reverse of the expected order, so the order of the imported
    // names comes from the window and not from the ticking.
    HWND window = OpenWithTicks({IDC_IMPORT_OUTLOOK_EXPRESS, IDC_IMPORT_OUTLOOK, IDC_IMPORT_FOXMAIL});
    ASSERT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_IMPORT_MAIL_NEXT)));
    Click(window, IDOK);
    EXPECT_FALSE(IsWindow(window)) << "closed after the import";
    EXPECT_EQ((std::vector<std::string>{"狐狸", "甲", "地址簿"}), Column(NIKENAME));
    // One text for each source, then an empty one that clears the line. Outlook and Outlook
    // Express share a text, so it appears twice in a row.
    EXPECT_EQ((std::vector<std::string>{CDlgImportMail::FOXMAIL_STATUS, CDlgImportMail::OUTLOOK_STATUS,
                                        CDlgImportMail::OUTLOOK_STATUS, ""}),
              g_statusTexts);
    EXPECT_EQ(1u, host.RefreshThreads().size());
    // The window is already gone, but the references taken in SetUp keep both libraries and their
    // records alive for these checks.
    ExpectNothingLeft(FakeLibrary(mapi).Report());
    ExpectNothingLeft(FakeLibrary(wab).Report());
}

TEST_F(MailImportWindow, HiddenNextImportsToo)
{
    HWND window = OpenWithTicks({IDC_IMPORT_OUTLOOK});
    // The command is sent straight to the window, so the button being hidden does not matter; its
    // handler runs the same import as IDOK.
    Click(window, IDC_IMPORT_MAIL_NEXT);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(std::vector<std::string>{"甲"}, Column(NIKENAME));
    EXPECT_EQ((std::vector<std::string>{CDlgImportMail::OUTLOOK_STATUS, ""}), g_statusTexts);
}

TEST_F(MailImportWindow, NothingTickedImportsNothingButRefreshesAndCloses)
{
    HWND window = OpenWithTicks({});
    Click(window, IDOK);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(Column(NIKENAME).empty());
    // Only the final clearing is left when no source runs: the closing steps do not depend on a
    // tick.
    EXPECT_EQ(std::vector<std::string>{""}, g_statusTexts);
    EXPECT_EQ(1u, host.RefreshThreads().size());
}

TEST_F(MailImportWindow, CancelAndCloseImportNothing)
{
    for (int close : {IDCANCEL, IDC_IMPORT_CLOSE}) {
        // Sources are ticked on purpose, so an empty book shows that closing drops the choice and
        // not that there was nothing to import.
        HWND window = OpenWithTicks({IDC_IMPORT_FOXMAIL, IDC_IMPORT_OUTLOOK});
        Click(window, close);
        EXPECT_FALSE(IsWindow(window)) << close;
    }
    EXPECT_TRUE(Column(NIKENAME).empty());
    EXPECT_TRUE(host.RefreshThreads().empty());
}

} // namespace

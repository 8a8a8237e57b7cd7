// The upgrade tool in processes of its own: it waits for the client's mutex, opens the
// installer (a marker program that notes it ran) and ends; a second tool ends at once.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "TempDir.h"
#include "TestDesktop.h"
#include "resource.h"

namespace {

// The probe is judged from outside: by its dialog's status text, by whether the client's named
// mutex exists, and by the .ran file beside the installer. Each test makes its Installer first,
// because the path goes into the tool's command line, then the desktop, then the Child. The mutex
// name is shared with whatever else runs in the session, so a running client would upset the
// results. Files appear and texts change in other processes, so the tests poll with WaitUntil
// instead of looking once.
const char CLIENT_MUTEX[] = "MAROX_INSTANCE";
// The two waiting texts differ in the case of one letter, and StatusText is compared byte for
// byte. That difference lets a test tell the first wait from a later one.
const char WAITING_FIRST[] = "等待Marox退出...";
const char WAITING[] = "等待marox退出...";
const char PREPARING[] = "正在准备更新...";

std::string ProgramDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    return dir.substr(0, dir.rfind('\\') + 1);
}

bool MutexExists(const char* name)
{
    // Creating a mutex that exists opens it and sets ERROR_ALREADY_EXISTS. The error must be read
    // before CloseHandle, which may change it; the close also keeps this check from holding the
    // name itself.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(mutex);
    return existed;
}

// The marker program as an installer in the program's upgrade folder, with the signer the
// probe reads beside it.
class Installer {
public:
    Installer(const char* folder, const char* signer)
    {
        static int counter = 0;
        const std::string dir = ProgramDir() + folder;
        CreateDirectoryA(dir.c_str(), nullptr);
        // Process id and counter keep names apart between test runs and between installers of one
        // test, as in "zy setup 4120 2.exe".
        m_path = dir + "zy setup " + std::to_string(GetCurrentProcessId()) + " " + std::to_string(++counter) + ".exe";
        m_copied = CopyFileA((FixtureDir() + "zy_upgrade_marker.exe").c_str(), m_path.c_str(), FALSE) &&
                   WriteWholeFile(m_path + ".signer", signer);
    }
    ~Installer()
    {
        // Results are ignored, since the .ran file is absent whenever the marker did not run.
        DeleteFileA(m_path.c_str());
        DeleteFileA((m_path + ".signer").c_str());
        DeleteFileA((m_path + ".ran").c_str());
    }
    bool Copied() const { return m_copied; }
    // The path contains spaces, so without the quotes it would reach the tool as several
    // arguments.
    std::string ToolCommand() const { return "zy_upgrade_probe.exe \"" + m_path + "\""; }
    bool Ran() const { return GetFileAttributesA((m_path + ".ran").c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    std::string m_path;
    bool m_copied = false;
};

std::string StatusText(const TestDesktop& desktop, const Child& tool)
{
    // #32770 is the window class of dialogs. Until the dialog is up the text stays empty, which
    // equals none of the expected texts, so a WaitUntil on it goes on polling.
    HWND dlg = desktop.Find(tool.Pid(), "", "#32770");
    char text[64] = "";
    if (dlg)
        GetDlgItemTextA(dlg, IDC_UPGRADE_STATUS, text, sizeof text);
    return text;
}

bool Running(const Child& tool) { return tool.Started() && !tool.HasEnded(); }

TEST(UpgradeTool, WithNoClientItHoldsTheClientsMutexOpensTheInstallerAndEnds)
{
    ASSERT_FALSE(MutexExists(CLIENT_MUTEX));
    Installer installer("upgrade\\", ZY_UPGRADE_SIGNER);
    ASSERT_TRUE(installer.Copied());
    TestDesktop desktop;
    Child tool(desktop, installer.ToolCommand());
    ASSERT_TRUE(tool.Started());
    // The preparing text may pass between two polls, so the tool's end also stops the wait; the
    // mutex is then checked only if the tool is still running.
    ASSERT_TRUE(WaitUntil([&] { return StatusText(desktop, tool) == PREPARING || !Running(tool); }));
    if (Running(tool)) {
        EXPECT_TRUE(MutexExists(CLIENT_MUTEX)) << "no client may start while the tool prepares";
    }
    ASSERT_TRUE(tool.WaitExit());
    EXPECT_TRUE(WaitUntil([&] { return installer.Ran(); }));
    EXPECT_FALSE(MutexExists(CLIENT_MUTEX)) << "a client may start again";
}

TEST(UpgradeTool, WaitsWhileTheClientRunsAndASecondToolEndsAtOnce)
{
    Installer installer("upgrade\\", ZY_UPGRADE_SIGNER);
    ASSERT_TRUE(installer.Copied());
    TestDesktop desktop;
    // This handle plays the client: the mutex exists from before the tool starts until the handle
    // is closed below.
    HANDLE client = CreateMutexA(nullptr, FALSE, CLIENT_MUTEX);
    ASSERT_NE(nullptr, client);
    Child tool(desktop, installer.ToolCommand());
    ASSERT_TRUE(WaitUntil([&] { return StatusText(desktop, tool) == WAITING_FIRST; }));
    ASSERT_TRUE(WaitUntil([&] { return StatusText(desktop, tool) == WAITING; })) << "the 2 s test repeats";

    Child second(desktop, installer.ToolCommand());
    ASSERT_TRUE(second.WaitExit());
    EXPECT_TRUE(Running(tool));
    EXPECT_FALSE(installer.Ran()) << "nothing opens while the client runs";

    CloseHandle(client);
    ASSERT_TRUE(tool.WaitExit());
    EXPECT_TRUE(WaitUntil([&] { return installer.Ran(); }));
}

TEST(UpgradeTool, OpensNothingWithoutATargetOrForAnotherSignerOrOutsideTheUpgradeFolder)
{
    // Two installers each break one condition, signer or folder; the empty folder name puts the
    // file beside the test program. The third meets both and proves that the marker can run at
    // all.
    Installer otherSigner("upgrade\\", "Someone Else");
    Installer outside("", ZY_UPGRADE_SIGNER);
    Installer allowed("upgrade\\", ZY_UPGRADE_SIGNER);
    ASSERT_TRUE(otherSigner.Copied() && outside.Copied() && allowed.Copied());
    TestDesktop desktop;
    // The allowed one last: once it has run, one started before it would have run too.
    for (const std::string& command : {otherSigner.ToolCommand(), outside.ToolCommand(),
                                       std::string("zy_upgrade_probe.exe"), allowed.ToolCommand()}) {
        Child tool(desktop, command);
        EXPECT_TRUE(tool.WaitExit()) << command;
    }
    ASSERT_TRUE(WaitUntil([&] { return allowed.Ran(); }));
    EXPECT_FALSE(otherSigner.Ran());
    EXPECT_FALSE(outside.Ran());
}

} // namespace

// The installer download dialog against a scripted HTTP server: completion, the signature
// check before the hand-over, failures by end mode and Escape during the download.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DlgNewVerDownLoad.h"
#include "MessageBoxRecorder.h"
#include "ScriptedHttpServer.h"
#include "SkinPath.h"
#include "TempDir.h"

namespace {

// Runs the download dialog modally against a scripted local server and checks its result, the
// upgrade folder, the message boxes and the programs it would start. The fixture moves the
// application path to a temporary folder and puts its own signature reader, shell call and message
// box in place, so no installer is ever run. A test first sets the server's answers, then calls
// Run, which returns when the dialog has closed. Boxes and shell calls add up over several runs
// within a test.
const char kSigned[] = "SIGNED-INSTALLER";
const std::string kInstaller = std::string(kSigned) + std::string(30000, 'x');

// The verifier seam: the tests' installers carry their "signature" as their first bytes.
CString SignerOfTestInstaller(const char* path)
{
    // The "- 1" leaves out the terminating zero, so 16 bytes are compared. An empty name means
    // that no signer was found, and the dialog then refuses the installer.
    return ReadWholeFile(path).compare(0, sizeof kSigned - 1, kSigned) == 0 ? CString(ZY_UPGRADE_SIGNER) : CString();
}

// Holds copies, since the pointers passed to the shell call need not outlive it.
struct ShellCall {
    std::string file;
    std::string parameters;
};

// Escape (IDCANCEL) once the first bytes have arrived, seen from the dialog's own loop.
class EscapingDialog : public CDlgNewVerDownLoad {
public:
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // The dialog's loop passes its messages through here, so the progress is looked at while
        // the download runs. The flag makes sure that Escape is posted only once, however many
        // messages follow.
        if (!m_escaped && g_downloadProgress.dwReceived > 0) {
            m_escaped = true;
            PostMessage(WM_COMMAND, IDCANCEL, 0);
        }
        return CDlgNewVerDownLoad::PreTranslateMessage(msg);
    }
    bool DownloadEnded() const { return m_worker.HasEnded(); }

private:
    bool m_escaped = false;
};

class NewVersionDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application path is global, so it is kept here and put back in TearDown for the
        // tests that run afterwards.
        m_savedAppPath = g_strAppPath;
        g_strAppPath = m_dir.Dir().c_str();
        CreateDirectoryA((m_dir.Dir() + "upgrade").c_str(), nullptr);
        SetInstallerSignerReader(SignerOfTestInstaller);
    }
    void TearDown() override
    {
        SetInstallerSignerReader(nullptr);
        g_strAppPath = m_savedAppPath;
    }

    // HEAD and GET of /zy/setup.exe answer body; everything else is 404.
    void Serve(const std::string& body)
    {
        // The body is captured by value because the handler is used long after Serve has returned.
        server.SetHandler([body](const ScriptedHttpServer::Request& request) {
            if (request.path != "/zy/setup.exe")
                return ScriptedHttpServer::Answer(404, "");
            ScriptedHttpServer::Reply reply = ScriptedHttpServer::Answer(200, body);
            // A HEAD answer has the headers made for the full body but not the body itself, so
            // exactly the body's length is cut from the end.
            if (request.method == "HEAD")
                reply.bytes.resize(reply.bytes.size() - body.size());
            return reply;
        });
    }

    // Takes the dialog from outside, for a test that needs its own class or has to look at the
    // dialog after it closed. SetDownload must come before DoModal.
    INT_PTR Run(CDlgNewVerDownLoad& dialog, const std::string& path, int endMode, bool ask)
    {
        dialog.SetDownload(server.Url(path).c_str(), endMode, ask);
        return dialog.DoModal();
    }
    INT_PTR Run(const std::string& path, int endMode, bool ask = false)
    {
        CDlgNewVerDownLoad dialog;
        return Run(dialog, path, endMode, ask);
    }

    std::string Upgrade(const char* name) const { return m_dir.Dir() + "upgrade\\" + name; }
    static bool QuitPosted()
    {
        MSG msg;
        // PM_REMOVE takes the quit message out of the queue as well. Left there, it would end the
        // next dialog's loop at once.
        return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    }

    TempDir m_dir;
    ScriptedHttpServer server;
    MessageBoxRecorder boxes{IDYES};
    std::vector<ShellCall> shellCalls;
    ZySeamScope<ZyShellExecuteSeam> shell{ZyShellExecuteHook(),
                                          [this](HWND, LPCSTR, LPCSTR file, LPCSTR parameters, LPCSTR, int) {
                                              shellCalls.push_back({file ? file : "", parameters ? parameters : ""});
                                              // ShellExecute reports success with a value above
                                              // 32, so 42 tells the dialog that the program was
                                              // started.
                                              return reinterpret_cast<HINSTANCE>(42);
                                          }};

private:
    CString m_savedAppPath;
};

TEST_F(NewVersionDownloadTest, CompleteSignedInstallerIsHandedToTheUpgradeTool)
{
    Serve(kInstaller);
    // An older installer and a folder are put in place first: the download clears out old files
    // but must leave subfolders alone.
    WriteWholeFile(Upgrade("old.exe"), "earlier installer");
    CreateDirectoryA(Upgrade("keep").c_str(), nullptr);

    EXPECT_EQ(IDOK, Run("/zy/setup.exe", CDlgNewVerDownLoad::END_WITH_CANCEL));

    EXPECT_EQ(kInstaller, ReadWholeFile(Upgrade("setup.exe")));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Upgrade("old.exe").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Upgrade("keep").c_str()));
    ASSERT_EQ(1u, shellCalls.size());
    EXPECT_EQ(m_dir.Dir() + "ZYUpgrade.exe", shellCalls[0].file);
    // The path is quoted so that blanks in it do not split it into several parameters.
    EXPECT_EQ("\"" + Upgrade("setup.exe") + "\"", shellCalls[0].parameters);
    EXPECT_EQ(0u, boxes.Count());
    EXPECT_FALSE(QuitPosted()); // quitting is the caller's
}

TEST_F(NewVersionDownloadTest, AskBeforeInstallYesHandsOverAndQuitsNoKeepsTheInstaller)
{
    Serve(kInstaller);
    EXPECT_EQ(IDOK, Run("/zy/setup.exe", CDlgNewVerDownLoad::END_WITH_OK, true));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("新版本已经下载成功。您是否现在安装？", boxes.Last().text);
    EXPECT_EQ(1u, shellCalls.size());
    // This check also clears the queue for the second run below, where a No must post no quit.
    EXPECT_TRUE(QuitPosted());

    boxes.SetAnswer(IDNO);
    EXPECT_EQ(IDOK, Run("/zy/setup.exe", CDlgNewVerDownLoad::END_WITH_OK, true));
    EXPECT_EQ(2u, boxes.Count());
    // Still the one call from the first run; the No added none, yet the installer stays in the
    // folder.
    EXPECT_EQ(1u, shellCalls.size());
    EXPECT_FALSE(QuitPosted());
    EXPECT_EQ(kInstaller, ReadWholeFile(Upgrade("setup.exe")));
}

TEST_F(NewVersionDownloadTest, FailuresAndTamperedInstallersEndByTheEndModeAndRunNothing)
{
    // The two extra bytes push the signature from offset 0 to offset 2, so the reader finds no
    // signer although the download itself is complete.
    const std::string tampered = "MZ" + kInstaller;
    struct Case {
        const char* what;
        std::string body;
        const char* path;
        int endMode;
        INT_PTR result;
    } cases[] = {
        {"tampered, recommended", tampered, "/zy/setup.exe", CDlgNewVerDownLoad::END_WITH_CANCEL, IDCANCEL},
        {"tampered, mandatory", tampered, "/zy/setup.exe", CDlgNewVerDownLoad::END_WITH_OK, IDOK},
        {"not found, recommended", kInstaller, "/zy/missing.exe", CDlgNewVerDownLoad::END_WITH_CANCEL, IDCANCEL},
        {"not found, mandatory", kInstaller, "/zy/missing.exe", CDlgNewVerDownLoad::END_WITH_OK, IDOK},
        {"no file name", kInstaller, "/zy/", CDlgNewVerDownLoad::END_WITH_CANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Serve(c.body);
        const size_t before = boxes.Count();
        // The end mode alone decides the result of a failure: a recommended update ends with
        // cancel, a mandatory one with OK. The caller therefore cannot tell from IDOK that an
        // installer was started.
        EXPECT_EQ(c.result, Run(c.path, c.endMode));
        ASSERT_EQ(before + 1, boxes.Count());
        EXPECT_EQ(std::string(CDlgNewVerDownLoad::FailureText()), boxes.Last().text);
        EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
        // A refused installer is not left on the disk, where it could be started by hand.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Upgrade("setup.exe").c_str()));
    }
    EXPECT_TRUE(shellCalls.empty());
    EXPECT_NE(std::string::npos, std::string(CDlgNewVerDownLoad::FailureText()).find("(127.0.0.1)"));
}

TEST_F(NewVersionDownloadTest, SecondDownloadDoesNotReportTheFirstOnesCompletion)
{
    Serve(kInstaller);
    EXPECT_EQ(IDOK, Run("/zy/setup.exe", CDlgNewVerDownLoad::END_WITH_CANCEL));
    // The progress is global and still holds the first run's completion when this one starts.
    // Unless it is reset, the missing file would pass as a finished download.
    EXPECT_EQ(IDCANCEL, Run("/zy/missing.exe", CDlgNewVerDownLoad::END_WITH_CANCEL));
    // One shell call from the first run and one box from the second. The first installer is gone
    // as well.
    EXPECT_EQ(1u, shellCalls.size());
    EXPECT_EQ(1u, boxes.Count());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Upgrade("setup.exe").c_str()));
}

TEST_F(NewVersionDownloadTest, EscapeDuringTheDownloadStopsItsThread)
{
    ScriptedHttpServer::Reply stalled = ScriptedHttpServer::Answer(200, kInstaller);
    // The server stalls 10000 bytes before the end, so some of the body arrives but the download
    // cannot complete before Escape.
    stalled.pauseAt = stalled.bytes.size() - 10000;
    stalled.pauseMs = 60000;
    server.Queue(ScriptedHttpServer::Answer(200, "")); // the HEAD request
    server.Queue(stalled);

    EscapingDialog dialog;
    EXPECT_EQ(IDCANCEL, Run(dialog, "/zy/setup.exe", CDlgNewVerDownLoad::END_WITH_CANCEL, false));
    // The worker must have ended by the time DoModal returns, since it must not outlive the dialog
    // that owns it.
    EXPECT_TRUE(dialog.DownloadEnded());
    EXPECT_LT(ReadWholeFile(Upgrade("setup.exe")).size(), kInstaller.size());
    EXPECT_EQ(0u, boxes.Count());
    EXPECT_TRUE(shellCalls.empty());
}

} // namespace

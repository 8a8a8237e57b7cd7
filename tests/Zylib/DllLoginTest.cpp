// The login road through Zylib.dll, linked through its import library, against the local test
// service run as its own program (ZYTestService.exe) with the demo account of its data file.
#include <gtest/gtest.h>

#include <winsock2.h>

#include <cstdio>
#include <string>

#include "ProtocolEventWindow.h"
#include "TempDir.h"
#include "Zylib.h"

namespace {

// ZYTestService.exe on free loopback ports, driven through its standard input.
class ServiceProcess {
public:
    // Returns true only once the child has printed its address line, so LoginPort() is valid from
    // then on. The read blocks until that line arrives or the child closes its output.
    bool Start()
    {
        // Both pipes are created with inheritable ends, because the child can only receive its
        // standard handles by inheritance.
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        if (!CreatePipe(&childIn, &m_input, &inherit, 0) || !CreatePipe(&m_output, &childOut, &inherit, 0))
            return false;
        // The test's own ends must not be inherited. A child holding a copy of the write end of
        // its own input would never see end of file there, even after the destructor closes
        // m_input.
        SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = childIn;
        si.hStdOutput = childOut;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        const std::string folder = m_data.Dir().substr(0, m_data.Dir().size() - 1); // no backslash before the quote
        // The string is kept in a variable because CreateProcessA takes a non-const command line.
        // With no application name given, Windows takes the program from the first word and
        // searches for it, beginning in the folder of the test program.
        std::string command = "ZYTestService.exe --port 0 --data \"" + folder + "\"";
        const bool started =
            CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &m_process);
        // The child has its own copies now. If the test kept childOut open, ReadFile on m_output
        // would wait forever after the child's exit instead of failing, and ReadLine would hang.
        CloseHandle(childIn);
        CloseHandle(childOut);
        if (!started)
            return false;
        std::string line = ReadLine();
        unsigned login = 0, server = 0;
        // Both ports must be scanned, which proves the line is complete, but only the login port
        // is kept.
        if (sscanf(line.c_str(), "ZYTestService: login server 127.0.0.1:%u, assigned server 127.0.0.1:%u", &login, &server) != 2)
            return false;
        m_loginPort = static_cast<unsigned short>(login);
        return true;
    }
    // The order matters: ask the child to quit, end its input, wait up to five seconds, and close
    // m_output last so that the child can still write while it shuts down. Each handle is checked,
    // since Start may have failed halfway.
    ~ServiceProcess()
    {
        if (m_input) {
            Command("quit");
            CloseHandle(m_input);
        }
        if (m_process.hProcess) {
            if (WaitForSingleObject(m_process.hProcess, 5000) != WAIT_OBJECT_0)
                TerminateProcess(m_process.hProcess, 1); // a child of the test that did not quit
            CloseHandle(m_process.hProcess);
            CloseHandle(m_process.hThread);
        }
        if (m_output)
            CloseHandle(m_output);
    }
    void Command(const std::string& line)
    {
        std::string text = line + "\n";
        DWORD written = 0;
        WriteFile(m_input, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    std::string ReadLine()
    {
        // An empty result means either a blank line or the end of the pipe; callers cannot tell
        // the two apart.
        std::string line;
        char ch;
        DWORD n = 0;
        // Reading byte by byte takes nothing beyond the newline from the pipe, so the next call
        // begins exactly at the next line.
        while (ReadFile(m_output, &ch, 1, &n, nullptr) && n == 1 && ch != '\n')
            if (ch != '\r')
                line += ch;
        return line;
    }
    // The next line that starts with prefix; the log lines of the requests come between.
    std::string ReadLineStartingWith(const std::string& prefix)
    {
        std::string line;
        // An empty line also ends the search. Without that test a child that has exited would keep
        // this loop running forever.
        do
            line = ReadLine();
        while (!line.empty() && line.compare(0, prefix.size(), prefix) != 0);
        return line;
    }
    unsigned short LoginPort() const { return m_loginPort; }

private:
    // Destroyed after the destructor's body has run, so the folder object outlives the child that
    // works in it.
    TempDir m_data;
    HANDLE m_input = nullptr;
    HANDLE m_output = nullptr;
    PROCESS_INFORMATION m_process = {};
    unsigned short m_loginPort = 0;
};

// Starting and ending a thread makes Windows notify the loaded DLLs of it, which is all the
// Winsock test below needs.
DWORD WINAPI EmptyThread(void*) { return 0; }

} // namespace

TEST(ZylibDll, LoginRoadAndPushThroughTheDll)
{
    ServiceProcess service;
    ASSERT_TRUE(service.Start());
    ProtocolEventWindow window;
    CZyClient* client = new CZyClient;
    ASSERT_EQ(0, client->m_nErrorCode) << client->m_szErrorText;
    client->SetClientVersion("1.0.9");
    // Both subscriptions are made before anything is sent, so that no answer can arrive without a
    // window to receive it.
    ASSERT_TRUE(client->Subscribe(CMD_LOGIN, window.Handle()));
    ASSERT_TRUE(client->Subscribe(CMD_SERVICE_MESSAGE, window.Handle()));
    ASSERT_TRUE(client->AddLoginServer("127.0.0.1", service.LoginPort()));

    CRequest login;
    ASSERT_TRUE(login.SetCommand(CMD_LOGIN));
    ASSERT_TRUE(login.SetUint8(FIELD_USERTYPE, 1));
    ASSERT_TRUE(login.SetString(FIELD_USERID, "10000"));
    ASSERT_TRUE(login.SetString(FIELD_USERPWD, "demo123"));
    unsigned short sequence = 0;
    ASSERT_TRUE(client->Send(login, 0, &sequence));
    ASSERT_TRUE(window.PumpUntil([&] { return window.Count(CMD_LOGIN) == 1; }));
    EXPECT_EQ("0", window.Last(CMD_LOGIN)->fields.at(FIELD_RETCODE));
    EXPECT_GE(sequence, SEQ_CLIENT_FIRST);
    EXPECT_EQ(sequence, window.Last(CMD_LOGIN)->sequence) << "the answer repeats its request's sequence";
    EXPECT_EQ(LINK_ONLINE, client->m_nLinkState);
    EXPECT_EQ(10000u, client->GetUserID());

    service.Command("push 0x3007 msgtitle=notice msg=hello");
    // Waiting for the service's confirmation first separates a push that was never sent from one
    // that was not delivered. Sequence 1 here must come back in the event below.
    EXPECT_EQ("pushed 0x3007 with sequence 1", service.ReadLineStartingWith("pushed"));
    ASSERT_TRUE(window.PumpUntil([&] { return window.Count(CMD_SERVICE_MESSAGE) == 1; }));
    EXPECT_EQ("hello", window.Last(CMD_SERVICE_MESSAGE)->fields.at(FIELD_MSG));
    EXPECT_EQ(1, window.Last(CMD_SERVICE_MESSAGE)->sequence);
    delete client;
}

TEST(ZylibDll, WinsockIsStartedOncePerProcess)
{
    // The library took exactly one Windows Sockets reference, however many threads ran.
    CZyClient* client = new CZyClient;
    for (int i = 0; i < 4; ++i) {
        HANDLE thread = CreateThread(nullptr, 0, EmptyThread, nullptr, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    delete client;
    // Windows counts WSAStartup calls per process. The first cleanup uses up the library's one
    // reference and succeeds; the second finds none left and must fail. A startup repeated for
    // each thread would let the second succeed too.
    EXPECT_EQ(0, WSACleanup());
    EXPECT_NE(0, WSACleanup());
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data); // put back what the library started
}

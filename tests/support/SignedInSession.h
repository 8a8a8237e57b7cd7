// The client's session stood up for a test with one object: a fresh program folder (skins from
// the real one) with a fresh machine-wide store, the protocol client and the address book of
// the session, and the local test service on 127.0.0.1 with one account as the default login
// server. SignIn logs that account in through the session alone, as a good login answer does,
// so that window tests start from a signed-in client.
#pragma once
#include <functional>
#include <string>

#include "CString.h"
#include "TempDir.h"
#include "TestService.h"

class SignedInSession {
public:
    static constexpr unsigned __int64 kUid = 10001;
    static constexpr const char* kPassword = "test456";
    static constexpr const char* kNickname = "测试用户";

    SignedInSession() = default;
    // Closes the session (client, address book, store) and stops the service.
    ~SignedInSession();
    SignedInSession(const SignedInSession&) = delete;
    SignedInSession& operator=(const SignedInSession&) = delete;

    // Starts the service and the session; false, with the reason in Error(), when one fails.
    // prepare runs on the service after the account is added and before it starts (more
    // accounts, friends, a data folder).
    bool Start(const std::function<void(CTestService&)>& prepare = nullptr);
    // The session alone, for the second user of a test in a program of its own, with the
    // service of the test at loginPort.
    bool Join(unsigned short loginPort);
    // Logs the account in and runs the session's steps of a good login; true once online.
    bool SignIn() { return SignInAs(kUid, kPassword); }
    bool SignInAs(unsigned __int64 uid, const char* password);

    CTestService& Service() { return m_service; }
    // The program folder, with a trailing backslash.
    const CString& AppPath() const { return m_appPath; }
    const std::string& Error() const { return m_error; }

private:
    bool StartSession(unsigned short loginPort);

    TempDir m_dir;
    CString m_appPath;
    CTestService m_service;
    std::string m_error;
    bool m_started = false;
};

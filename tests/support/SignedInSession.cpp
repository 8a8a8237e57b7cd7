// The session of the tests.
#include "SignedInSession.h"

#include "AccountFormat.h"
#include "ClientSession.h"
#include "LoginLimiter.h"
#include "LoginSession.h"
#include "LoginSettings.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "ZYApp.h"
#include "ZyClient.h"

// Sets up the session that GetSession returns, drives a login through it and resets it afterwards.
// Start brings the service up first, so that StartSession can make its port the default login
// server; Join takes a port from outside instead. SignInAs then sends the login and pumps events
// until an answer comes. The destructor resets the session only if StartSession reached its end.
SignedInSession::~SignedInSession()
{
    if (!m_started)
        return;
    CClientSession& session = GetSession();
    session.Close();
    session.DeleteGlobalDb();
    session.m_nLoginState = LOGIN_STATE_OFFLINE;
    session.m_ownProfile = OwnProfile{};
    session.m_strPhotoKey.Empty();
    m_service.Stop();
}

bool SignedInSession::Start(const std::function<void(CTestService&)>& prepare)
{
    m_service.AddAccount(kUid, kPassword, kNickname);
    if (prepare)
        prepare(m_service);
    if (!m_service.Start("command.xml") || !m_service.StartPhotoServer()) {
        m_error = m_service.LastError();
        return false;
    }
    return StartSession(m_service.LoginPort());
}

bool SignedInSession::Join(unsigned short loginPort) { return StartSession(loginPort); }

bool SignedInSession::StartSession(unsigned short loginPort)
{
    m_appPath = m_dir.Dir().c_str();
    char folder[MAX_PATH];
    if (!GetAppDir(folder, sizeof(folder))) {
        m_error = "no program folder";
        return false;
    }
    SetDefaultLoginServer("127.0.0.1", loginPort);

    CClientSession& session = GetSession();
    // The skins are those of the build, not of the fresh folder.
    session.SetProgramFolder(m_appPath, CString(folder) + "skin\\");
    session.OpenGlobalDb(m_appPath + "Global.data");
    // The limiter is global and outlives this object, so its entries are set up anew for each
    // session.
    for (int kind = 0; kind < LIMIT_KIND_COUNT; ++kind)
        g_loginLimiter.Entry(kind)->Init();
    session.CreateProtocolClient(CLIENT_VERSION);
    session.CreateContactDb();
    // Set last, as the destructor closes the session and its stores only when this is true.
    m_started = true;
    return true;
}

bool SignedInSession::SignInAs(unsigned __int64 uid, const char* password)
{
    CClientSession& session = GetSession();
    ProtocolEventWindow window;
    const LoginInput input{ACCOUNT_ZY, CString(UserNumberText(uid)), password, false};
    window.SetObserver([&](int command, const zylib::CRespond& answer) {
        unsigned __int64 uid = 0;
        // A refused login or a uid that does not parse leaves the session alone; the state check
        // after the wait then reports it.
        if (command == CMD_LOGIN && answer.GetField(FIELD_RETCODE) == "0" && ParseLoginUid(answer.GetField(FIELD_UID), &uid)) {
            session.BeginSignIn(answer, uid, input);
            session.StartSignedInWork(-1, input.password);
        }
    });
    CRequest login;
    // The order matters: the window is subscribed before the login is sent, so that the answer has
    // somewhere to go. The first step that fails skips the rest.
    if (!session.m_pZyClient->AddLoginServer(LoginServerHost(), LoginServerPort()) ||
        !session.m_pZyClient->Subscribe(CMD_LOGIN, window.Handle()) ||
        !BuildLoginRequest(login, input.usertype, input.account, input.password) || !session.m_pZyClient->Send(login)) {
        m_error = session.m_pZyClient->m_szErrorText;
        return false;
    }
    const bool answered = window.PumpUntil([&] { return window.Count(CMD_LOGIN) > 0; }, 10000);
    session.m_pZyClient->Unsubscribe(CMD_LOGIN, window.Handle());
    // An answer alone is not enough: the observer must also have brought the session online.
    if (!answered || session.m_nLoginState != LOGIN_STATE_ONLINE) {
        m_error = answered ? "the login was refused" : "no login answer";
        return false;
    }
    return true;
}

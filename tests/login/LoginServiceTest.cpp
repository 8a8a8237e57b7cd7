// A login against the local test service on 127.0.0.1: the answer's profile, the own card and
// the photo the service serves over HTTP.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>

#include "KeyValueRecord.h"
#include "LoginSession.h"
#include "OwnProfile.h"
#include "Request.h"
#include "Respond.h"
#include "TempDir.h"
#include "TestService.h"
#include "ZyClient.h"

namespace {

const unsigned __int64 kUid = 10001;

// A message-only window that hands each protocol event to a callback, then releases it.
class AnswerWindow {
public:
    using Callback = std::function<void(int command, const zylib::CRespond& answer)>;

    explicit AnswerWindow(Callback callback) : m_callback(std::move(callback))
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &AnswerWindow::Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "LoginTestAnswerWindow";
        RegisterClassA(&wc);
        m_hwnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~AnswerWindow() { DestroyWindow(m_hwnd); }
    HWND Handle() const { return m_hwnd; }

    bool PumpUntil(const std::function<bool()>& done, DWORD ms = 10000)
    {
        const DWORD start = GetTickCount();
        while (!done()) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            if (GetTickCount() - start > ms)
                return done();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_PROTOCOL_EVENT)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        auto* self = reinterpret_cast<AnswerWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        auto* answer = reinterpret_cast<zylib::CRespond*>(lParam);
        self->m_callback(static_cast<int>(wParam & 0xFFFF), *answer);
        answer->Release();
        return 0;
    }

    Callback m_callback;
    HWND m_hwnd;
};

} // namespace

class LoginServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        memset(&profile, 0, sizeof(profile));
        service.AddAccount(kUid, "test456", "测试用户");
        ASSERT_TRUE(service.Start("command.xml")) << service.LastError();
        ASSERT_TRUE(service.StartPhotoServer());
        ASSERT_TRUE(client.AddLoginServer("127.0.0.1", service.LoginPort()));
        for (int command : {CMD_LOGIN, CMD_QUERY_USER, CMD_FRIEND_STATES})
            ASSERT_TRUE(client.Subscribe(command, window.Handle()));
    }
    void TearDown() override { service.Stop(); }

    void OnAnswer(int command, const zylib::CRespond& answer)
    {
        if (command == CMD_LOGIN) {
            retcode = answer.GetField("retcode");
            uidText = answer.GetField("uid");
            if (const CKeyValueRecord* info = answer.GetGroup("userinfo"))
                ApplyUserInfo(profile, *info);
            if (const CKeyValueRecord* comm = answer.GetGroup("usercomm"))
                ApplyUserComm(profile, *comm, &photoKey);
        } else if (command == CMD_QUERY_USER && answer.GetField("type") == "8" && answer.GetField("retcode") == "0") {
            if (const CKeyValueRecord* card = answer.GetGroup("cardcomminfo"))
                ApplyCardComm(profile, *card);
        }
        ++answers[command == CMD_LOGIN ? 0 : command == CMD_QUERY_USER ? 1 : 2];
    }

    bool LogIn(const char* password)
    {
        CRequest login;
        return BuildLoginRequest(login, 0, "10001", password) && client.Send(login) &&
               window.PumpUntil([&] { return answers[0] == 1; });
    }

    CTestService service;
    CZyClient client;
    AnswerWindow window{[this](int command, const zylib::CRespond& answer) { OnAnswer(command, answer); }};
    OwnProfile profile;
    CString retcode, uidText, photoKey;
    int answers[3] = {};
};

TEST_F(LoginServiceTest, WrongPasswordIsAnsweredWithTheCodeThatCountsAFailedLogin)
{
    ASSERT_TRUE(LogIn("wrong"));
    LoginFailure failure = DescribeLoginFailure(atoi(retcode), "ZY号码");
    EXPECT_EQ("登录密码错！", failure.text);
    EXPECT_TRUE(failure.countsFailedLogin);
}

TEST_F(LoginServiceTest, GoodLoginGivesProfileCardAndPhoto)
{
    ASSERT_TRUE(LogIn("test456"));
    ASSERT_EQ("0", retcode);
    unsigned __int64 uid = 0;
    ASSERT_TRUE(ParseLoginUid(uidText, &uid));
    EXPECT_EQ(kUid, uid);
    EXPECT_STREQ("测试用户", profile.nikename);
    EXPECT_EQ("PK10001", photoKey);

    CRequest card, states;
    ASSERT_TRUE(BuildOwnCardRequest(card, uid) && client.Send(card));
    ASSERT_TRUE(BuildFriendStatesRequest(states, uid) && client.Send(states));
    ASSERT_TRUE(window.PumpUntil([&] { return answers[1] == 1 && answers[2] == 1; }));
    EXPECT_STREQ("13800000000", profile.card.mphone1);

    TempDir dir;
    CString app = dir.Dir().c_str();
    CreateUserFolders(app, uid);
    ASSERT_NE('\0', profile.picture[0]);
    ASSERT_TRUE(StartPhotoDownloadThread(profile.picture, DownloadedPhotoPath(app, uid)));
    ASSERT_TRUE(window.PumpUntil([&] { return PlaceDownloadedPhoto(app, uid); }));
    EXPECT_EQ(CTestService::PhotoOf(kUid), ReadWholeFile(UserPhotoPath(app, uid).GetString()));
}

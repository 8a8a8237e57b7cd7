// A signed-in client with the personal settings window open on its card page, message boxes
// recorded, and helpers to type into the pages and wait for the service's answers.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DlgLogin.h"
#include "MessageBoxRecorder.h"
#include "KeyValueRecord.h"
#include "LoginSession.h"
#include "MessageWindow.h"
#include "OwnProfile.h"
#include "ProtocolEventWindow.h"
#include "Request.h"
#include "AccountFormat.h"
#include "PersonalSettingDlg.h"
#include "SignedInSession.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(session.SignIn()) << session.Error();
    }
    void TearDown() override
    {
        if (::IsWindow(window))
            ::DestroyWindow(window);
        PumpMessagesFor(20);
    }
    // Opens the window as the openers do; the profile is read by the card page then.
    void Open()
    {
        OpenPersonalSettingsWindow();
        window = ::FindWindowA(nullptr, CPersonalSettingDlg::TITLE);
        ASSERT_NE(nullptr, window);
        settings = static_cast<CPersonalSettingDlg*>(CWnd::FromHandlePermanent(window));
        ASSERT_NE(nullptr, settings);
    }
    CBasicInfoDlg& Card() { return settings->CardPage(); }
    CChangePWDlg& Passwords() { return settings->PasswordPage(); }
    static CString Text(CWnd& page, int id)
    {
        CString text;
        page.GetDlgItemText(id, text);
        return text;
    }
    void Command(int id) { settings->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void Apply() { Command(IDC_PREFS_APPLY); }
    // "确定", then the messages until the window is gone.
    bool OkAndClose()
    {
        settings->PostMessage(WM_NULL); // the one message an unmodified OK takes
        Command(IDOK);
        return PumpMessagesUntil([&] { return !::IsWindow(window); });
    }
    bool Answered(unsigned short command, size_t count)
    {
        return PumpMessagesUntil([&] { return boxes.Count() >= count && session.Service().Count(command) > 0; });
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const MessageBoxRecorder::Shown& shown : boxes.All())
            texts.push_back(shown.text);
        return texts;
    }
    size_t SentFromUser(unsigned short command) { return session.Service().CountFrom(SignedInSession::kUid, command); }
    ServiceRequest LastSent(unsigned short command)
    {
        ServiceRequest last{};
        for (const ServiceRequest& request : session.Service().Requests())
            if (request.command == command)
                last = request;
        return last;
    }

    struct LoginAnswer {
        CString retcode;
        CString userinfo; // the group's text
    };
    // The answer of a second login of the account with password, taken by an observer only.
    LoginAnswer LoginAnswerOf(const char* password)
    {
        ProtocolEventWindow observer;
        LoginAnswer got;
        observer.SetObserver([&](int command, const zylib::CRespond& answer) {
            if (command != CMD_LOGIN)
                return;
            got.retcode = answer.GetField(FIELD_RETCODE);
            if (const CKeyValueRecord* userinfo = answer.GetGroup(FIELD_USERINFO))
                got.userinfo = CString(userinfo->GetData(), userinfo->GetLength());
        });
        CRequest login;
        g_pZyClient->Subscribe(CMD_LOGIN, observer.Handle());
        EXPECT_TRUE(BuildLoginRequest(login, ACCOUNT_ZY, "10001", password) && g_pZyClient->Send(login));
        observer.PumpUntil([&] { return !got.retcode.IsEmpty(); });
        g_pZyClient->Unsubscribe(CMD_LOGIN, observer.Handle());
        return got;
    }

    SignedInSession session;
    MessageBoxRecorder boxes;
    HWND window = nullptr;
    CPersonalSettingDlg* settings = nullptr;
};

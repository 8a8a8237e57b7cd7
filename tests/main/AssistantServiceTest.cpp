// The address-book assistant in the signed-in client against the local test service on
// 127.0.0.1: a first sign-in with an empty book opens the import wizard on the assistant's
// thread, a CSV import through it is checked for duplicates, and agreeing to the notice opens
// the merge window there. Also the notice window's own texts and answers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AIFrame.h"
#include "AssistantLink.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "DbRecordset.h"
#include "DlgImportFile.h"
#include "DlgImportWizard.h"
#include "DlgSysMsg.h"
#include "DlgUniteContact.h"
#include "DlgUser.h"
#include "FakeClock.h"
#include "MainWindowHost.h"
#include "MessageWindow.h"
#include "SessionHooks.h"
#include "SignedInSession.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"

namespace {

CWinApp g_testApp("ZY");

void Click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

DWORD ThreadOf(HWND window) { return GetWindowThreadProcessId(window, nullptr); }

std::string MergeText(const char* found, const char* checked)
{
    CString text;
    text.Format(AI_MERGE_FORMAT, found, checked);
    return text.GetString();
}

class AssistantServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(windows.Open());
        user = windows.user;
        InstallAssistant();
    }
    void TearDown() override
    {
        StopAssistantThread();
        SetAssistantHooks({nullptr, nullptr});
        while (HWND window = FindWindowA(nullptr, CDlgSysMsg::WINDOW_TITLE))
            DestroyWindow(window);
        if (g_pZyClient)
            g_pZyClient->StopThread();
        windows.Close();
    }
    CContactDb& Book() { return *GetSession().m_pContactDb; }
    int TipStat(int type, const char* column)
    {
        CDbRecordset row;
        return Book().Tips().SelectType(row, static_cast<unsigned>(type)) ? row.GetFieldIntByName(column, 0) : 0;
    }
    int CountNamed(const char* name)
    {
        CDbRecordset rs;
        int count = 0;
        if (Book().SelectContacts(rs))
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
                count += rs.GetField(NIKENAME) == name;
        return count;
    }
    static HWND WaitForWindow(const char* title)
    {
        HWND found = nullptr;
        PumpMessagesUntil([&] { return (found = FindWindowA(nullptr, title)) != nullptr; }, 10000);
        return found;
    }

    SignedInSession session;
    MainWindowHost windows;
    CDlgUser* user = nullptr;
};

TEST_F(AssistantServiceTest, FirstSignInImportAndMergeOnTheAssistantsThread)
{
    FakeClock clock;
    ASSERT_TRUE(session.SignIn()) << session.Error();
    ASSERT_NE(nullptr, g_pAIFrame);
    ASSERT_TRUE(g_pAIFrame->HasThread());
    // The start wait passes on the test's clock only.
    ASSERT_TRUE(PumpMessagesUntil([&] {
        clock.Advance(1000);
        return g_pAIFrame->GetWindow() != nullptr;
    }));
    HWND assistant = g_pAIFrame->GetWindow();
    const DWORD thread = ThreadOf(assistant);
    EXPECT_NE(GetCurrentThreadId(), thread);

    SendMessageA(assistant, WM_TIMER, IDT_AI_IMPORT_TIP, 0);
    HWND wizard = FindWindowA(nullptr, CDlgImportWizard::WINDOW_TITLE);
    ASSERT_NE(nullptr, wizard) << "an empty book opens the wizard";
    EXPECT_EQ(thread, ThreadOf(wizard));
    EXPECT_EQ(1, TipStat(AI_TIP_IMPORT, "used"));
    EXPECT_EQ(0u, user->GetNotices().Count());

    // Two duplicate pairs: 张三/李四 by QQ with conflicting mail, 王五 twice without conflict.
    const std::string path = std::string(session.AppPath().GetString()) + "friends.csv";
    std::ofstream(path, std::ios::binary) << "姓名,手机,QQ,电子邮件\r\n"
                                             "张三,,100,a@example.com\r\n"
                                             "王五,13800000000,,\r\n"
                                             "李四,,100,b@example.com\r\n"
                                             "王五,,200,\r\n";
    SendMessageA(wizard, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 176));
    HWND file = WaitForWindow(CDlgImportFile::WINDOW_TITLE);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(thread, ThreadOf(file));
    SetDlgItemTextA(file, IDC_IMPORT_FILE_PATH, path.c_str());
    Click(file, IDOK);

    ASSERT_TRUE(PumpMessagesUntil([&] { return user->GetNotices().Count() == 1 && CountNamed("王五") == 1; }, 10000));
    NoticeRecord notice;
    ASSERT_TRUE(user->GetNotices().TakeFirst(&notice));
    EXPECT_EQ(NOTICE_WINDOW, notice.category);
    EXPECT_EQ(NOTICE_KIND_ASSISTANT, notice.kind);
    EXPECT_EQ(MergeText("李四", "张三"), notice.text.GetString());
    EXPECT_EQ(1, CountNamed("张三"));
    EXPECT_EQ(1, CountNamed("李四"));

    // Agreeing in the notice window (this thread) opens the merge window on the assistant's.
    CDlgSysMsg* window = CDlgSysMsg::OpenNotice(notice);
    ASSERT_NE(nullptr, window);
    Click(window->m_hWnd, IDC_SYS_MSG_AGREE);
    HWND merge = WaitForWindow(CDlgUniteContact::WINDOW_TITLE);
    ASSERT_NE(nullptr, merge);
    EXPECT_EQ(thread, ThreadOf(merge));
    EXPECT_EQ(1, TipStat(AI_TIP_MERGE, "used"));

    // The client's exit stops the thread with its windows before the book goes.
    StopAssistantThread();
    EXPECT_FALSE(IsWindow(merge));
    EXPECT_FALSE(IsWindow(assistant));
}

class NoticeWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        while (HWND window = FindWindowA(nullptr, CDlgSysMsg::WINDOW_TITLE))
            DestroyWindow(window);
    }
    static std::string TextOf(CDlgSysMsg* window)
    {
        char text[2048] = "";
        GetDlgItemTextA(window->m_hWnd, IDC_SYS_MSG_TEXT, text, sizeof text);
        return text;
    }
};

// The question of a friend request keeps at most 159 bytes, cut before a character that
// does not fit whole.
TEST_F(NoticeWindowTest, ALongRequesterNameIsCutAtAWholeCharacter)
{
    NoticeRecord notice;
    notice.kind = NOTICE_KIND_FRIEND_REQUEST;
    notice.uid = 10009;
    for (int i = 0; i < 100; ++i)
        notice.text2 += "张";
    CDlgSysMsg* window = CDlgSysMsg::OpenNotice(notice);
    ASSERT_NE(nullptr, window);
    const std::string text = TextOf(window);
    const size_t begin = text.find('\n') + 1;
    const std::string question = text.substr(begin, text.find('\r', begin) - begin);
    std::string expected;
    for (int i = 0; i < 79; ++i)
        expected += "张";
    EXPECT_EQ(expected, question);
}

} // namespace

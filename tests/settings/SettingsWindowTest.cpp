// The personal settings window: its pages and opener, and OK's wait for the pages' answers.
#include "SettingsFixture.h"
#include "TopWindows.h"

namespace {

// Counts windows by title, so a second one made by the opener would show up as 2.
int CountSettingsWindows() { return static_cast<int>(OwnTopWindows(CPersonalSettingDlg::TITLE).size()); }

using SettingsWindowTest = SettingsFixture;

} // namespace

TEST_F(SettingsWindowTest, ThreePagesInOneGroupAndTheCardShownFirst)
{
    Open();
    CPrefsPageList& list = settings->PageList();
    ASSERT_EQ(1, list.GroupCount());
    EXPECT_EQ(CString("个人设置"), list.Group(0).title);
    ASSERT_EQ(3, list.ItemCount());
    EXPECT_EQ(CString("  我的名片"), list.Item(0).text);
    EXPECT_EQ(CString("  个人帐号"), list.Item(1).text);
    EXPECT_EQ(CString("  修改密码"), list.Item(2).text);
    EXPECT_EQ(0, list.GetSelectedIndex());
    EXPECT_EQ(0, settings->GetCurrentPage());
    EXPECT_NE(nullptr, Card().m_hWnd);
    // Just the first page has a window now; the other two get theirs when they are first shown.
    EXPECT_EQ(nullptr, Passwords().m_hWnd);
    EXPECT_EQ(nullptr, settings->AccountsPage().m_hWnd);
    CString caption;
    settings->Caption().GetWindowText(caption);
    EXPECT_EQ(CString("  我的名片"), caption);
    EXPECT_EQ(g_strSkinPath + "/setting/setting_title.bmp", settings->Caption().GetBitmapPath());
    EXPECT_TRUE(settings->Caption().HasBitmap());
    EXPECT_EQ(0, settings->GetExStyle() & WS_EX_TOPMOST);
}

TEST_F(SettingsWindowTest, TheOpenerRaisesTheOpenWindow)
{
    Open();
    // Minimized first, so raising the window has to restore it as well as find it.
    settings->ShowWindow(SW_MINIMIZE);
    OpenPersonalSettingsWindow();
    EXPECT_EQ(1, CountSettingsWindows());
    EXPECT_FALSE(::IsIconic(window));
}

TEST_F(SettingsWindowTest, OkWithNothingModifiedClosesAfterOneMessage)
{
    Open();
    // With nothing modified there is no answer to wait for, so the single message posted by
    // OkAndClose has to be enough for the window to close.
    EXPECT_TRUE(OkAndClose());
    EXPECT_EQ(0u, SentFromUser(CMD_SET_CARD));
    EXPECT_EQ(0u, SentFromUser(CMD_CHANGE_PASSWORD));
}

TEST_F(SettingsWindowTest, ExitDuringTheWaitEndsItAndTheQuitStays)
{
    Open();
    // With the answers held back, no reply can end the wait, so it has to be the quit message that
    // does.
    session.Service().SetHoldAnswers(true);
    Card().SetDlgItemText(IDC_OWN_CARD_NICKNAME, "新名字");
    ::PostQuitMessage(7);
    // WM_QUIT is already pending when OK starts its loop. The loop has to stop on it and post it
    // again with the same exit code, or the application's own loop would never see the exit.
    Command(IDOK);
    EXPECT_FALSE(settings->IsWaiting());
    MSG msg;
    bool quit = false;
    // Takes messages until the quit turns up. This also removes it from the queue, so that it does
    // not disturb the pumping that follows.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(7u, msg.wParam);
            break;
        }
        ::DispatchMessageA(&msg);
    }
    EXPECT_TRUE(quit);
    // The request is a datagram: the service may count it a moment after the send.
    EXPECT_TRUE(PumpMessagesUntil([&] { return SentFromUser(CMD_SET_CARD) > 0; }));
    EXPECT_EQ(1u, SentFromUser(CMD_SET_CARD));
    session.Service().SetHoldAnswers(false);
}

TEST_F(SettingsWindowTest, ClosingOrOkAgainDuringTheWaitEndsItWithoutASecondLoop)
{
    Open();
    session.Service().SetHoldAnswers(true);
    Card().SetDlgItemText(IDC_OWN_CARD_NICKNAME, "新名字");
    // Inside the wait: "确定" again, then the close box. A second loop would delete the window
    // under the first.
    settings->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    settings->PostMessage(WM_CLOSE);
    // Both messages above are waiting when the loop starts, so they are handled inside it. The
    // window must be gone on return, without further pumping.
    Command(IDOK);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(PumpMessagesUntil([&] { return SentFromUser(CMD_SET_CARD) > 0; }));
    // The second OK arrives while the first request is unanswered and must not send the card
    // again.
    EXPECT_EQ(1u, SentFromUser(CMD_SET_CARD));
    session.Service().SetHoldAnswers(false);
}

TEST_F(SettingsWindowTest, ThePhotoRefreshReachesTheCardPage)
{
    Open();
    const CString uid = "10001";
    // The picture is looked for as 10001\10001.bmp below the program folder, so folder and file
    // both carry the user's number.
    const CString folder = g_strAppPath + uid;
    ::CreateDirectoryA(folder, nullptr);
    const std::string photo = CTestService::PhotoOf(SignedInSession::kUid);
    FILE* file = fopen(folder + "\\" + uid + ".bmp", "wb");
    ASSERT_NE(nullptr, file);
    fwrite(photo.data(), 1, photo.size(), file);
    // Closing writes out the buffered bytes, so the file is whole before the page is told to read
    // it.
    fclose(file);
    // Goes to the container, which has to pass it on to the card page. Because it is sent and not
    // posted, the new path can be checked at once.
    settings->SendMessage(WM_REFRESH_PHOTO);
    EXPECT_EQ(folder + "\\" + uid + ".bmp", Card().GetHeadPicturePath());
}

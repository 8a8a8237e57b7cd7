// Dialogs: template controls bound by DDX_Control, reflection, PreTranslateMessage, modal
// results and self-deleting modeless dialogs.
#include <gtest/gtest.h>

#include "TestDialog.h"
#include "TestResource.h"

#include <algorithm>

namespace {

// Dispatches what is queued, through PreTranslateMessage as the program's loops do.
void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The peek has already taken the quit off the queue, so it is posted again with its code
        // for the next loop to meet. Returning at once matters: another round would take the
        // reposted quit and post it again without end.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            return;
        }
        // A TRUE result means the message is used up, for example Enter turned into OnOK, so
        // dispatching it as well would handle the key twice.
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

const UINT WM_END_WITH = WM_APP + 20;

// Ends its modal loop from a posted message, or meets a quit in it.
class CModalDlg : public CDialog {
public:
    explicit CModalDlg(CWnd* parent) : CDialog(IDD_TEST, parent) {}
    int m_code = 0;
    bool m_quit = false;
    // -1 stays if OnEndWith never runs, which a test can tell from a disabled (0) or an enabled
    // (1) owner.
    int m_ownerEnabledDuringLoop = -1;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The dialog is still being set up here, before its loop runs, so either ending is posted
        // and waits in the queue until the loop fetches it.
        if (m_quit)
            ::PostQuitMessage(7);
        else
            PostMessage(WM_END_WITH);
        return TRUE;
    }
    LRESULT OnEndWith(WPARAM, LPARAM)
    {
        // Read from inside the loop, since the owner is enabled again by the time DoModal returns.
        // A dialog that gets here must have been given a parent.
        m_ownerEnabledDuringLoop = m_pParentWnd->IsWindowEnabled() ? 1 : 0;
        EndDialog(m_code);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModalDlg, CDialog)
    ON_MESSAGE(WM_END_WITH, OnEndWith)
END_MESSAGE_MAP()

// Enter in the modal loop: PreTranslateMessage first, then the default OnOK ends the dialog.
class CEnterDlg : public CTestDlg {
protected:
    BOOL OnInitDialog() override
    {
        // The base call binds m_name to its edit control; before it there is no window to post the
        // key to.
        CTestDlg::OnInitDialog();
        m_name.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
        return TRUE;
    }
    void OnOK() override
    {
        // CTestDlg::OnOK only records the event and leaves the dialog open, so this override goes
        // past it to CDialog::OnOK, which ends the loop with IDOK.
        m_events.push_back("ok");
        CDialog::OnOK();
    }
};

class DialogTest : public ::testing::Test {
protected:
    // The counter is static and outlives the dialogs, so each test has to start it from 0 again.
    void SetUp() override { CTestDlg::s_destroyed = 0; }
    void TearDown() override { AfxDeleteTempMaps(); }
};

} // namespace

TEST_F(DialogTest, ModelessDialogBindsTemplateControlsAndReflectsToThem)
{
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    EXPECT_EQ((std::vector<std::string>{"init"}), dlg.m_events);
    // The permanent map holds only windows attached to a C++ object, so getting the member's own
    // address back proves that DDX_Control bound it.
    EXPECT_EQ(&dlg.m_drawn, CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_DRAWN)));
    EXPECT_EQ(&dlg.m_kind, CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, IDC_KIND)));
    EXPECT_EQ(2, dlg.m_kind.GetCount());
    CString name;
    dlg.GetDlgItemText(IDC_NAME, name);
    EXPECT_STREQ("张三", name);

    dlg.ShowWindow(SW_SHOWNA);
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_GE(dlg.m_drawn.m_draws, 1); // the button's DrawItem, reflected by the dialog

    CClientDC dc(&dlg.m_label);
    // The repaint above has already asked for colours; clearing leaves only the ids noted for the
    // two messages sent below.
    dlg.m_parentColored.clear();
    // The label answers through its own reflected CtlColor, so its brush comes back and the
    // dialog's OnCtlColor never notes the id. The plain static has no such object and falls to the
    // dialog.
    LRESULT labelBrush = dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.m_hDC, (LPARAM)dlg.m_label.m_hWnd);
    EXPECT_EQ((LRESULT)(HBRUSH)dlg.m_label.m_brush, labelBrush);
    EXPECT_FALSE(Contains(dlg.m_parentColored, IDC_LABEL));
    LRESULT plainBrush =
        dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.m_hDC, (LPARAM)::GetDlgItem(dlg.m_hWnd, IDC_PLAIN));
    EXPECT_EQ((LRESULT)(HBRUSH)dlg.m_plainBrush, plainBrush);
    EXPECT_TRUE(Contains(dlg.m_parentColored, IDC_PLAIN));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, PreTranslateMessageSeesEnterBeforeTheDialog)
{
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    dlg.m_events.clear();
    dlg.m_name.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    PumpPending();
    // The key was posted to the edit, yet the dialog's PreTranslateMessage notes it first and its
    // base class then turns it into OnOK.
    EXPECT_EQ((std::vector<std::string>{"pre:enter", "ok"}), dlg.m_events);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd)); // this OnOK keeps the dialog open
    dlg.DestroyWindow();
}

TEST_F(DialogTest, DialogClosedByItsOwnButtonDeletesItselfOnce)
{
    // PostNcDestroy will run delete this, so the object must come from new, and only the saved
    // handles may be used after the click.
    auto* dlg = new CTestDlg;
    dlg->m_deleteInPostNcDestroy = true;
    ASSERT_TRUE(dlg->Create(IDD_TEST));
    HWND hWnd = dlg->m_hWnd;
    HWND button = ::GetDlgItem(hWnd, IDC_CLOSE);
    ::SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED), (LPARAM)button);
    EXPECT_FALSE(::IsWindow(hWnd));
    // The count would be 2 had the destructor run twice and 0 had the object been leaked.
    EXPECT_EQ(1, CTestDlg::s_destroyed);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

TEST_F(DialogTest, DeletingTheObjectInsideItsHandlerDestroysTheWindow)
{
    auto* dlg = new CTestDlg;
    // OnCancel will delete the object while its handler is still on the stack, so the code it
    // returns to must not touch the object either; the 0xDD fill in operator delete makes such a
    // use show up.
    dlg->m_deleteInCancel = true;
    ASSERT_TRUE(dlg->Create(IDD_TEST));
    HWND hWnd = dlg->m_hWnd;
    HWND edit = ::GetDlgItem(hWnd, IDC_NAME);
    ::SendMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_FALSE(::IsWindow(edit));
    EXPECT_EQ(1, CTestDlg::s_destroyed);
}

TEST_F(DialogTest, DoModalReturnsTheEndDialogCodeAndFreesItsOwner)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    // Besides an ordinary code and the usual IDCANCEL, 0 must come back as given and not be taken
    // for a failure.
    for (int code : {42, IDCANCEL, 0}) {
        CModalDlg dlg(&owner);
        dlg.m_code = code;
        EXPECT_EQ(code, dlg.DoModal());
        EXPECT_EQ(0, dlg.m_ownerEnabledDuringLoop);
        EXPECT_TRUE(owner.IsWindowEnabled());
        EXPECT_EQ(nullptr, dlg.m_hWnd);
    }
}

TEST_F(DialogTest, ModalLoopPassesEnterThroughPreTranslateMessage)
{
    CEnterDlg dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ((std::vector<std::string>{"init", "pre:enter", "ok"}), dlg.m_events);
}

TEST_F(DialogTest, QuitInsideAModalLoopEndsItAndIsPostedAgain)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    CModalDlg dlg(&owner);
    dlg.m_quit = true;
    // No EndDialog code exists in this case, so the loop reports -1.
    EXPECT_EQ(-1, dlg.DoModal());
    EXPECT_TRUE(owner.IsWindowEnabled());
    MSG msg;
    // Checks the reposted quit and also clears it from the queue, where it would end the loop of a
    // later test.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
}

TEST_F(DialogTest, MissingTemplateFailsWithoutAWindow)
{
    CDialog dlg(9999);
    EXPECT_EQ(-1, dlg.DoModal());
    EXPECT_FALSE(dlg.Create(9999));
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

TEST_F(DialogTest, ObjectWithAWindowRefusesASecondOneAndKeepsIt)
{
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    HWND first = dlg.m_hWnd;
    // Each of the three attempts has to fail before it changes m_hWnd or the handle map, or the
    // first window would lose its object.
    EXPECT_FALSE(dlg.Create(IDD_TEST));
    EXPECT_EQ(-1, dlg.DoModal());
    EXPECT_FALSE(dlg.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    EXPECT_EQ(first, dlg.m_hWnd);
    EXPECT_TRUE(::IsWindow(first));
    EXPECT_EQ(&dlg, CWnd::FromHandlePermanent(first));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ControlsEndingWithTheirDialogObjectDoNotCallItsHandlers)
{
    auto* dlg = new CTestDlg;
    ASSERT_TRUE(dlg->Create(IDD_TEST));
    dlg->ShowWindow(SW_SHOW);
    dlg->SetForegroundWindow();
    // The notification path works while the dialog is whole...
    CTestDlg::s_nameLostFocus = 0;
    dlg->m_name.SetFocus();
    dlg->m_kind.SetFocus();
    // Moving the focus from the edit to the combo box sends one EN_KILLFOCUS. Without this check
    // the 0 expected below could just as well come from a broken message map.
    ASSERT_EQ(1, CTestDlg::s_nameLostFocus);
    // ...but deleting the object while the edit has the focus reaches no handler of it.
    dlg->m_name.SetFocus();
    ASSERT_EQ(dlg->m_name.m_hWnd, ::GetFocus());
    HWND hWnd = dlg->m_hWnd;
    CTestDlg::s_nameLostFocus = 0;
    // The edit loses the focus as its window goes, when the destructor body of CTestDlg has
    // already run. The counters are static, so they can still be read afterwards.
    delete dlg;
    EXPECT_EQ(0, CTestDlg::s_nameLostFocus);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(1, CTestDlg::s_destroyed);
}

TEST_F(DialogTest, TemplatesMayHoldRichEditsAndListViews)
{
    CDialog dlg(IDD_RICHLIST);
    ASSERT_TRUE(dlg.Create(IDD_RICHLIST));
    CRichEditCtrl rich;
    CDataExchange dx(&dlg, FALSE);
    // Binding works outside DoDataExchange too: a hand-made CDataExchange attaches rich to the
    // control that the template created.
    DDX_Control(&dx, IDC_RICH, rich);
    rich.SetWindowText("你好");
    CString text;
    rich.GetWindowText(text);
    EXPECT_STREQ("你好", text);
    EXPECT_NE(nullptr, ::GetDlgItem(dlg.m_hWnd, IDC_LIST));
    dlg.DestroyWindow();
}

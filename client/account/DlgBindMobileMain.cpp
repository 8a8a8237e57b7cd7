// Binding a mobile number.
#include "DlgBindMobileMain.h"

#include <algorithm>
#include <cstring>

#include "AccountFormat.h"
#include "ClientSession.h"
#include "OwnProfile.h"
#include "ProtocolEvents.h"
#include "Request.h"
#include "Seams.h"
#include "SkinPath.h"
#include "ZyClient.h"
#include "resource.h"

// Binds a phone number with two kinds of request. OnNext stores a checked number, asks for a code
// and turns to the code page without waiting; OnFinish sends the number with the typed code, waits
// in place for the answer and then closes the window whatever the result. Sequences of code
// requests gather in m_codeSequences, by which OnBindAnswer knows its answers, while
// m_checkSequence and m_nDone belong to the one confirmation being waited for. m_strNumber links
// the steps: it must be set before a code can be sent again or confirmed.
const char CDlgBindMobileMain::WINDOW_TITLE[] = "捆绑手机";

namespace {
const char CAPTION[] = "ZY2005提醒您";
const char BUSY_TEXT[] = "网络繁忙，请稍候再试。";
const char SEND_FAILED_TEXT[] = "发送信息失败，请稍候再试。";
const char BOUND_TEXT[] = "手机绑定成功";
const char NOT_BOUND_TEXT[] = "手机绑定失败";
enum { RETCODE_BUSY = 0x3002, FORMAT_TEXT_SIZE = 200 };
} // namespace

BEGIN_MESSAGE_MAP(CDlgBindMobileMain, CBitmapDlg)
    ON_BN_CLICKED(IDC_BIND_MOBILE_NEXT, OnNext)
    ON_BN_CLICKED(IDC_BIND_MOBILE_BACK, OnBack)
    ON_BN_CLICKED(IDC_BIND_MOBILE_CLOSE, OnCancel)
    ON_BN_CLICKED_FN(IDC_BIND_MOBILE_MINIMIZE, OnMinimizeButton)
    ON_MESSAGE(WM_RESEND_VERIFYCODE, OnResendCode)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_CHECK_MOBILE, OnCheckAnswer)
        ON_PROTOCOL_EVENT(CMD_BIND_ACCOUNT, OnBindAnswer)
    END_PROTOCOL_EVENTS()
END_MESSAGE_MAP()

CDlgBindMobileMain::CDlgBindMobileMain() : CBitmapDlg(IDD_BIND_MOBILE) {}

CDlgBindMobileMain* CDlgBindMobileMain::Open() { return OpenBindWindow<CDlgBindMobileMain>(IDD_BIND_MOBILE); }

void CDlgBindMobileMain::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDOK, m_btnFinish);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
    DDX_Control(dx, IDC_BIND_MOBILE_BACK, m_btnBack);
    DDX_Control(dx, IDC_BIND_MOBILE_NEXT, m_btnNext);
    DDX_Control(dx, IDC_BIND_MOBILE_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_BIND_MOBILE_CLOSE, m_btnClose);
}

BOOL CDlgBindMobileMain::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    SetWindowText(WINDOW_TITLE);
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    // Creation of a page is not checked here; PlacePage and ShowPage test its window handle before
    // they use it.
    m_codePage.Create(IDD_REG_MOBILE, this);
    m_numberPage.Create(IDD_BIND_MOBILE_NUM, this);
    if (CWnd* frame = GetDlgItem(IDC_BIND_MOBILE_FRAME)) {
        frame->GetWindowRect(&m_rcFrame);
        // MoveWindow places a child page in client coordinates: with the client area starting at
        // screen (100, 50), a frame at (120, 130) becomes (20, 80).
        ScreenToClient(&m_rcFrame);
    }
    for (CSkinButton* button : {&m_btnBack, &m_btnNext, &m_btnFinish, &m_btnCancel})
        SetLoginButtonSkin(*button, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    SetBackgroundBitmap(g_strSkinPath + "bindmobile\\bindmobile.bmp");
    ShowPage(PAGE_NUMBER);
    if (CZyClient* client = GetSession().m_pZyClient) {
        client->Subscribe(CMD_BIND_ACCOUNT, m_hWnd);
        client->Subscribe(CMD_CHECK_MOBILE, m_hWnd);
    }
    PlacePage(m_numberPage);
    PlacePage(m_codePage);
    CenterWindow();
    return TRUE;
}

void CDlgBindMobileMain::PlacePage(CWnd& page)
{
    if (page.m_hWnd)
        page.MoveWindow(&m_rcFrame);
}

void CDlgBindMobileMain::PostNcDestroy()
{
    if (m_wait.WindowGone())
        PostNcDestroyDelete(this);
}

void CDlgBindMobileMain::ShowPage(int page)
{
    m_nPage = page;
    Invalidate();
    // An unknown page number is stored and the window repainted, but the buttons and child pages
    // stay as they were.
    if (page != PAGE_NUMBER && page != PAGE_CODE)
        return;
    const bool code = page == PAGE_CODE;
    const int codeShow = code ? SW_SHOW : SW_HIDE;
    const int numberShow = code ? SW_HIDE : SW_SHOW;
    m_btnFinish.ShowWindow(codeShow);
    m_btnBack.ShowWindow(codeShow);
    m_btnNext.ShowWindow(numberShow);
    SetDlgItemText(IDC_BIND_MOBILE_TITLE, code ? "输入验证" : WINDOW_TITLE);
    if (m_numberPage.m_hWnd)
        m_numberPage.ShowWindow(numberShow);
    if (m_codePage.m_hWnd)
        m_codePage.ShowWindow(codeShow);
}

BOOL CDlgBindMobileMain::PreTranslateMessage(MSG* msg)
{
    // Returning TRUE keeps the dialog from turning Enter into IDOK, which would call OnFinish. On
    // the code page OnNext still reads the hidden number page, so Enter there sends another code
    // to that number.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        OnNext();
        return TRUE;
    }
    return CBitmapDlg::PreTranslateMessage(msg);
}

void CDlgBindMobileMain::OnNext()
{
    CString number;
    m_numberPage.m_number.GetWindowText(number);
    if (number.IsEmpty())
        return;
    int code = 0;
    char refusal[FORMAT_TEXT_SIZE];
    if (!CheckAccountFormat(ACCOUNT_MOBILE, number, "", &code, refusal, sizeof refusal, false)) {
        ZyMessageBox(m_hWnd, refusal, CAPTION, MB_OK);
        return;
    }
    // Stored before the call because SendCodeRequest reads it. Resending and OnFinish use it too,
    // so later typing on the number page does not affect them until OnNext runs again.
    m_strNumber = number;
    if (SendCodeRequest())
        ShowPage(PAGE_CODE);
}

LRESULT CDlgBindMobileMain::OnResendCode(WPARAM, LPARAM)
{
    if (!m_strNumber.IsEmpty())
        SendCodeRequest();
    return 0;
}

// True says that the request went out, not that a code was sent: a refusal comes later through
// OnBindAnswer.
bool CDlgBindMobileMain::SendCodeRequest()
{
    CZyClient* client = GetSession().m_pZyClient;
    CRequest request;
    const bool built = request.SetCommand(CMD_BIND_ACCOUNT) && request.SetUint16(FIELD_TYPE, BIND_TYPE_MOBILE) &&
                       request.SetUint8(FIELD_SUBTYPE, 1) && request.SetUint64(FIELD_ZYUID, g_ownProfile.uid) &&
                       request.SetString(FIELD_USERNAME, m_strNumber) && request.SetString(FIELD_PASSWORD, "");
    unsigned short sequence = 0;
    if (!built || !client || !client->Send(request, 0, &sequence)) {
        ZyMessageBox(m_hWnd, SEND_FAILED_TEXT, CAPTION, MB_OK);
        return false;
    }
    // Resending can leave several requests open at once. With sequences 41 and 57 stored, an
    // answer to either is taken as this window's.
    m_codeSequences.push_back(sequence);
    return true;
}

LRESULT CDlgBindMobileMain::OnBindAnswer(zylib::CRespond& answer)
{
    // Code requests of the accounts page or the friend import are not ours.
    const unsigned short sequence = answer.GetSequence();
    if (std::find(m_codeSequences.begin(), m_codeSequences.end(), sequence) == m_codeSequences.end())
        return 0;
    int retcode = -1;
    answer.GetFieldInt(FIELD_RETCODE, &retcode);
    // The initial -1 becomes 0xFFFF, which is neither 0 nor RETCODE_BUSY, so an answer that stores
    // no retcode is reported as a failure. A zero retcode shows nothing.
    retcode &= 0xFFFF;
    if (retcode == RETCODE_BUSY)
        ZyMessageBox(m_hWnd, BUSY_TEXT, CAPTION, MB_OK);
    else if (retcode != 0)
        ZyMessageBox(m_hWnd, answer.m_szErrorText[0] ? answer.m_szErrorText : NOT_BOUND_TEXT, CAPTION, MB_OK);
    return 0;
}

void CDlgBindMobileMain::OnFinish()
{
    // A second confirmation would replace m_checkSequence, and the answer being waited for would
    // no longer match.
    if (m_wait.IsWaiting())
        return;
    CString code;
    m_codePage.m_code.GetWindowText(code);
    if (code.IsEmpty() || m_strNumber.IsEmpty())
        return;
    CZyClient* client = GetSession().m_pZyClient;
    CRequest request;
    const bool built = request.SetCommand(CMD_CHECK_MOBILE) && request.SetUint16(FIELD_TYPE, CHECK_TYPE_BIND) &&
                       request.SetString(FIELD_MOBILENO, m_strNumber) && request.SetString(FIELD_MOBILECHECKPWD, code) &&
                       request.SetUint64(FIELD_UID, g_ownProfile.uid);
    if (!built || !client || !client->Send(request, 0, &m_checkSequence)) {
        ZyMessageBox(m_hWnd, NOT_BOUND_TEXT, CAPTION, MB_OK);
        return;
    }
    m_nDone = 0;
    if (m_wait.Wait(m_nDone)) {
        delete this; // closed while waiting: the window is gone already
        return;
    }
    // PostNcDestroy can delete the object in this call, so no member may be used afterwards.
    DestroyWindow();
}

void CDlgBindMobileMain::StoreBoundNumber(char* mobile1, char* mobile2, int size, const char* number)
{
    // With both slots empty, or just mobile1 filled, the number goes to mobile2; with both filled
    // it replaces mobile2. The one size bounds the copy into either slot, so both buffers need at
    // least that many bytes.
    char* slot = !mobile1[0] && mobile2[0] ? mobile1 : mobile2;
    lstrcpynA(slot, number, size);
}

LRESULT CDlgBindMobileMain::OnCheckAnswer(zylib::CRespond& answer)
{
    // The answers carry no type: the sequence tells ours from another window's.
    if (m_nDone || answer.GetSequence() != m_checkSequence)
        return 0;
    int retcode = -1;
    answer.GetFieldInt(FIELD_RETCODE, &retcode);
    if (retcode == 0) {
        ZyMessageBox(m_hWnd, BOUND_TEXT, CAPTION, MB_OK);
        StoreBoundNumber(g_ownProfile.mobile1, g_ownProfile.mobile2, sizeof g_ownProfile.mobile1, m_strNumber);
    } else {
        ZyMessageBox(m_hWnd, NOT_BOUND_TEXT, CAPTION, MB_OK);
    }
    // Set after the box and the profile update, because it releases OnFinish, which destroys the
    // window.
    m_nDone = 1;
    return 0;
}

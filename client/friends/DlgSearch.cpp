// The friend search wizard.
#include "DlgSearch.h"

#include <stdlib.h>

#include "DlgLoginTip.h"
#include "DlgSendRequest.h"
#include "KeyValueRecord.h"
#include "LoginSession.h"
#include "ProtocolEvents.h"
#include "PushRules.h"
#include "RegionCombos.h"
#include "Request.h"
#include "Respond.h"
#include "Seams.h"
#include "SkinPath.h"
#include "WindowOpeners.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"

// Drives a search from typed criteria to a friend request. OnInitDialog builds both pages and
// subscribes the window to CMD_QUERY_USER answers. OnBtnSearch reads page 1 into m_criteria, sends
// the queries and turns to page 2 without waiting; OnSearchResult adds rows there as answers come
// in. OnBtnAdd passes the selected user id to a CDlgSendRequest window and ends the wizard.
const char CDlgSearch::WINDOW_TITLE[] = "搜索添加好友";
const char CDlgSearch::CAPTION[] = "ZY2005提醒您";

namespace {

// "type" of a search by account.
const unsigned short kQueryByAccount = 3;
// These numbers go out as FIELD_USERTYPE and also pick the edit box in CDlgStep1::GetCriterion,
// which repeats them as plain literals; the two must change together.
enum { KIND_USER_NUMBER = 0, KIND_MAIL = 3, KIND_QQ = 4, KIND_MSN = 5 };

bool LooksLikeAddress(const CString& text) { return text.Find('@') >= 0 && text.Find('.') >= 0; }

} // namespace

BEGIN_MESSAGE_MAP(CDlgSearch, CBitmapDlg)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_QUERY_USER, OnSearchResult)
    END_PROTOCOL_EVENTS()
    ON_BN_CLICKED(IDC_SEARCH_FIND, OnBtnSearch)
    ON_BN_CLICKED(IDC_SEARCH_ADD, OnBtnAdd)
    ON_BN_CLICKED(IDC_SEARCH_PREV, OnBtnPrev)
    ON_BN_CLICKED(IDC_SEARCH_CLOSE, OnBtnClose)
    ON_BN_CLICKED(IDC_SEARCH_CLOSE_BUTTON, OnBtnClose)
    ON_BN_CLICKED_FN(IDC_SEARCH_MINIMIZE, OnMinimizeButton)
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
END_MESSAGE_MAP()

CDlgSearch::CDlgSearch()
    : CBitmapDlg(IDD_SEARCH),
      m_criteria{{CString(), KIND_MSN}, {CString(), KIND_USER_NUMBER}, {CString(), KIND_QQ}, {CString(), KIND_MAIL}}
{
}

void CDlgSearch::Open()
{
    if (RaiseWindowByTitle(WINDOW_TITLE))
        return;
    // Must come from new, since PostNcDestroy ends the object together with its window.
    auto* wizard = new CDlgSearch;
    if (!wizard->Create(IDD_SEARCH, nullptr))
        return; // a window that was never made deletes itself
    wizard->ShowWindow(SW_SHOW);
    wizard->BringWindowToTop();
}

void CDlgSearch::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_SEARCH_PREV, m_btnPrev);
    DDX_Control(dx, IDC_SEARCH_FIND, m_btnFind);
    DDX_Control(dx, IDC_SEARCH_ADD, m_btnAdd);
    DDX_Control(dx, IDC_SEARCH_CLOSE, m_btnClose);
    DDX_Control(dx, IDC_SEARCH_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_SEARCH_CLOSE_BUTTON, m_btnCloseTop);
}

BOOL CDlgSearch::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    if (CWnd* area = GetDlgItem(IDC_SEARCH_PAGE_AREA)) {
        area->GetWindowRect(&m_pageRect);
        // GetWindowRect gives screen coordinates, but AddPage moves the pages in the wizard's
        // client coordinates, so this has to happen before the first AddPage.
        ScreenToClient(&m_pageRect);
    }
    SetLoginWindowFrame(this, WINDOW_TITLE);
    for (CSkinButton* button : {&m_btnPrev, &m_btnFind, &m_btnAdd, &m_btnClose})
        SetLoginButtonSkin(*button, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnCloseTop, LOGIN_SKIN_CLOSE);
    SetBackgroundBitmap(g_strSkinPath + "search.bmp");
    CenterWindow();
    // The order of these calls sets the page numbers that ShowPage uses: criteria 1, results 2.
    AddPage(m_step1, IDD_SEARCH_STEP1);
    AddPage(m_step2, IDD_SEARCH_STEP2);
    ShowPage(1);
    if (g_pZyClient)
        g_pZyClient->Subscribe(CMD_QUERY_USER, m_hWnd);
    return TRUE;
}

// A later window may get this handle: it must not receive this window's answers.
void CDlgSearch::OnDestroy()
{
    if (g_pZyClient)
        g_pZyClient->Unsubscribe(CMD_QUERY_USER, m_hWnd);
    CBitmapDlg::OnDestroy();
}

void CDlgSearch::PostNcDestroy() { PostNcDestroyDelete(this); }

// Numbers pages by how many were made so far, so a page that fails to be created takes no number.
// m_pages only points to the pages; they are members of the wizard.
void CDlgSearch::AddPage(CDialog& page, UINT templateId)
{
    if (!page.Create(templateId, this))
        return;
    page.ShowWindow(SW_HIDE);
    page.MoveWindow(&m_pageRect);
    m_pages.emplace_back(++m_nPageCount, &page);
}

// Keeps m_nCurrentPage in step with the visible page, because OnOK chooses between searching and
// adding by it. Page 1 sets its own buttons; for the last page the caller does that, as
// OnBtnSearch shows.
void CDlgSearch::ShowPage(int number)
{
    for (const auto& page : m_pages)
        page.second->ShowWindow(page.first == number ? SW_SHOW : SW_HIDE);
    if (number == 1) {
        m_nCurrentPage = 1;
        ShowPageButtons(1);
    } else if (number >= m_nPageCount) {
        m_nCurrentPage = m_nPageCount;
    }
}

void CDlgSearch::ShowPageButtons(int number)
{
    m_btnFind.ShowWindow(number == 1 ? SW_SHOW : SW_HIDE);
    m_btnPrev.ShowWindow(number == 1 ? SW_HIDE : SW_SHOW);
    m_btnAdd.ShowWindow(number == 1 ? SW_HIDE : SW_SHOW);
}

void CDlgSearch::OnOK()
{
    if (m_nCurrentPage == 1)
        OnBtnSearch();
    else
        OnBtnAdd();
}

// A page's Enter arrives as a key-down of Enter.
void CDlgSearch::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_RETURN)
        OnOK();
    else
        CBitmapDlg::OnKeyDown(key, repeat, flags);
}

// Reads all the criteria, then checks them, and only then sends, so that one badly formed address
// stops the search before any query has gone out or the old results are cleared.
void CDlgSearch::OnBtnSearch()
{
    bool anything = false;
    for (auto& criterion : m_criteria) {
        m_step1.GetCriterion(criterion.first, criterion.second);
        anything = anything || !criterion.first.IsEmpty();
    }
    // Only the MSN and mail entries have to look like an address; a user or QQ number passes both
    // tests below as typed.
    for (const auto& criterion : m_criteria) {
        if (criterion.first.IsEmpty() || LooksLikeAddress(criterion.first))
            continue;
        if (criterion.second == KIND_MSN) {
            ZyMessageBox(m_hWnd, "您的MSN帐号无效，请检查MSN帐户格式后重新输入！", CAPTION, MB_OK);
            return;
        }
        if (criterion.second == KIND_MAIL) {
            ZyMessageBox(m_hWnd, "您的E-mail地址无效，请检查E-mail地址的格式是否正确，并重新输入正确的地址！", CAPTION,
                         MB_OK);
            return;
        }
    }
    if (!anything) {
        ZyMessageBox(m_hWnd, "请请输入您要查询的好友条件，以便系统查找满足查询条件的用户。", CAPTION, MB_OK);
        return;
    }
    // Rows of the last search would otherwise stay and use up the few that CDlgStep2 accepts.
    m_step2.ClearResults();
    for (const auto& criterion : m_criteria) {
        if (criterion.first.IsEmpty() || !g_pZyClient)
            continue;
        CRequest query;
        // A query goes out only when every field was set; a failure drops this criterion and
        // leaves the others to be sent.
        if (query.SetCommand(CMD_QUERY_USER) && query.SetUint16(FIELD_TYPE, kQueryByAccount) &&
            query.SetUint64(FIELD_ZYUID, g_pZyClient->GetUserID()) &&
            query.SetUint8(FIELD_USERTYPE, static_cast<unsigned char>(criterion.second)) &&
            query.SetString(FIELD_USERID, criterion.first))
            g_pZyClient->Send(query, 0);
    }
    ShowPage(2);
    ShowPageButtons(2);
}

// Refused searches and other kinds of answer add nothing and say nothing.
LRESULT CDlgSearch::OnSearchResult(zylib::CRespond& answer)
{
    // The mask keeps 16 bits, the width in which the query sends its type: both 3 and 65539
    // (0x10003) compare as 3.
    if ((atoi(answer.GetField(FIELD_TYPE)) & 0xFFFF) != kQueryByAccount || atoi(answer.GetField(FIELD_RETCODE)) != 0)
        return 0;
    unsigned __int64 uid = 0;
    if (!ParsePushedUid(answer.GetField(FIELD_FRDZYUID), &uid))
        return 0;
    const CKeyValueRecord* info = answer.GetGroup(FIELD_USERINFO);
    if (!info)
        return 0;
    CString place;
    // Without the database the place stays empty and the row is still added.
    if (g_pGlobalDb)
        RegionCodeToText(*g_pGlobalDb, info->Get("area"), place);
    m_step2.AddResultRow(uid, atoi(answer.GetField(FIELD_FRDSTATUS)), info->Get("nikename"), atoi(info->Get("gender")),
                         place);
    return 0;
}

void CDlgSearch::OnBtnAdd()
{
    const unsigned __int64 uid = m_step2.GetSelectedUid();
    if (uid == 0) {
        ZyMessageBox(m_hWnd, "请选择一个对象!", CAPTION, MB_OK);
        return;
    }
    // A search can find the user's own account, so it is refused here.
    if (g_pZyClient && uid == g_pZyClient->GetUserID()) {
        ZyMessageBox(m_hWnd, "不能加自己为好友!", CAPTION, MB_OK);
        return;
    }
    // The note window is made before the wizard goes, so if that fails the wizard stays open with
    // its results.
    auto* note = new CDlgSendRequest;
    if (!note->Create(IDD_SEND_REQUEST, nullptr))
        return;
    // The kind is 0, a user number, whatever was searched for: someone found by mail address is
    // still asked by the id in the answer.
    note->SetTarget(UserNumberText(uid), 0);
    // This also deletes the wizard object, so the lines after it may use only the local note, no
    // member.
    DestroyWindow();
    note->ShowWindow(SW_SHOW);
    note->BringWindowToTop();
}

// Leaves the result rows in place; the next search clears them.
void CDlgSearch::OnBtnPrev() { ShowPage(1); }

// The program's openers. An opener whose window is not built yet does nothing visible.
#include "WindowOpeners.h"

#include "AccountFormat.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "ContactDlgBase.h"
#include "ContactsResource.h"
#include "DlgAddContactPerson.h"
#include "DlgBindEmail.h"
#include "DlgBindMobileMain.h"
#include "DlgImportQQ.h"
#include "DlgPhone.h"
#include "DlgSearch.h"
#include "DlgSendSMS.h"
#include "DlgUser.h"
#include "DlgZYAbout.h"
#include "LoginSession.h"
#include "PersonalSettingDlg.h"
#include "DlgZYChatSend.h"
#include "ImportOpeners.h"
#include "Request.h"
#include "Seams.h"
#include "ZyClient.h"

namespace {
const char VIP_OFFER_TEXT[] = "ZY2005免费公测,参加公测送两月VIP服务.";
const char VIP_OFFER_CAPTION[] = "ZY2005提醒您";
const char LICENCE_FILE[] = "软件许可协议.txt";
const char CLIENT_VERSION[] = "1.0.9";

// The friend search has precedence: the chooser is looked for only when no search window is found,
// so at most one of them is raised.
bool RaiseAddContactWindow()
{
    return RaiseWindowByTitle(CDlgSearch::WINDOW_TITLE) || RaiseWindowByTitle(CDlgAddContactPerson::WINDOW_TITLE);
}
} // namespace

// Besides keeping the owner, this registers the QQ and MSN import opener that OpenImportQqMsn
// relies on. The owner is held by reference and must outlive this object.
CWindowOpeners::CWindowOpeners(CDlgUser& owner) : m_owner(owner) { SetImportQqMsnOpener(&CDlgImportQQ::Open); }

bool RaiseWindowByTitle(const char* title)
{
    // The null class name matches windows of any class, so the title alone decides. Only top-level
    // windows are searched, hidden ones included, and SW_RESTORE shows such a window again; this
    // is how a hidden chooser comes back.
    HWND window = ::FindWindowA(nullptr, title);
    if (!window)
        return false;
    ::ShowWindow(window, SW_RESTORE);
    ::BringWindowToTop(window);
    ::SetForegroundWindow(window);
    return true;
}

// Plain concatenation: appPath must already end with its separator.
CString LicenceFilePath(const CString& appPath) { return appPath + LICENCE_FILE; }

CString MailtoAddress(const char* address)
{
    int code = 0;
    char error[128];
    // The validator's code and message are discarded, as callers need only the verdict. An empty
    // result is the refusal, which OpenMail turns into false without starting anything.
    if (!address || !CheckAccountFormat(ACCOUNT_EMAIL, address, nullptr, &code, error, sizeof error, false))
        return CString();
    return CString("mailto:") + address;
}

void CWindowOpeners::ShowVipOffer() { ZyMessageBox(m_owner.m_hWnd, VIP_OFFER_TEXT, VIP_OFFER_CAPTION, MB_OK); }

void CWindowOpeners::OpenBindMobile() { CDlgBindMobileMain::Open(); }

void CWindowOpeners::OpenBoundMailbox()
{
    if (m_owner.IsMailboxBound())
        m_owner.OpenWebMail();
    else
        CDlgBindEmail::Open();
}

void CWindowOpeners::OpenAddContact()
{
    if (RaiseAddContactWindow())
        return;
    // Modal, so it can live on the stack: DoModal returns only after the chooser has ended.
    // CreateAddContactWindow needs the heap because its chooser outlasts the call.
    CDlgAddContactPerson chooser(&m_owner);
    chooser.DoModal();
}

// The chooser is never deleted: ended, it stays hidden under its title for the next request.
void CWindowOpeners::CreateAddContactWindow()
{
    if (RaiseAddContactWindow())
        return;
    auto* chooser = new CDlgAddContactPerson(nullptr);
    // After a failed creation there is no window to find by title later, so the object is released
    // at once.
    if (!chooser->Create(IDD_ADD_CONTACT_PERSON, nullptr)) {
        delete chooser;
        return;
    }
    chooser->ShowWindow(SW_SHOW);
    chooser->BringWindowToTop();
}

void CWindowOpeners::OpenBookManager()
{
    // The manager gets this object as its host and calls back through it for the contact menu and
    // the import wizard, so this object must stay alive as long as the manager does.
    if (!RaiseWindowByTitle(CDlgManagerInfo::WINDOW_TITLE))
        CDlgManagerInfo::Open(this);
}

// The settings window arrives with its issue; until then an open one is raised.
void CWindowOpeners::OpenPersonalSettings() { OpenPersonalSettingsWindow(); }

void CWindowOpeners::CheckForUpgrade()
{
    // Without a client object the check is silently skipped. Otherwise the request is sent and the
    // method returns without looking at an answer.
    CZyClient* client = GetSession().m_pZyClient;
    if (!client)
        return;
    CRequest request;
    request.SetCommand(CMD_CHECK_VERSION);
    request.SetUint16(FIELD_TYPE, 0);
    request.SetString(FIELD_CLIENTVER, CLIENT_VERSION);
    client->Send(request, 0);
}

void CWindowOpeners::OpenImportWizard() { ShowImportWizard(); }

void CWindowOpeners::ShowContactMenu(int id, int x, int y, CWnd* owner) { m_owner.GetTree().ShowContactMenu(id, x, y, owner); }

void CWindowOpeners::OpenImportQqMsn() { ShowImportQqMsn(); }

void CWindowOpeners::OpenImportMail() { ShowImportMail(); }

void CWindowOpeners::OpenImportMobile() { ShowImportMobile(); }

void CWindowOpeners::OpenImportFile() { ShowImportFile(); }

void CWindowOpeners::OpenWebPage(WebPage page)
{
    // Only the announcements page is given the user's number and photo key from the session. The
    // leading :: selects the free function; without it the one-argument call would call this
    // method again without end.
    if (page == WEB_PAGE_ANNOUNCEMENTS)
        ::OpenWebPage(page, UserNumberText(GetSession().m_ownProfile.uid), GetSession().m_strPhotoKey);
    else
        ::OpenWebPage(page);
}

void CWindowOpeners::OpenLicence()
{
    // The "open" verb hands the text file to whatever program is associated with its type; the
    // result is not checked.
    ZyShellExecute(m_owner.m_hWnd, "open", LicenceFilePath(GetSession().AppPath()), nullptr, nullptr, SW_SHOWNORMAL);
}

void CWindowOpeners::OpenAbout()
{
    CDlgZYAbout about(&m_owner);
    about.DoModal();
}

void CWindowOpeners::CallUser(unsigned __int64 uid)
{
    // ShowPhone comes first so that a phone window can exist when GetPhone asks for it. If there
    // is still none, no call is made.
    m_owner.ShowPhone();
    if (CDlgPhone* phone = m_owner.GetPhone())
        phone->CallUser(uid);
}

void CWindowOpeners::OpenSmsWindow(const char* recipient, int contactId) { ShowSmsWindow(recipient, contactId); }

bool CWindowOpeners::OpenMail(const char* address)
{
    const CString target = MailtoAddress(address);
    if (target.IsEmpty())
        return false;
    // ShellExecute reports success with a value above 32; 31, for example, means that no program
    // is associated, and gives false.
    return (INT_PTR)ZyShellExecute(m_owner.m_hWnd, "open", target, nullptr, nullptr, SW_SHOWNORMAL) > 32;
}

void CWindowOpeners::OpenLeaveMessage(unsigned __int64 uid, const char* name, bool withHistory)
{
    // The history is opened only when a window was obtained; a null result ends the request
    // quietly.
    CDlgZYChatSend* window = OpenChatSendWindow(uid, name);
    if (window && withHistory)
        window->OnToggleHistory();
}

bool CWindowOpeners::OpenMsnChat(const char* account)
{
    CContactDb* book = GetSession().m_pContactDb;
    // Without an address book the answer is false and the account is not looked at; OpenQqChat
    // follows the same rule.
    return book && book->OpenMsnChat(account);
}

bool CWindowOpeners::OpenQqChat(int number)
{
    CContactDb* book = GetSession().m_pContactDb;
    return book && book->OpenQqChat(number);
}

void CWindowOpeners::OpenContactEditor(int id) { ShowContactEditor(id); }

// The friend search arrives with its issue.
void CWindowOpeners::OpenFriendSearch() { CDlgSearch::Open(); }

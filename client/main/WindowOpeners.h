// The windows that the main window's menu, buttons and contact actions open: one opener each,
// so that the main window knows none of those windows and a test can record what would open.
// CWindowOpeners is the program's set; each window's own code fills in its opener's body.
#pragma once
#include "CString.h"
#include "DlgManagerInfo.h"
#include "WebPages.h"

class CDlgUser;

class IWindowOpeners {
public:
    virtual ~IWindowOpeners() = default;

    // The main menu (their commands in MainMenu.h).
    virtual void ShowVipOffer() = 0;
    virtual void OpenBindMobile() = 0;
    // The bound mailbox's web mail, or the binding window when no mailbox is bound.
    virtual void OpenBoundMailbox() = 0;
    // The add-contact button: raises the friend search or the chooser, else runs the chooser
    // modally.
    virtual void OpenAddContact() = 0;
    // The contact tree's: the chooser modeless.
    virtual void CreateAddContactWindow() = 0;
    // Raises the open address-book manager, else creates one.
    virtual void OpenBookManager() = 0;
    // Raises the open personal settings, else creates them.
    virtual void OpenPersonalSettings() = 0;
    virtual void CheckForUpgrade() = 0;
    virtual void OpenImportWizard() = 0;
    virtual void OpenImportQqMsn() = 0;
    virtual void OpenImportMail() = 0;
    virtual void OpenImportMobile() = 0;
    virtual void OpenImportFile() = 0;
    // A row of the service's page table; the announcements with the user id and the photo key.
    virtual void OpenWebPage(WebPage page) = 0;
    // The licence text of the program folder.
    virtual void OpenLicence() = 0;
    virtual void OpenAbout() = 0;

    // The contact actions.
    // The phone window, shown and raised, calling uid.
    virtual void CallUser(unsigned __int64 uid) = 0;
    // Raises the SMS window open for the contact (0: none), else opens one for recipient.
    virtual void OpenSmsWindow(const char* recipient, int contactId) = 0;
    // The mail program for address; false when the address is refused or nothing opened.
    virtual bool OpenMail(const char* address) = 0;
    // The leave-message window of uid, raised or new; withHistory also opens its history.
    virtual void OpenLeaveMessage(unsigned __int64 uid, const char* name, bool withHistory) = 0;
    // A chat with the contact's MSN account or QQ number; false when none opened.
    virtual bool OpenMsnChat(const char* account) = 0;
    virtual bool OpenQqChat(int number) = 0;
    // Raises the contact's open editor, else opens one.
    virtual void OpenContactEditor(int id) = 0;
    virtual void OpenFriendSearch() = 0;
};

// Also the address-book manager's host: the contact tree's menu and the import wizard.
class CWindowOpeners : public IWindowOpeners, public IManagerHost {
public:
    // Also gives the import windows the QQ and MSN import's opener.
    explicit CWindowOpeners(CDlgUser& owner);

    void ShowVipOffer() override;
    void OpenBindMobile() override;
    void OpenBoundMailbox() override;
    void OpenAddContact() override;
    void CreateAddContactWindow() override;
    void OpenBookManager() override;
    void OpenPersonalSettings() override;
    void CheckForUpgrade() override;
    void OpenImportWizard() override;
    void ShowContactMenu(int id, int x, int y, CWnd* owner) override;
    void OpenImportQqMsn() override;
    void OpenImportMail() override;
    void OpenImportMobile() override;
    void OpenImportFile() override;
    void OpenWebPage(WebPage page) override;
    void OpenLicence() override;
    void OpenAbout() override;

    void CallUser(unsigned __int64 uid) override;
    void OpenSmsWindow(const char* recipient, int contactId) override;
    bool OpenMail(const char* address) override;
    void OpenLeaveMessage(unsigned __int64 uid, const char* name, bool withHistory) override;
    bool OpenMsnChat(const char* account) override;
    bool OpenQqChat(int number) override;
    void OpenContactEditor(int id) override;
    void OpenFriendSearch() override;

private:
    CDlgUser& m_owner;
};

// Restores, raises and activates the window titled title; false when there is none.
bool RaiseWindowByTitle(const char* title);
// The licence file: "软件许可协议.txt" of the program folder.
CString LicenceFilePath(const CString& appPath);
// "mailto:" and the address, or empty when the account validator refuses it as a mail address
// (so nothing but the address reaches the mail program).
CString MailtoAddress(const char* address);

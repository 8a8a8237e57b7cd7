// CDlgUser: the client's main window (template 139) while a user is signed in: photo, name,
// number, status and mail state, the contact tree, the buttons and menus, the user's own
// presence and the automatic re-login after a lost link. It exists, hidden, from start-up to
// exit; closing it only hides it; a second start of the client finds it by its title.
#pragma once
#include "BaseDlg.h"
#include "BookSync.h"
#include "CommonControls.h"
#include "ContactTree.h"
#include "ContactTreeHost.h"
#include "ContactWindowsHost.h"
#include "MailChecker.h"
#include "MainLayout.h"
#include "MainMenu.h"
#include "MsgDispatchHost.h"
#include "NoticeBlink.h"
#include "NoticeList.h"
#include "SkinButton.h"
#include "WindowOpeners.h"
#include "framework.h"
#include <memory>

// The main window's title, by which a second start finds the running client.
extern const char USER_WINDOW_TITLE[];

class CDlgMsgDispatch;
class CDlgPhone;
class CDbRecordset;
class CKeyValueRecord;
namespace zylib {
class CRespond;
}

// States of the mail text.
enum { MAIL_STATE_NONE = 0, MAIL_STATE_CHECKING = 1, MAIL_STATE_FAILED = 2 };

// Timers of the main window.
enum { IDT_BOOK_SYNC = 100, IDT_AUTO_RELOGIN = 101, IDT_NOTICE_BLINK = 900, AUTO_RELOGIN_MS = 10000 };
enum { BOOK_SYNC_MS = 1000, NOTICE_BLINK_MS = 500 };

// Commands of the status menu (the main menu's are in MainMenu.h).
enum {
    ID_STATUS_ONLINE = 91000,
    ID_STATUS_OFFLINE = 91002,
    ID_PERSONAL_SETTINGS = 91003,
};

// RefreshContacts called on another thread is posted to the window's thread as this.
#define WM_REFRESH_CONTACTS (WM_USER + 121)

// Kinds of number for AddToBookIfUnknown.
enum { BOOK_NUMBER_PHONE = 0, BOOK_NUMBER_UID = 1 };

class CDlgUser : public CBaseDlg, public IMsgDispatchHost, public IContactTreeHost, public IContactWindowsHost {
    DECLARE_MESSAGE_MAP()
public:
    static const char SEARCH_PLACEHOLDER[];
    static const char LOGIN_WARNING[];

    CDlgUser();
    ~CDlgUser() override;

    // Creates the window hidden, with the desktop as parent.
    BOOL Create();

    // The mail text for state (MAIL_STATE_*); the hidden name and number statics follow the profile.
    void SetMailState(int state);
    const CString& GetMailText() const { return m_strMailText; }
    // Starts the bound mailbox's checker (stopping a running one); false when none is started.
    bool StartMailCheck(const CKeyValueRecord& server, const char* address, const char* password, int interval);
    void StopMailCheck() { m_mailChecker.Stop(); }
    // True while the mail text shows a bound mailbox (any state but MAIL_STATE_NONE).
    bool IsMailboxBound() const { return m_mailBound; }
    // The bound mailbox's web mail (CMailChecker::OpenWebMail).
    int OpenWebMail() { return m_mailChecker.OpenWebMail(); }
    const CMailChecker& GetMailChecker() const { return m_mailChecker; }
    // Registers the tree with the store for presence notices and reloads it; from another
    // thread the reload is posted to the window's thread.
    void RefreshContacts() override;
    CContactTree& GetTree() { return m_tree; }

    // The windows the menu, the buttons and the contact actions open (CWindowOpeners unless
    // a test sets its own; the window does not own a set given here).
    IWindowOpeners& Openers() { return *m_openers; }
    void SetOpeners(IWindowOpeners* openers) { m_openers = openers ? openers : m_ownOpeners.get(); }

    // Action (ContactAction) on the contact of id; first picks the first or the second of a
    // pair of columns. True when it was carried out; false for an unknown contact, an empty
    // target or a login that is needed and missing (after the warning).
    bool DoContactAction(int id, int action, int first) override;
    void OpenSmsWindow(const char* recipient, int contactId);
    void OpenContactEditor(int id) override;
    // After an SMS: a new contact for a number (kind BOOK_NUMBER_*) that no contact holds.
    // A phone number loses a leading "+86" or "86" of an 11-digit mobile number; numbers
    // that are not all digits are not added. True when a contact was added.
    bool AddToBookIfUnknown(const char* number, int kind);

    // What the contact tree, card and editor ask of the main window.
    int GetLoginState() override;
    void OpenChatWithQueued(unsigned __int64 uid) override;
    void OpenLeaveMessage(unsigned __int64 uid, const char* name) override;
    void SendFileTo(unsigned __int64 uid) override;
    void OpenImportDialog(ContactImportKind kind) override;
    void CreateAddContactWindow() override;
    bool AskGroupName(const char* caption, const char* prompt, CString& name) override;
    void SendDeleteFriend(unsigned __int64 friendUid) override;
    CContactDb* GetContactBook() override;
    CGlobalDb* GetGlobalBook() override;
    void OpenFriendSearch() override;
    bool CheckAccount(int kind, const char* value, CString& error) override;
    CString GetServicePage(const char* path) override;

    // The pending notices; any thread may add one.
    void AddNotice(const NoticeRecord& notice) { m_notices.Add(notice); }
    CNoticeList& GetNotices() override { return m_notices; }
    void StartBlink(int contactId, int slot) override;
    void StopBlink(int contactId, int slot) override;
    void OnPhoneSignal(unsigned __int64 uid, int subtype, const CString& text) override;
    // A suggestion of the address-book assistant; called on the assistant's thread.
    void AddAssistantNotice(const char* text);
    // A friend's presence (0 offline, 1 online, 2 away) into the address book and the tree.
    void ShowFriendStatus(const char* uidText, unsigned short status);
    // The 500 ms step of the notice button's images.
    void NoticeBlinkTick();
    // The 1 s step of the address-book synchronisation; a new signed-in user begins it anew.
    void BookSyncTick();
    CBookSync& GetBookSync() { return m_bookSync; }
    // The hidden router of user-to-user messages, made at the window's initialisation.
    CDlgMsgDispatch* GetMsgDispatch() const { return m_pMsgDispatch; }
    // The phone window, made hidden at the first need; ShowPhone shows and raises it.
    CDlgPhone* GetPhone();
    void ShowPhone();

    // Presence (see CClientSession): both redraw the window.
    bool SendStatus(unsigned char status);
    void GoOffline();
    bool GetWasOnline() const;
    bool IsUpgradePending() const;

    // The 10 s tick: a login request when the session is due for one and the login window exists.
    void AutoReconnectTick();
    // Login state offline and a full redraw.
    void MarkOffline();
    // Esc and Enter never reach the dialog; everything else also goes to the tool tips.
    BOOL PreTranslateMessage(MSG* msg) override;
    // Places the buttons and the tree for the current size and redraws.
    void RelayoutControls();

    // The text drawn for the user's status in the number line.
    static const char* StatusText(int loginState);
    // The photo file shown: the user's own, else the skin's default (grey when not logged in).
    static CString PhotoPath(const CString& appPath, const CString& skinPath, unsigned __int64 uid, bool loggedIn);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;

    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnTimer(UINT_PTR id);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    void OnNcMouseMove(UINT hitTest, CPoint point);
    void OnNcLButtonDown(UINT hitTest, CPoint point);
    LRESULT OnBookChanged(WPARAM code, LPARAM value);
    void OnTreeCustomDraw(NMHDR* header, LRESULT* result);
    LRESULT OnNewMail(WPARAM count, LPARAM);
    LRESULT OnRefreshContacts(WPARAM, LPARAM);

    void OnBtnClose();
    void OnBtnMinimize();
    void OnBtnPhone();
    void OnBtnSms();
    void OnBtnImport();
    void OnBtnBookManager();
    void OnBtnService();
    void OnStatusMenu();
    void OnMainMenu();
    void OnBtnNotices();
    void OnBtnAddContact();
    void OnSearchSetFocus();
    void OnSearchKillFocus();
    void OnSearchChange();

    // False, after the login warning, when the login state is offline or offline use.
    bool NeedsLogin();
    // The commands of the status menu and the main menu.
    void RunCommand(UINT id);
    bool RunChatAction(const CDbRecordset& contact, int action, bool first);
    void SetButtonSkins();
    void PlaceDesignedControls();
    // The tree over the placeholder list box, with its images and the skinned scroll bar.
    void CreateTree();
    void SkinTreeScrollBar();
    void AddToolTips();
    // Client point of a screen point.
    CPoint ClientPoint(CPoint screen) const;
    void RedrawAll();

    struct ButtonSkin {
        int id;
        const char* normal;
        const char* hover;
        const char* down;
        const char* tip;
    };
    static const ButtonSkin BUTTON_SKINS[];
    enum { BUTTON_COUNT = 11 };

    std::unique_ptr<IWindowOpeners> m_ownOpeners;
    IWindowOpeners* m_openers;

    // The service's answers and pushes for the whole client; the result matters only for
    // CMD_GET_SERVER: 1 when the user took a recommended upgrade and the client is quitting.
    LRESULT OnLoginUpgrade(zylib::CRespond& answer);
    LRESULT OnVersionCheck(zylib::CRespond& answer);
    LRESULT OnFriendRemoved(zylib::CRespond& answer);
    LRESULT OnFriendRequest(zylib::CRespond& answer);
    LRESULT OnFriendStatus(zylib::CRespond& answer);
    LRESULT OnAddFriendResult(zylib::CRespond& answer);
    LRESULT OnSystemNotice(zylib::CRespond& answer);
    LRESULT OnServiceMessage(zylib::CRespond& answer);
    LRESULT OnFriendsList(zylib::CRespond& answer);
    LRESULT OnBookTransfer(zylib::CRespond& answer);
    LRESULT OnIncomingSms(zylib::CRespond& answer);
    LRESULT OnBookCommitted(zylib::CRespond& answer);
    // A downloaded book is in place: the tree reloads, and the friends' presence is asked for
    // again, since the answer after the login found none of the new contacts.
    void OnBookReplaced();
    // The subscriptions of the window's commands, made once.
    void SubscribePushes();
    // A new contact from a CMD_ADD_FRIEND_RESULT push: the basic fields, and with card the
    // user id, the status and the communication fields.
    void InsertFriend(zylib::CRespond& answer, bool card);

    CDlgMsgDispatch* m_pMsgDispatch = nullptr;
    CDlgPhone* m_pDlgPhone = nullptr;
    CNoticeList m_notices;
    CNoticeBlink m_noticeBlink;
    CBookSync m_bookSync;
    unsigned __int64 m_nBookSyncUid = 0; // the user the synchronisation began for
    CContactTree m_tree;
    CSkinButton m_buttons[BUTTON_COUNT];
    CEdit m_search;
    CToolTipCtrl m_tooltip;
    CRect m_rcPhoto, m_rcTitle, m_rcMailIcon, m_rcMailText, m_rcSearch;
    CString m_strMailText;
    bool m_mailBound = false;
    CMailChecker m_mailChecker;
    CFont m_nameFont;
    CBrush m_titleBrush;
};

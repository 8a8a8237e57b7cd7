// CContactTree: the address book of the main window as a grouped contact list: a header row
// per group, a row per contact with four status icons, a hover card, three context menus, a
// search mode and drag and drop onto a group. It keeps nothing of the contacts but the rows:
// every change re-reads the store, driven by the store's WM_BOOK_CHANGED notices.
#pragma once
#include "ContactListWnd.h"
#include "ContactRules.h"
#include "ContactTreeHost.h"
#include "ZyCommBook.h"

class CDlgCard;
class CMenuXP;

// True unless the book's order setting (CContactTree::ORDER_SETTING) is other than "asc"; the
// setting's absence and a missing book count as ascending.
bool IsContactOrderAscending(CContactDb* book);

class CContactTree : public CContactListWnd {
    DECLARE_MESSAGE_MAP()
public:
    static const char UNGROUPED_CAPTION[];
    static const char SEARCH_CAPTION[];
    static const char SEARCH_PLACEHOLDER[];
    static const char ORDER_SETTING[];
    // Group names of the rows that open an import dialog when clicked.
    static const char IMPORT_QQ_MSN_CAPTION[];
    static const char IMPORT_MOBILE_CAPTION[];
    static const char IMPORT_FILE_CAPTION[];

    enum MenuId {
        // Blank-area menu.
        ID_NAME_FIRST = 100, ID_ORDER = 101, ID_NO_LEVELS = 102, ID_ONLINE_ONLY = 103, ID_HIDE_SELF = 104,
        ID_BLANK_ADD_GROUP = 105, ID_BLANK_ADD_CONTACT = 106, ID_ORDER_ASC = 1001, ID_ORDER_DESC = 1002,
        // Group menu.
        ID_RENAME_GROUP = 105, ID_DELETE_GROUP = 106, ID_GROUP_ADD_GROUP = 107, ID_GROUP_ADD_CONTACT = 108,
        // Contact menu.
        ID_CALL = 120, ID_SEND_SMS = 121, ID_LEAVE_MESSAGE = 123, ID_QQ_CHAT = 124, ID_SEND_FILE = 125, ID_MSN_CHAT = 134,
        ID_SEND_MAIL = 126, ID_CHAT_RECORD = 127, ID_EDIT_CONTACT = 128, ID_DELETE_CONTACT = 131,
        ID_MOVE_TO = 133, ID_MOVE_TO_FIRST_ROW = 500,
    };
    enum { SIDE_BAR_SIZE = 18, CARD_OFFSET = 15 };

    // book is the program's pointer to the user's store, read at every use.
    explicit CContactTree(CContactDb*& book);
    // Saves each group's collapsed flag in the store, then frees the rows and the card.
    ~CContactTree() override;

    // The window that owns the tree; null leaves every opener without effect.
    void SetHost(IContactTreeHost* host) { m_host = host; }

    // Rebuilds every row; false when the contact select failed or found nothing (the groups
    // are shown anyway).
    bool Reload();
    // Enters the search mode for a text, or leaves it for the empty text.
    void Search(LPCSTR text);
    // Re-reads one contact and updates its row (only that row is repainted).
    void RefreshContact(int id);
    // Blinking of one icon of a contact's row; nothing when the contact has no row.
    using CContactListWnd::StartBlink;
    using CContactListWnd::StopBlink;
    void StartBlink(int id, int slot);
    void StopBlink(int id, int slot);
    // The contact menu at screen point (x, y), tracked for owner.
    void ShowContactMenu(int id, int x, int y, CWnd* owner);
    // The contact's record; all zero for a negative or unknown id.
    ContactRecord ReadContact(int id);
    bool FindContactRow(int id, int* group, int* item) const;
    bool FindGroupRow(int number, int* group) const;
    // Asks, tells the service for a friend with a user id, then deletes from the store.
    void DeleteContact(int id);
    // Group operations of the menus.
    using CContactListWnd::AddGroup;
    void AddGroup();
    void RenameGroup(int row);
    void DeleteGroup(int row);
    // Raises the open add-contact window or has the host create one.
    void OpenAddContact();

    BOOL IsSearching() const { return m_bSearching; }
    int GetHoveredContact() const { return m_nHoverId; }
    CDlgCard* GetCard() const { return m_pCard; }

protected:
    void OnItemDblClk(int group, int item) override;
    void OnIconClick(int group, int item, int slot, BYTE blinking) override;
    void OnItemRClick(int x, int y, int group, int item) override;
    void OnItemClick(int x, int y, int group, int item) override;
    void OnGroupRClick(int x, int y, int group, int item) override;
    void OnBlankRClick(int x, int y) override;
    void OnItemHover(int group, int item, int x, int y) override;
    void OnItemLeave(int group, int item, int x, int y) override;
    void OnListLeave() override;
    void OnItemDrop(int group, int item, int targetGroup) override;

    // WM_BOOK_CHANGED: wParam the code, lParam the contact id or group number.
    LRESULT OnBookChanged(WPARAM code, LPARAM value);

    // Shows a popup at a screen point and answers the chosen id (0 for none).
    virtual UINT TrackMenu(CMenuXP& menu, int x, int y, CWnd* owner);

    void SetRowIcons(int group, int item, const CDbRecordset& row);
    void AddContactRow(int group, const CDbRecordset& row, bool truncate);
    void BuildContactMenu(CMenuXP& menu, int ownRow, const CDbRecordset& row, const ContactRecord& record);
    void OnContactCommand(UINT command, int id);
    void MoveContact(int id, int groupNumber);
    void OpenLeaveMessage(int id);
    // Hides the card unless the mouse is over it and forgets the hovered contact.
    void HideCard();
    bool IsOrderAscending();
    void SetOrder(const char* value);
    // The point of a notification (client coordinates) on the screen.
    CPoint ToScreen(int x, int y) const;
    void ShowMessage(const char* text);

private:
    CContactDb*& m_book;
    IContactTreeHost* m_host = nullptr;
    CDlgCard* m_pCard = nullptr;
    int m_nHoverId = 0;
    BYTE m_bSearching = 0;
    CString m_strLastSearch;
};

// CDlgChoiceFriend: the popup panel "我的通信薄" (template 211, skin
// "skin\phonebook\phonebook.bmp") that its owner docks at its right edge: the address book's
// numbers, one row per number, with a live search. A click sends the row's text to the owner
// as WM_FRIEND_PICKED, a double click sends it as final and hides the panel. The SMS window
// lists mobiles, the phone window the service's online users. Lives as long as its owner.
#pragma once
#include <vector>

#include "BitmapDlg.h"
#include "CommonControls.h"
#include "SkinButton.h"

class CDbRecordset;

// Sent to the owner: wParam the row's text (const char*, valid during the call only), lParam
// 0 for a click, 1 for a double click. The text is "number(name)", or the number alone.
#define WM_FRIEND_PICKED (WM_USER + 113)

// What the panel lists.
enum PickerMode {
    PICK_MOBILES = 0,      // MOBILE1, MOBILE2
    PICK_PHONES = 1,       // the mobiles, then HOMEPHONE1, HOMEPHONE2
    PICK_ONLINE_USERS = 2, // ZYUID of contacts online (ZYSTATUS 1)
};

// The kind of a row, which is also its image.
enum PickerRowKind { PICK_ROW_MOBILE = 0, PICK_ROW_PHONE = 1, PICK_ROW_USER = 2 };

struct PickerRow {
    int index; // its item in the list
    int kind;  // PickerRowKind
    CString name;
    CString number;
};

// The text a pick of row sends.
CString PickedText(const PickerRow& row);

class CDlgChoiceFriend : public CBitmapDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];

    CDlgChoiceFriend();

    // Set by the owner before the panel is created or refilled (PickerMode).
    int m_nMode = PICK_MOBILES;

    // Rebuilds the list from every contact for mode.
    void FillAll(int mode);
    // The owner's button: hides a visible panel; otherwise refills it for m_nMode, places it
    // at the owner's right edge and shows it.
    void Toggle();
    // The owner's button when the owner keeps its panel in panel: the first press creates it
    // listing mode, every press toggles it. Stays null when the panel cannot be created; the
    // owner deletes it.
    static void CreateOrToggle(CDlgChoiceFriend*& panel, int mode, CWnd* owner);
    // Keeps the panel's size at the owner's right edge and top (also when the owner moves).
    void FollowOwner();
    const std::vector<PickerRow>& GetRows() const { return m_rows; }
    CListCtrl& GetList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnPaint();
    void OnShowWindow(BOOL show, UINT status);
    void OnSearchChange();
    void OnListClick(NMHDR* header, LRESULT* result);
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    void OnCloseButton();

    // Empties the list and the rows, then adds the rows of every contact of contacts.
    void Rebuild(CDbRecordset& contacts);
    void AddRow(int kind, const CString& name, const CString& number);
    // Sends the first selected row; false when none is selected.
    bool SendPicked(bool final);
    void HideToSearchBox();

    CListCtrl m_list;
    CEdit m_search;
    CSkinButton m_btnClose;
    CImageList m_images;
    CFont m_titleFont;
    std::vector<PickerRow> m_rows;
};

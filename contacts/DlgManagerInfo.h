// CDlgManagerInfo: the address-book manager "通信录管理器" (template 147), a resizable window
// with the group tree beside a contact list with check boxes, a tool bar and a search. It acts
// on several contacts at once: delete, merge, move to a group, add and import. Modeless, on
// the main thread; it deletes itself when its window is destroyed.
#pragma once
#include <vector>

#include "CommonControls.h"
#include "ContactsResource.h"
#include "SplitterBar.h"
#include "framework.h"

class CContactDb;
class CDbRecordset;
class CDlgToolBar;
class CDlgUniteContact;
class CMenuXP;

// What the manager asks of the main window.
class IManagerHost {
public:
    virtual ~IManagerHost() = default;
    // The contact tree's contact menu for id at a screen point, tracked for owner.
    virtual void ShowContactMenu(int id, int x, int y, CWnd* owner) = 0;
    // Raises the open import wizard, else creates one.
    virtual void OpenImportWizard() = 0;
};

class CDlgManagerInfo : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];
    static const char ROOT_CAPTION[];
    static const char UNGROUPED_CAPTION[];
    enum { FILTER_ALL = -1, FILTER_UNGROUPED = 0 };
    enum { MODE_DETAILS = 0, MODE_CONTACTS = 1 };

    explicit CDlgManagerInfo(IManagerHost* host = nullptr);
    ~CDlgManagerInfo() override;

    // Creates the modeless window from its template, shown and on top; null when it could
    // not be created. The window deletes itself when it is destroyed.
    static CDlgManagerInfo* Open(IManagerHost* host);

    // The root, "未分组联系人", the stored groups and their contacts.
    void FillGroupTree();
    // The contacts of a group (FILTER_ALL: every contact, FILTER_UNGROUPED: those of no group).
    void FillList(int groupFilter);
    // The contacts whose name or pinyin code begins with text, across all groups; the empty
    // text lists the current group again.
    void Search(const char* text);
    // The move menu at a screen point: the checked contacts go to the chosen group.
    void MoveToGroup(int x, int y);
    void AddListRow(const CDbRecordset& row);
    // A row per contact of a select (found: it found any), painted once at the end.
    void AddListRows(CDbRecordset& rows, bool found);
    void ShowContactDetails(int id);

    int GetGroupFilter() const { return m_groupFilter; }
    int GetListMode() const { return m_listMode; }
    CTreeCtrl& GetTree() { return m_tree; }
    CListCtrl& GetList() { return m_list; }
    CDlgToolBar* GetToolBar() const { return m_pToolBar; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    void OnOK() override;
    void PostNcDestroy() override;

    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnClose();
    void OnDestroy();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    // WM_BOOK_CHANGED: wParam the code, lParam the contact id or group number.
    LRESULT OnBookChanged(WPARAM code, LPARAM value);

    void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    void OnTreeDblClk(NMHDR* header, LRESULT* result);
    void OnTreeRClick(NMHDR* header, LRESULT* result);
    void OnListItemChanged(NMHDR* header, LRESULT* result);
    void OnListDblClk(NMHDR* header, LRESULT* result);
    void OnListRClick(NMHDR* header, LRESULT* result);

    void OnAddContact();
    void OnDelete();
    void OnImport();
    void OnMerge();
    void OnNothing() {}
    void OnAppExit();

    // What a test answers in place of the user (menus, the group name, the merge window).
    virtual UINT TrackMenu(CMenuXP& menu, int x, int y);
    virtual bool AskGroupName(CString& name);
    virtual INT_PTR RunMergeWindow(CDlgUniteContact& merge);

    // A tree item's kind: the root, a group row (the ungrouped row included) or a contact.
    bool IsContactItem(HTREEITEM item) const;
    // The tree's group menu at a screen point, for the item clicked (null: empty space).
    void ShowGroupMenu(HTREEITEM item, int x, int y);
    void AddGroup();
    void DeleteGroup(HTREEITEM item);
    void OpenEditor(int id);
    void ShowContactMenu(int id);
    void RefillAll();
    void InsertContactColumns();
    void SetContactsMode();
    // The ids of the checked rows, in list order.
    std::vector<int> CheckedIds() const;
    int FirstSelectedId() const;
    int ShowMessage(const char* text, const char* caption, UINT type);
    void PlaceControls(int cx, int cy);
    CContactDb* Book() const;

    IManagerHost* m_host;
    CTreeCtrl m_tree;
    CListCtrl m_list;
    CSplitterBar m_splitter;
    CImageList m_images;
    CBrush m_brush;
    CDlgToolBar* m_pToolBar = nullptr;
    HTREEITEM m_hRoot = nullptr;
    int m_groupFilter = FILTER_ALL;
    int m_listMode = MODE_CONTACTS;
    bool m_bFillingTree = false;  // tree notifications of a refill are not the user's
};

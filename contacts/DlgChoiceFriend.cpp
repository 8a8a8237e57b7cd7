// The number picker.
#include "DlgChoiceFriend.h"

#include "ContactDb.h"
#include "ContactWindowsHost.h"
#include "ContactsResource.h"
#include "Resource.h"
#include "SkinPath.h"

// Lists numbers from the host's contact book and sends the picked one to the owner window. Opening
// the panel and typing in the search box both query the book and pass the result to Rebuild, which
// filters it by m_nMode. The list and m_rows are filled in step, so an item's index also finds its
// row when a click is sent. Closing only hides the window, and the next Toggle refills it.
const char CDlgChoiceFriend::WINDOW_TITLE[] = "我的通信薄";

namespace {
enum { NAME_WIDTH = 60, NUMBER_WIDTH = 80, ICON_WIDTH = 8, ICON_HEIGHT = 12, MAX_SEARCH = 1023 };
// Where the controls sit on the skin (176 x 354 pixels), whatever the dialog font.
const RECT CLOSE_RECT = {152, 5, 170, 21};
const RECT SEARCH_RECT = {12, 36, 164, 56};
const RECT LIST_RECT = {12, 62, 164, 342};
const int ONLINE = 1;

CContactDb* Book()
{
    // Asked for at each use and not kept; without a host there is no book, and the list comes out
    // empty.
    IContactWindowsHost* host = ContactWindowsHost();
    return host ? host->GetContactBook() : nullptr;
}
} // namespace

CString PickedText(const PickerRow& row)
{
    // Number 123 with the name Li gives "123(Li)"; without a name it gives "123".
    return row.name.IsEmpty() ? row.number : row.number + "(" + row.name + ")";
}

BEGIN_MESSAGE_MAP(CDlgChoiceFriend, CBitmapDlg)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    ON_WM_SHOWWINDOW()
    ON_EN_CHANGE(IDC_CHOICE_SEARCH, OnSearchChange)
    ON_NOTIFY(NM_CLICK, IDC_CHOICE_LIST, OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_CHOICE_LIST, OnListDoubleClick)
    ON_BN_CLICKED(IDC_CHOICE_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CDlgChoiceFriend::CDlgChoiceFriend() : CBitmapDlg(IDD_CHOICE_FRIEND, nullptr) {}

void CDlgChoiceFriend::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_CHOICE_LIST, m_list);
    DDX_Control(dx, IDC_CHOICE_SEARCH, m_search);
    DDX_Control(dx, IDC_CHOICE_CLOSE, m_btnClose);
}

BOOL CDlgChoiceFriend::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    SetWindowText(WINDOW_TITLE);
    SetBackgroundBitmap(g_strAppPath + "skin\\phonebook\\phonebook.bmp");
    m_btnClose.MoveWindow(&CLOSE_RECT);
    m_search.MoveWindow(&SEARCH_RECT);
    m_list.MoveWindow(&LIST_RECT);
    // Kept as a member since OnPaint selects it for the title at each paint.
    m_titleFont.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    // With an owner the panel docks to it from the start; without one FollowOwner would do
    // nothing, so it is centred.
    if (GetParent())
        FollowOwner();
    else
        CenterWindow();
    m_search.LimitText(MAX_SEARCH);
    m_list.InsertColumn(0, "昵称", LVCFMT_LEFT, NAME_WIDTH);
    m_list.InsertColumn(1, "手机号码", LVCFMT_LEFT, NUMBER_WIDTH);
    m_images.Create(ICON_WIDTH, ICON_HEIGHT, ILC_COLOR32 | ILC_MASK, 2, 1);
    HINSTANCE resources = AfxGetResourceHandle();
    // The order sets the image index: mobile is 0 and phone is 1, as in PickerRowKind, whose value
    // AddRow passes as the image.
    for (int icon : {IDI_PICK_MOBILE, IDI_PICK_PHONE}) {
        HICON image = (HICON)::LoadImageA(resources, MAKEINTRESOURCEA(icon), IMAGE_ICON, ICON_WIDTH, ICON_HEIGHT, 0);
        // The image list keeps its own copy, so the icon is destroyed right after.
        m_images.Add(image);
        ::DestroyIcon(image);
    }
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Comes after the columns and the image list, since AddRow writes the number into column 1 and
    // names an image. The mode must be set before the window is created.
    FillAll(m_nMode);
    return TRUE;
}

void CDlgChoiceFriend::OnPaint()
{
    CBitmapDlg::OnPaint();
    // Drawn after the base's paint so that the title lies on top of the skin.
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_titleFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.TextOut(28, 7, WINDOW_TITLE);
    // The font must leave the device context before the context is released, as it belongs to the
    // dialog.
    dc.SelectObject(old);
}

void CDlgChoiceFriend::FollowOwner()
{
    CWnd* owner = GetParent();
    if (!owner)
        return;
    CRect ownerRect;
    owner->GetWindowRect(&ownerRect);
    // Screen coordinates: an owner spanning 100 to 400 puts the panel's left edge at 400. The zero
    // sizes are ignored because of SWP_NOSIZE.
    SetWindowPos(nullptr, ownerRect.right, ownerRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgChoiceFriend::Toggle()
{
    if (IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        return;
    }
    // Contacts may have changed while the panel was hidden, so it is refilled, then placed, and
    // only then shown.
    FillAll(m_nMode);
    FollowOwner();
    ShowWindow(SW_SHOW);
    Invalidate();
    UpdateWindow();
}

void CDlgChoiceFriend::CreateOrToggle(CDlgChoiceFriend*& panel, int mode, CWnd* owner)
{
    if (!panel) {
        panel = new CDlgChoiceFriend;
        // Set before Create, because OnInitDialog already fills the list by it. A later press with
        // an existing panel does not apply the mode argument.
        panel->m_nMode = mode;
        if (!panel->Create(IDD_CHOICE_FRIEND, owner)) {
            // The caller's pointer goes back to null, so the next press tries to create the panel
            // again.
            delete panel;
            panel = nullptr;
            return;
        }
    }
    // A new panel is still hidden here, so the same call that hides an open one shows it.
    panel->Toggle();
}

void CDlgChoiceFriend::FillAll(int mode)
{
    m_nMode = mode;
    CDbRecordset contacts;
    if (CContactDb* book = Book())
        book->SelectContacts(contacts);
    // Without a book the empty record set still goes through, which clears the old rows.
    Rebuild(contacts);
}

void CDlgChoiceFriend::OnSearchChange()
{
    CString text;
    m_search.GetWindowText(text);
    CDbRecordset contacts;
    if (CContactDb* book = Book()) {
        // An emptied search box brings back the whole book.
        if (text.IsEmpty())
            book->SelectContacts(contacts);
        else
            book->SearchContacts(contacts, text);
    }
    Rebuild(contacts);
    m_list.Invalidate();
}

void CDlgChoiceFriend::Rebuild(CDbRecordset& contacts)
{
    // Rows and items are cleared together, for SendPicked uses the item index on m_rows.
    m_rows.clear();
    m_list.DeleteAllItems();
    for (contacts.MoveFirst(); !contacts.IsEOF(); contacts.MoveNext()) {
        const CString name = contacts.GetField(NIKENAME);
        // A contact gives at most one row in this mode, and its number is the user id, not a phone
        // number.
        if (m_nMode == PICK_ONLINE_USERS) {
            if (contacts.GetFieldInt(ZYSTATUS, 0) == ONLINE)
                AddRow(PICK_ROW_USER, name, contacts.GetField(ZYUID));
            continue;
        }
        // A contact with only MOBILE1 and HOMEPHONE2 gives two rows for PICK_PHONES and one for
        // PICK_MOBILES, as AddRow drops empty numbers.
        AddRow(PICK_ROW_MOBILE, name, contacts.GetField(MOBILE1));
        AddRow(PICK_ROW_MOBILE, name, contacts.GetField(MOBILE2));
        if (m_nMode == PICK_PHONES) {
            AddRow(PICK_ROW_PHONE, name, contacts.GetField(HOMEPHONE1));
            AddRow(PICK_ROW_PHONE, name, contacts.GetField(HOMEPHONE2));
        }
    }
}

void CDlgChoiceFriend::AddRow(int kind, const CString& name, const CString& number)
{
    if (number.IsEmpty())
        return;
    // Appended at the end, so the new item's index equals the size of m_rows before the push.
    // Sorting the list would break that match.
    const int index = m_list.InsertItem(m_list.GetItemCount(), name, kind);
    m_list.SetItemText(index, 1, number);
    m_rows.push_back(PickerRow{index, kind, name, number});
}

bool CDlgChoiceFriend::SendPicked(bool final)
{
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    // A click on blank space leaves no selection, giving -1 and nothing sent.
    const int item = pos ? m_list.GetNextSelectedItem(pos) : -1;
    if (item < 0 || item >= (int)m_rows.size())
        return false;
    const CString text = PickedText(m_rows[item]);
    // SendMessage returns only after the owner has handled it, so the pointer into the local text
    // stays valid; a posted message would outlive it.
    if (CWnd* owner = GetParent())
        owner->SendMessage(WM_FRIEND_PICKED, (WPARAM)(const char*)text, final ? 1 : 0);
    return true;
}

void CDlgChoiceFriend::OnListClick(NMHDR*, LRESULT* result)
{
    SendPicked(false);
    *result = 0;
}

void CDlgChoiceFriend::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    // The first click of the pair has already sent the row as not final. A double click on no row
    // leaves the panel open.
    if (SendPicked(true))
        HideToSearchBox();
    *result = 0;
}

void CDlgChoiceFriend::OnCloseButton() { HideToSearchBox(); }

void CDlgChoiceFriend::HideToSearchBox()
{
    // The focus moves while the panel is still visible, so it does not stay on the list or the
    // close button.
    m_search.SetFocus();
    ShowWindow(SW_HIDE);
}

void CDlgChoiceFriend::OnShowWindow(BOOL show, UINT status)
{
    CBitmapDlg::OnShowWindow(show, status);
    if (show)
        m_search.SetFocus();
}

// The contact tree's hover card.
#include "DlgCard.h"

#include "ContactRules.h"
#include "ContactWindowsHost.h"
#include "ContactsResource.h"
#include "SkinDraw.h"
#include "SkinPath.h"
#include "ZyCommBook.h"

// Shows one contact and turns clicks on its rows into actions of the host. The ROWS table ties
// each icon code to its text, column and action, and drawing, hit testing and clicks all go
// through it. ShowContact fills the texts and drops the old photo; the next paint loads the new
// one and draws the icons. The first mouse move inside starts capture and leave tracking, and
// leaving hides the card.
const char CDlgCard::EMPTY_ROW_TEXT[] = "未填入";

namespace {

// The rows from the top: the icon code of the row, its text, its column and its action.
struct CardRow {
    // The code that GetHotIcon and IconAt return. It differs from the row's position: the phone
    // has code 4 but stands in row 1.
    int icon;
    int textId;
    int column;
    int action;
};
const CardRow ROWS[CDlgCard::ICON_ROWS] = {
    {0, IDC_CARD_UID, ZYUID, ACTION_MESSAGE},  {4, IDC_CARD_PHONE, HOMEPHONE1, ACTION_CALL},
    {3, IDC_CARD_MOBILE, MOBILE1, ACTION_SMS}, {1, IDC_CARD_QQ, QQ1, ACTION_QQ_CHAT},
    {2, IDC_CARD_MSN, MSN1, ACTION_MSN_CHAT},  {5, IDC_CARD_EMAIL, EMAIL1, ACTION_MAIL},
};
// The texts that show the hand cursor. The company is not among them, and m_texts must have as
// many elements as this list.
const int TEXT_IDS[] = {IDC_CARD_NAME, IDC_CARD_UID, IDC_CARD_PHONE, IDC_CARD_MOBILE,
                        IDC_CARD_QQ, IDC_CARD_MSN, IDC_CARD_EMAIL};
const int TEXT_LEFT = 40, TEXT_WIDTH = 160;
const int PHOTO_LEFT = 211, PHOTO_TOP = 12, PHOTO_SIZE = 46;

int RowOfIcon(int icon)
{
    // Turns a code into its position from the top: code 3, the mobile, gives row 2.
    for (int row = 0; row < CDlgCard::ICON_ROWS; ++row)
        if (ROWS[row].icon == icon)
            return row;
    return -1;
}

bool AllDigits(const CString& text)
{
    // An empty id would pass the loop below without a single test, so it is refused first.
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

} // namespace

CString CardPhotoPath(const CString& uid)
{
    // Only digits may become part of the path, so an id with a backslash or dots gets the default
    // picture. Id 1234 looks for 1234\1234.bmp under the program folder.
    if (AllDigits(uid)) {
        CString path;
        path.Format("%s%s\\%s.bmp", (LPCSTR)g_strAppPath, (LPCSTR)uid, (LPCSTR)uid);
        if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            return path;
    }
    return g_strAppPath + "skin\\main\\default.bmp";
}

BEGIN_MESSAGE_MAP(CDlgCard, CBitmapDlg)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    ON_COMMAND(IDC_CARD_NAME, OnNameCommand)
END_MESSAGE_MAP()

CDlgCard::CDlgCard(CContactDb*& book) : CBitmapDlg(IDD_CARD), m_book(book) {}

CDlgCard::~CDlgCard() { ReleasePhoto(); }

void CDlgCard::DoDataExchange(CDataExchange* dx)
{
    for (int i = 0; i < 7; ++i)
        DDX_Control(dx, TEXT_IDS[i], m_texts[i]);
}

BOOL CDlgCard::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    SetBackgroundBitmap(g_strAppPath + "skin\\card.bmp");
    // Images of 12 by 12 pixels, cut from one strip; magenta marks the transparent parts.
    m_images.Create(12, 12, ILC_COLOR24 | ILC_MASK, 25, 2);
    CBitmap strip;
    // Attach fails on a null handle, so a strip that does not load leaves the image list empty.
    // Add copies the pixels, and strip frees the bitmap at the end of this method.
    if (strip.Attach(LoadSkinBitmapFile(g_strSkinPath + "mainIcons.bmp", false)))
        m_images.Add(&strip, RGB(255, 0, 255));
    // 40 - 22 is 18, which is ICON_LEFT, so the name and the company line up with the icons and
    // not with the row texts.
    GetDlgItem(IDC_CARD_NAME)->MoveWindow(TEXT_LEFT - 22, 30, TEXT_WIDTH, 16);
    GetDlgItem(IDC_CARD_COMPANY)->MoveWindow(TEXT_LEFT - 22, 50, TEXT_WIDTH, 16);
    for (int row = 0; row < ICON_ROWS; ++row)
        GetDlgItem(ROWS[row].textId)->MoveWindow(TEXT_LEFT, ICON_TOP + ICON_STEP * row, TEXT_WIDTH, ICON_HEIGHT);
    GetDlgItem(IDC_CARD_PHOTO)->MoveWindow(PHOTO_LEFT, PHOTO_TOP, PHOTO_SIZE, PHOTO_SIZE);
    return TRUE;
}

void CDlgCard::OnDestroy()
{
    // Done while the picture control still exists, so it can let go of the bitmap.
    ReleasePhoto();
    CBitmapDlg::OnDestroy();
}

void CDlgCard::ShowContact(int id)
{
    // Showing the same contact again keeps the loaded photo; another id drops it, and the null
    // handle makes the next paint load a new one.
    if (id != m_nContactId)
        ReleasePhoto();
    m_nContactId = id;
    CDbRecordset rs;
    // m_book refers to the owner's pointer, so this test sees its value of the moment, not the one
    // at construction.
    if (!m_book || !m_book->SelectContactById(rs, id))
        return;
    SetDlgItemText(IDC_CARD_NAME, TruncateName(rs.GetField(NIKENAME)));
    SetDlgItemText(IDC_CARD_COMPANY, rs.GetField(COMPANY));
    for (const CardRow& row : ROWS) {
        const CString value = rs.GetField(row.column);
        // OnLButtonDown compares the shown text with this placeholder to tell an empty row from a
        // filled one.
        SetDlgItemText(row.textId, value.IsEmpty() ? CString(EMPTY_ROW_TEXT) : value);
    }
    // Kept for LoadPhoto, which runs later, from the paint that Invalidate asks for.
    m_strUid = rs.GetField(ZYUID);
    Invalidate();
}

CRect CDlgCard::IconRect(int icon)
{
    const int row = RowOfIcon(icon);
    // Code 4 is row 1, so its top is 76 + 16 = 92 and its rectangle is (18, 92, 34, 106). An
    // unknown code gets the first row's rectangle.
    const int top = ICON_TOP + ICON_STEP * (row < 0 ? 0 : row);
    return CRect(ICON_LEFT, top, ICON_LEFT + ICON_WIDTH, top + ICON_HEIGHT);
}

int CDlgCard::IconAt(CPoint point)
{
    // Icons are 14 high at a step of 16, so the 2 pixels between them, such as y 90 and 91, belong
    // to none.
    for (const CardRow& row : ROWS)
        if (IconRect(row.icon).PtInRect(point))
            return row.icon;
    return -1;
}

CRect CDlgCard::ItemRect(int id) const
{
    CRect r;
    CWnd* item = GetDlgItem(id);
    if (!item)
        return r;
    // The window rectangle is in screen coordinates, while mouse points come in client ones. A
    // missing control gives an empty rectangle, which contains no point.
    item->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
}

bool CDlgCard::OnText(CPoint point) const
{
    for (int id : TEXT_IDS)
        if (ItemRect(id).PtInRect(point))
            return true;
    return false;
}

void CDlgCard::ReleasePhoto()
{
    if (!m_hPhoto)
        return;
    // The control must drop the bitmap before it is deleted, or it would go on drawing a dead
    // handle. The destructor may come here when there is no window left.
    if (m_hWnd)
        SendDlgItemMessage(IDC_CARD_PHOTO, STM_SETIMAGE, IMAGE_BITMAP, 0);
    ::DeleteObject(m_hPhoto);
    m_hPhoto = nullptr;
}

void CDlgCard::LoadPhoto()
{
    // On failure the handle stays null, so the next paint tries again.
    m_hPhoto = LoadSkinBitmapFile(CardPhotoPath(m_strUid), true);
    if (!m_hPhoto)
        return;
    SendDlgItemMessage(IDC_CARD_PHOTO, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_hPhoto);
    // A picture control may resize itself to the bitmap it is given, so its size is set again
    // after the image.
    GetDlgItem(IDC_CARD_PHOTO)->MoveWindow(PHOTO_LEFT, PHOTO_TOP, PHOTO_SIZE, PHOTO_SIZE);
}

void CDlgCard::OnPaint()
{
    CBitmapDlg::OnPaint();
    if (!m_hPhoto)
        LoadPhoto();
    // The icons go on after the base has painted, or the background would cover them.
    CClientDC dc(this);
    DrawIcons(dc);
}

void CDlgCard::DrawIcons(CDC& dc)
{
    // Read from the book at each paint, so the icons follow the stored status without another
    // ShowContact.
    CDbRecordset rs;
    if (!m_book || !m_book->SelectContactById(rs, m_nContactId))
        return;
    // In the order of ROWS, not of the icon codes: a change to that table's order must be made
    // here too.
    const int images[ICON_ROWS] = {
        ContactZyIcon(rs), ContactIsZyOnline(rs) ? 1 : 0, ContactMobileIcon(rs, true),
        ContactQqIcon(rs, true), ContactMsnIcon(rs, true), ContactMailIcon(rs, true),
    };
    for (int row = 0; row < ICON_ROWS; ++row) {
        const CRect r = IconRect(ROWS[row].icon);
        // The 2 pixels centre a 12 pixel image in the 16 pixel icon width.
        m_images.Draw(&dc, images[row], CPoint(r.left + 2, r.top), ILD_TRANSPARENT);
    }
    if (m_nHotIcon >= 0) {
        CBrush frame;
        frame.CreateSolidBrush(FRAME_COLOR);
        const CRect r = IconRect(m_nHotIcon);
        dc.FrameRect(&r, &frame);
    }
}

void CDlgCard::OnMouseMove(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const bool inside = client.PtInRect(point) != FALSE;
    // Points outside the client area arrive only because of the capture taken below.
    if (!inside && m_bTracking) {
        ShowWindow(SW_HIDE);
        ::ReleaseCapture();
        return;
    }
    if (!inside)
        return;
    const int icon = IconAt(point);
    if (!m_bTracking) {
        SetCapture();
        // One request brings at most one leave message, so OnMouseLeave clears m_bTracking and the
        // next move inside asks again.
        TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, 50};
        ::TrackMouseEvent(&track);
        m_bTracking = TRUE;
    }
    m_bMouseOver = TRUE;
    ::SetCursor(::LoadCursor(nullptr, OnText(point) ? IDC_HAND : IDC_ARROW));
    if (icon != m_nHotIcon) {
        m_nHotIcon = icon;
        // The icon column, where the old frame goes and the new one is drawn.
        InvalidateRect(CRect(12, 75, 35, 175), FALSE);
    }
}

void CDlgCard::OnMouseLeave()
{
    m_bTracking = FALSE;
    m_bMouseOver = FALSE;
    ShowWindow(SW_HIDE);
    ::ReleaseCapture();
}

void CDlgCard::OpenEditor()
{
    if (IContactWindowsHost* host = ContactWindowsHost())
        host->OpenContactEditor(m_nContactId);
}

void CDlgCard::OnNameCommand() { OpenEditor(); }

void CDlgCard::OnLButtonDown(UINT, CPoint point)
{
    // The name goes to the editor whatever it shows; only the rows have actions of their own.
    if (ItemRect(IDC_CARD_NAME).PtInRect(point)) {
        OpenEditor();
        return;
    }
    for (const CardRow& row : ROWS) {
        // The icon and the text of a row act alike, and the first row hit ends the search.
        if (!IconRect(row.icon).PtInRect(point) && !ItemRect(row.textId).PtInRect(point))
            continue;
        CString text;
        GetDlgItemText(row.textId, text);
        if (text.CompareNoCase(EMPTY_ROW_TEXT) == 0)
            OpenEditor();
        else if (IContactWindowsHost* host = ContactWindowsHost())
            host->DoContactAction(m_nContactId, row.action, 1);
        return;
    }
}

HBRUSH CDlgCard::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    HBRUSH brush = CBitmapDlg::OnCtlColor(dc, control, kind);
    // Set after the base's call so that this colour stays. A COLORREF holds blue in its high byte,
    // so the company is blue.
    if (control && control->GetDlgCtrlID() == IDC_CARD_COMPANY)
        dc->SetTextColor(0xFF0000);
    return brush;
}

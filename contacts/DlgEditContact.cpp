// The contact editor: the stored contact into the fields, the fields checked and saved.
#include "DlgEditContact.h"

#include <algorithm>
#include <vector>

#include "ContactWindowsHost.h"
#include "ContactsResource.h"
#include "RegionCombos.h"
#include "SkinPath.h"
#include "Seams.h"
#include "ZyCommBook.h"

// Edits one contact in a window of its own, either new or stored. OnInitDialog fills the combos
// and limits the edits, then LoadContact puts a stored contact into them. OnOK checks the name and
// the accounts, has Save write the fields as an insert or an update, refreshes the host's contacts
// and destroys the window. Change flags set by the combos decide whether the birthday and region
// are written. The message map sends the close button to OnCancel.
const char CDlgEditContact::WINDOW_TITLE[] = "查看/编辑资料";
const char CDlgEditContact::TITLE_SUFFIX[] = "个人资料";
const char CDlgEditContact::MESSAGE_CAPTION[] = "ZY2005提示您";
const char CDlgEditContact::EMPTY_NAME_TEXT[] = "姓名不能为空，请输入您的姓名以方便您的好友查看！";
const char CDlgEditContact::SAVE_FAILED_TEXT[] = "联系人资料没有保存，这个联系人可能已被删除。";

namespace {

// The validator's account kinds.
enum { ACCOUNT_KIND_EMAIL = 3, ACCOUNT_KIND_QQ = 4, ACCOUNT_KIND_MSN = 5, ACCOUNT_KIND_MOBILE = 7 };

// The region the combos start with, until LoadContact fills them again from the stored one.
const char DEFAULT_REGION[] = "0012901";
// The index counts from the first year: 1930 + 50 preselects 1980.
const int FIRST_YEAR = 1930, LAST_YEAR = 2000, DEFAULT_YEAR_INDEX = 50;
// The position is the stored value: "1" is 男. Reordering the list would change the meaning of
// stored contacts.
const char* const GENDERS[] = {"保密", "男", "女"};

// The text edits: control, column, the longest text in bytes (never more than the column keeps)
// and the account kind that checks it (-1 none).
struct EditField {
    int id;
    int column;
    int limit;
    int kind;
};
const EditField ACCOUNT_FIELDS[] = {
    {IDC_EDIT_QQ1, QQ1, 12, ACCOUNT_KIND_QQ},          {IDC_EDIT_QQ2, QQ2, 12, ACCOUNT_KIND_QQ},
    {IDC_EDIT_MSN1, MSN1, 128, ACCOUNT_KIND_MSN},      {IDC_EDIT_MSN2, MSN2, 128, ACCOUNT_KIND_MSN},
    {IDC_EDIT_MOBILE1, MOBILE1, 11, ACCOUNT_KIND_MOBILE}, {IDC_EDIT_MOBILE2, MOBILE2, 11, ACCOUNT_KIND_MOBILE},
    {IDC_EDIT_PHONE1, HOMEPHONE1, 32, -1},             {IDC_EDIT_PHONE2, HOMEPHONE2, 32, -1},
    {IDC_EDIT_EMAIL1, EMAIL1, 128, ACCOUNT_KIND_EMAIL}, {IDC_EDIT_EMAIL2, EMAIL2, 128, ACCOUNT_KIND_EMAIL},
};
// The name has no account kind; OnOK tests it separately for being empty.
const EditField NAME_FIELD = {IDC_EDIT_NAME, NIKENAME, 8, -1};
// The huge limit never wins in StoredLimit, so the column's size alone decides.
const EditField COMPANY_FIELD = {IDC_EDIT_COMPANY, COMPANY, 0x7FFFFFFF, -1};

// The smaller of the two holds: a limit of 8 on a column of size 6 gives 5, one below the size.
int StoredLimit(const EditField& f) { return std::min(f.limit, g_bookColumns[f.column].size - 1); }

CContactDb* Book()
{
    IContactWindowsHost* host = ContactWindowsHost();
    return host ? host->GetContactBook() : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgEditContact, CContactDlgBase)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    ON_BN_CLICKED_FN(IDC_EDIT_MINIMIZE, OnMinimizeButton)
    ON_BN_CLICKED(IDC_EDIT_CLOSE, OnCancel)
    ON_BN_CLICKED_FN(IDC_EDIT_ASK_CARD, EmptyHandler)
    ON_CBN_SELCHANGE(IDC_EDIT_PROVINCE, OnProvinceChange)
    ON_CBN_SELCHANGE(IDC_EDIT_NATION, OnRegionChange)
    ON_CBN_SELCHANGE(IDC_EDIT_CITY, OnRegionChange)
    ON_CBN_SELCHANGE(IDC_EDIT_YEAR, OnBirthdayChange)
    ON_CBN_SELCHANGE(IDC_EDIT_MONTH, OnBirthdayChange)
    ON_CBN_SELCHANGE(IDC_EDIT_DAY, OnBirthdayChange)
END_MESSAGE_MAP()

CDlgEditContact::CDlgEditContact(BOOL isNew, CWnd* parent)
    : CContactDlgBase(IDD_EDIT_CONTACT, parent), m_bNew(isNew)
{
    // Created with the object, so it is ready before the first paint.
    m_font.CreateFont(12, 0, 0, 0, 500, FALSE, FALSE, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

void CDlgEditContact::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDOK, m_btnOk);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
    DDX_Control(dx, IDC_EDIT_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_EDIT_CLOSE, m_btnClose);
    DDX_Control(dx, IDC_EDIT_SEX, m_cbSex);
    DDX_Control(dx, IDC_EDIT_YEAR, m_cbYear);
    DDX_Control(dx, IDC_EDIT_MONTH, m_cbMonth);
    DDX_Control(dx, IDC_EDIT_DAY, m_cbDay);
    DDX_Control(dx, IDC_EDIT_NATION, m_cbNation);
    DDX_Control(dx, IDC_EDIT_PROVINCE, m_cbProvince);
    DDX_Control(dx, IDC_EDIT_CITY, m_cbCity);
}

BOOL CDlgEditContact::OnInitDialog()
{
    // Must come first: it runs DoDataExchange, which binds the combo and button members used
    // below.
    CContactDlgBase::OnInitDialog();
    ShowAsProgramWindow(this);
    SetWindowText(WINDOW_TITLE);
    SetBackgroundBitmap(g_strAppPath + "skin\\Edit.bmp");

    for (const char* gender : GENDERS)
        m_cbSex.AddString(gender);
    m_cbSex.SetCurSel(0);
    CString text;
    for (int year = FIRST_YEAR; year <= LAST_YEAR; ++year) {
        text.Format("%d", year);
        m_cbYear.AddString(text);
    }
    m_cbYear.SetCurSel(DEFAULT_YEAR_INDEX);
    // One loop serves both lists; months stop at 12. The leading zero matches the stored form, so
    // that SelectExact can find "05".
    for (int n = 1; n <= 31; ++n) {
        text.Format("%02d", n);
        if (n <= 12)
            m_cbMonth.AddString(text);
        m_cbDay.AddString(text);
    }
    m_cbMonth.SetCurSel(0);
    m_cbDay.SetCurSel(0);

    SetLoginButtonSkin(m_btnOk, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnCancel, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);

    // Limits typing only: EM_LIMITTEXT does not shorten text that LoadContact sets later.
    for (const EditField& f : ACCOUNT_FIELDS)
        SendDlgItemMessage(f.id, EM_LIMITTEXT, StoredLimit(f));
    SendDlgItemMessage(NAME_FIELD.id, EM_LIMITTEXT, StoredLimit(NAME_FIELD));
    SendDlgItemMessage(COMPANY_FIELD.id, EM_LIMITTEXT, StoredLimit(COMPANY_FIELD));
    CenterWindow();

    IContactWindowsHost* host = ContactWindowsHost();
    // Without the global book the region combos are left unfilled.
    if (CGlobalDb* global = host ? host->GetGlobalBook() : nullptr)
        FillRegionCombos(*global, m_cbNation, m_cbProvince, m_cbCity, DEFAULT_REGION);
    return TRUE;
}

void CDlgEditContact::SelectExact(CComboBox& combo, const CString& text)
{
    // The search covers the whole list and needs the full text to match. A text that is not in the
    // list leaves the selection as it was.
    const int at = combo.FindStringExact(-1, text);
    if (at >= 0)
        combo.SetCurSel(at);
}

void CDlgEditContact::LoadContact(int id)
{
    m_nContactId = id;
    CDbRecordset rs;
    CContactDb* book = Book();
    // When there is no book or no such contact, the fields keep their initial state, but the
    // window is still registered under the id.
    if (book && book->SelectContactById(rs, id)) {
        const CString uid = rs.GetField(ZYUID);
        // A user id of "0" is not shown, and its field stays as it was.
        if (uid != "0")
            SetDlgItemText(IDC_EDIT_UID, uid);
        // Also kept for OnPaint, which draws it in the title.
        m_strName = rs.GetField(NIKENAME);
        SetDlgItemText(IDC_EDIT_NAME, m_strName);
        const CString sex = rs.GetField(SEX);
        // Only a single digit from 0 to 2 is a list position; anything else leaves the first
        // entry, 保密.
        if (sex.GetLength() == 1 && sex[0] >= '0' && sex[0] <= '2')
            m_cbSex.SetCurSel(sex[0] - '0');
        SetDlgItemText(IDC_EDIT_COMPANY, rs.GetField(COMPANY));
        m_strStoredBirthday = rs.GetField(BIRTHDAY);
        // "19800512" selects 1980, 05 and 12. An empty birthday leaves the combos at 1980, 01 and
        // 01, which Save does not write unless the user changes one of them. Selecting by code
        // sends no CBN_SELCHANGE, so loading sets no change flag.
        if (!m_strStoredBirthday.IsEmpty()) {
            SelectExact(m_cbYear, m_strStoredBirthday.Left(4));
            SelectExact(m_cbMonth, m_strStoredBirthday.Mid(4, 2));
            SelectExact(m_cbDay, m_strStoredBirthday.Mid(6, 2));
        }
        m_strStoredArea = rs.GetField(AREA);
        IContactWindowsHost* host = ContactWindowsHost();
        // Replaces the default region that OnInitDialog had selected.
        if (CGlobalDb* global = host ? host->GetGlobalBook() : nullptr)
            FillRegionCombos(*global, m_cbNation, m_cbProvince, m_cbCity, m_strStoredArea);
        for (const EditField& f : ACCOUNT_FIELDS)
            SetDlgItemText(f.id, rs.GetField(f.column));
    }
    RegisterContactWindow(id);
    // The title is painted from m_strName, so a new name needs a repaint.
    Invalidate();
}

void CDlgEditContact::OnPaint()
{
    CBitmapDlg::OnPaint();
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    // The name is the one loaded, so typing in the name field does not alter the title.
    dc.TextOut(20, 5, m_strName + TITLE_SUFFIX);
    dc.SelectObject(old);
}

void CDlgEditContact::OnProvinceChange()
{
    IContactWindowsHost* host = ContactWindowsHost();
    // The cities depend on the province, so they are listed anew before the region counts as
    // changed.
    if (CGlobalDb* global = host ? host->GetGlobalBook() : nullptr)
        FillCityCombo(*global, m_cbNation, m_cbProvince, m_cbCity);
    m_bRegionChanged = true;
}

void CDlgEditContact::OnRegionChange() { m_bRegionChanged = true; }
void CDlgEditContact::OnBirthdayChange() { m_bBirthdayChanged = true; }

CString CDlgEditContact::ItemText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

void CDlgEditContact::ShowWarning(const char* text)
{
    ZyMessageBox(m_hWnd, text, MESSAGE_CAPTION, MB_OK | MB_ICONWARNING);
}

bool CDlgEditContact::CheckAccounts()
{
    IContactWindowsHost* host = ContactWindowsHost();
    for (const EditField& f : ACCOUNT_FIELDS) {
        const CString value = ItemText(f.id);
        CString error;
        // Empty accounts and those without a kind pass unchecked, and so does everything when
        // there is no host; Save then fails, as it has no book either.
        if (f.kind >= 0 && !value.IsEmpty() && host && !host->CheckAccount(f.kind, value, error)) {
            // Stops at the first refused account, so the user sees one message at a time, with the
            // text the host supplied.
            ShowWarning(error);
            return false;
        }
    }
    return true;
}

void CDlgEditContact::OnOK()
{
    CString name = ItemText(IDC_EDIT_NAME);
    // A name of blanks alone counts as empty.
    name.Trim();
    if (name.IsEmpty()) {
        ShowWarning(EMPTY_NAME_TEXT);
        return;
    }
    // Each failed step returns with the window open, so what the user typed is kept.
    if (!CheckAccounts())
        return;
    if (!Save()) {
        ShowWarning(SAVE_FAILED_TEXT);
        return;
    }
    // Refreshed only after a successful save, so the host reads the new values.
    if (IContactWindowsHost* host = ContactWindowsHost())
        host->RefreshContacts();
    // Comes last, because destroying the window leads to PostNcDestroy, which hands this object
    // over for deletion; no member may be used afterwards.
    DestroyWindow();
}

// The fields in their order; the birthday and the region only when the user changed them,
// so that what the combos cannot show stays as stored.
bool CDlgEditContact::Save()
{
    CContactDb* book = Book();
    if (!book)
        return false;
    // Collected once as pairs of column and text, so that the insert and the update below write
    // the same fields.
    std::vector<std::pair<int, CString>> fields;
    CString name = ItemText(IDC_EDIT_NAME);
    // Trimmed again, since OnOK trimmed only its own copy.
    name.Trim();
    fields.emplace_back(NIKENAME, name);
    CString sex;
    sex.Format("%d", m_cbSex.GetCurSel());
    fields.emplace_back(SEX, sex);
    if (m_bBirthdayChanged) {
        CString year, month, day;
        m_cbYear.GetLBText(m_cbYear.GetCurSel(), year);
        m_cbMonth.GetLBText(m_cbMonth.GetCurSel(), month);
        m_cbDay.GetLBText(m_cbDay.GetCurSel(), day);
        // The same eight digits that LoadContact takes apart: 1980, 05 and 12 give "19800512".
        fields.emplace_back(BIRTHDAY, year + month + day);
    }
    if (!m_bNew && m_bRegionChanged) {
        CString area;
        GetRegionCode(m_cbNation, m_cbProvince, m_cbCity, area);
        fields.emplace_back(AREA, area);
    }
    // Empty edits go in as well, so that clearing an account reaches the book.
    for (const EditField& f : ACCOUNT_FIELDS)
        fields.emplace_back(f.column, ItemText(f.id));
    fields.emplace_back(COMPANY, ItemText(IDC_EDIT_COMPANY));

    bool saved;
    if (m_bNew) {
        // Pending values are cleared before the fields are set, so nothing from an earlier insert
        // joins this one; the update branch does the same.
        book->ClearNew();
        for (const auto& f : fields)
            book->SetNewField(f.first, f.second);
        saved = book->InsertNew(1, 1, 1);
    } else {
        book->ClearUpdate();
        for (const auto& f : fields)
            book->SetUpdateField(f.first, f.second);
        CString key;
        // The contact's id from LoadContact is the key, written as decimal text.
        key.Format("%d", m_nContactId);
        saved = book->UpdateByKey(key, 1);
    }
    // Flushed only when the write succeeded; OnOK shows the warning otherwise.
    if (saved)
        book->Flush();
    return saved;
}

// Replaces the default, which would only end the dialog and leave the window and its object in
// place.
void CDlgEditContact::OnCancel() { DestroyWindow(); }

// The window's last message, so the object can be given up here and the owner needs no delete.
void CDlgEditContact::PostNcDestroy() { PostNcDestroyDelete(this); }

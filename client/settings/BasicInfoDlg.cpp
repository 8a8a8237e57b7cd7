// The settings window's card page.
#include "BasicInfoDlg.h"

#include "DlgLogin.h"
#include "DlgUser.h"
#include "GraphButtonEx.h"
#include "MainFrm.h"
#include "OwnProfile.h"
#include "ProtocolEvents.h"
#include "RegionCombos.h"
#include "Request.h"
#include "Seams.h"
#include "SkinDraw.h"
#include "UiResource.h"
#include "UpPicture.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"

namespace {

// The position is the profile's gender code (0 secret, 1 male, 2 female). FillFromProfile and
// ShowResult use the combo's index as that code, so the order here must not change.
const char* const kGenders[] = {"保密", "男", "女"};
// A stored year outside this range finds no item and leaves the year combo empty; BirthdayText
// then hands back the stored date.
const int kFirstYear = 1930, kLastYear = 2000;

CString UidText()
{
    CString text;
    text.Format("%I64u", g_ownProfile.uid);
    return text;
}

// Selects the first item that begins with the length characters of text at from; none when
// text is shorter.
void SelectByPrefix(CComboBox& combo, const char* text, int from, int length)
{
    const CString all = text;
    // With "19850312", from 4 and length 2 look for "03". The -1 makes the search start at the
    // first item; when nothing matches, FindString returns CB_ERR, which clears the selection.
    combo.SetCurSel(all.GetLength() >= from + length ? combo.FindString(-1, all.Mid(from, length)) : CB_ERR);
}

CString SelectedText(const CComboBox& combo)
{
    CString text;
    // Without a selection there is no item to read, so the result stays empty.
    if (combo.GetCurSel() != CB_ERR)
        combo.GetLBText(combo.GetCurSel(), text);
    return text;
}

} // namespace

const char CBasicInfoDlg::CAPTION[] = "ZY2005提示您";

// Every input the user can edit leads to OnFieldChanged, except the province, whose own handler
// must also refill the cities. The answer to SubmitCard comes back through the CMD_SET_CARD entry,
// which works only while OnInitDialog's subscription lasts.
BEGIN_MESSAGE_MAP(CBasicInfoDlg, CSAPrefsSubDlg)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_EN_CHANGE(IDC_OWN_CARD_NICKNAME, OnFieldChanged)
    ON_EN_CHANGE(IDC_OWN_CARD_COMPANY, OnFieldChanged)
    ON_EN_CHANGE(IDC_OWN_CARD_MOBILE1, OnFieldChanged)
    ON_EN_CHANGE(IDC_OWN_CARD_MOBILE2, OnFieldChanged)
    ON_EN_CHANGE(IDC_OWN_CARD_PHONE1, OnFieldChanged)
    ON_EN_CHANGE(IDC_OWN_CARD_PHONE2, OnFieldChanged)
    ON_EN_CHANGE(IDC_OWN_CARD_EMAIL1, OnFieldChanged)
    ON_EN_CHANGE(IDC_OWN_CARD_EMAIL2, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_OWN_CARD_GENDER, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_OWN_CARD_YEAR, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_OWN_CARD_MONTH, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_OWN_CARD_DAY, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_OWN_CARD_NATION, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_OWN_CARD_CITY, OnFieldChanged)
    ON_CBN_SELCHANGE(IDC_OWN_CARD_PROVINCE, OnSelChangeProvince)
    ON_BN_CLICKED(IDC_OWN_CARD_UPLOAD, OnBtnUploadPhoto)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_SET_CARD, OnCardResponse)
    END_PROTOCOL_EVENTS()
END_MESSAGE_MAP()

CBasicInfoDlg::CBasicInfoDlg() : CSAPrefsSubDlg(IDD_BASIC_INFO) {}

// The page owns the bitmap that ReloadHeadPicture loaded last.
CBasicInfoDlg::~CBasicInfoDlg()
{
    if (m_hPicture)
        ::DeleteObject(m_hPicture);
}

// Ties each control id to its member. A control missing from this table has no window behind its
// member, and the filling in OnInitDialog would fail on it.
void CBasicInfoDlg::DoDataExchange(CDataExchange* dx)
{
    const std::pair<int, CWnd*> controls[] = {
        {IDC_OWN_CARD_UID, &m_edUid},         {IDC_OWN_CARD_NICKNAME, &m_edNickname}, {IDC_OWN_CARD_COMPANY, &m_edCompany},
        {IDC_OWN_CARD_MOBILE1, &m_edMobile1}, {IDC_OWN_CARD_MOBILE2, &m_edMobile2},   {IDC_OWN_CARD_PHONE1, &m_edPhone1},
        {IDC_OWN_CARD_PHONE2, &m_edPhone2},   {IDC_OWN_CARD_EMAIL1, &m_edEmail1},     {IDC_OWN_CARD_EMAIL2, &m_edEmail2},
        {IDC_OWN_CARD_GENDER, &m_cbGender},   {IDC_OWN_CARD_YEAR, &m_cbYear},         {IDC_OWN_CARD_MONTH, &m_cbMonth},
        {IDC_OWN_CARD_DAY, &m_cbDay},         {IDC_OWN_CARD_NATION, &m_cbNation},     {IDC_OWN_CARD_PROVINCE, &m_cbProvince},
        {IDC_OWN_CARD_CITY, &m_cbCity},       {IDC_OWN_CARD_UPLOAD, &m_btnUpload}};
    for (const auto& control : controls)
        DDX_Control(dx, control.first, *control.second);
}

BOOL CBasicInfoDlg::OnInitDialog()
{
    // The base call runs DoDataExchange and so attaches the controls; everything below depends on
    // it.
    CSAPrefsSubDlg::OnInitDialog();
    FillCombos();
    // These limits hold for typing only, not for text set by SetWindowText. Eight characters are
    // what the profile's nikename holds besides its NUL.
    m_edUid.SetLimitText(8);
    m_edNickname.SetLimitText(8);
    m_edCompany.SetLimitText(COMPANY_LIMIT);
    for (CSkinEdit* edit : {&m_edMobile1, &m_edMobile2})
        edit->SetLimitText(11);
    for (CSkinEdit* edit : {&m_edPhone1, &m_edPhone2})
        edit->SetLimitText(18);
    for (CSkinEdit* edit : {&m_edEmail1, &m_edEmail2})
        edit->SetLimitText(128);
    m_btnUpload.SetBitmaps(g_strSkinPath + "login\\button4_normal.bmp", g_strSkinPath + "login\\button4_hover.bmp",
                           g_strSkinPath + "login\\button4_down.bmp", nullptr);
    SetComboArrowBitmaps(IDB_COMBO_ARROW_NORMAL, IDB_COMBO_ARROW_DROPPED, IDB_COMBO_ARROW_HOVER, IDB_COMBO_ARROW_DISABLED);
    FillFromProfile();
    // Needs the window handle, so it cannot move to the constructor; OnDestroy takes the
    // subscription back with the same handle.
    if (g_pZyClient)
        g_pZyClient->Subscribe(CMD_SET_CARD, m_hWnd);
    ReloadHeadPicture();
    m_nModified = 0; // the filling above fired change notices
    return TRUE;
}

void CBasicInfoDlg::OnDestroy()
{
    // A later window may get this handle: it must not receive the card's answers.
    if (g_pZyClient)
        g_pZyClient->Unsubscribe(CMD_SET_CARD, m_hWnd);
    Default();
}

// Months and days get two digits because these texts are both searched for and joined as parts of
// a YYYYMMDD date. The days run to 31 whatever the month.
void CBasicInfoDlg::FillCombos()
{
    for (const char* gender : kGenders)
        m_cbGender.AddString(gender);
    CString text;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        text.Format("%d", year);
        m_cbYear.AddString(text);
    }
    for (int month = 1; month <= 12; ++month) {
        text.Format("%02d", month);
        m_cbMonth.AddString(text);
    }
    for (int day = 1; day <= 31; ++day) {
        text.Format("%02d", day);
        m_cbDay.AddString(text);
    }
}

void CBasicInfoDlg::FillFromProfile()
{
    const OwnProfile& profile = g_ownProfile;
    m_edUid.SetWindowText(UidText());
    m_edNickname.SetWindowText(profile.nikename);
    m_cbGender.SetCurSel(profile.gender);
    SelectByPrefix(m_cbYear, profile.birthday, 0, 4);
    SelectByPrefix(m_cbMonth, profile.birthday, 4, 2);
    SelectByPrefix(m_cbDay, profile.birthday, 6, 2);
    // The region lists come from the machine-wide store; without it the three region combos are
    // not filled.
    if (g_pGlobalDb)
        FillRegionCombos(*g_pGlobalDb, m_cbNation, m_cbProvince, m_cbCity, profile.area);
    m_edCompany.SetWindowText(profile.company);
    m_edEmail1.SetWindowText(profile.card.email1);
    m_edEmail2.SetWindowText(profile.card.email2);
    m_edPhone1.SetWindowText(profile.card.phone1);
    m_edPhone2.SetWindowText(profile.card.phone2);
    m_edMobile1.SetWindowText(profile.card.mphone1);
    m_edMobile2.SetWindowText(profile.card.mphone2);
}

// The cities depend on the nation and the province, so the list is rebuilt before the page is
// marked as changed.
void CBasicInfoDlg::OnSelChangeProvince()
{
    if (g_pGlobalDb)
        FillCityCombo(*g_pGlobalDb, m_cbNation, m_cbProvince, m_cbCity);
    m_nModified = 1;
}

CString CBasicInfoDlg::Text(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

// Joins the three selected texts: "1985", "03" and "12" give "19850312". The combos are all
// checked first, so the result is either a full new date or the stored one.
CString CBasicInfoDlg::BirthdayText()
{
    for (CComboBox* combo : {&m_cbYear, &m_cbMonth, &m_cbDay})
        if (combo->GetCurSel() == CB_ERR)
            return g_ownProfile.birthday; // a part left out would corrupt the stored date
    return SelectedText(m_cbYear) + SelectedText(m_cbMonth) + SelectedText(m_cbDay);
}

// The reverse of the filling in FillFromProfile: turns the three selections back into the code
// kept in the profile's area.
CString CBasicInfoDlg::RegionCode()
{
    CString code;
    GetRegionCode(m_cbNation, m_cbProvince, m_cbCity, code);
    return code;
}

// Writes one "key=value" line per field, each closed by CR LF, such as "nikename=abc" followed by
// "gender=1". The gender is sent as the combo's index. The key names are part of what the service
// reads, so they must keep their spelling.
CString CBasicInfoDlg::BuildCardInfo()
{
    CString gender;
    gender.Format("%d", m_cbGender.GetCurSel());
    const std::pair<const char*, CString> lines[] = {
        {"nikename=", Text(IDC_OWN_CARD_NICKNAME)}, {"gender=", gender},
        {"birthday=", BirthdayText()},               {"area=", RegionCode()},
        {"company=", Text(IDC_OWN_CARD_COMPANY)},   {"email1=", Text(IDC_OWN_CARD_EMAIL1)},
        {"email2=", Text(IDC_OWN_CARD_EMAIL2)},     {"phone1=", Text(IDC_OWN_CARD_PHONE1)},
        {"phone2=", Text(IDC_OWN_CARD_PHONE2)},     {"mphone1=", Text(IDC_OWN_CARD_MOBILE1)},
        {"mphone2=", Text(IDC_OWN_CARD_MOBILE2)}};
    CString info;
    for (const auto& line : lines)
        info += line.first + line.second + "\r\n";
    return info;
}

// Sends the card and returns without waiting. Success is reported only when OnCardResponse gets
// the answer, while a request that cannot be built or sent is reported at once.
void CBasicInfoDlg::SubmitCard()
{
    if (Text(IDC_OWN_CARD_NICKNAME).IsEmpty()) {
        ZyMessageBox(m_hWnd, "姓名不能为空，请输入您的姓名以方便您的好友查看！", CAPTION, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CRequest request;
    // The client is tested first and the chain ends at the first failure, so a half-filled request
    // is never sent.
    const bool sent = g_pZyClient && request.SetCommand(CMD_SET_CARD) && request.SetUint16(FIELD_TYPE, 0) &&
                      request.SetUint64(FIELD_UID, g_ownProfile.uid) && request.SetString(FIELD_INFO, BuildCardInfo()) &&
                      g_pZyClient->Send(request);
    if (!sent)
        ShowResult(false);
}

LRESULT CBasicInfoDlg::OnCardResponse(zylib::CRespond& answer)
{
    // Only the low 16 bits of the code count, and 0 means success; -1, for example, becomes 65535
    // and is a failure.
    ShowResult(static_cast<unsigned short>(atoi(answer.GetField(FIELD_RETCODE))) == 0);
    return 0;
}

// Ends a submission for both SubmitCard and OnCardResponse. The profile in memory changes only on
// success, when it takes over what the controls hold at that moment; the user is told in either
// case.
void CBasicInfoDlg::ShowResult(bool success)
{
    if (success) {
        OwnProfile& profile = g_ownProfile;
        CopyProfileText(profile.nikename, sizeof(profile.nikename), Text(IDC_OWN_CARD_NICKNAME));
        profile.gender = m_cbGender.GetCurSel();
        CopyProfileText(profile.birthday, sizeof(profile.birthday), BirthdayText());
        CopyProfileText(profile.area, sizeof(profile.area), RegionCode());
        CopyProfileText(profile.company, sizeof(profile.company), Text(IDC_OWN_CARD_COMPANY));
        // A char* no longer knows the length of its array, so each entry carries the size that
        // CopyProfileText needs to cut the text.
        struct {
            char* field;
            int size, id;
        } const cardFields[] = {
            {profile.card.email1, sizeof(profile.card.email1), IDC_OWN_CARD_EMAIL1},
            {profile.card.email2, sizeof(profile.card.email2), IDC_OWN_CARD_EMAIL2},
            {profile.card.phone1, sizeof(profile.card.phone1), IDC_OWN_CARD_PHONE1},
            {profile.card.phone2, sizeof(profile.card.phone2), IDC_OWN_CARD_PHONE2},
            {profile.card.mphone1, sizeof(profile.card.mphone1), IDC_OWN_CARD_MOBILE1},
            {profile.card.mphone2, sizeof(profile.card.mphone2), IDC_OWN_CARD_MOBILE2}};
        for (const auto& card : cardFields)
            CopyProfileText(card.field, card.size, Text(card.id));
        // The main window may not exist; when it does, it is repainted because the profile has
        // just changed.
        if (CDlgUser* user = GetMainWindow())
            user->Invalidate();
    }
    m_nModified = 0;
    ZyMessageBox(m_hWnd, success ? "您已成功修改个人名片！" : "修改个人名片失败，请您重新修改！", CAPTION,
                 MB_OK | MB_ICONEXCLAMATION);
}

// Shows the user's own photo if its file exists, else the skin's default head. OnInitDialog calls
// it once the profile's uid is known, as the path is built from it.
void CBasicInfoDlg::ReloadHeadPicture()
{
    if (m_hPicture)
        ::DeleteObject(m_hPicture);
    // Cleared at once, because no new bitmap may follow and the destructor would otherwise delete
    // the old handle a second time.
    m_hPicture = nullptr;
    m_strPicturePath.Empty();
    const CString uid = UidText();
    for (const CString& path : {g_strAppPath + uid + "\\" + uid + ".bmp", g_strAppPath + "skin\\card_head.bmp"}) {
        if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
            continue;
        if ((m_hPicture = LoadSkinBitmapFile(path, true)) != nullptr)
            m_strPicturePath = path;
        // The first file that exists decides, even when it cannot be loaded; the default picture
        // stands in for a missing photo only.
        break;
    }
    // Without a window there is nothing to repaint.
    if (m_hWnd)
        Invalidate();
}

void CBasicInfoDlg::OnPaint()
{
    // Must be made before the early return below: its constructor begins the paint and validates
    // the area, and without that Windows would keep sending WM_PAINT.
    CPaintDC paint(this);
    BITMAP info;
    CWnd* frame = GetDlgItem(IDC_OWN_CARD_PICTURE);
    if (!m_hPicture || !frame || !::GetObjectA(m_hPicture, sizeof(info), &info))
        return;
    CRect place;
    frame->GetWindowRect(&place);
    // GetWindowRect gives screen coordinates, but the drawing below uses client ones. Only the
    // frame's top left corner matters; the size is fixed, so a photo of any size is stretched to
    // it.
    ScreenToClient(&place);
    HDC source = ::CreateCompatibleDC(paint.m_hDC);
    // The previous object is kept so that it can be selected back before the DC goes. The bitmap
    // must not stay selected, since ReloadHeadPicture deletes it later.
    HGDIOBJ old = ::SelectObject(source, m_hPicture);
    ::SetStretchBltMode(paint.m_hDC, COLORONCOLOR);
    ::StretchBlt(paint.m_hDC, place.left, place.top, PICTURE_WIDTH, PICTURE_HEIGHT, source, 0, 0, info.bmWidth,
                 info.bmHeight, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

void CBasicInfoDlg::OnBtnUploadPhoto()
{
    // DoModal runs its own message loop, so another click could arrive while the first call is
    // still inside it; the flag keeps a second upload window from opening.
    if (m_bUploading)
        return;
    m_bUploading = true;
    CUpPicture upload(this, UidText(), g_strPhotoKey);
    upload.DoModal();
    m_bUploading = false;
    CMainFrame* frame = GetMainFrame();
    // Sent however the upload window was closed. The login window can be missing or have no
    // handle, so each step is checked, and posting lets this handler return without waiting for
    // the refresh.
    if (frame && frame->m_pDlgLogin && frame->m_pDlgLogin->m_hWnd)
        frame->m_pDlgLogin->PostMessage(WM_REFRESH_PHOTO);
}

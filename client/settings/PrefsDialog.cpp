// The settings window's container.
#include "PrefsDialog.h"

#include "SkinPath.h"
#include "resource.h"

namespace {
// Runs a dialog that shows one of several child pages at a time. AddPage records a page and adds a
// list row carrying the record's address; a click on the list looks that address up and hands the
// index to ShowPage, which creates the page's window if needed. Pages have to be added before the
// window is created for OnInitDialog to show the start page or page 0. OK and Cancel reach only
// the pages that have a window.
const COLORREF kBackgroundColour = RGB(213, 228, 244);
}

BEGIN_MESSAGE_MAP(CPrefsDialog, CDialog)
    ON_BN_CLICKED(IDC_PREFS_LIST, OnPageListClick)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_PREFS_SHOW_PAGE, OnShowPageMessage)
END_MESSAGE_MAP()

CPrefsDialog::CPrefsDialog(CWnd* parent)
    : CDialog(IDD_PREFS, parent), m_hFont(CreateSettingsFont()), m_hWhiteBrush(::CreateSolidBrush(RGB(255, 255, 255)))
{
}

CPrefsDialog::~CPrefsDialog()
{
    if (m_hBackground)
        ::DeleteObject(m_hBackground);
    ::DeleteObject(m_hFont);
    ::DeleteObject(m_hWhiteBrush);
}

bool CPrefsDialog::AddPage(CSAPrefsSubDlg& page, const char* caption, const char* titleBitmap, int group)
{
    // The list keeps the record's raw address, so each record is allocated on its own: when the
    // vector grows, the pointers move but the records stay.
    m_pages.push_back(std::make_unique<PrefsPage>(PrefsPage{&page, page.GetTemplateId(), caption, titleBitmap}));
    const int item = m_pageList.AddItem(caption, group);
    m_pageList.SetItemData(item, reinterpret_cast<DWORD_PTR>(m_pages.back().get()));
    return true;
}

CSAPrefsSubDlg* CPrefsDialog::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[index]->page : nullptr;
}

bool CPrefsDialog::ShowPage(int index)
{
    if (CSAPrefsSubDlg* current = GetPage(m_nCurrentPage))
        if (current->m_hWnd && current->IsWindowVisible())
            current->ShowWindow(SW_HIDE);
    if (index < 0 || index >= GetPageCount())
        return false;
    PrefsPage& record = *m_pages[index];
    if (!record.page->m_hWnd) {
        if (!record.page->Create(record.templateId, this))
            return false;
        // Hidden until it has been moved into the frame, so it does not appear at its template
        // position.
        record.page->ShowWindow(SW_HIDE);
        record.page->MoveWindow(&m_pageRect);
    }
    m_caption.SetWindowText(record.caption);
    m_caption.SetBitmap(record.titleBitmap);
    if (!record.page->IsWindowVisible())
        record.page->ShowWindow(SW_SHOW);
    m_nCurrentPage = index;
    return true;
}

bool CPrefsDialog::ShowPageOf(const CSAPrefsSubDlg& page)
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i]->page == &page)
            return ShowPage(i);
    return false;
}

std::vector<CSAPrefsSubDlg*> CPrefsDialog::CreatedPages() const
{
    std::vector<CSAPrefsSubDlg*> pages;
    for (const std::unique_ptr<PrefsPage>& record : m_pages)
        if (record->page->m_hWnd)
            pages.push_back(record->page);
    return pages;
}

void CPrefsDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_PREFS_LIST, m_pageList);
    DDX_Control(dx, IDC_PREFS_FRAME, m_frame);
    DDX_Control(dx, IDC_PREFS_CAPTION, m_caption);
}

BOOL CPrefsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    const CString down = g_strSkinPath + "login\\button2_down.bmp", hover = g_strSkinPath + "login\\button2_hover.bmp",
                  normal = g_strSkinPath + "login\\button2_normal.bmp";
    const std::pair<CSkinButton*, int> buttons[] = {{&m_btnOK, IDOK}, {&m_btnCancel, IDCANCEL}, {&m_btnApply, IDC_PREFS_APPLY}};
    for (const auto& button : buttons) {
        button.first->SubclassDlgItem(button.second, this);
        button.first->SetBitmaps(normal, hover, down, nullptr);
    }
    // GetWindowRect gives screen coordinates, MoveWindow on a child needs client ones. The two
    // pixels keep a page off the frame's edge: 150,40 to 550,440 becomes 152,42 to 548,438.
    m_frame.GetWindowRect(&m_pageRect);
    ScreenToClient(&m_pageRect);
    m_pageRect.DeflateRect(2, 2);
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    if (!m_pStartPage || !ShowPageOf(*m_pStartPage))
        ShowPage(0);
    return TRUE;
}

void CPrefsDialog::OnPageListClick()
{
    const DWORD_PTR data = m_pageList.GetItemData(m_pageList.GetSelectedIndex());
    // Data is 0 when no row is selected, and then the loop does not run. The page already shown is
    // skipped, which spares hiding and showing it again.
    for (int i = 0; data && i < GetPageCount(); ++i)
        if (reinterpret_cast<DWORD_PTR>(m_pages[i].get()) == data && i != m_nCurrentPage)
            ShowPage(i);
}

BOOL CPrefsDialog::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    HDC source = ::CreateCompatibleDC(dc->m_hDC);
    if (!m_hBackground) {
        // Made from the window's DC: a fresh memory DC holds a monochrome bitmap, and a bitmap
        // compatible with that would have no colour.
        m_hBackground = ::CreateCompatibleBitmap(dc->m_hDC, client.Width(), client.Height());
        HGDIOBJ old = ::SelectObject(source, m_hBackground);
        HBRUSH brush = ::CreateSolidBrush(kBackgroundColour);
        ::FillRect(source, &client, brush);
        ::DeleteObject(brush);
        ::SelectObject(source, old);
    }
    HGDIOBJ old = ::SelectObject(source, m_hBackground);
    ::BitBlt(dc->m_hDC, 0, 0, client.Width(), client.Height(), source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    return TRUE;
}

HBRUSH CPrefsDialog::OnCtlColor(CDC* dc, CWnd*, UINT kind)
{
    if (kind != CTLCOLOR_STATIC)
        return reinterpret_cast<HBRUSH>(Default());
    dc->SetBkColor(RGB(255, 255, 255));
    dc->SetTextColor(RGB(0, 0, 0));
    // Windows paints with the brush after this returns, so it is a member and not made per call.
    return m_hWhiteBrush;
}

LRESULT CPrefsDialog::OnShowPageMessage(WPARAM index, LPARAM)
{
    ShowPage(static_cast<int>(index));
    return 0;
}

void CPrefsDialog::OnOK()
{
    // No page's OnOK runs until UpdateData has succeeded on every created page; the first page
    // that refuses its input is shown and the dialog stays open.
    const std::vector<CSAPrefsSubDlg*> pages = CreatedPages();
    for (CSAPrefsSubDlg* page : pages)
        if (!page->UpdateData(TRUE)) {
            ShowPageOf(*page);
            return;
        }
    for (CSAPrefsSubDlg* page : pages)
        page->OnOK();
    // EndDialog suits a modal dialog; a derived window made with Create has to override OnOK and
    // OnCancel and destroy itself.
    EndDialog(IDOK);
}

void CPrefsDialog::OnCancel()
{
    for (CSAPrefsSubDlg* page : CreatedPages())
        page->OnCancel();
    EndDialog(IDCANCEL);
}

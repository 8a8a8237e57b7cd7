// The pages of the settings window.
#include "SAPrefsSubDlg.h"

// Paints a settings page white and decides what Esc and Enter do in it. Erasing fills the page
// through the virtual DrawBackground, and the control colours then let that white show behind
// buttons and texts. Keys are caught before the dialog manager sees them. Each page creates its
// own font and brush in the constructor and frees them in the destructor.
IMPLEMENT_DYNAMIC(CSAPrefsSubDlg, CDialog)

BEGIN_MESSAGE_MAP(CSAPrefsSubDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HFONT CreateSettingsFont()
{
    return ::CreateFontA(9, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

bool WantsReturn(HWND window)
{
    // Room for ten characters and the terminator: a longer class name is cut, and still cannot
    // equal "EDIT".
    char className[11] = "";
    ::GetClassNameA(window, className, sizeof(className));
    // Other window classes may give this style bit another meaning, so the class name is compared
    // too.
    return (::GetWindowLongA(window, GWL_STYLE) & ES_WANTRETURN) && lstrcmpiA(className, "EDIT") == 0;
}

CSAPrefsSubDlg::CSAPrefsSubDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_nTemplateId(templateId), m_hPageFont(CreateSettingsFont()),
      m_hWhiteBrush(::CreateSolidBrush(RGB(255, 255, 255)))
{
}

CSAPrefsSubDlg::~CSAPrefsSubDlg()
{
    ::DeleteObject(m_hPageFont);
    ::DeleteObject(m_hWhiteBrush);
}

BOOL CSAPrefsSubDlg::OnInitDialog()
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hPageFont), FALSE);
    return CDialog::OnInitDialog();
}

BOOL CSAPrefsSubDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        HWND focus = ::GetFocus();
        // FALSE without calling the base class keeps the dialog manager from pressing a default
        // button and lets the parent windows see the key.
        if (!focus || !::IsChild(m_hWnd, focus) || !WantsReturn(focus))
            return FALSE;
        ::SendMessageA(focus, WM_CHAR, msg->wParam, msg->lParam);
        // Handled here, so the key is not also translated into a second WM_CHAR.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CSAPrefsSubDlg::DrawBackground(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(dc->m_hDC, &client, m_hWhiteBrush);
    return TRUE;
}

BOOL CSAPrefsSubDlg::OnEraseBkgnd(CDC* dc) { return DrawBackground(dc); }

HBRUSH CSAPrefsSubDlg::OnCtlColor(CDC* dc, CWnd*, UINT kind)
{
    switch (kind) {
    case CTLCOLOR_BTN:
    case CTLCOLOR_DLG:
        dc->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    case CTLCOLOR_STATIC:
        dc->SetBkColor(RGB(255, 255, 255));
        dc->SetTextColor(RGB(0, 0, 0));
        return m_hWhiteBrush;
    default:
        return reinterpret_cast<HBRUSH>(Default());
    }
}

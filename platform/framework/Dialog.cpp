// CDialog: creation from templates through the CBT hook, the modal loop and data exchange.
#include "Dialog.h"

#include "Resource.h"
#include "ThreadState.h"
#include "WinApp.h"

#include <cstdio>
#include <cstdlib>

// Creates dialog windows from templates, runs modal ones and moves values between controls and
// variables. Creation attaches the object to the window through a hook, so WM_INITDIALOG already
// finds it and OnInitDialog fills the controls. DoModal then pumps messages until EndDialog clears
// the continue flag, stores the result and lets DoModal destroy the window. The DDX functions work
// in both directions, chosen by the flag in CDataExchange. Handlers may delete the dialog object
// while the loop runs, so members are touched only after the guard confirms it is alive.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

// Dialog procedure: messages reach the object through ZyWndProc first; only the dialog
// initialisation comes here.
INT_PTR CALLBACK ZyDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    // The return value tells Windows whether to set the default focus; an OnInitDialog that sets
    // the focus itself returns FALSE.
    return dialog ? dialog->OnInitDialog() : TRUE;
}

// The id travels inside the pointer value, so m_lpszTemplateName may not be a readable string.
CDialog::CDialog(UINT templateId, CWnd* parent) : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_pParentWnd(parent)
{
}

// Only the pointer is kept, so the name must stay valid until the template is loaded.
CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCEA(templateId), parent); }

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    // A null parent keeps the one given to the constructor.
    if (parent)
        m_pParentWnd = parent;
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, templateName, (LPCSTR)RT_DIALOG);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    if (!loaded)
        return FALSE;
    return CreateIndirect((LPCDLGTEMPLATEA)::LockResource(loaded), m_pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent)
{
    if (parent)
        m_pParentWnd = parent;
    return CreateFromTemplate(dialogTemplate, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
}

namespace {

// Templates may hold common controls and rich edits: their classes exist before the first one.
void RegisterTemplateControlClasses()
{
    // The static initialiser runs once per process, on the first dialog; later calls do nothing,
    // even if the rich edit failed to load.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES};
        ::InitCommonControlsEx(&icc);
        return AfxInitRichEdit2() != FALSE;
    }();
    (void)registered;
}

} // namespace

BOOL CDialog::CreateFromTemplate(LPCDLGTEMPLATEA dialogTemplate, HWND parent)
{
    if (m_hWnd)
        return FALSE; // one window per object
    RegisterTemplateControlClasses();
    // The hook must be set just before the creation call and removed right after it, or another
    // window created on this thread could be attached to this object.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), dialogTemplate, parent, ZyDlgProc, 0);
    AfxUnhookWindowCreate();
    return hWnd != nullptr;
}

HWND CDialog::FindOwner() const
{
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        owner = main ? main->m_hWnd : nullptr;
    }
    // A dialog is owned by a top-level window, never by a child control.
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    return owner;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd)
        return -1; // already has a window
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, m_lpszTemplateName, (LPCSTR)RT_DIALOG);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    if (!loaded)
        return -1;
    HWND owner = FindOwner();
    // Only an owner that was enabled is disabled and later enabled again, so one already disabled
    // by an outer modal dialog stays so.
    bool enableOwner = owner && ::IsWindowEnabled(owner);
    if (enableOwner)
        ::EnableWindow(owner, FALSE);

    // The state is set before creation because OnInitDialog may already call EndDialog. The loop
    // is then skipped and the window is not shown, yet the result is kept. The initial -1 remains
    // if the window is destroyed without EndDialog.
    m_nModalResult = -1;
    m_bModalLoop = true;
    m_bContinueModal = true;
    ZyAliveGuard guard(this);
    if (CreateFromTemplate((LPCDLGTEMPLATEA)::LockResource(loaded), owner) && guard.alive()) {
        if (m_bContinueModal && !(GetStyle() & WS_VISIBLE))
            ShowWindow(SW_SHOWNORMAL);
        // The guard is tested first, as the other two conditions read members of an object that a
        // handler may have deleted.
        while (guard.alive() && m_bContinueModal && m_hWnd) {
            MSG quit;
            // A false return means WM_QUIT was taken from the queue. Posting it again lets the
            // outer loop end too.
            if (!AfxPumpMessage(&quit)) {
                ::PostQuitMessage((int)quit.wParam);
                if (guard.alive())
                    m_nModalResult = -1;
                break;
            }
        }
    }
    // The owner is enabled before the dialog goes away; otherwise Windows would find it disabled
    // and activate some other window. This needs no member, so it also happens when the object is
    // gone.
    if (enableOwner)
        ::EnableWindow(owner, TRUE);
    if (!guard.alive())
        return -1;
    m_bModalLoop = false;
    if (m_hWnd) {
        if (owner && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(owner);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        DestroyWindow();
    }
    // Destroying the window runs handlers that may delete the object, hence one more test.
    return guard.alive() ? m_nModalResult : -1;
}

BOOL CDialog::OnCmdMsg(UINT id, int code, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The dialog's own message map has priority; the thread sees just the commands left over.
    if (CWnd::OnCmdMsg(id, code, message, wParam, lParam, result))
        return TRUE;
    return AfxRouteCommandToThread(id, code, message, wParam, lParam, result);
}

void CDialog::EndDialog(int result)
{
    // A modal loop only gets its flag cleared here, and DoModal destroys the window after
    // unwinding. A modeless dialog is hidden, not destroyed, and its result is not stored in the
    // object.
    if (m_bModalLoop) {
        m_nModalResult = result;
        m_bContinueModal = false;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0); // wakes the loop when called from outside a message
    } else if (m_hWnd) {
        ::EndDialog(m_hWnd, result);
    }
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When the exchange returns FALSE the dialog stays open, so the user can correct the input.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Lets the dialog handle Tab, arrows, Enter and Escape. TRUE means the message has already
    // been processed and must not be dispatched again.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hWnd)
        return ::IsDialogMessageA(m_hWnd, msg);
    return FALSE;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // The exchange runs on every UpdateData, in both directions, so a control attached the first
    // time is left alone.
    if (control.m_hWnd)
        return;
    control.SubclassDlgItem((UINT)id, dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        CWnd::FromHandle(control)->GetWindowText(value);
    else
        ::SetWindowTextA(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    if (dx->m_bSaveAndValidate) {
        CString text;
        dx->m_pDlgWnd->GetDlgItemText(id, text);
        // Reads leading digits and ignores the rest: "12ab" gives 12, while an empty or
        // non-numeric text gives 0.
        value = std::atoi(text);
    } else {
        // TRUE makes the cast value print as signed, so -5 shows as "-5".
        dx->m_pDlgWnd->SetDlgItemInt(id, (UINT)value, TRUE);
    }
}

void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    if (dx->m_bSaveAndValidate) {
        CString text;
        dx->m_pDlgWnd->GetDlgItemText(id, text);
        // An unsigned conversion keeps values above the int range, such as 4000000000.
        value = (UINT)std::strtoul(text, nullptr, 10);
    } else {
        dx->m_pDlgWnd->SetDlgItemInt(id, value, FALSE);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (!control)
        return;
    // The value is the button state, so a three-state box can also give 2.
    if (dx->m_bSaveAndValidate)
        value = (int)::SendMessageA(control, BM_GETCHECK, 0, 0);
    else
        ::SendMessageA(control, BM_SETCHECK, (WPARAM)value, 0);
}

// value is the index of the checked button in the group that starts at id (-1: none).
void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND control = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (!control)
        return;
    // Stays -1 unless a checked button is found below.
    if (dx->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    HWND dialog = dx->m_pDlgWnd->m_hWnd;
    do {
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessageA(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
        // The search wraps to the group's first button, whose WS_GROUP style ends the loop. With
        // three buttons the indexes are 0, 1 and 2. The limit of 64 ends it when no button has
        // that style.
        control = ::GetNextDlgGroupItem(dialog, control, FALSE);
    } while (control && !(::GetWindowLongA(control, GWL_STYLE) & WS_GROUP) && index < 64);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    HWND control = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (!control)
        return;
    // -1 stands for no selection in both directions.
    if (dx->m_bSaveAndValidate)
        index = (int)::SendMessageA(control, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(control, CB_SETCURSEL, (WPARAM)index, 0);
}

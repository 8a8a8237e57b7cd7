// The merge window: a row per field, an edit for a value without conflict and a colour combo
// for a field with candidates, the labels of conflicting fields marked "* " in red.
#include "DlgUniteContact.h"

#include "ContactDlgBase.h"
#include "ContactsResource.h"
#include "Seams.h"
#include "SkinPath.h"

// Shows a prepared contact merge as a window and hands the user's choices back to it. On opening,
// ShowField turns each field into a read-only edit or a combo of candidates; on OK, CommitChosen
// collects one value per field and passes them to CommitValues. g_mergeFields, m_fields and
// m_combos share one index, so their order must agree. OnInitDialog reads m_fields at once, so the
// merge must have filled them before the window opens.
const char CDlgUniteContact::WINDOW_TITLE[] = "合并";
const char MERGE_FAILED_TEXT[] = "合并没有完成，联系人资料没有改变。";
const char MERGE_CAPTION[] = "ZY2005提醒您";

namespace {

const char CONFLICT_MARK[] = "* ";
const int COMBO_ITEM_HEIGHT = 16;
const int COMBO_DROP_HEIGHT = 160;  // the open list below the field
const COLORREF EDIT_BACK_COLOR = 0xFFFFFF;

} // namespace

BEGIN_MESSAGE_MAP(CDlgUniteContact, CBitmapDlg)
    ON_WM_CTLCOLOR()
    ON_WM_MEASUREITEM()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    ON_BN_CLICKED_FN(IDC_UNITE_MINIMIZE, OnMinimizeButton)
    ON_BN_CLICKED(IDC_UNITE_CLOSE, OnCancel)
END_MESSAGE_MAP()

CDlgUniteContact::CDlgUniteContact(CContactDb& book, CWnd* parent)
    : CBitmapDlg(IDD_UNITE_CONTACT, parent), CContactMerge(book)
{
    m_editBrush.CreateSolidBrush(EDIT_BACK_COLOR);
}

void CDlgUniteContact::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
    DDX_Control(dx, IDC_UNITE_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_UNITE_CLOSE, m_btnClose);
    for (int i = 0; i < MERGE_FIELD_COUNT; ++i)
        DDX_Control(dx, g_mergeFields[i].comboId, m_combos[i]);
}

BOOL CDlgUniteContact::OnInitDialog()
{
    // Attaches the buttons and combos through DoDataExchange, so it must come before the skins and
    // ShowField.
    CBitmapDlg::OnInitDialog();
    ShowAsProgramWindow(this);
    SetWindowText(WINDOW_TITLE);
    SetLoginButtonSkin(m_btnOK, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnCancel, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    SetBackgroundBitmap(g_strAppPath + "skin\\combine.bmp");
    CenterWindow();
    for (int i = 0; i < MERGE_FIELD_COUNT; ++i)
        ShowField(i);
    return TRUE;
}

// A field is open to choice when its valueId is its comboId; otherwise the value is settled and
// goes into the edit.
void CDlgUniteContact::ShowField(int index)
{
    const MergeFieldInfo& info = g_mergeFields[index];
    const MergeField& field = m_fields[index];
    if (info.labelId && field.labelColor == MERGE_CONFLICT_COLOR)
        MarkConflictLabel(index);
    if (field.valueId == info.comboId) {
        // The combo takes the edit's place on the window. A field without an edit leaves its combo
        // where the template put it.
        if (info.editId && GetDlgItem(info.editId)) {
            CWnd* edit = GetDlgItem(info.editId);
            CRect rect;
            edit->GetWindowRect(&rect);
            ScreenToClient(&rect);
            edit->ShowWindow(SW_HIDE);
            // A combo's window height includes its open list: an edit 20 high gives 20 + 160 =
            // 180.
            m_combos[index].MoveWindow(rect.left, rect.top, rect.Width(), rect.Height() + COMBO_DROP_HEIGHT);
        }
        m_combos[index].ShowWindow(SW_SHOW);
        FillCombo(index);
    } else if (CWnd* edit = GetDlgItem(info.editId)) {
        if (field.hasMaster)
            edit->SetWindowText(field.master.value);
        // Read-only because ChosenValue returns the master value and does not read the edit, so
        // typed text would be lost.
        static_cast<CEdit*>(edit)->SetReadOnly(TRUE);
    }
}

// The old text keeps its place: the label grows to the left by the mark's width.
void CDlgUniteContact::MarkConflictLabel(int index)
{
    CWnd* label = GetDlgItem(g_mergeFields[index].labelId);
    if (!label)
        return;
    // A fresh DC holds the system font, so the label's own font is selected for measuring and the
    // old one put back before the DC goes.
    CClientDC dc(label);
    CFont* old = dc.SelectObject(label->GetFont());
    const int shift = dc.GetTextExtent(CONFLICT_MARK).cx;
    dc.SelectObject(old);
    CRect rect;
    label->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The right edge stays put: with a mark 9 wide, a label at 50 of width 60 moves to 41 with
    // width 69, and both end at 110.
    label->MoveWindow(rect.left - shift, rect.top, rect.Width() + shift, rect.Height());
    label->SetWindowText(CString(CONFLICT_MARK) + g_mergeFields[index].label);
}

void CDlgUniteContact::FillCombo(int index)
{
    const MergeField& field = m_fields[index];
    CBSColorComboBox& combo = m_combos[index];
    combo.ResetContent();
    // The master entry is added even without a master, so that candidate positions stay shifted by
    // one as ChosenValue expects. For the same reason the combo must keep the order of adding.
    combo.SetItemData(combo.AddString(field.master.display), field.master.color);
    for (const MergeValue& candidate : field.candidates)
        combo.SetItemData(combo.AddString(candidate.display), candidate.color);
    // Without a master nothing is selected, and ChosenValue gives an empty string until the user
    // picks an entry.
    if (field.hasMaster)
        combo.SetCurSel(0);
}

CString CDlgUniteContact::ChosenValue(int index)
{
    const MergeField& field = m_fields[index];
    if (field.valueId != g_mergeFields[index].comboId)
        return field.master.value;
    const int chosen = m_combos[index].GetCurSel();
    if (chosen == 0)
        return field.master.value;
    // With two candidates, entry 2 gives candidates[1]; no selection is -1 and falls through to
    // the empty string.
    if (chosen > 0 && chosen <= static_cast<int>(field.candidates.size()))
        return field.candidates[chosen - 1].value;
    return CString();
}

// Reads the selections from the live combos, so it must run before the window is destroyed.
bool CDlgUniteContact::CommitChosen()
{
    std::vector<CString> values;
    for (int i = 0; i < MERGE_FIELD_COUNT; ++i)
        values.push_back(ChosenValue(i));
    return CommitValues(values);
}

void CDlgUniteContact::OnOK()
{
    // The window closes either way; IDOK tells the caller that the merge was written, IDCANCEL
    // that it was not.
    if (CommitChosen()) {
        EndDialog(IDOK);
        return;
    }
    ZyMessageBox(m_hWnd, MERGE_FAILED_TEXT, MERGE_CAPTION, MB_OK | MB_ICONWARNING);
    EndDialog(IDCANCEL);
}

void CDlgUniteContact::OnCancel() { EndDialog(IDCANCEL); }

int CDlgUniteContact::FieldOfLabel(int id) const
{
    // Fields with labelId 0 are passed over, since OnCtlColor asks with id 0 when there is no
    // control.
    for (int i = 0; i < MERGE_FIELD_COUNT; ++i)
        if (g_mergeFields[i].labelId && g_mergeFields[i].labelId == id)
            return i;
    return -1;
}

int CDlgUniteContact::FieldOfEdit(int id) const
{
    for (int i = 0; i < MERGE_FIELD_COUNT; ++i)
        if (g_mergeFields[i].editId && g_mergeFields[i].editId == id)
            return i;
    return -1;
}

// Labels in their colour on the skin; edits with a value in the colour of its origin on white.
HBRUSH CDlgUniteContact::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    // The skin's colours are set first, so that the cases below override them and other controls
    // keep them.
    HBRUSH brush = SkinDlgCtlColor(this, dc, control, kind);
    const int id = control ? control->GetDlgCtrlID() : 0;
    const int label = FieldOfLabel(id);
    if (label >= 0) {
        dc->SetTextColor(m_fields[label].labelColor);
        return brush;
    }
    // Found by id and not by kind, because a read-only edit asks for its colours as a static
    // control.
    const int edit = FieldOfEdit(id);
    if (edit >= 0 && m_fields[edit].hasMaster) {
        dc->SetTextColor(m_fields[edit].master.color);
        dc->SetBkColor(EDIT_BACK_COLOR);
        dc->SetBkMode(OPAQUE);
        return m_editBrush;
    }
    return brush;
}

void CDlgUniteContact::OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure)
{
    // Windows asks for the height of a fixed-height owner-drawn combo while the dialog is being
    // created, before m_combos are attached, so the combo is known by its id. The ids must run on
    // from IDC_UNITE_COMBO_FIRST without gaps.
    if (measure->CtlType == ODT_COMBOBOX && id >= IDC_UNITE_COMBO_FIRST && id < IDC_UNITE_COMBO_FIRST + MERGE_FIELD_COUNT)
        measure->itemHeight = COMBO_ITEM_HEIGHT;
    else
        Default();
}

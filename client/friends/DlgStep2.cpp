// The result page of the friend search wizard.
#include "DlgStep2.h"

#include "DlgStep1.h"
#include "Gdi.h"
#include "SkinDraw.h"
#include "SkinPath.h"
#include "resource.h"

namespace {
// Images of the skin's icon strip "mainIcons.bmp".
const int kImageOnline = 7, kImageOffline = 9;

// Lists found users and keeps their ids in m_resultUids, where the index is the list row.
// AddResultRow extends both and ClearResults empties both; GetSelectedUid turns a row back into an
// id, so sorting or deleting rows on one side alone would pick the wrong user.
const char* GenderText(int gender) { return gender == 1 ? "男" : gender == 2 ? "女" : "保密"; }
} // namespace

CDlgStep2::CDlgStep2() : CCorlorDlg(IDD_SEARCH_STEP2) { m_nFillKind = CORLORDLG_FILL_SEARCH; }

void CDlgStep2::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_STEP2_RESULTS, m_list); }

BOOL CDlgStep2::OnInitDialog()
{
    CCorlorDlg::OnInitDialog();
    m_list.InsertColumn(0, "名字", LVCFMT_LEFT, 80);
    m_list.InsertColumn(1, "性别", LVCFMT_LEFT, 50);
    m_list.InsertColumn(2, "来自何处", LVCFMT_LEFT, 120);
    m_list.InsertColumn(3, "状态", LVCFMT_LEFT, 50);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_images.Create(12, 12, ILC_COLOR24 | ILC_MASK, 25, 2);
    CBitmap strip;
    // Magenta becomes transparent, and the strip is cut every 12 pixels, so image 9 starts at
    // pixel 108. If the file can't be loaded, the rows are still listed.
    if (strip.Attach(LoadSkinBitmapFile(g_strSkinPath + "mainIcons.bmp", false)))
        m_images.Add(&strip, RGB(255, 0, 255));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    return TRUE;
}

void CDlgStep2::OnOK() { PostEnterToWizard(this); }

void CDlgStep2::AddResultRow(unsigned __int64 uid, int status, const char* name, int gender, const char* place)
{
    if (!name || !*name || m_resultUids.size() >= MAX_ROWS)
        return;
    const int row = m_list.InsertItem(m_list.GetItemCount(), name, status ? kImageOnline : kImageOffline);
    // The id is stored only after the row exists, which keeps the list and m_resultUids equally
    // long.
    if (row < 0)
        return;
    m_list.SetItemText(row, 1, GenderText(gender));
    m_list.SetItemText(row, 2, place ? place : "");
    m_list.SetItemText(row, 3, status ? "在线" : "离线");
    m_resultUids.push_back(uid);
    m_list.Invalidate();
}

void CDlgStep2::ClearResults()
{
    m_list.DeleteAllItems();
    m_resultUids.clear();
}

unsigned __int64 CDlgStep2::GetSelectedUid() const
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    // With nothing selected the row is -1 and the result 0, which the wizard takes as no choice.
    return row < 0 || row >= static_cast<int>(m_resultUids.size()) ? 0 : m_resultUids[row];
}

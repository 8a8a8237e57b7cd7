// Child pages painted with a stretched fill bitmap.
#include "CorlorDlg.h"

#include "BitmapDlg.h"
#include "SkinDraw.h"
#include "SkinPath.h"

// Each erase runs the default erase first, then turns m_nFillKind into a file path and stretches
// that bitmap over the client area, while control colours are delegated to SkinDlgCtlColor.
IMPLEMENT_DYNAMIC(CCorlorDlg, CDialog)

BEGIN_MESSAGE_MAP(CCorlorDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// The result is appended directly to g_strAppPath, which therefore has to end in a separator; an
// unlisted kind gets the register fill.
LPCSTR FillFile(int kind)
{
    switch (kind) {
    case CORLORDLG_FILL_BINDMOBILE:
        return "skin\\bindmobile\\bindmobilefill.bmp";
    case CORLORDLG_FILL_SEARCH:
        return "skin\\searchfill.bmp";
    default:
        return "skin\\register\\dlgfill.bmp";
    }
}

} // namespace

CCorlorDlg::CCorlorDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

BOOL CCorlorDlg::OnEraseBkgnd(CDC* dc)
{
    BOOL result = CDialog::OnEraseBkgnd(dc);
    CBitmap fill;
    // Attach fails on a null handle; on success fill owns the bitmap and deletes it on return.
    if (!fill.Attach(LoadSkinBitmapFile(g_strAppPath + FillFile(m_nFillKind), true)))
        return result;
    CRect client;
    GetClientRect(&client);
    CSize size = fill.GetSize();
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&fill);
    // Width and height scale independently: a 200x100 bitmap on a 400x300 client is doubled across
    // and tripled down.
    dc->StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, size.cx, size.cy, SRCCOPY);
    memory.SelectObject(old);
    return result;
}

HBRUSH CCorlorDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) { return SkinDlgCtlColor(this, dc, control, kind); }

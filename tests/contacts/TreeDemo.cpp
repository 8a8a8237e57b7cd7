// Shows the contact tree in the main window's skin for a look (screenshots): 30 contacts in
// three groups with mixed presence, the skinned scroll bar on the tree. Closes itself after a
// while (seconds as the first argument, 20 by default).
#include <cstdlib>
#include <string>

#include "BaseDlg.h"
#include "ContactTree.h"
#include "DemoBook.h"
#include "DemoContacts.h"
#include "DemoRun.h"
#include "SkinDraw.h"
#include "SkinFixtures.h"
#include "SkinScrollBar.h"

namespace {

constexpr int kTreeId = 1088;

class DemoMainDlg : public CBaseDlg {
    DECLARE_MESSAGE_MAP()
public:
    explicit DemoMainDlg(CContactDb*& book) : CBaseDlg(0), m_tree(book) {}

    void Build()
    {
        SetSkin(g_strSkinPath);
        SetWindowPos(&wndTopMost, 600, 60, 220, 460, SWP_NOACTIVATE);
        m_tree.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP,
                      CRect(8, 70, 212, 420), this, kTreeId);
        CImageList icons, card; // the tree takes their handles over
        AddImages(icons, "mainIcons.bmp", 12);
        m_tree.SetItemImageList(&icons);
        AddImages(card, "businessCard.bmp", 0);
        m_tree.SetIconImageList(&card);
        CoolSbRedirectScrollCalls();
        LoadScrollBarSkin(g_strSkinPath + "sbskin.bmp");
        CoolSbAttach(m_tree);
        CoolSbSetStyle(m_tree, SB_BOTH, COOLSB_STYLE_FLAT);
        CoolSbSetSize(m_tree, SB_BOTH, 18, 18);
        CoolSbSetMinThumbSize(m_tree, SB_BOTH, 18);
        m_tree.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_tree.Reload();
    }

protected:
    // Image lists made from a strip of the skin folder (width 0: one image of the bitmap's size).
    void AddImages(CImageList& list, const char* file, int width)
    {
        CBitmap strip;
        strip.Attach(LoadSkinBitmapFile(g_strSkinPath + file, false));
        const CSize size = strip.GetSize();
        list.Create(width ? width : size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 2, 2);
        list.Add(&strip, RGB(255, 0, 255));
    }
    void OnTreeCustomDraw(NMHDR* header, LRESULT* result)
    {
        *result = DrawSkinScrollBar(reinterpret_cast<NMCOOLSBCUSTOMDRAW*>(header));
    }

    CContactTree m_tree;
};

BEGIN_MESSAGE_MAP(DemoMainDlg, CBaseDlg)
    ON_NOTIFY(COOLSB_CUSTOMDRAW, kTreeId, OnTreeCustomDraw)
END_MESSAGE_MAP()

} // namespace

int main(int argc, char** argv)
{
    const UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 20;
    DemoBook demo;
    if (!demo.Open())
        return 1;
    CContactDb* book = &demo.Book();
    FillDemoBook(*book);
    DialogTemplate layout(146, 300);
    auto* dlg = new DemoMainDlg(book);
    if (!dlg->CreateIndirect(layout.Get()))
        return 1;
    dlg->Build();
    dlg->ShowWindow(SW_SHOWNA);
    RunDemoFor(seconds);
    dlg->DestroyWindow();
    delete dlg;
    return 0;
}

// Shows the contact tree in the main window's skin for a look (screenshots): 30 contacts in
// three groups with mixed presence, the skinned scroll bar on the tree. Closes itself after a
// while (seconds as the first argument, 20 by default).
#include <cstdlib>
#include <string>

#include "BaseDlg.h"
#include "ContactTree.h"
#include "SkinDraw.h"
#include "SkinFixtures.h"
#include "SkinPath.h"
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

void FillBook(CContactDb& book)
{
    const char* groups[] = {"好友", "同事", "家人"};
    int numbers[3];
    for (int g = 0; g < 3; ++g)
        numbers[g] = book.AddGroup(groups[g], 0, 0, 0, 1);
    const char* names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄丽", "周杰", "吴敏",
                           "徐强", "孙悦", "马超", "朱琳", "胡斌", "郭靖", "何平", "高翔", "林峰", "罗兰",
                           "Alice", "Bob Smith", "Christopher", "David", "Emma", "Frank", "Grace Li", "Henry",
                           "Iris Wang", "Jack"};
    book.BeginTransaction();
    for (int i = 0; i < 30; ++i) {
        book.ClearNew();
        book.SetNewField(NIKENAME, names[i]);
        book.SetNewField(GROUPNO, std::to_string(i < 12 ? numbers[0] : i < 22 ? numbers[1] : numbers[2]).c_str());
        if (i % 3 != 2)
            book.SetNewField(ZYUID, std::to_string(20000 + i).c_str());
        if (i % 3 == 0)
            book.SetNewField(ZYSTATUS, "1");
        if (i % 2 == 0)
            book.SetNewField(MOBILE1, "13900000000");
        if (i % 4 == 1)
            book.SetNewField(EMAIL1, "friend@example.com");
        if (i % 5 == 2) {
            book.SetNewField(QQ1, "10001");
            book.SetNewField(QQ1STATUS, i % 10 == 2 ? "1" : "0");
        }
        book.InsertNew(0, 1, 1);
    }
    book.EndTransaction(1);
}

void CALLBACK CloseAll(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(0); }

} // namespace

int main(int argc, char** argv)
{
    const UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 20;
    g_strSkinPath = (ProgramFolder() + "skin\\").c_str();
    TempDir dir;
    CContactDb* book = new CContactDb(1);
    book->SetBaseDir(dir.Dir().c_str());
    if (!book->SetUser("10001", "demo") || !book->Open())
        return 1;
    FillBook(*book);
    DialogTemplate layout(146, 300);
    auto* dlg = new DemoMainDlg(book);
    if (!dlg->CreateIndirect(layout.Get()))
        return 1;
    dlg->Build();
    dlg->ShowWindow(SW_SHOWNA);
    ::SetTimer(nullptr, 0, seconds * 1000, CloseAll);
    while (AfxPumpMessage()) {
    }
    dlg->DestroyWindow();
    delete dlg;
    delete book;
    return 0;
}

// Shows the address-book manager over a small book, the merge window of two records with
// different e-mail addresses (mode 2) and the group-name question, for a look (screenshots).
// Closes itself after a while (seconds as the first argument, 20 by default).
#include <cstdlib>

#include "ContactsResource.h"
#include "DemoBook.h"
#include "DemoRun.h"
#include "DlgGroupName.h"
#include "DlgManagerInfo.h"
#include "DlgUniteContact.h"
#include "GraphButtonEx.h"
#include "UiResource.h"
#include "ZyCommBook.h"

namespace {

// The groups come first because a contact stores its group as the group's number in text form, so
// the numbers AddGroup returns are turned into strings and passed as GROUPNO. The last contact
// gets no GROUPNO, which gives the manager an entry outside both groups.
void FillBook(DemoBook& demo)
{
    CContactDb& book = demo.Book();
    const CString friends = CString(std::to_string(book.AddGroup("好友", 0, 0, 0, 1)).c_str());
    const CString colleagues = CString(std::to_string(book.AddGroup("同事", 0, 0, 0, 1)).c_str());
    demo.Add({{NIKENAME, "张伟"}, {GROUPNO, friends}, {MOBILE1, "13912345678"}, {EMAIL1, "zhangwei@example.com"},
              {QQ1, "123456789"}, {ZYUID, "20001"}, {COMPANY, "青海远方科技有限公司"}});
    demo.Add({{NIKENAME, "王芳"}, {GROUPNO, friends}, {HOMEPHONE1, "01062345678"}, {MSN1, "wangfang@hotmail.com"}});
    demo.Add({{NIKENAME, "李娜"}, {GROUPNO, colleagues}, {MOBILE1, "13700000000"}, {EMAIL1, "lina@example.com"}});
    demo.Add({{NIKENAME, "刘洋"}, {GROUPNO, colleagues}, {QQ1, "88001"}});
    demo.Add({{NIKENAME, "赵磊"}, {MOBILE1, "13600000000"}});
}

} // namespace

int main(int argc, char** argv)
{
    // With no argument the windows stay for 20 seconds; atoi turns text that does not start with a
    // number into 0.
    const UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 20;
    SetComboArrowBitmaps(IDB_COMBO_ARROW_NORMAL, IDB_COMBO_ARROW_DROPPED, IDB_COMBO_ARROW_HOVER, IDB_COMBO_ARROW_DISABLED);
    DemoBook demo;
    if (!demo.Open())
        return 1;
    FillBook(demo);

    CDlgManagerInfo* manager = CDlgManagerInfo::Open(nullptr);
    if (manager)
        manager->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    // The pair shares no EMAIL1, while the sex, mobile, birthday and QQ number are each present in
    // one record only, so the merge has both a conflict and plain gaps to fill.
    const int master = demo.Add({{NIKENAME, "孙丽"}, {EMAIL1, "sunli@example.com"}, {EMAIL2, "sl@example.cn"},
                                 {SEX, "2"}, {MOBILE1, "13500000000"}});
    const int duplicate = demo.Add({{NIKENAME, "丽孙"}, {EMAIL1, "sunli@example.net"}, {BIRTHDAY, "19820315"},
                                    {QQ1, "5566778"}});
    CDlgUniteContact merge(demo.Book());
    // The ids are given first, then the lists are built from them, and the window is created last
    // over the finished lists.
    merge.SetMasterId(master);
    merge.AddDuplicateId(duplicate);
    merge.BuildMergeLists();
    merge.Create(IDD_UNITE_CONTACT, nullptr);
    merge.SetWindowPos(&CWnd::wndTopMost, 560, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);

    CDlgGroupName groupName("添加分组", "请输入分组名");
    groupName.SetName("朋友");
    groupName.Create(IDD_GROUP_NAME, nullptr);
    groupName.SetWindowPos(&CWnd::wndTopMost, 600, 440, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);

    RunDemoFor(seconds);
    // Both dialogs live on the stack, so their windows are closed here while the objects and the
    // demo book still exist.
    groupName.DestroyWindow();
    merge.DestroyWindow();
    if (manager && ::IsWindow(manager->m_hWnd))
        manager->DestroyWindow();
    return 0;
}

// Common controls and the file dialog: the wrappers fill and read the Win32 structures right.
#include <gtest/gtest.h>

#include "framework.h"

#include <string>
#include <vector>

namespace {

// Creates real controls inside one popup window, sets values through the wrapper classes and reads
// them back. SetUp registers the control classes and creates the parent, which must both be done
// before a test creates its control; TearDown drops the temporary wrapper objects. The file dialog
// test stands apart from this: it puts a hook in place of the system's open-file call, so no
// dialog appears and the hook plays the user's choice.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "controls", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override { AfxDeleteTempMaps(); }
    CWnd m_parent;
};

} // namespace

TEST_F(ControlsTest, ListCtrlKeepsColumnsTextsDataChecksAndSelection)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &m_parent, 1109));
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.InsertColumn(0, "选中", LVCFMT_LEFT, 38);
    list.InsertColumn(1, "姓名", LVCFMT_LEFT, 80);
    EXPECT_EQ(2, list.GetColumnCount());
    EXPECT_EQ(80, list.GetColumnWidth(1));

    for (int i = 0; i < 3; ++i) {
        int row = list.InsertItem(i, "");
        // Rows 0 and 2 get 300 letters, row 1 a short name. The temporary string lives until the
        // call has returned, so its pointer stays good for that long.
        list.SetItemText(row, 1, i == 1 ? "李四" : std::string(300, 'x').c_str());
        list.SetItemData(row, 1000 + i);
    }
    EXPECT_EQ(3, list.GetItemCount());
    EXPECT_STREQ("李四", list.GetItemText(1, 1));
    EXPECT_EQ(300, list.GetItemText(0, 1).GetLength()); // longer than the first buffer
    EXPECT_EQ(1002u, list.GetItemData(2));

    list.SetCheck(2, TRUE);
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_FALSE(list.GetCheck(0));

    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // Row 1 stays unselected, so the walk below has to skip a row.
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // GetNextSelectedItem returns the current row and moves pos on; pos becomes null after the
    // last one, which ends the loop.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ((std::vector<int>{0, 2}), selected);
}

TEST_F(ControlsTest, TreeCtrlBuildsAWalkableTreeWithData)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 200, 200), &m_parent, 1108));
    HTREEITEM root = tree.InsertItem("全部联系人");
    // The two numbers are the normal and the selected image; the parent comes after them. Without
    // a parent, as for the root, the item goes to the top level.
    HTREEITEM ungrouped = tree.InsertItem("未分组联系人", 0, 0, root);
    HTREEITEM friends = tree.InsertItem("朋友", 0, 0, root);
    tree.SetItemData(friends, 7);
    HTREEITEM contact = tree.InsertItem("王五", 1, 1, friends);
    tree.SetItemData(contact, 1234);

    EXPECT_EQ(4u, tree.GetCount());
    EXPECT_EQ(root, tree.GetRootItem());
    // Children keep the order in which they were inserted, so the first child is the ungrouped
    // item and friends is its next sibling.
    EXPECT_EQ(ungrouped, tree.GetChildItem(root));
    EXPECT_EQ(friends, tree.GetNextSiblingItem(ungrouped));
    EXPECT_EQ(friends, tree.GetParentItem(contact));
    EXPECT_STREQ("王五", tree.GetItemText(contact));
    EXPECT_EQ(1234u, tree.GetItemData(contact));
    EXPECT_EQ(7u, tree.GetItemData(friends));
    int image = -1, selectedImage = -1;
    ASSERT_TRUE(tree.GetItemImage(contact, image, selectedImage));
    EXPECT_EQ(1, image);
    EXPECT_TRUE(tree.SelectItem(contact));
    EXPECT_EQ(contact, tree.GetSelectedItem());
    tree.DeleteAllItems();
    EXPECT_EQ(0u, tree.GetCount());
}

TEST_F(ControlsTest, ImageListTakesMaskedBitmapsAndIcons)
{
    CImageList images;
    ASSERT_TRUE(images.Create(11, 11, ILC_COLOR24 | ILC_MASK, 2, 1));
    CClientDC screen(nullptr);
    CBitmap strip;
    // The strip is 22 pixels wide and so holds two images of 11. They take the indexes 0 and 1,
    // the icon gets 2, and the count is 3.
    ASSERT_TRUE(strip.CreateCompatibleBitmap(&screen, 22, 11));
    EXPECT_EQ(0, images.Add(&strip, RGB(255, 0, 255))); // the index of the first image added
    EXPECT_EQ(2, images.Add(::LoadIcon(nullptr, IDI_APPLICATION)));
    EXPECT_EQ(3, images.GetImageCount());
    int cx = 0, cy = 0;
    images.GetIconSize(&cx, &cy);
    EXPECT_EQ(11, cx);
    // Detach hands the list over to the test, which must destroy it itself; the wrapper is left
    // with a null handle.
    HIMAGELIST handle = images.Detach();
    EXPECT_EQ(nullptr, images.GetSafeHandle());
    EXPECT_TRUE(ImageList_Destroy(handle));
}

TEST_F(ControlsTest, ToolTipCountsItsTools)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_parent));
    // This tool is a rectangle with the id 1, the next one the whole window. Both belong to the
    // same parent, yet they count as two tools, and DelTool with the id 1 removes only this one.
    EXPECT_TRUE(tip.AddTool(&m_parent, "联系人", CRect(0, 0, 50, 20), 1));
    EXPECT_TRUE(tip.AddTool(&m_parent, "提示"));
    EXPECT_EQ(2, tip.GetToolCount());
    tip.UpdateTipText("新提示", &m_parent);
    tip.DelTool(&m_parent, 1);
    EXPECT_EQ(1, tip.GetToolCount());
    tip.Activate(FALSE);
}

TEST_F(ControlsTest, RichEditHoldsGbkTextWithinItsLimit)
{
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 80), &m_parent, 1202));
    edit.LimitText(100);
    edit.SetWindowText("你好，世界");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ("你好，世界", text);
    // Positions count characters and not bytes: 0 to 2 selects two Chinese characters, which take
    // four bytes in GBK.
    edit.SetSel(0, 2);
    EXPECT_STREQ("你好", edit.GetSelText());
    edit.ReplaceSel("再见");
    edit.GetWindowText(text);
    EXPECT_STREQ("再见，世界", text);
}

TEST_F(ControlsTest, ProgressCtrlKeepsRangeAndPosition)
{
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 0, 100, 10), &m_parent, 5));
    progress.SetRange32(0, 1000);
    progress.SetPos(250);
    progress.OffsetPos(50);
    // 250 set directly plus the offset of 50.
    EXPECT_EQ(300, progress.GetPos());
    int lower = -1, upper = -1;
    progress.GetRange(lower, upper);
    EXPECT_EQ(0, lower);
    EXPECT_EQ(1000, upper);
}

TEST(FileDialog, AsksTheSeamWithTheConvertedFilterAndReportsTheChoice)
{
    std::string filterSeen;
    bool cancel = false;
    auto hook = [&](OPENFILENAMEA* ofn) -> BOOL {
        // The dialog turns each "|" of the filter into a null character. The walk steps over each
        // string and its null and stops at the empty string that ends the list.
        for (const char* p = ofn->lpstrFilter; *p; p += lstrlenA(p) + 1)
            filterSeen += std::string(p) + ";";
        // The flag is captured by reference, so setting it later changes what the same hook does
        // for the second dialog.
        if (cancel)
            return FALSE;
        lstrcpynA(ofn->lpstrFile, "C:\\通信录\\friends.csv", ofn->nMaxFile);
        return TRUE;
    };
    // The hook stays in place until the end of the test and so serves both dialogs.
    ZySeamScope<ZyFileDialogSeam> open(ZyGetOpenFileNameHook(), hook);

    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "CSV files(*.csv)|*.csv||");
    ASSERT_EQ(IDOK, dialog.DoModal());
    // Compared before the second dialog runs, because the hook would append the filter again.
    EXPECT_EQ("CSV files(*.csv);*.csv;", filterSeen);
    EXPECT_STREQ("C:\\通信录\\friends.csv", dialog.GetPathName());
    EXPECT_STREQ("friends.csv", dialog.GetFileName());
    EXPECT_STREQ("csv", dialog.GetFileExt());
    EXPECT_STREQ("friends", dialog.GetFileTitle());
    EXPECT_STREQ("C:\\通信录", dialog.GetFolderPath());

    cancel = true;
    // The suggested name "old.csv" must not come back as a choice: after a cancel the path is
    // empty.
    CFileDialog cancelled(TRUE, nullptr, "old.csv", OFN_HIDEREADONLY, "CSV files(*.csv)|*.csv||");
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
    EXPECT_STREQ("", cancelled.GetPathName());
}

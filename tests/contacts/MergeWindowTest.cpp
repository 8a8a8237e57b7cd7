// The merge window in mode 2 and the group-name question, over a real address book in a
// scratch folder; message boxes are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BookWindowFixture.h"
#include "ContactsResource.h"
#include "DlgGroupName.h"
#include "DlgUniteContact.h"
#include "MessageBoxRecorder.h"

namespace {

// The merge window for a master and a duplicate with different e-mail addresses.
class MergeWindowTest : public BookWindowFixture {
protected:
    // The two contacts differ in EMAIL1 and share NIKENAME. SEX and EMAIL2 are set for the master
    // alone, BIRTHDAY for the duplicate alone, so one setup gives a conflict, an equal field and
    // fields filled from one side.
    void SetUp() override
    {
        BookWindowFixture::SetUp();
        master = Add({{NIKENAME, "李四"}, {EMAIL1, "li@example.com"}, {EMAIL2, "li@example.net"}, {SEX, "1"}});
        duplicate = Add({{NIKENAME, "李四"}, {EMAIL1, "si@example.com"}, {BIRTHDAY, "19800102"}});
        window = std::make_unique<CDlgUniteContact>(book);
        // The ids go in before BuildMergeLists, and the window is created last, so its controls
        // start from finished lists. The first call that fails stops the chain and the test.
        ASSERT_TRUE(window->SetMasterId(master) && window->AddDuplicateId(duplicate) && window->BuildMergeLists());
        ASSERT_TRUE(window->Create(IDD_UNITE_CONTACT, nullptr));
    }
    // gtest runs this even after a failed assertion in SetUp, so the window may be null or have no
    // handle yet.
    void TearDown() override
    {
        if (window && window->m_hWnd)
            window->DestroyWindow();
        // The window was built on the fixture's book, so it goes before the base class tears down.
        window.reset();
        BookWindowFixture::TearDown();
    }
    // The cast is unchecked: the id must belong to a combo box of the created window.
    CComboBox& Combo(int id) { return *static_cast<CComboBox*>(window->GetDlgItem(id)); }
    std::vector<std::string> Items(int id)
    {
        std::vector<std::string> items;
        for (int i = 0; i < Combo(id).GetCount(); ++i) {
            CString text;
            Combo(id).GetLBText(i, text);
            items.push_back(text.GetString());
        }
        return items;
    }
    // Shown once the window is (the window itself stays hidden here).
    bool Shown(int id) { return (window->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    // Screen coordinates, which serve to compare controls of this window with one another.
    CRect Rect(int id)
    {
        CRect rect;
        window->GetDlgItem(id)->GetWindowRect(&rect);
        return rect;
    }

    int master = 0, duplicate = 0;
    std::unique_ptr<CDlgUniteContact> window;
};

// The last two digits of a control id are the field's index: field 12 has the edit 1512, the combo
// 1612 and the label 1712.
TEST_F(MergeWindowTest, ConflictingFieldShowsItsComboAndAMarkedLabel)
{
    EXPECT_EQ(MERGE_MODE_CHOOSE, window->GetMergeMode());
    CString label;
    window->GetDlgItemText(1712, label);
    EXPECT_STREQ("* 电子邮件", label);
    EXPECT_LT(Rect(1712).left, Rect(1710).left);  // grown to the left, the old text in place
    window->GetDlgItemText(1710, label);
    EXPECT_STREQ("固定电话", label);
    EXPECT_FALSE(Shown(1512));
    EXPECT_TRUE(Shown(1612));
    // The combo takes the place of the hidden edit, so both start at the same left edge.
    EXPECT_EQ(Rect(1512).left, Rect(1612).left);
    // The master's value comes first and the duplicate's second; the colours in the item data
    // follow the same order.
    EXPECT_EQ((std::vector<std::string>{"li@example.com", "si@example.com"}), Items(1612));
    EXPECT_EQ(MERGE_MASTER_COLOR, Combo(1612).GetItemData(0));
    EXPECT_EQ(MERGE_DUPLICATE_COLOR, Combo(1612).GetItemData(1));
    // The master's value is preselected, so an untouched conflict keeps it.
    EXPECT_EQ(0, Combo(1612).GetCurSel());
    // Without conflict: a read-only edit with the value, or an always-shown combo.
    EXPECT_TRUE(Shown(1500));
    EXPECT_FALSE(Shown(1600));
    window->GetDlgItemText(1500, label);
    EXPECT_STREQ("李四", label);
    EXPECT_TRUE(window->GetDlgItem(1500)->GetStyle() & ES_READONLY);
    // Combos show readable text, not the stored code: SEX "1" reads 男 and 19800102 reads as a
    // date.
    EXPECT_EQ((std::vector<std::string>{"男"}), Items(1601));
    EXPECT_EQ((std::vector<std::string>{"1980年01月02日"}), Items(1602));
    EXPECT_EQ(0, Combo(1602).GetCurSel());  // the duplicate's birthday filled the master's
}

TEST_F(MergeWindowTest, OkWritesTheChosenValues)
{
    // SetCurSel sends no selection notice to the dialog, so the choice has to be found without
    // one.
    Combo(1612).SetCurSel(1);
    EXPECT_STREQ("si@example.com", window->ChosenValue(12));
    EXPECT_TRUE(window->CommitChosen());
    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContactById(rs, master));
    EXPECT_STREQ("si@example.com", rs.GetField(EMAIL1));
    EXPECT_STREQ("li@example.net", rs.GetField(EMAIL2));
    // The birthday is written in its stored form, not as the combo displays it.
    EXPECT_STREQ("19800102", rs.GetField(BIRTHDAY));
    // A successful merge removes the duplicate's record.
    EXPECT_FALSE(book.SelectContactById(rs, duplicate));
}

TEST_F(MergeWindowTest, OkWithTheMasterGoneSaysSoAndChangesNothing)
{
    // The master is deleted after the window has built its lists, so the failure first shows at
    // the commit.
    ASSERT_TRUE(book.DeleteContact(Text(master), 0, 1));
    // The recorder has to exist before OK is sent, as the box comes up within that SendMessage.
    MessageBoxRecorder boxes;
    window->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(MERGE_FAILED_TEXT, boxes.Last().text);
    CDbRecordset rs;
    // The duplicate must survive a failed merge with its own address, or both contacts would be
    // lost.
    ASSERT_TRUE(book.SelectContactById(rs, duplicate));
    EXPECT_STREQ("si@example.com", rs.GetField(EMAIL1));
}

TEST(GroupNameDialog, ShowsCaptionAndPromptAndGivesTheNameTrimmed)
{
    CDlgGroupName dialog("添加分组", "请输入分组名");
    // Set before Create, the name becomes the first text of the edit.
    dialog.SetName("旧名");
    ASSERT_TRUE(dialog.Create(IDD_GROUP_NAME, nullptr));
    CString text;
    dialog.GetWindowText(text);
    EXPECT_STREQ("添加分组", text);
    dialog.GetDlgItemText(IDC_GROUP_NAME_PROMPT, text);
    EXPECT_STREQ("请输入分组名", text);
    dialog.GetDlgItemText(IDC_GROUP_NAME_EDIT, text);
    EXPECT_STREQ("旧名", text);
    dialog.SetDlgItemText(IDC_GROUP_NAME_EDIT, "  朋友 \t");
    dialog.SendMessage(WM_COMMAND, IDOK);
    EXPECT_STREQ("朋友", dialog.GetName());
    dialog.DestroyWindow();
}

} // namespace

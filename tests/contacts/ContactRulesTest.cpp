// The contact tree's rules as tables: the cut of shown names, the four icons of a row, the
// per-account icons and the action of an icon click.
#include <gtest/gtest.h>

#include <map>

#include "BookColumns.h"
#include "ContactRules.h"
#include "DbRecordset.h"

namespace {

// A contact row with the given columns set, the others empty.
CDbRecordset Row(const std::map<int, const char*>& fields)
{
    CDbRecordset rs;
    std::vector<CString> names, row(BOOK_COLUMN_COUNT);
    // Names follow the order of the book's columns, so a field is found at the same place by name
    // and by index.
    for (int c = 0; c < BOOK_COLUMN_COUNT; ++c)
        names.push_back(g_bookColumns[c].name);
    // The key is the column index; columns not named keep an empty string.
    for (const auto& f : fields)
        row[f.first] = f.second;
    rs.SetColumns(names);
    rs.AddRow(std::move(row));
    // No query ran for this hand-made row, so the success of one is set by hand.
    rs.SetQueryOk();
    return rs;
}

TEST(TruncateName, CutsToEightBytesWithoutSplittingATwoByteCharacter)
{
    // The literals count on a character set with two bytes for a Chinese character: "张三李四" is
    // exactly 8 bytes. In UTF-8 each would take three and the expected cuts would no longer hold.
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"Annabell", "Annabell"},                      // 8 bytes: as it is
        {"Christophe", "Christop"},                    // ten letters: the first eight
        {"张三李四王五", "张三李四"},                  // five-plus two-byte characters: four
        {"abcdefg张三", "abcdefg"},                    // a character across byte 8 is dropped whole
        {"abcdef张三", "abcdef张"},                    // one that ends at byte 8 stays
        {"a张bc李de王", "a张bc李d"},
        {"abcdefg\x81\x40xyz", "abcdefg\x81"},         // 129 is a single byte, 130 starts a pair
        {"abcdefg\x82\x40xyz", "abcdefg"},
        {"abcdefghij\x82", "abcdefgh"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.shown, TruncateName(c.name)) << c.name;
}

TEST(ContactIcons, RowIconsFollowTheStatusRules)
{
    // The cases fix the order for the status icon: user online 7, MSN online 10, QQ online 14,
    // then user offline 9, MSN offline 13, QQ offline 17, and -1 without any. An online account
    // therefore beats an offline user, and only first accounts count.
    struct Case {
        const char* name;
        std::map<int, const char*> fields;
        ContactRowIcons icons; // online, mobile, mail, status
    } cases[] = {
        {"nothing known", {}, {0, 2, 4, -1}},
        {"user online", {{ZYUID, "1001"}, {ZYSTATUS, "1"}, {MSN1, "m@x"}, {MSN1STATUS, "1"}}, {1, 2, 4, 7}},
        {"user away counts as online", {{ZYUID, "1001"}, {ZYSTATUS, "2"}}, {1, 2, 4, 7}},
        {"user offline, MSN online", {{ZYUID, "1001"}, {MSN1, "m@x"}, {MSN1STATUS, "1"}}, {0, 2, 4, 10}},
        {"user offline, QQ online", {{ZYUID, "1001"}, {QQ1, "123"}, {QQ1STATUS, "1"}}, {0, 2, 4, 14}},
        {"user offline", {{ZYUID, "1001"}, {QQ1, "123"}, {MSN1, "m@x"}}, {0, 2, 4, 9}},
        {"status without a user id", {{ZYSTATUS, "1"}}, {0, 2, 4, -1}},
        {"MSN status without the account", {{MSN1STATUS, "1"}, {QQ1, "5"}}, {0, 2, 4, 17}},
        {"MSN before QQ", {{MSN1, "m@x"}, {MSN1STATUS, "1"}, {QQ1, "5"}, {QQ1STATUS, "1"}}, {0, 2, 4, 10}},
        {"QQ online", {{QQ1, "5"}, {QQ1STATUS, "1"}, {MSN1, "m@x"}}, {0, 2, 4, 14}},
        {"MSN offline before QQ offline", {{MSN1, "m@x"}, {QQ1, "5"}}, {0, 2, 4, 13}},
        {"only the second accounts", {{MSN2, "m@x"}, {QQ2, "5"}, {MOBILE2, "139"}, {EMAIL2, "a@b"}}, {0, 2, 4, -1}},
        {"mobile and mail", {{MOBILE1, "13900000000"}, {EMAIL1, "a@b"}}, {0, 3, 5, -1}},
    };
    for (const Case& c : cases) {
        const ContactRowIcons got = ContactIconsOf(Row(c.fields));
        EXPECT_EQ(c.icons.online, got.online) << c.name;
        EXPECT_EQ(c.icons.mobile, got.mobile) << c.name;
        EXPECT_EQ(c.icons.mail, got.mail) << c.name;
        EXPECT_EQ(c.icons.status, got.status) << c.name;
    }
}

TEST(ContactIcons, PerAccountRulesReadTheChosenAccount)
{
    // MSN2STATUS and QQ1STATUS are set without their accounts, on purpose: the per-account rules
    // go by the status column alone, unlike the row's status icon, which needs the account too.
    const CDbRecordset row = Row({{ZYUID, "7"}, {ZYSTATUS, "1"}, {MSN2STATUS, "1"}, {QQ1STATUS, "1"},
                                  {EMAIL2, "a@b"}, {MOBILE1, "139"}});
    struct Case {
        const char* rule;
        int first, second;
    } cases[] = {
        {"msn", ContactMsnIcon(row, true), ContactMsnIcon(row, false)},
        {"qq", ContactQqIcon(row, true), ContactQqIcon(row, false)},
        {"mail", ContactMailIcon(row, true), ContactMailIcon(row, false)},
        {"mobile", ContactMobileIcon(row, true), ContactMobileIcon(row, false)},
    };
    // In the order of the cases above, first account then second. The second mail account has an
    // icon of its own, 6, where the first one would show 5.
    const int expected[][2] = {{13, 10}, {14, 17}, {4, 6}, {3, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i][0], cases[i].first) << cases[i].rule;
        EXPECT_EQ(expected[i][1], cases[i].second) << cases[i].rule;
    }
    EXPECT_EQ(7, ContactZyIcon(row));
    EXPECT_TRUE(ContactIsZyOnline(row));
    // A user id without a status counts as offline; a status without a user id, as in the next
    // check, does not count as online.
    EXPECT_EQ(9, ContactZyIcon(Row({{ZYUID, "7"}})));
    EXPECT_FALSE(ContactIsZyOnline(Row({{ZYSTATUS, "1"}})));
}

TEST(ContactIcons, IconClickActionFollowsTheSlotAndTheStatusIcon)
{
    // Slots 0 to 2 settle the action by themselves, so slot 2 gives mail even with status -1. Only
    // slot 3 looks at the status icon: 7 and 9 lead to a message, 10 and 13 to MSN, 14 and 17 to
    // QQ, and anything else to ACTION_OTHER.
    struct Case {
        int slot, status, action;
    } cases[] = {
        {0, 7, ACTION_CALL},     {1, 14, ACTION_SMS},      {2, -1, ACTION_MAIL},
        {3, 7, ACTION_MESSAGE},  {3, 9, ACTION_MESSAGE},   {3, 10, ACTION_MSN_CHAT},
        {3, 13, ACTION_MSN_CHAT}, {3, 14, ACTION_QQ_CHAT}, {3, 17, ACTION_QQ_CHAT},
        {3, -1, ACTION_OTHER},   {3, 5, ACTION_OTHER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.action, ContactActionForIcon(c.slot, c.status)) << c.slot << " " << c.status;
}

} // namespace

// The merge of duplicate contacts over a real address book in a scratch folder: which records
// it takes, how it decides the candidates and the mode, and that a commit is all or nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BookFixture.h"
#include "ContactMerge.h"

namespace {

// Positions in the list of merge fields, as GetField, g_mergeFields and the vector for
// CommitValues take them. They are not book columns: those are NIKENAME, QQ1, EMAIL1 and so on,
// used with Add and Column. QQ and QQ_2 are the two slots of one pair. Both numberings are plain
// integers, so the compiler does not catch a mix-up.
enum { NAME = 0, QQ = 4, QQ_2 = 5, MOBILE = 8, PHONE = 10, EMAIL = 12, EMAIL_2 = 13 };

class ContactMergeTest : public BookFixture {
protected:
    // Reads the stored record anew by id, so a test sees what a commit wrote and not what the
    // merge object holds. A missing record gives "<gone>", which turns a failed comparison into a
    // readable message.
    CString Column(int id, int column)
    {
        CDbRecordset rs;
        if (!book.SelectContactById(rs, id))
            return "<gone>";
        return rs.GetField(column);
    }
    bool Exists(int id)
    {
        CDbRecordset rs;
        return book.SelectContactById(rs, id);
    }
    // Every column of the contact as one text, to tell whether anything changed.
    std::string Row(int id)
    {
        CDbRecordset rs;
        if (!book.SelectContactById(rs, id))
            return "<gone>";
        std::string row;
        // The bar after each value keeps the column borders visible: "a" followed by an empty
        // column gives "a||", an empty column followed by "a" gives "|a|". Without it a value that
        // moved to the next column would go unnoticed.
        for (int c = 0; c < BOOK_COLUMN_COUNT; ++c)
            row += std::string(rs.GetField(c)) + "|";
        return row;
    }
    // Reduces the candidates to their texts, in their order, so that they compare with a plain
    // list; colour and origin are left out.
    static std::vector<std::string> Candidates(const MergeField& field)
    {
        std::vector<std::string> values;
        for (const MergeValue& v : field.candidates)
            values.push_back(v.value.GetString());
        return values;
    }
};

TEST_F(ContactMergeTest, EmptyMasterFieldTakesTheDuplicatesValueAndOriginInModeOne)
{
    const int master = Add({{NIKENAME, "张三"}, {MOBILE1, "13912345678"}});
    const int duplicate = Add({{NIKENAME, "张三"}, {QQ1, "123456"}, {FROMQQ1, "88001"}});
    CContactMerge merge(book);
    ASSERT_TRUE(merge.SetMasterId(master));
    ASSERT_TRUE(merge.AddDuplicateId(duplicate));
    // Adding records decides nothing yet; the mode is set by BuildMergeLists.
    EXPECT_EQ(MERGE_MODE_NONE, merge.GetMergeMode());
    EXPECT_TRUE(merge.BuildMergeLists());
    EXPECT_EQ(MERGE_MODE_DIRECT, merge.GetMergeMode());
    const MergeField& qq = merge.GetField(QQ);
    // The duplicate's value is put in the master's own place, not among the candidates, because
    // the master has no QQ to compete with it. The colour still marks it as coming from the
    // duplicate.
    EXPECT_TRUE(qq.hasMaster);
    EXPECT_STREQ("123456", qq.master.value);
    // The origin comes from FROMQQ1 of the same duplicate and has to travel with the QQ1 value.
    EXPECT_STREQ("88001", qq.master.origin);
    EXPECT_EQ(MERGE_DUPLICATE_COLOR, qq.labelColor);
    EXPECT_TRUE(qq.candidates.empty());

    EXPECT_TRUE(merge.CommitMerge());
    EXPECT_FALSE(Exists(duplicate));
    EXPECT_STREQ("123456", Column(master, QQ1));
    EXPECT_STREQ("88001", Column(master, FROMQQ1));
    EXPECT_STREQ("13912345678", Column(master, MOBILE1));
    EXPECT_FALSE(merge.CommitValues(std::vector<CString>(MERGE_FIELD_COUNT)));  // not mode 2
}

TEST_F(ContactMergeTest, DifferingEmailsAreCandidatesOfModeTwoAndTheChoiceIsWritten)
{
    // The master holds both e-mail slots, so the duplicate's third address finds no free one and
    // has to be chosen.
    const int master = Add({{NIKENAME, "李四"}, {EMAIL1, "li@example.com"}, {EMAIL2, "li@example.net"}});
    const int duplicate = Add({{NIKENAME, "李四"}, {EMAIL1, "si@example.com"}});
    CContactMerge merge(book);
    ASSERT_TRUE(merge.SetMasterId(master) && merge.AddDuplicateId(duplicate) && merge.BuildMergeLists());
    EXPECT_EQ(MERGE_MODE_CHOOSE, merge.GetMergeMode());
    const MergeField& email = merge.GetField(EMAIL);
    EXPECT_EQ(MERGE_CONFLICT_COLOR, email.labelColor);
    // A conflict switches the field's control from the edit to the combo box.
    EXPECT_EQ(g_mergeFields[EMAIL].comboId, email.valueId);
    EXPECT_STREQ("li@example.com", email.master.value);
    EXPECT_EQ(MERGE_MASTER_COLOR, email.master.color);
    ASSERT_EQ(std::vector<std::string>{"si@example.com"}, Candidates(email));
    EXPECT_EQ(MERGE_DUPLICATE_COLOR, email.candidates[0].color);
    EXPECT_EQ(g_mergeFields[NAME].editId, merge.GetField(NAME).valueId);  // no conflict: still the edit
    // The refusal leaves the merge usable: CommitValues succeeds on the same object below.
    EXPECT_FALSE(merge.CommitMerge());  // not mode 1

    // One entry for each merge field, found by its position; the entries not set here stay empty
    // strings.
    std::vector<CString> chosen(MERGE_FIELD_COUNT);
    chosen[NAME] = "李四";
    chosen[EMAIL] = "si@example.com";
    EXPECT_TRUE(merge.CommitValues(chosen));
    EXPECT_FALSE(Exists(duplicate));
    EXPECT_STREQ("si@example.com", Column(master, EMAIL1));
}

// The columns of the two records, handed to Add as they are, and the mode expected after the
// build.
struct ModeCase {
    const char* rule;
    std::vector<std::pair<int, const char*>> master, duplicate;
    int mode;
};

// The master's second accounts are held, so that a value of a pair that is not the same stays
// a candidate instead of filling the second slot.
TEST_F(ContactMergeTest, ValuesWrittenTwoWaysAreOneValue)
{
    // A phone counts as the same when one is the tail of the other: "01062345678" ends in
    // "62345678". For a mobile that is not enough: "3912345678" is the tail of "13912345678" and
    // still conflicts.
    const ModeCase cases[] = {
        {"name in the other order", {{NIKENAME, "张三"}}, {{NIKENAME, "三张"}}, MERGE_MODE_DIRECT},
        {"name and its prefix", {{NIKENAME, "张三丰"}}, {{NIKENAME, "张三"}}, MERGE_MODE_DIRECT},
        {"another name", {{NIKENAME, "张三"}}, {{NIKENAME, "李四"}}, MERGE_MODE_CHOOSE},
        {"phone with area code", {{HOMEPHONE1, "62345678"}, {HOMEPHONE2, "62000000"}},
         {{HOMEPHONE1, "01062345678"}}, MERGE_MODE_DIRECT},
        {"mobile with other leading digits", {{MOBILE1, "13912345678"}, {MOBILE2, "13700000000"}},
         {{MOBILE1, "3912345678"}}, MERGE_MODE_CHOOSE},
        {"the same company", {{COMPANY, "青海远方"}}, {{COMPANY, "青海远方"}}, MERGE_MODE_DIRECT},
        {"another sex", {{SEX, "1"}}, {{SEX, "2"}}, MERGE_MODE_CHOOSE},
    };
    // Records of earlier cases stay in the book. They do not disturb later ones, since a merge
    // takes part only with the ids it is given.
    for (const ModeCase& c : cases) {
        const int master = Add(c.master);
        const int duplicate = Add(c.duplicate);
        CContactMerge merge(book);
        ASSERT_TRUE(merge.SetMasterId(master) && merge.AddDuplicateId(duplicate) && merge.BuildMergeLists());
        EXPECT_EQ(c.mode, merge.GetMergeMode()) << c.rule;
    }
}

// The candidates are those expected under QQ; those of QQ_2 have to be empty in each case.
struct PairCase {
    const char* rule;
    std::vector<std::pair<int, const char*>> master, duplicate;
    const char* first;   // the master values of the pair after the build
    const char* second;
    std::vector<std::string> candidates;
};

TEST_F(ContactMergeTest, APairsValuesAreMergedTogether)
{
    // With an empty pair the order turns round: the duplicate's "333" and "444" end up as "444" in
    // the first slot and "333" in the second. An account already held in either slot is dropped,
    // whichever slot of the duplicate it comes from.
    const PairCase cases[] = {
        {"second equal to the master's second", {{QQ1, "111"}, {QQ2, "222"}}, {{QQ2, "222"}}, "111", "222", {}},
        {"first equal to the master's second", {{QQ1, "111"}, {QQ2, "222"}}, {{QQ1, "222"}}, "111", "222", {}},
        {"second equal to the master's first", {{QQ1, "111"}}, {{QQ2, "111"}}, "111", "", {}},
        {"a new account fills the empty second", {{QQ1, "111"}}, {{QQ1, "333"}}, "111", "333", {}},
        {"two new accounts for an empty pair", {{NIKENAME, "郑十"}}, {{QQ1, "333"}, {QQ2, "444"}}, "444", "333", {}},
        {"a new account with both held", {{QQ1, "111"}, {QQ2, "222"}}, {{QQ2, "333"}}, "111", "222", {"333"}},
    };
    for (const PairCase& c : cases) {
        const int master = Add(c.master);
        const int duplicate = Add(c.duplicate);
        CContactMerge merge(book);
        ASSERT_TRUE(merge.SetMasterId(master) && merge.AddDuplicateId(duplicate) && merge.BuildMergeLists());
        EXPECT_STREQ(c.first, merge.GetField(QQ).master.value) << c.rule;
        EXPECT_STREQ(c.second, merge.GetField(QQ_2).master.value) << c.rule;
        // Candidates of both slots are gathered under the first one: in the last case "333" comes
        // from the duplicate's QQ2 and is still listed under QQ.
        EXPECT_EQ(c.candidates, Candidates(merge.GetField(QQ))) << c.rule;
        EXPECT_TRUE(merge.GetField(QQ_2).candidates.empty()) << c.rule;
        // One candidate is enough to require a choice; a pair that was filled or matched leaves
        // the merge direct.
        EXPECT_EQ(c.candidates.empty() ? MERGE_MODE_DIRECT : MERGE_MODE_CHOOSE, merge.GetMergeMode()) << c.rule;
    }
}

TEST_F(ContactMergeTest, OnlyRecordsOfTwoDifferentUsersRefuseEachOther)
{
    // All four share one name, so only ZYUID can make them refuse each other.
    const int user1 = Add({{NIKENAME, "王五"}, {ZYUID, "20001"}});
    const int user1Again = Add({{NIKENAME, "王五"}, {ZYUID, "20001"}});
    const int user2 = Add({{NIKENAME, "王五"}, {ZYUID, "20002"}});
    const int noUser = Add({{NIKENAME, "王五"}});
    {
        CContactMerge merge(book);  // a user's master refuses another user
        ASSERT_TRUE(merge.SetMasterId(user1));
        EXPECT_FALSE(merge.AddDuplicateId(user2));
        EXPECT_TRUE(merge.AddDuplicateId(user1Again));  // the same user twice is one user
        // The refused record is not counted, and the refusal does not keep a later record from
        // being added.
        EXPECT_EQ(1, merge.GetDuplicateCount());
        EXPECT_STREQ("20001", merge.GetKeptUid());
    }
    {
        CContactMerge merge(book);  // the user comes with the first duplicate
        // The master brings no user id, so the first duplicate with one settles which user is
        // kept; from then on another user is refused.
        ASSERT_TRUE(merge.SetMasterId(noUser));
        EXPECT_TRUE(merge.AddDuplicateId(user2));
        EXPECT_FALSE(merge.AddDuplicateId(user1));
        EXPECT_STREQ("20002", merge.GetKeptUid());
        ASSERT_TRUE(merge.BuildMergeLists());
        EXPECT_TRUE(merge.CommitMerge());
        EXPECT_STREQ("20002", Column(noUser, ZYUID));  // the master carries the kept user id
        EXPECT_TRUE(Exists(user1));  // the refused record took no part
    }
    {
        CContactMerge merge(book);  // the assistant's order: duplicate first, then the master
        ASSERT_TRUE(merge.AddDuplicateId(user1));
        EXPECT_FALSE(merge.SetMasterId(user2));
        EXPECT_TRUE(merge.GetMasterIdText().IsEmpty());
    }
}

TEST_F(ContactMergeTest, RefusesIdsThatCannotTakePart)
{
    const int master = Add({{NIKENAME, "赵六"}});
    const int duplicate = Add({{NIKENAME, "赵六"}});
    CContactMerge merge(book);
    EXPECT_FALSE(merge.SetMaster(""));
    EXPECT_FALSE(merge.SetMaster(nullptr));
    EXPECT_FALSE(merge.SetMaster("999"));  // no such contact
    ASSERT_TRUE(merge.SetMasterId(master));
    // This contact exists and could take part; it is refused only because a master is already set,
    // and the first master stays.
    EXPECT_FALSE(merge.SetMasterId(duplicate));  // one master
    EXPECT_STREQ(Text(master), merge.GetMasterIdText());
    EXPECT_FALSE(merge.AddDuplicate(""));
    EXPECT_FALSE(merge.AddDuplicateId(master));  // the master would delete itself
    EXPECT_TRUE(merge.AddDuplicateId(duplicate));
    // The same id twice is refused, so the count below stays 1.
    EXPECT_FALSE(merge.AddDuplicateId(duplicate));
    EXPECT_EQ(1, merge.GetDuplicateCount());
}

TEST_F(ContactMergeTest, AnEleventhDuplicateIsRefused)
{
    CContactMerge merge(book);
    ASSERT_TRUE(merge.SetMasterId(Add({{NIKENAME, "孙七"}})));
    for (int i = 0; i < MERGE_MAX_DUPLICATES; ++i)
        EXPECT_TRUE(merge.AddDuplicateId(Add({{NIKENAME, "孙七"}}))) << i;
    // The only record here with an e-mail: if the refused contact were read after all, the EMAIL
    // field would show it.
    const int eleventh = Add({{NIKENAME, "孙七"}, {EMAIL1, "q@example.com"}});
    EXPECT_FALSE(merge.AddDuplicateId(eleventh));
    EXPECT_EQ(MERGE_MAX_DUPLICATES, merge.GetDuplicateCount());
    ASSERT_TRUE(merge.BuildMergeLists());
    EXPECT_FALSE(merge.GetField(EMAIL).hasMaster);  // its values were not taken
}

TEST_F(ContactMergeTest, CommitWithoutDuplicatesDoesNothing)
{
    const int master = Add({{NIKENAME, "周八"}});
    CContactMerge merge(book);
    ASSERT_TRUE(merge.SetMasterId(master) && merge.BuildMergeLists());
    // The build accepts a master alone; it is the commit that refuses to run without duplicates.
    EXPECT_FALSE(merge.CommitMerge());
    EXPECT_STREQ("周八", Column(master, NIKENAME));
}

// The master deleted after the build: the update finds nothing and the whole batch is taken
// back, in both modes.
TEST_F(ContactMergeTest, CommitWhoseUpdateFailsLeavesEveryRecordAsItWas)
{
    for (int mode : {MERGE_MODE_DIRECT, MERGE_MODE_CHOOSE}) {
        const char* email = mode == MERGE_MODE_CHOOSE ? "b@example.com" : "a@example.com";
        const int master = Add({{NIKENAME, "吴九"}, {EMAIL1, "a@example.com"}, {EMAIL2, "c@example.com"}});
        const int first = Add({{NIKENAME, "吴九"}, {EMAIL1, email}, {QQ1, "1234"}});
        // The name is the master's in the other order, which counts as equal, so this record does
        // not change the mode.
        const int second = Add({{NIKENAME, "九吴"}, {MOBILE1, "13900000000"}});
        const std::string firstBefore = Row(first), secondBefore = Row(second);
        CContactMerge merge(book);
        ASSERT_TRUE(merge.SetMasterId(master) && merge.AddDuplicateId(first) && merge.AddDuplicateId(second));
        ASSERT_TRUE(merge.BuildMergeLists());
        ASSERT_EQ(mode, merge.GetMergeMode());
        // Must come after the build, which has already read the master; the commit then starts and
        // fails only at its update.
        ASSERT_TRUE(book.DeleteContact(Text(master), 0, 1));
        NoticeWindow notices;
        // Registered after the deletion, so a notice caught here can only stem from the commit.
        book.RegisterNotifyWindow(BOOK_ALL_CODES, notices.Handle());

        const bool committed = mode == MERGE_MODE_DIRECT
                                   ? merge.CommitMerge()
                                   : merge.CommitValues(std::vector<CString>(MERGE_FIELD_COUNT, "x"));
        EXPECT_FALSE(committed) << mode;
        EXPECT_EQ(firstBefore, Row(first)) << mode;
        EXPECT_EQ(secondBefore, Row(second)) << mode;
        // A batch that was taken back must not announce deletions that did not last.
        EXPECT_TRUE(notices.Take().empty()) << mode;
        // The window goes at the end of this pass, so the book has to forget its handle first.
        book.UnregisterNotifyWindow(notices.Handle());
    }
}

} // namespace

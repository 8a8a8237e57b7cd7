// The per-user book: contacts, groups, settings, messages, tips and seen mail.
#include "BookFixture.h"

#include <string.h>

#include <algorithm>
#include <functional>

using Names = std::vector<CString>;

// Exercises CContactDb on the fixture's open book: a test fills columns through Add, or through
// ClearUpdate and the SetUpdate calls, makes the call in question and reads the rows back through
// a CDbRecordset. The filled columns wait inside the book until an insert or update uses them, so
// the order is clear, set, then name the target. Each test gets a new folder and book, which keeps
// contacts, groups and ids of one test out of the next. Two tests use a second CContactDb on the
// same folder, one to read what the first has stored, the other to try unusable user ids.
TEST_F(BookFixture, InsertSelectUpdateDeleteByKeyIdAndUid)
{
    // PYBM and IDKEY are filled with values the store is expected to override: the row must come
    // back with ZS, made from the name, and under the id that GetLastNewId reports.
    int id = Add({{NIKENAME, "张三"}, {ZYUID, "80001"}, {MOBILE1, "13900000000"}, {PYBM, "XX"}, {IDKEY, "99"}});
    ASSERT_GT(id, 0);

    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContactById(rs, id));
    EXPECT_EQ(Text(id), rs.GetField(IDKEY));
    EXPECT_EQ("ZS", rs.GetField(PYBM)) << "the store keeps the pinyin code itself";
    EXPECT_EQ("0", rs.GetField(GROUPNO));
    EXPECT_EQ("0", rs.GetField(ZYSTATUS));
    EXPECT_EQ("UUID", rs.GetField(COLUMN_UUID));
    EXPECT_EQ("", rs.GetField(EMAIL1));
    ASSERT_TRUE(book.SelectContactByKey(rs, Text(id)));
    EXPECT_EQ("13900000000", rs.GetFieldByName("mobile1"));
    ASSERT_TRUE(book.SelectContactByUid(rs, "80001"));
    EXPECT_EQ("张三", rs.GetField(NIKENAME));
    // The result is a contact id, or 0 when no contact has that user id.
    EXPECT_EQ(id, book.FindContactByUid("80001", 0));
    EXPECT_EQ(0, book.FindContactByUid("80002", 0));

    // An update writes the columns set since ClearUpdate and leaves the rest, so the mobile number
    // from the insert must outlast it. A new name also renews the pinyin code, here from ZS to LS.
    book.ClearUpdate();
    book.SetUpdateField(NIKENAME, "李四");
    book.SetUpdateIntField(SEX, 1);
    ASSERT_TRUE(book.UpdateByKey(Text(id), 1));
    ASSERT_TRUE(book.SelectContactById(rs, id));
    EXPECT_EQ("李四", book.GetContactName(id));
    EXPECT_EQ("LS", rs.GetField(PYBM));
    EXPECT_EQ("1", rs.GetField(SEX));
    EXPECT_EQ("13900000000", rs.GetField(MOBILE1)) << "columns not set are kept";

    ASSERT_TRUE(book.DeleteContact(Text(id), 1, 1));
    // A select returns false both when it finds no row and when it fails. QueryFailed tells the
    // two apart and has to stay false here.
    EXPECT_FALSE(book.SelectContactById(rs, id));
    EXPECT_FALSE(rs.QueryFailed());
    EXPECT_FALSE(book.DeleteContact(Text(id), 1, 1));
    EXPECT_FALSE(book.SelectContactByKey(rs, "1 OR 1=1"));
}

// Contact ids and user ids are both plain numbers, so a call given one kind could hit a row by the
// other. D gets A's contact id as its user id to force that collision: if A has id 1, UpdateByKey
// with 1 must touch A alone and UpdateByUid with 1 must touch D alone.
TEST_F(BookFixture, ContactIdsAndUserIdsNeverStandForEachOther)
{
    int a = Add({{NIKENAME, "A"}, {ZYUID, "0"}});
    int b = Add({{NIKENAME, "B"}, {ZYUID, "80001"}});
    int c = Add({{NIKENAME, "C"}, {ZYUID, "80001"}});
    int d = Add({{NIKENAME, "D"}, {ZYUID, Text(a)}});  // a user id equal to A's contact id
    int e = Add({{NIKENAME, "E"}, {ZYUID, "18446744073709551615"}});
    auto online = [&](int id) {
        CDbRecordset rs;
        return book.SelectContactById(rs, id) && rs.GetField(ZYSTATUS) == "1";
    };
    // Puts all five contacts back to 0, so a mark left by one case is not counted in the next. It
    // fills the same update columns as the cases do, which is why the loop has to clear and set
    // them again after calling it.
    auto reset = [&] {
        for (int id : {a, b, c, d, e}) {
            book.ClearUpdate();
            book.SetUpdateField(ZYSTATUS, "0");
            book.UpdateByKey(Text(id), 1);
        }
    };
    // The list online names the contacts that must end with ZYSTATUS 1. An update that reaches no
    // row reports false, so an empty list goes with a false result, while a user id shared by two
    // contacts must mark both.
    struct Case {
        const char* what;
        std::function<bool()> call;
        bool result;
        std::vector<int> online;
    } cases[] = {
        {"key 0", [&] { return book.UpdateByKey("0", 1); }, false, {}},
        {"key of no contact", [&] { return book.UpdateByKey("80001", 1); }, false, {}},
        {"key of A", [&] { return book.UpdateByKey(Text(a), 1); }, true, {a}},
        {"uid equal to A's id", [&] { return book.UpdateByUid(Text(a), 1); }, true, {d}},
        {"uid of two contacts", [&] { return book.UpdateByUid("80001", 1); }, true, {b, c}},
        {"uid 0", [&] { return book.UpdateByUid("0", 1); }, false, {}},
        {"unknown uid", [&] { return book.UpdateByUid("80002", 1); }, false, {}},
        {"negative uid", [&] { return book.UpdateByUid("-1", 1); }, false, {}},
        {"largest uid", [&] { return book.UpdateByUid("18446744073709551615", 1); }, true, {e}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        reset();
        book.ClearUpdate();
        book.SetUpdateField(ZYSTATUS, "1");
        EXPECT_EQ(k.result, k.call());
        // Looks at all five contacts and not just the expected ones, so a stray hit fails too. The
        // count is 1 for an id in the list and 0 for the others.
        for (int id : {a, b, c, d, e})
            EXPECT_EQ(std::count(k.online.begin(), k.online.end(), id) == 1, online(id)) << id;
    }
    // SetPresence goes by user id as well. A was stored with user id 0, which counts as having
    // none, so neither this call nor the lookup below may find it.
    EXPECT_FALSE(book.SetPresence("0", 1));
    EXPECT_FALSE(online(a));
    EXPECT_EQ(0, book.FindContactByUid("0", 0));
    EXPECT_EQ(e, book.FindContactByUid("18446744073709551615", 0));
    book.ClearUpdate();
    EXPECT_FALSE(book.UpdateByKey(Text(a), 1)) << "nothing filled, nothing to do";
}

// The number is 2^64 - 1, with all 64 bits set. It comes through the store and FillContactRecord
// unchanged only if no step narrows it or stops at the signed limit.
TEST_F(BookFixture, UserIdsUseAllSixtyFourBits)
{
    int id = Add({{NIKENAME, "E"}, {ZYUID, "18446744073709551615"}});
    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContactById(rs, id));
    ContactRecord r;
    FillContactRecord(rs, &r);
    EXPECT_EQ(18446744073709551615ULL, r.zyuid);
}

// Text too long for its column does not fail the insert; the tail is dropped. The name of 200
// bytes comes back with 79 and the area of 20 digits with 15.
TEST_F(BookFixture, TextsAreCutToTheirColumnSize)
{
    std::string longName(200, 'x');
    int id = Add({{NIKENAME, longName.c_str()}, {AREA, "00129011234567890123"}});
    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContactById(rs, id));
    EXPECT_EQ(79, rs.GetField(NIKENAME).GetLength());
    EXPECT_EQ(15, rs.GetField(AREA).GetLength());
}

// The record's text fields can be shorter than the columns. The name has five characters, ten
// bytes in GBK, and the record keeps the first eight bytes, four whole characters, with a
// terminator after them.
TEST_F(BookFixture, ContactRecordKeepsTheFirstBytesOfEachText)
{
    int id = Add({{NIKENAME, "欧阳娜娜娜"}, {ZYUID, ""}, {QQ1, "3000000000"}, {MSN1, "m@hotmail.com"}, {FROMSRC, "4"}});
    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContactById(rs, id));
    ContactRecord r;
    FillContactRecord(rs, &r);
    EXPECT_EQ(id, r.id);
    EXPECT_EQ(0u, r.zyuid);
    EXPECT_EQ(0, memcmp(r.nikename, "欧阳娜娜", 8));
    EXPECT_EQ('\0', r.nikename[8]);
    // 3000000000 is above the int limit of 2147483647, so the record holds the same 32 bits read
    // as signed: 3000000000 - 4294967296 = -1294967296. Whoever shows the number must turn it back
    // to unsigned.
    EXPECT_EQ(static_cast<int>(3000000000u), r.qq1);
    EXPECT_STREQ("m@hotmail.com", r.msn1);
    EXPECT_EQ(4, r.fromsrc);

    // The select found one row, so this moves past the end. The fill must then clear the record
    // instead of leaving the last contact in it.
    rs.MoveNext();
    FillContactRecord(rs, &r);
    EXPECT_EQ(0, r.id) << "no row: all zero";
}

// Follows two groups through their life: a name can be used once, a rename shows at once in the
// rows of the members, and a delete sends the members back to group 0.
TEST_F(BookFixture, GroupsRefuseDuplicateNamesAndTakeTheirContactsAlong)
{
    int friends = book.AddGroup("朋友", 0, 0, 1, 1);
    int work = book.AddGroup("同事", 0, 0, 1, 1);
    EXPECT_GT(friends, 0);
    EXPECT_GT(work, friends);
    // AddGroup returns the new number, -1 for a name already in use and 0 for an empty name, so a
    // caller has to test for more than 0; -1 would pass a plain truth test.
    EXPECT_EQ(-1, book.AddGroup("朋友", 0, 0, 1, 1));
    EXPECT_FALSE(book.RenameGroup(work, "朋友", 1, 1));
    EXPECT_TRUE(book.RenameGroup(work, "同事", 1, 1)) << "its own name again";

    // A gets its group with the insert and B by a later update, which covers both ways in. C names
    // group 99, which does not exist, and the insert still accepts it.
    int a = Add({{NIKENAME, "A"}, {GROUPNO, Text(friends)}});
    int b = Add({{NIKENAME, "B"}});
    book.ClearUpdate();
    book.SetUpdateIntField(GROUPNO, work);
    ASSERT_TRUE(book.UpdateByKey(Text(b), 1));
    int c = Add({{NIKENAME, "C"}, {GROUPNO, "99"}});

    CDbRecordset rs;
    ASSERT_TRUE(book.SelectContactById(rs, a));
    EXPECT_EQ("朋友", rs.GetField(GROUPNAME));
    ASSERT_TRUE(book.SelectContactById(rs, b));
    EXPECT_EQ("同事", rs.GetField(GROUPNAME));
    ASSERT_TRUE(book.SelectContactById(rs, c));
    EXPECT_EQ("", rs.GetField(GROUPNAME)) << "a group number without a group has no name";
    ASSERT_TRUE(book.RenameGroup(friends, "老朋友", 1, 1));
    ASSERT_TRUE(book.SelectContactsInGroup(rs, friends));
    EXPECT_EQ("老朋友", rs.GetField(GROUPNAME));

    ASSERT_TRUE(book.SetGroupExpand(work, 1));
    // Both groups come back, with the number in column 1 and the name in column 2. The expand flag
    // was set for one of them, so the other must still read 0.
    ASSERT_TRUE(book.SelectGroups(rs, -1));
    ASSERT_EQ(2, rs.GetRecordCount());
    EXPECT_EQ(Text(friends), rs.GetField(1));
    EXPECT_EQ("老朋友", rs.GetField(2));
    EXPECT_EQ(0, rs.GetFieldIntByName("expand", -1));
    rs.MoveNext();
    EXPECT_EQ(1, rs.GetFieldIntByName("expand", -1));

    // Deleting the group has to reset its members too. Otherwise B would keep a number without a
    // group, as C does with 99.
    ASSERT_TRUE(book.DeleteGroup(work, 1, 1));
    ASSERT_TRUE(book.SelectContactById(rs, b));
    EXPECT_EQ("0", rs.GetField(GROUPNO)) << "members of a deleted group have no group";
    EXPECT_FALSE(book.DeleteGroup(work, 1, 1));
    EXPECT_EQ(0, book.AddGroup("", 0, 0, 1, 1));
}

// A is in group G and has a mobile number, B and C are in no group, which is enough to tell the
// selects apart. Where no order is asked for, the expected lists follow the order of insertion.
TEST_F(BookFixture, FixedSelectsInPlaceOfConditionTexts)
{
    int g = book.AddGroup("G", 0, 0, 1, 1);
    int a = Add({{NIKENAME, "张三丰"}, {GROUPNO, Text(g)}, {MOBILE2, "13911112222"}});
    int b = Add({{NIKENAME, "欧阳娜娜"}});
    int c = Add({{NIKENAME, "Alexander"}});
    CDbRecordset rs;

    ASSERT_TRUE(book.SelectContactsInGroup(rs, 0));
    EXPECT_EQ((Names{"欧阳娜娜", "Alexander"}), NamesOf(rs));
    ASSERT_TRUE(book.SelectContactsExcept(rs, b));
    EXPECT_EQ((Names{"张三丰", "Alexander"}), NamesOf(rs));
    // This select takes the given contact and the ones added after it, whereas the one above
    // leaves out just the given contact.
    ASSERT_TRUE(book.SelectContactsFrom(rs, b));
    EXPECT_EQ((Names{"欧阳娜娜", "Alexander"}), NamesOf(rs));
    // 张三丰 is six bytes long and so not longer than 6; 欧阳娜娜 has eight and Alexander nine. Counting
    // characters would find Alexander alone.
    ASSERT_TRUE(book.SelectContactsNameLongerThan(rs, 6)) << "bytes of GBK text";
    EXPECT_EQ((Names{"欧阳娜娜", "Alexander"}), NamesOf(rs));
    // A narrow row starts with the id in column 0 and continues with the requested columns in the
    // order of the list. NIKENAME is therefore read at index 1, its place in the list, while
    // access by name works as before.
    const int narrow[] = {NIKENAME, MOBILE2};
    ASSERT_TRUE(book.SelectColumnsExcept(rs, b, narrow, 2));
    EXPECT_EQ(2, rs.GetRecordCount());
    EXPECT_EQ(a, rs.GetFieldInt(0, 0));
    EXPECT_STREQ("张三丰", rs.GetField(1));
    EXPECT_STREQ("13911112222", rs.GetFieldByName("MOBILE2"));
    // One number that is no column refuses the whole select, even though NIKENAME beside it is
    // valid.
    const int outside[] = {NIKENAME, BOOK_COLUMN_COUNT};
    EXPECT_FALSE(book.SelectColumnsExcept(rs, b, outside, 2));
    ASSERT_TRUE(book.SelectContactsByMobile(rs, "13911112222"));
    EXPECT_EQ(a, rs.GetFieldInt(IDKEY, 0));
    // A mobile number has to match in full; its first seven digits find nothing.
    EXPECT_FALSE(book.SelectContactsByMobile(rs, "1391111"));
    EXPECT_FALSE(rs.QueryFailed()) << "found nothing, did not fail";

    ASSERT_TRUE(book.SelectContacts(rs, ORDER_NAME_DESC));
    EXPECT_EQ((Names{"张三丰", "欧阳娜娜", "Alexander"}), NamesOf(rs));
    // Only the names run downward here. The groups go upward from 0, and within group 0 欧阳娜娜 comes
    // before Alexander.
    ASSERT_TRUE(book.SelectContacts(rs, ORDER_GROUP_NAME_DESC));
    EXPECT_EQ((Names{"欧阳娜娜", "Alexander", "张三丰"}), NamesOf(rs)) << "ungrouped first, then group G";
    (void)c;
}

// The text is compared with the start of the name and of the pinyin code, without regard to case.
// % finds nothing although 100%纯 contains it, zs finds 张三 by the code ZS, and Z finds 章子怡 by its
// code as well as Zoe by name.
TEST_F(BookFixture, SearchMatchesQuotesPercentAndUnderscoreLiterally)
{
    // Some names differ in one character to expose wildcards: with a live underscore a_ would also
    // find axb, and with a live percent sign 100% would also find 1000.
    for (const char* name : {"O'Brien", "O Brien", "100%纯", "1000", "a_b", "axb", "张三", "章子怡", "Zoe"})
        Add({{NIKENAME, name}});
    struct Case {
        const char* text;
        Names expected;
    } cases[] = {
        {"O'", {"O'Brien"}},
        {"o'b", {"O'Brien"}},
        {"100%", {"100%纯"}},
        {"%", {}},
        {"a_", {"a_b"}},
        {"_", {}},
        {"zs", {"张三"}},
        {"Z", {"张三", "章子怡", "Zoe"}},
        {"张", {"张三"}},
        {"' OR ''='", {}},
    };
    for (const Case& c : cases) {
        CDbRecordset rs;
        bool found = book.SearchContacts(rs, c.text);
        EXPECT_EQ(!c.expected.empty(), found) << c.text;
        EXPECT_FALSE(rs.QueryFailed()) << c.text;
        EXPECT_EQ(c.expected, NamesOf(rs)) << c.text;
    }
}

TEST_F(BookFixture, PinyinCodeOfNames)
{
    // A Chinese character gives the first letter of its pinyin, Latin letters become capitals,
    // digits stay and spaces go: Tom 李 becomes TOML. 啊 and 座 are the first and last characters of
    // GB2312 level 1, which is sorted by pinyin, so AZ checks both edges of that range. 亍 gets no
    // letter and is kept as it is.
    struct Case {
        const char* name;
        const char* code;
    } cases[] = {
        {"张三", "ZS"}, {"欧阳娜娜", "OYNN"}, {"啊座", "AZ"}, {"Tom 李", "TOML"},
        {"王2号", "W2H"}, {"张昊", "ZH"}, {"闫婧", "YJ"} /* level 2, by the table */, {"亍", "亍"}, {"", ""},
    };
    for (const Case& c : cases) {
        // The code is made when the contact is saved, so each name goes through a real insert.
        int id = Add({{NIKENAME, c.name}});
        CDbRecordset rs;
        ASSERT_TRUE(book.SelectContactById(rs, id));
        EXPECT_EQ(CString(c.code), rs.GetField(PYBM)) << c.name;
    }
}

// Puts something into each of the book's smaller stores, closes the book and reads it all through
// a second object, so that nothing can come from the memory of the first.
TEST_F(BookFixture, PerUserSettingsMessagesTipsAndSeenMailSurviveReopen)
{
    book.Settings().Insert("contactsOrder", "desc", "", "");
    // The owner has to be set before messages are added: a sent message must come back with the
    // owner, 10001, as its fromid, although the call names the other side, 20002.
    book.Messages().SetOwner(0, "10001");
    book.Messages().AddMessage(0, CMsgStore::FLAG_RECEIVED, "20002", "小明", "你好", 0, 0);
    book.Messages().AddMessage(0, CMsgStore::FLAG_SENT, "20002", "小明", "hi", 0, 0);
    // A message of another contact in between. It must stay out of the history of 20002, which
    // therefore has three rows.
    book.Messages().AddMessage(0, CMsgStore::FLAG_RECEIVED, "30003", "别人", "other", 0, 0);
    book.Messages().AddMessage(0, CMsgStore::FLAG_RECEIVED, "20002", "小明", "third", 0, 0);
    ASSERT_TRUE(book.Tips().AddType("1"));
    ASSERT_TRUE(book.Tips().SetValue(1, "refused", 3));
    // The column is given as text, so a name that carries a second assignment has to be refused.
    // The checks after reopening show that neither column was changed by it.
    EXPECT_FALSE(book.Tips().SetValue(1, "used = 9, refused", 1));
    EXPECT_FALSE(book.Tips().SetValue(2, "used", 1)) << "no row of that type";
    ASSERT_TRUE(book.MarkMailSeen("UID-1@pop", "subject"));
    book.Close();

    CContactDb again;
    ASSERT_TRUE(OpenBook(again, "10001"));
    char order[16];
    ASSERT_TRUE(again.Settings().Get("contactsOrder", "asc", sizeof(order), order, nullptr, nullptr));
    EXPECT_STREQ("desc", order);

    again.Messages().SetOwner(0, "10001");
    CDbRecordset rs;
    // -1 asks for all rows and the 1 after it for oldest first. The later call with 2 and 0 asks
    // for two rows, newest first.
    ASSERT_TRUE(again.Messages().SelectMessages(rs, 0, "20002", -1, 1, 0, 0));
    ASSERT_EQ(3, rs.GetRecordCount());
    EXPECT_EQ("你好", rs.GetFieldByName("content"));
    EXPECT_EQ("1", rs.GetFieldByName("flag"));
    EXPECT_EQ("20002", rs.GetFieldByName("fromid"));
    EXPECT_EQ("小明", rs.GetFieldByName("fromname"));
    EXPECT_EQ(19, rs.GetFieldByName("dt").GetLength());
    // The id in column 0 grows from message to message, which gives an order even where two have
    // the same time.
    long long first = rs.GetFieldInt64(0, 0);
    rs.MoveNext();
    EXPECT_EQ("2", rs.GetFieldByName("flag"));
    EXPECT_EQ("10001", rs.GetFieldByName("fromid")) << "sent by the owner";
    EXPECT_GT(rs.GetFieldInt64(0, 0), first);
    rs.MoveNext();
    EXPECT_EQ("third", rs.GetFieldByName("content"));

    ASSERT_TRUE(again.Messages().SelectMessages(rs, 0, "20002", 2, 0, 0, 0));
    EXPECT_EQ((std::vector<CString>{"third", "hi"}), ([&] {
                  // No MoveFirst is needed, as a select that finds rows leaves the recordset on
                  // the first one.
                  std::vector<CString> v;
                  for (; !rs.IsEOF(); rs.MoveNext())
                      v.push_back(rs.GetFieldByName("content"));
                  return v;
              })()) << "the last two, newest first";

    ASSERT_TRUE(again.Tips().SelectType(rs, 1));
    EXPECT_EQ(3, rs.GetFieldIntByName("refused", -1));
    EXPECT_EQ(0, rs.GetFieldIntByName("used", -1));
    EXPECT_FALSE(again.Tips().SelectType(rs, 2));
    EXPECT_TRUE(again.IsMailSeen("UID-1@pop"));
    EXPECT_FALSE(again.IsMailSeen("UID-2@pop"));
}

// The user id becomes a folder name below the base folder, so ..\evil would lead out of it and 1/2
// would add a level. 12a shows that leading digits are not enough.
TEST_F(BookFixture, UserIdThatIsNotANumberIsRefused)
{
    CContactDb other;
    other.SetBaseDir(dir.Dir().c_str());
    for (const char* uid : {"", "..\\evil", "1/2", "12a"})
        EXPECT_FALSE(other.SetUser(uid, "pw")) << uid;
    // No user was accepted, so there is no book to open.
    EXPECT_FALSE(other.Open());
}

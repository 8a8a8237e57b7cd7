// The friend search wizard, the note window and the answers of the notice window against the
// local test service on 127.0.0.1, with library clients as the other users: the criteria and
// what they send, the result rows, the add button, Enter on each page, a search that ends in a
// friendship, and requests of others agreed or refused.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "ClientSession.h"
#include "ContactDb.h"
#include "DbRecordset.h"
#include "DlgSearch.h"
#include "DlgSysMsg.h"
#include "DlgUser.h"
#include "LoginSession.h"
#include "MainWindowHost.h"
#include "MessageBoxRecorder.h"
#include "MessageWindow.h"
#include "ProtocolEventWindow.h"
#include "ServiceClient.h"
#include "SignedInSession.h"
#include "TopWindows.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"

namespace {

// The literals in the tests repeat these numbers: "10004" is kFound, "10005" kAsker and "10001"
// the own user, so a changed constant needs its literals changed too.
const unsigned __int64 kOwn = SignedInSession::kUid, kFound = 10004, kAsker = 10005, kKnown = 10006, kRefused = 10007;
// The area code goes into a profile or an answer, and the text is what the place column must show
// for it. Change both together.
const char kFoundArea[] = "0010104", kFoundPlace[] = "中国-北京-海淀";

// MFC works with one application object per process, and it has to be constructed before a test
// creates its first window.
CWinApp g_testApp("ZY");

// The shown top-level window of this process with that title; null when there is none.
HWND OwnWindow(const char* title)
{
    // A hidden window with the title is passed over, so "no window" in the tests means none that
    // the user could see.
    for (HWND window : OwnTopWindows(title))
        if (IsWindowVisible(window))
            return window;
    return nullptr;
}

void Click(HWND dialog, int id)
{
    // The notification goes straight to the dialog and SendMessageA returns after its handler has
    // run, so results can be checked on the next line. The button itself is not involved: the add
    // command can be sent this way while the wizard shows page one, where that button is hidden.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// The members are destroyed in reverse order, so the session with its service outlives the
// observer, the other users' clients and the window host that work with it.
class FriendWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Start([](CTestService& s) {
            ServiceAccount found;
            found.uid = kFound;
            found.password = "found";
            found.nickname = "乙方";
            found.profile = {{"qq", "223344"}, {"msn", "b@msn.example"}, {"email", "b@zy.example"},
                             {"gender", "2"}, {"area", kFoundArea}};
            s.AddAccount(found);
            s.AddAccount(kAsker, "asker", "丙方");
            s.AddAccount(kKnown, "known", "丁方");
            s.AddAccount(kRefused, "refused", "戊方");
        })) << session.Error();
        // The windows are opened before the sign-in. The user pointer is borrowed from the host,
        // which keeps the window.
        ASSERT_TRUE(windows.Open());
        user = windows.user;
        ASSERT_TRUE(session.SignIn()) << session.Error();
        // The observer is a second receiver beside the program's own windows. That it has counted
        // an event does not mean that a dialog opened later has handled it too, which is why some
        // tests pump a little longer after a count is reached.
        g_pZyClient->Subscribe(CMD_FRIEND_REQUEST, observer.Handle());
        g_pZyClient->Subscribe(CMD_QUERY_USER, observer.Handle());
    }
    void TearDown() override
    {
        // A test that fails midway can leave windows open, even several of one title, so the
        // search repeats for a title until no shown one is left.
        for (const char* title : {CDlgSearch::WINDOW_TITLE, "添加好友", CDlgSysMsg::WINDOW_TITLE})
            while (HWND window = OwnWindow(title))
                DestroyWindow(window);
        // The client threads are stopped first, the own one and then those of the other users,
        // before the client objects and the window host go.
        g_pZyClient->StopThread();
        for (ServiceClient& c : others)
            c.Client().StopThread();
        others.clear();
        windows.Close();
    }

    // Signs in another user and returns a client that the fixture keeps. A list is needed here:
    // its elements stay in place when more are added, so references handed out earlier remain
    // valid.
    ServiceClient& Other(unsigned __int64 uid, const char* password)
    {
        others.emplace_back(session.Service());
        ServiceClient& c = others.back();
        // Both subscriptions precede the sign-in, so an event delivered right after it is
        // recorded.
        c.Subscribe(CMD_FRIEND_REQUEST);
        c.Subscribe(CMD_ADD_FRIEND_RESULT);
        // EXPECT is used because an ASSERT cannot leave a function that returns a value. The test
        // goes on with the client even after a failed sign-in.
        EXPECT_TRUE(c.SignIn(uid, password)) << uid;
        return c;
    }
    // The wizard is found by its title after opening. FromHandlePermanent gives the C++ object
    // that the program itself attached to the window, not a temporary wrapper, so the cast is to
    // the real wizard. The pointer is good until the window is destroyed.
    CDlgSearch* OpenWizard()
    {
        CDlgSearch::Open();
        HWND window = OwnWindow(CDlgSearch::WINDOW_TITLE);
        return window ? static_cast<CDlgSearch*>(CWnd::FromHandlePermanent(window)) : nullptr;
    }
    // The four criteria in the order of the page: MSN, user number, QQ, e-mail.
    static void Fill(CDlgSearch& wizard, const char* msn, const char* number, const char* qq, const char* mail)
    {
        // All four fields are written every time. An empty string clears what an earlier search
        // left there, which would otherwise go out as one more search.
        CDlgStep1& page = wizard.Step1();
        page.SetDlgItemText(IDC_STEP1_MSN, msn);
        page.SetDlgItemText(IDC_STEP1_USER_NUMBER, number);
        page.SetDlgItemText(IDC_STEP1_QQ, qq);
        page.SetDlgItemText(IDC_STEP1_MAIL, mail);
    }
    static HWND Results(CDlgSearch& wizard) { return wizard.Step2().GetDlgItem(IDC_STEP2_RESULTS)->m_hWnd; }
    static int Rows(CDlgSearch& wizard) { return ListView_GetItemCount(Results(wizard)); }
    static std::string Cell(CDlgSearch& wizard, int row, int column)
    {
        // The text starts empty and holds at most 255 bytes of the cell.
        char text[256] = "";
        ListView_GetItemText(Results(wizard), row, column, text, sizeof text);
        return text;
    }
    static int Image(CDlgSearch& wizard, int row)
    {
        // The mask asks for the image index alone. The zeroed item starts with image 0, which
        // differs from the 7 and 9 that the tests expect.
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        ListView_GetItem(Results(wizard), &item);
        return item.iImage;
    }
    static void Select(CDlgSearch& wizard, int row)
    {
        // The first pair of flags is the new state and the second the mask of bits to change.
        // Other rows are not deselected by this code.
        ListView_SetItemState(Results(wizard), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // The searches of the own user that reached the service: (usertype, userid).
    std::vector<std::pair<std::string, std::string>> Searches()
    {
        std::vector<std::pair<std::string, std::string>> searches;
        // The service records all requests of all users, so command, user and type are checked
        // together. Type "3" marks a search by criteria. A QQ search for 223344 gives the pair
        // ("4", "223344"), a search by number 10005 gives ("0", "10005").
        for (const ServiceRequest& r : session.Service().Requests())
            if (r.command == CMD_QUERY_USER && r.user == kOwn && r.fields.at(FIELD_TYPE) == "3")
                searches.emplace_back(r.fields.at(FIELD_USERTYPE).GetString(), r.fields.at(FIELD_USERID).GetString());
        return searches;
    }
    const ServiceRequest* LastRequest(unsigned short command)
    {
        // The requests are copied into a member so that the returned pointer outlives this call.
        // The next call replaces the copy, and pointers from before are then invalid.
        requests = session.Service().Requests();
        // The walk runs backwards, so the newest matching request of the own user is returned.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->command == command && it->user == kOwn)
                return &*it;
        return nullptr;
    }
    // The search answers that reached the own client.
    size_t SearchAnswers() const
    {
        size_t n = 0;
        // The field is looked for before it is read, because at() throws when it is missing. A
        // true condition adds 1.
        for (const DeliveredEvent& e : observer.Events())
            n += e.command == CMD_QUERY_USER && e.fields.count(FIELD_TYPE) && e.fields.at(FIELD_TYPE) == "3";
        return n;
    }
    CContactDb& Book() { return *GetSession().m_pContactDb; }
    // The contacts with the user id, as their column values.
    std::vector<std::string> ContactsOf(unsigned __int64 uid, int column)
    {
        std::vector<std::string> values;
        CDbRecordset rs;
        // An empty book ends the loop at once. All matching contacts are collected instead of
        // stopping at the first, so a duplicate shows up as a second value in the comparisons.
        for (Book().SelectContacts(rs); !rs.IsEOF(); rs.MoveNext())
            if (rs.GetField(ZYUID) == UserNumberText(uid))
                values.push_back(rs.GetField(column).GetString());
        return values;
    }
    // Searches by user number and waits for the row.
    void FindByNumber(CDlgSearch& wizard, unsigned __int64 uid)
    {
        // The number is the one filled criterion, so one search goes out. The wait below relies on
        // the click clearing older rows at once: in the add test the own user's row is there
        // before kFound is searched, and it would otherwise end the second wait too early.
        Fill(wizard, "", UserNumberText(uid), "", "");
        Click(wizard.m_hWnd, IDC_SEARCH_FIND);
        ASSERT_TRUE(PumpMessagesUntil([&] { return Rows(wizard) == 1; })) << uid;
    }

    SignedInSession session;
    MainWindowHost windows;
    CDlgUser* user = nullptr;
    std::list<ServiceClient> others;
    ProtocolEventWindow observer; // sees the own client's friend requests and search answers
    std::vector<ServiceRequest> requests;
    MessageBoxRecorder boxes;
};

TEST_F(FriendWindowsTest, CriteriaAreCheckedBeforeAnythingIsSentAndEachFilledOneIsOneSearch)
{
    CDlgSearch* wizard = OpenWizard();
    ASSERT_TRUE(wizard);
    EXPECT_EQ(1, wizard->CurrentPage());
    // The first case has three valid criteria beside the bad MSN account, and the second a valid
    // number beside the bad mail address: one bad field must stop the whole search. The third has
    // nothing filled in.
    const struct {
        const char *msn, *number, *qq, *mail;
        const char* message;
    } refused[] = {
        {"b@msn", "10004", "223344", "b@zy.example", "您的MSN帐号无效，请检查MSN帐户格式后重新输入！"},
        {"", "10004", "", "b.zy.example", "您的E-mail地址无效，请检查E-mail地址的格式是否正确，并重新输入正确的地址！"},
        {"", "", "", "", "请请输入您要查询的好友条件，以便系统查找满足查询条件的用户。"},
    };
    for (const auto& r : refused) {
        const size_t shown = boxes.Count();
        Fill(*wizard, r.msn, r.number, r.qq, r.mail);
        Click(wizard->m_hWnd, IDC_SEARCH_FIND);
        // The count must rise by exactly one, so a second message for the same click would fail
        // here.
        ASSERT_EQ(shown + 1, boxes.Count()) << r.message;
        EXPECT_EQ(r.message, boxes.Last().text);
        EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
        EXPECT_EQ(1, wizard->CurrentPage());
    }

    Fill(*wizard, "", "", "223344", "");
    Click(wizard->m_hWnd, IDC_SEARCH_FIND);
    // The page turns with the click itself, before any answer has been pumped.
    EXPECT_EQ(2, wizard->CurrentPage());
    EXPECT_FALSE(wizard->GetDlgItem(IDC_SEARCH_FIND)->IsWindowVisible());
    EXPECT_TRUE(wizard->GetDlgItem(IDC_SEARCH_ADD)->IsWindowVisible());
    EXPECT_TRUE(wizard->GetDlgItem(IDC_SEARCH_PREV)->IsWindowVisible());
    ASSERT_TRUE(PumpMessagesUntil([&] { return Rows(*wizard) == 1; }));

    Click(wizard->m_hWnd, IDC_SEARCH_PREV);
    EXPECT_EQ(1, wizard->CurrentPage());
    EXPECT_TRUE(wizard->GetDlgItem(IDC_SEARCH_FIND)->IsWindowVisible());
    EXPECT_FALSE(wizard->GetDlgItem(IDC_SEARCH_ADD)->IsWindowVisible());
    // Three of the criteria belong to kFound and the number to kAsker. Four rows are expected
    // below, so the same user found three times is listed three times.
    Fill(*wizard, "B@msn.example", "10005", "223344", "b@zy.example");
    Click(wizard->m_hWnd, IDC_SEARCH_FIND);
    // One answer belongs to the first search and four to this one. They are counted in total
    // because the observer keeps earlier events.
    ASSERT_TRUE(PumpMessagesUntil([&] { return SearchAnswers() == 5; }));
    PumpMessagesFor(50);
    EXPECT_EQ(4, Rows(*wizard)) << "a new search clears the rows first";
    // The first pair is the search by QQ alone. The other four follow the order of the page: MSN,
    // number, QQ, mail.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"4", "223344"}, {"5", "B@msn.example"}, {"0", "10005"}, {"4", "223344"}, {"3", "b@zy.example"}};
    EXPECT_EQ(expected, Searches()) << "the refused criteria sent nothing";
}

TEST_F(FriendWindowsTest, ResultRowsShowNamedUsersOfSearchAnswersUpToFour)
{
    CDlgSearch* wizard = OpenWizard();
    ASSERT_TRUE(wizard);
    // Builds the user text of an answer, one "key=value" line per property. info("乙", "2", "")
    // gives "nikename=乙", "gender=2" and "area=", each ended by a carriage return and line feed.
    // The key has to keep its spelling "nikename".
    auto info = [](const char* name, const char* gender, const char* area) {
        return CString("nikename=") + name + "\r\ngender=" + gender + "\r\narea=" + area + "\r\n";
    };
    // Three answers must give no row: 20003 has no name, 20004 a return code other than 0, and
    // 20005 another type. Of the five left, 20001, 20002, 20006 and 20007 fill the four rows, and
    // 20008 comes too late.
    const ServiceFields answers[] = {
        {{"type", "3"}, {"retcode", "0"}, {"frdzyuid", "20001"}, {"frdstatus", "1"}, {"userinfo", info("甲", "1", kFoundArea)}},
        {{"type", "3"}, {"retcode", "0"}, {"frdzyuid", "20002"}, {"frdstatus", "0"}, {"userinfo", info("乙", "2", "")}},
        {{"type", "3"}, {"retcode", "0"}, {"frdzyuid", "20003"}, {"frdstatus", "2"}, {"userinfo", info("", "1", "")}},
        {{"type", "3"}, {"retcode", "20481"}, {"frdzyuid", "20004"}, {"userinfo", info("丙", "1", "")}},
        {{"type", "1"}, {"retcode", "0"}, {"frdzyuid", "20005"}, {"userinfo", info("丁", "1", "")}},
        {{"type", "3"}, {"retcode", "0"}, {"frdzyuid", "20006"}, {"frdstatus", "2"}, {"userinfo", info("戊", "0", "")}},
        {{"type", "3"}, {"retcode", "0"}, {"frdzyuid", "20007"}, {"frdstatus", "1"}, {"userinfo", info("己", "1", "")}},
        {{"type", "3"}, {"retcode", "0"}, {"frdzyuid", "20008"}, {"frdstatus", "1"}, {"userinfo", info("庚", "1", "")}},
    };
    // No search is started in this test. The wizard takes the pushed answers while it still stands
    // on page one.
    for (const ServiceFields& answer : answers)
        ASSERT_NE(0, session.Service().PushTo(kOwn, CMD_QUERY_USER, answer));
    // Counts the pushed answers by their user numbers, which all begin with "2000". The ones that
    // give no row count as well, so the rows are checked after all eight have arrived.
    auto pushed = [&] {
        size_t n = 0;
        for (const DeliveredEvent& e : observer.Events())
            n += e.command == CMD_QUERY_USER && e.fields.count(FIELD_FRDZYUID) &&
                 std::string(e.fields.at(FIELD_FRDZYUID)).compare(0, 4, "2000") == 0;
        return n;
    };
    ASSERT_TRUE(PumpMessagesUntil([&] { return pushed() == 8; }));
    PumpMessagesFor(50);
    ASSERT_EQ(4, Rows(*wizard));
    // Status 1 and 2 both show as online with image 7, status 0 as offline with image 9. Gender 0
    // has its own text, and an empty area leaves the place empty.
    const struct {
        const char *name, *gender, *place, *status;
        int image;
    } rows[] = {{"甲", "男", kFoundPlace, "在线", 7}, {"乙", "女", "", "离线", 9}, {"戊", "保密", "", "在线", 7},
                {"己", "男", "", "在线", 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].name, Cell(*wizard, i, 0)) << i;
        EXPECT_EQ(rows[i].gender, Cell(*wizard, i, 1)) << i;
        EXPECT_EQ(rows[i].place, Cell(*wizard, i, 2)) << i;
        EXPECT_EQ(rows[i].status, Cell(*wizard, i, 3)) << i;
        EXPECT_EQ(rows[i].image, Image(*wizard, i)) << i;
    }
    // Row 2 is the third row shown, not the third answer: the skipped answers leave no gap, so it
    // belongs to 20006.
    Select(*wizard, 2);
    EXPECT_EQ(20006u, wizard->Step2().GetSelectedUid());
}

TEST_F(FriendWindowsTest, AddNeedsARowOfAnotherUserAndTheNoteWindowSendsTheRequestWithItsNote)
{
    CDlgSearch* wizard = OpenWizard();
    ASSERT_TRUE(wizard);
    Click(wizard->m_hWnd, IDC_SEARCH_ADD);
    EXPECT_EQ("请选择一个对象!", boxes.Last().text);

    // Searching for the own number is allowed. The refusal comes when that row is to be added.
    FindByNumber(*wizard, kOwn);
    Click(wizard->m_hWnd, IDC_SEARCH_ADD);
    EXPECT_EQ("请选择一个对象!", boxes.Last().text) << "a row, but none selected";
    Select(*wizard, 0);
    Click(wizard->m_hWnd, IDC_SEARCH_ADD);
    EXPECT_EQ("不能加自己为好友!", boxes.Last().text);
    EXPECT_EQ("ZY2005提醒您", boxes.Last().caption);
    // The refused add leaves the wizard open, so the next search can use the same one.
    ASSERT_EQ(wizard->m_hWnd, OwnWindow(CDlgSearch::WINDOW_TITLE));

    Click(wizard->m_hWnd, IDC_SEARCH_PREV);
    FindByNumber(*wizard, kFound);
    Select(*wizard, 0);
    const size_t shown = boxes.Count();
    Click(wizard->m_hWnd, IDC_SEARCH_ADD);
    EXPECT_EQ(shown, boxes.Count());
    EXPECT_FALSE(OwnWindow(CDlgSearch::WINDOW_TITLE)) << "the wizard is gone";
    HWND note = OwnWindow("添加好友");
    ASSERT_TRUE(note);
    SetDlgItemTextA(note, IDC_REQUEST_NOTE, "我是测试用户");
    Click(note, IDC_REQUEST_SEND);
    EXPECT_FALSE(IsWindow(note));
    // The request travels to the service over the connection, so it is awaited there although the
    // note window is already gone.
    ASSERT_TRUE(CTestService::WaitFor([&] { return LastRequest(CMD_ADD_FRIEND) != nullptr; }));
    const ServiceRequest& sent = *LastRequest(CMD_ADD_FRIEND);
    // The user type "0" is the same one that a search by number sends, and the id is then the user
    // number.
    EXPECT_EQ("0", sent.fields.at(FIELD_USERTYPE));
    EXPECT_EQ("10004", sent.fields.at(FIELD_USERID));
    EXPECT_EQ("我是测试用户", sent.fields.at(FIELD_MESSAGE));
    EXPECT_EQ("10001", sent.fields.at(FIELD_ZYUID));
}

TEST_F(FriendWindowsTest, EnterSearchesOnTheFirstPageAndAddsOnTheSecond)
{
    CDlgSearch* wizard = OpenWizard();
    ASSERT_TRUE(wizard);
    Fill(*wizard, "", "10004", "", "");
    // MFC translates dialog keys in its message loop before dispatching. SendMessage would go past
    // that step, so the message is handed to the translation directly, as the loop would do.
    MSG inEdit = {wizard->Step1().GetDlgItem(IDC_STEP1_USER_NUMBER)->m_hWnd, WM_KEYDOWN, VK_RETURN, 0};
    // A true result means that the key was taken and would not be dispatched any further.
    EXPECT_TRUE(AfxPreTranslateMessage(&inEdit));
    ASSERT_TRUE(PumpMessagesUntil([&] { return Rows(*wizard) == 1; }));
    EXPECT_EQ(2, wizard->CurrentPage());

    Select(*wizard, 0);
    // This time the key comes from the result list, so Enter has to work from a control of the
    // second page as well.
    MSG inList = {Results(*wizard), WM_KEYDOWN, VK_RETURN, 0};
    EXPECT_TRUE(AfxPreTranslateMessage(&inList));
    ASSERT_TRUE(PumpMessagesUntil([&] { return OwnWindow("添加好友") != nullptr; }));
    EXPECT_FALSE(OwnWindow(CDlgSearch::WINDOW_TITLE));
}

TEST_F(FriendWindowsTest, AUserFoundAndAskedWhoAgreesIsInTheBookAndBothSeeTheOtherOnline)
{
    // The other user has to be signed in before the search, since its row is expected to show it
    // online.
    ServiceClient& found = Other(kFound, "found");
    found.Subscribe(CMD_FRIEND_STATUS);
    CDlgSearch* wizard = OpenWizard();
    ASSERT_TRUE(wizard);
    FindByNumber(*wizard, kFound);
    EXPECT_EQ("在线", Cell(*wizard, 0, 3));
    Select(*wizard, 0);
    Click(wizard->m_hWnd, IDC_SEARCH_ADD);
    HWND note = OwnWindow("添加好友");
    ASSERT_TRUE(note);
    SetDlgItemTextA(note, IDC_REQUEST_NOTE, "加我吧");
    Click(note, IDC_REQUEST_SEND);

    ASSERT_TRUE(found.WaitFor(CMD_FRIEND_REQUEST, 1));
    const DeliveredEvent request = *found.Window().Last(CMD_FRIEND_REQUEST);
    EXPECT_EQ("加我吧", request.fields.at(FIELD_MESSAGE));
    // The token arrives as decimal text and goes back as a number. It ties the answer to this
    // request, and the last argument 1 agrees.
    ASSERT_TRUE(found.AnswerFriendRequest(static_cast<unsigned>(strtoul(request.fields.at(FIELD_TOKEN), nullptr, 10)),
                                          kOwn, 1));
    // Comparing the whole list requires one contact with status 1, so a duplicate would keep the
    // wait from ending.
    ASSERT_TRUE(PumpMessagesUntil([&] { return ContactsOf(kFound, ZYSTATUS) == std::vector<std::string>{"1"}; }));
    EXPECT_EQ(std::vector<std::string>{"乙方"}, ContactsOf(kFound, NIKENAME));
    ASSERT_TRUE(found.WaitFor(CMD_FRIEND_STATUS, 1));
    EXPECT_EQ("10001", found.Window().Last(CMD_FRIEND_STATUS)->fields.at(FIELD_ZYUID));
    EXPECT_EQ("1", found.Window().Last(CMD_FRIEND_STATUS)->fields.at(FIELD_STATUS));
}

TEST_F(FriendWindowsTest, ARequestOfAnotherUserIsAgreedByEnterOrRefusedInItsNoticeWindow)
{
    // Already in the book before agreeing: no second record.
    Book().ClearNew();
    // The stored name differs from the account's nickname 丁方. The case below expects the stored
    // one, so agreeing must neither add a contact nor rename this one.
    Book().SetNewField(NIKENAME, "老朋友丁");
    Book().SetNewField(ZYUID, UserNumberText(kKnown));
    ASSERT_TRUE(Book().InsertNew(1, 1, 1));
    const struct {
        unsigned __int64 uid;
        const char *password, *message;
        bool agree;
        const char* result; // what the asker hears
        std::vector<std::string> names; // the book's contacts of the asker afterwards
    } cases[] = {
        {kAsker, "asker", "我是丙方", true, "0", {"丙方"}},
        {kKnown, "known", "", true, "0", {"老朋友丁"}},
        {kRefused, "refused", "我是戊方", false, "16390", {}},
    };
    for (const auto& c : cases) {
        ServiceClient& asker = Other(c.uid, c.password);
        // The observer keeps counting through all cases, so the events of this one are measured
        // from here.
        const size_t seen = observer.Count(CMD_FRIEND_REQUEST);
        ASSERT_TRUE(asker.AddFriend(kOwn, c.message));
        ASSERT_TRUE(PumpMessagesUntil([&] { return user->GetNotices().Count() == 1; })) << c.uid;
        NoticeRecord queued;
        // The notice is looked at, not taken: it must stay queued for the button below to open it.
        // The copy keeps the token for the comparison with the reply.
        ASSERT_TRUE(user->GetNotices().PeekFirst(&queued));
        user->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_USER_NOTICES, BN_CLICKED),
                          (LPARAM)user->GetDlgItem(IDC_USER_NOTICES)->m_hWnd);
        HWND window = OwnWindow(CDlgSysMsg::WINDOW_TITLE);
        ASSERT_TRUE(window) << c.uid;
        if (c.agree) {
            MSG enter = {window, WM_KEYDOWN, VK_RETURN, 0};
            EXPECT_TRUE(AfxPreTranslateMessage(&enter));
        } else {
            Click(window, IDC_SYS_MSG_REFUSE);
        }
        EXPECT_FALSE(IsWindow(window));

        ASSERT_TRUE(asker.WaitFor(CMD_ADD_FRIEND_RESULT, 1)) << c.uid;
        EXPECT_EQ(c.result, asker.Window().Last(CMD_ADD_FRIEND_RESULT)->fields.at(FIELD_RESULT)) << c.uid;
        // The own user sends this command as the reply to a request, so the newest one belongs to
        // this case.
        const ServiceRequest* reply = LastRequest(CMD_FRIEND_REQUEST);
        ASSERT_TRUE(reply);
        EXPECT_EQ(Decimal(queued.token), reply->fields.at(FIELD_TOKEN)) << "the token as received";
        EXPECT_EQ(UserNumberText(c.uid), reply->fields.at(FIELD_FRDZYUID));
        EXPECT_EQ(c.agree ? "1" : "0", reply->fields.at(FIELD_RESULT));
        // The request, then the service's answer to our reply: that one is no new request.
        ASSERT_TRUE(PumpMessagesUntil([&] { return observer.Count(CMD_FRIEND_REQUEST) == seen + 2; })) << c.uid;
        // Leaves time for a wrongly queued notice to appear. The next case also needs the queue to
        // be empty, as it waits for a count of one.
        PumpMessagesFor(50);
        EXPECT_EQ(0u, user->GetNotices().Count()) << c.uid;
        EXPECT_EQ(c.names, ContactsOf(c.uid, NIKENAME)) << c.uid;
    }
}

TEST_F(FriendWindowsTest, TheNoticeTextIsPlainAndKeepsAnEmptyNoteLine)
{
    const struct {
        const char* message;
        // Compared with the end of the window's text. An empty note still leaves its label with
        // the space after it, and a note written like rich text must appear character by
        // character.
        const char* ending;
    } cases[] = {{"", "\n附言: "}, {"{\\rtf1\\ansi \\b 粗体}", "\n附言: {\\rtf1\\ansi \\b 粗体}"}};
    for (const auto& c : cases) {
        NoticeRecord notice;
        notice.kind = NOTICE_KIND_FRIEND_REQUEST;
        notice.uid = kAsker;
        notice.text = c.message;
        notice.text2 = "丙方";
        CDlgSysMsg* window = CDlgSysMsg::OpenNotice(notice);
        ASSERT_TRUE(window);
        const std::string text = WindowText(window->GetDlgItem(IDC_SYS_MSG_TEXT)->m_hWnd);
        const std::string ending = c.ending;
        // Without this check a shorter text would make the subtraction below wrap around, and
        // substr would throw.
        ASSERT_GE(text.size(), ending.size()) << text;
        EXPECT_EQ(ending, text.substr(text.size() - ending.size())) << text;
        EXPECT_NE(std::string::npos, text.find("丙方(ZY号码:10005)想添加您为好友，是否通过验证？")) << text;
        // The window is closed before the next case opens its own.
        window->DestroyWindow();
    }
}

} // namespace

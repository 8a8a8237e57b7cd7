// The page table, the filling of its templates and what reaches the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientSession.h"
#include "DlgUser.h"
#include "LoginSettings.h"
#include "RegistrationHandOver.h"
#include "Seams.h"
#include "WebPages.h"
#include "WindowOpeners.h"

namespace {

// Addresses are built from a page index and up to two texts, and the fixture catches them at the
// shell call, so no browser starts. The tests go from the table and its templates through the
// menu's opener to the limits: bad indexes and addresses that are not web addresses. The last test
// needs no fixture, because it only parses the address a registration ends on. Tests that open
// several pages clear the list between them, so that counts and positions refer to one call.
const std::string kRoot = WEB_SITE_ROOT;

class WebPagesTest : public ::testing::Test {
protected:
    std::vector<std::string> opened;
    // Declared after opened and so destroyed before it: the list outlives the hook that fills it.
    ZySeamScope<ZyShellExecuteSeam> shell{ZyShellExecuteHook(),
                                          [this](HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int show) {
                                              EXPECT_STREQ("open", verb);
                                              EXPECT_EQ(SW_SHOWNORMAL, show);
                                              opened.push_back(file);
                                              // ShellExecute reports success with a value above
                                              // 32, so callers see the page as opened.
                                              return reinterpret_cast<HINSTANCE>(42);
                                          }};
};

} // namespace

TEST_F(WebPagesTest, EveryRowOpensItsPathUnderTheSiteRoot)
{
    // Expected paths by index. An empty entry, like an index past the end of this list, is checked
    // just for one opened address that begins with the site root.
    const std::vector<std::string> plain = {
        "myzy/servlet/myzy/template/appeal%2CGetPass1.htm", "about/service.htm",
        "myzy/servlet/myzy/template/help%2CHelp.htm", "myzy/servlet/myzy/template/buy%2CVipinfo.htm", "",
        "about/contract.htm", "about/safe.htm", "about/aboutus.htm", ""};
    for (int index = 0; index < WEB_PAGE_COUNT; ++index) {
        opened.clear();
        ASSERT_TRUE(OpenWebPage(index, "10001", "key")) << index;
        ASSERT_EQ(1u, opened.size()) << index;
        EXPECT_EQ(0u, opened[0].find(kRoot)) << index;
        if (index < (int)plain.size() && !plain[index].empty()) {
            EXPECT_EQ(kRoot + plain[index], opened[0]) << index;
        }
    }
    opened.clear();
    // Called without texts. This row's comma is a plain one, not %2C, and its query is fixed.
    OpenWebPage(13);
    EXPECT_EQ(kRoot + "myzy/servlet/myzy/template/help,Help.htm?param1=49", opened.at(0));
}

TEST_F(WebPagesTest, TemplatesTakeTheEncodedValuesAndEmptyOnesToo)
{
    // An & or = left as it is would split the password into further parameters, and a %s in it
    // must come out as text, not act as a format. The two Chinese characters become their four GBK
    // bytes, so the result depends on the code page the strings are compiled in. Letters, digits
    // and -_.~ pass unchanged, and an empty value keeps its parameter name.
    struct Case {
        int index;
        const char* text1;
        const char* text2;
        const char* path;
    } cases[] = {
        {WEB_PAGE_ANNOUNCEMENTS, "10001", "PK10001",
         "myzy/servlet/myzy/template/manage%2CQueryAnnounce.htm?_from_param=1&zyuser=10001&password=PK10001"},
        {WEB_PAGE_ANNOUNCEMENTS, "10001", "a&b=c %s%%",
         "myzy/servlet/myzy/template/manage%2CQueryAnnounce.htm?_from_param=1&zyuser=10001&password=a%26b%3Dc%20%25s%25%25"},
        {WEB_PAGE_ANNOUNCEMENTS, "", "",
         "myzy/servlet/myzy/template/manage%2CQueryAnnounce.htm?_from_param=1&zyuser=&password="},
        {WEB_PAGE_UPLOAD_PHOTO, "10001", "密钥",
         "myzy/servlet/myzy/template/manage%2CUploadPhoto.htm?_param_uid=10001&_param_pass=%C3%DC%D4%BF"},
        {WEB_PAGE_UPLOAD_PHOTO, "", "k-_.~",
         "myzy/servlet/myzy/template/manage%2CUploadPhoto.htm?_param_uid=&_param_pass=k-_.~"},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_TRUE(OpenWebPage(c.index, c.text1, c.text2));
        ASSERT_EQ(1u, opened.size());
        EXPECT_EQ(kRoot + c.path, opened[0]) << c.text2;
    }
}

TEST_F(WebPagesTest, TheMenusAnnouncementsCarryTheUserAndThePhotoKey)
{
    CClientSession& session = GetSession();
    // The session is shared with other tests, so both values are saved here and put back before
    // the result is compared.
    const unsigned __int64 savedUid = session.m_ownProfile.uid;
    const CString savedKey = session.m_strPhotoKey;
    session.m_ownProfile.uid = 10001;
    session.m_strPhotoKey = "PK 1";
    CDlgUser user;
    CWindowOpeners openers(user);
    openers.OpenWebPage(WEB_PAGE_ANNOUNCEMENTS);
    // The help page has no place for values, so its address must come out without user or key.
    openers.OpenWebPage(WEB_PAGE_HELP);
    session.m_ownProfile.uid = savedUid;
    session.m_strPhotoKey = savedKey;
    EXPECT_EQ((std::vector<std::string>{
                  kRoot + "myzy/servlet/myzy/template/manage%2CQueryAnnounce.htm?_from_param=1&zyuser=10001&password=PK%201",
                  kRoot + "myzy/servlet/myzy/template/help%2CHelp.htm"}),
              opened);
}

TEST_F(WebPagesTest, IndexesOutsideTheTableOpenNothing)
{
    // The starting text shows whether a refused index still writes to the output. WEB_PAGE_COUNT
    // is the first index past the table.
    CString address = "unchanged";
    for (int index : {-1, (int)WEB_PAGE_COUNT, 1000}) {
        EXPECT_FALSE(OpenWebPage(index, "10001", "key")) << index;
        EXPECT_FALSE(WebPageAddress(index, "", "", address)) << index;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ("unchanged", address);
}

TEST_F(WebPagesTest, OnlyWebAddressesReachTheShell)
{
    // The scheme is matched whatever its case, and as a whole: httpx begins with http and is still
    // refused, as are local paths and other schemes.
    struct Case {
        const char* address;
        bool opens;
    } cases[] = {
        {"http://127.0.0.1/", true},  {"HTTPS://example.com/a", true}, {"file:///c:/windows/notepad.exe", false},
        {"c:\\windows\\notepad.exe", false}, {"javascript:alert(1)", false}, {"httpx://a", false},
        {"", false},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(c.opens, OpenWebAddress(c.address)) << c.address;
        // The return value and what reached the shell are checked separately, so a refusal that
        // opened the address anyway would fail.
        EXPECT_EQ(c.opens ? 1u : 0u, opened.size()) << c.address;
    }
}

TEST(RegistrationHandOverTest, AccountPasswordAndKindAreCutAtTheirKeys)
{
    // A value runs to the next key, less the & in front of it. So se&cret keeps its inner &, and
    // 10002loginparam2=pw still gives 10002 although the & is missing. Account and password keys
    // must both be present and in that order, though their values may be empty. The kind is
    // optional and read as leading digits: 5x gives 5.
    struct Case {
        const char* address;
        bool taken;
        const char* account;
        const char* password;
        bool hasKind;
        int kind;
    } cases[] = {
        {"http://h/done?loginparam1=10002&loginparam2=secret1", true, "10002", "secret1", false, 0},
        {"http://h/done?loginparam1=10002&loginparam2=se&cret&loginparam3=4", true, "10002", "se&cret", true, 4},
        {"http://h/done?loginparam1=10002&loginparam2=pw&loginparam3=5x", true, "10002", "pw", true, 5},
        {"http://h/done?loginparam1=10002loginparam2=pw", true, "10002", "pw", false, 0},
        {"http://h/done?loginparam1=&loginparam2=", true, "", "", false, 0},
        {"http://h/done?loginparam1=10002", false, "", "", false, 0},
        {"http://h/done?loginparam2=pw&loginparam1=10002", false, "", "", false, 0},
        {"http://h/reg.htm", false, "", "", false, 0},
    };
    for (const Case& c : cases) {
        RegistrationHandOver handOver;
        // A refused address must leave the caller's account as it was; the other fields are not
        // compared in that case.
        handOver.account = "before";
        ASSERT_EQ(c.taken, ParseRegistrationHandOver(c.address, handOver)) << c.address;
        if (!c.taken) {
            EXPECT_EQ("before", handOver.account);
            continue;
        }
        EXPECT_EQ(c.account, handOver.account) << c.address;
        EXPECT_EQ(c.password, handOver.password) << c.address;
        EXPECT_EQ(c.hasKind, handOver.hasKind) << c.address;
        EXPECT_EQ(c.kind, handOver.kind) << c.address;
    }
}

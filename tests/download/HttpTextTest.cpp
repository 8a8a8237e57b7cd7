// URLs, HTTP dates and Base64 as the downloader reads and writes them.
#include <gtest/gtest.h>

#include "HttpDownload.h"

namespace {

// Checks the downloader's text helpers with tables of inputs and needs neither a server nor a
// window: splitting a URL, reading an HTTP date and writing Base64. Each test walks its table and
// compares both the result and the output arguments. Rows for refused input leave out the expected
// values, which the language then sets to null or 0; the loops do not read them for such rows.
struct UrlCase {
    const char* url;
    bool ok;
    const char* host;
    const char* object;
    unsigned short port;
};

TEST(ParseUrl, SplitsHostPortAndObjectAndRejectsWhatIsNotHttp)
{
    // Ports run from 1 to 65535, and 80 is used if none is given. The host must not be empty and a
    // slash must follow it. Blanks around the URL are dropped, but line breaks or tabs inside it
    // are refused, so they cannot get into a request line.
    const UrlCase cases[] = {
        {"http://photo.example.net/p/1.bmp", true, "photo.example.net", "/p/1.bmp", 80},
        {"  HTTP://Host:8080/A/B?x=1  ", true, "Host", "/A/B?x=1", 8080},
        {"http://10.0.0.1:1/", true, "10.0.0.1", "/", 1},
        {"http://10.0.0.1:65535/f", true, "10.0.0.1", "/f", 65535},
        {"http://10.0.0.1:0/f", false},
        {"http://10.0.0.1:65536/f", false},
        {"http://10.0.0.1:80x/f", false},
        {"http://10.0.0.1:/f", false},
        {"http://:80/f", false},
        {"http:///f", false},
        {"http://host", false},
        {"ftp://host/f", false},
        {"host/f", false},
        {"", false},
        {"http://host/a\r\nX-Injected: 1", false},
        {"http://host/a b\tc", false},
    };
    for (const UrlCase& c : cases) {
        CString host = "unchanged", object = "unchanged";
        // No row uses port 7, so a refused URL that still wrote to the port would show.
        unsigned short port = 7;
        EXPECT_EQ(c.ok, CHttpDownload::ParseUrl(c.url, host, object, port)) << c.url;
        if (c.ok) {
            EXPECT_STREQ(c.host, host) << c.url;
            EXPECT_STREQ(c.object, object) << c.url;
            EXPECT_EQ(c.port, port) << c.url;
        } else {
            EXPECT_STREQ("unchanged", host) << c.url;
            EXPECT_EQ(7, port) << c.url;
        }
    }
}

struct DateCase {
    const char* text;
    bool ok;
    ZyTimeStamp time;
};

TEST(ParseHttpDate, ReadsGmtDatesAndRefusesOthers)
{
    // A two-digit year is read as well: 94 gives 1994. With "Xyz" taken as January the result is
    // 304 days, or 26265600 seconds, before the November rows. The form without comma and GMT, a
    // time without seconds, hour 24 and day 0 are refused.
    const DateCase cases[] = {
        {"Tue, 15 Jun 2021 10:20:30 GMT", true, 1623752430},
        {"Sun, 06 Nov 1994 08:49:37 GMT", true, 784111777},
        {"sun, 06 NOV 1994 08:49:37 gmt", true, 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", true, 784111777},
        {"Sun,    6 Nov 1994 08:49:37 GMT", true, 784111777},
        {"Thu, 06 Xyz 1994 08:49:37 GMT", true, 757846177}, // an unknown month reads as January
        {"Sun Nov  6 08:49:37 1994", false},
        {"Sun, 06 Nov 1994 08:49 GMT", false},
        {"Sun, 06 Nov 1994 24:00:00 GMT", false},
        {"Sun, 00 Nov 1994 08:49:37 GMT", false},
        {"Sun, xx Nov 1994 08:49:37 GMT", false},
        {"Sun,", false},
        {"", false},
    };
    for (const DateCase& c : cases) {
        // No row expects -1, so a success that left the time unset would fail.
        ZyTimeStamp time = -1;
        EXPECT_EQ(c.ok, CHttpDownload::ParseHttpDate(c.text, time)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.time, time) << c.text;
        }
    }
}

TEST(Base64Encode, MatchesTheRfc4648Vectors)
{
    // The last pair has bytes above 127, which would give wrong letters if they were widened as
    // signed characters.
    const char* const cases[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                    {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                    {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    for (const auto& c : cases) {
        // The old text must be replaced even for empty input, where the result is "" and the
        // length 0.
        CString out = "old";
        EXPECT_EQ(static_cast<int>(strlen(c[1])), Base64Encode(c[0], out));
        EXPECT_STREQ(c[1], out);
    }
}

}  // namespace

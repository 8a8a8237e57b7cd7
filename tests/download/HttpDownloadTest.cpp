// CHttpDownload against the scripted server: requests, answers, retries, redirects and the
// up-to-date check.
#include "DownloadFixture.h"

namespace {

// Runs CHttpDownload against scripted replies and checks the result code, the exact request text,
// the file left behind and the number of requests, which tells a retry from a single try. Download
// is called on the test's own thread and has finished when it returns, so replies must be set up
// before the call. Several table tests start a server for each case, which makes every count begin
// at zero. The download object lives for a whole test, so its retry, timeout and login settings
// carry over from one case to the next.
const char kJune[] = "Tue, 15 Jun 2021 10:20:30 GMT";
// The moment of kJune in seconds since 1970: 18793 days of 86400 seconds plus 37230 seconds for
// 10:20:30.
const ZyTimeStamp kJuneTime = 1623752430;

class HttpDownloadTest : public DownloadTest {
protected:
    // Limited retry is the starting point of every test here; those that count tries set their own
    // mode or limit.
    HttpDownloadTest() { download.SetRetry(DOWNLOAD_RETRY_LIMITED, 0, 5); }

    int Get(const std::string& path, const std::string& local = "f.bin", bool skipCheck = false)
    {
        return download.Download(server.Url(path).c_str(), Local(local).c_str(), skipCheck);
    }

    // Every request gets reply.
    void AnswerAll(const ScriptedHttpServer::Reply& reply)
    {
        // The handler keeps its own copy of the reply, because it is called after this function
        // has returned.
        server.SetHandler([reply](const ScriptedHttpServer::Request&) { return reply; });
    }

    CHttpDownload download;
};

// The tests compare the whole request with this text, so the order of the header lines matters as
// much as their content. The extra lines go between User-Agent and Connection, which is where a
// Referer is expected.
std::string RequestText(const char* verb, const std::string& path, const std::string& extra = "")
{
    return std::string(verb) + " " + path + " HTTP/1.1\r\n" + "Host: 127.0.0.1\r\n" +
           "Accept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n" +
           "User-Agent: HttpDownload/2.0\r\n" + extra + "Connection: close\r\n\r\n";
}

TEST_F(HttpDownloadTest, QueryInfoSendsOneHeadRequestAndReadsSizeAndDate)
{
    server.Queue(RawReply("HTTP/1.1 200 OK\r\nContent-Length: 1234\r\nLast-Modified: " +
                          std::string(kJune) + "\r\n"));
    // Both start at 0, so the expected values can only come from the call.
    DWORD size = 0;
    ZyTimeStamp modified = 0;
    ASSERT_TRUE(download.QueryInfo(server.Url("/dir/f.bmp").c_str(), size, modified));
    EXPECT_EQ(1234u, size);
    EXPECT_EQ(kJuneTime, modified);
    auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(RequestText("HEAD", "/dir/f.bmp"), requests[0].text);
}

TEST_F(HttpDownloadTest, GetWritesTheBodyIntoANewFolder)
{
    const std::string body(30000, 'x');
    server.Queue(ScriptedHttpServer::Answer(200, body));
    // The folder "new" is not there beforehand, so Download must create it. The single request
    // below also shows that Download sends no HEAD of its own.
    EXPECT_EQ(DOWNLOAD_DONE, Get("/p/1.bmp", "new\\1.bmp"));
    EXPECT_EQ(body, ReadAll(Local("new\\1.bmp")));
    auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(RequestText("GET", "/p/1.bmp"), requests[0].text);
}

TEST_F(HttpDownloadTest, BasicAuthorisationOnlyWithAUser)
{
    AnswerAll(ScriptedHttpServer::Answer(200, "data"));
    download.SetServerAuth("user", "pass", TRUE);
    EXPECT_EQ(DOWNLOAD_DONE, Get("/f", "1.bin"));
    // An empty user name switches the header off, even with a password and the flag still set: the
    // second request must equal the plain text.
    download.SetServerAuth("", "pass", TRUE);
    EXPECT_EQ(DOWNLOAD_DONE, Get("/f", "2.bin"));
    auto requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    // Only the part before Accept is compared, which pins the Authorization line between the
    // request line and Host.
    EXPECT_EQ("GET /f HTTP/1.1\r\nAuthorization: Basic dXNlcjpwYXNz\r\nHost: 127.0.0.1\r\n",
              requests[0].text.substr(0, requests[0].text.find("Accept")));
    EXPECT_EQ(RequestText("GET", "/f"), requests[1].text);
}

TEST_F(HttpDownloadTest, UpToDateFileIsLeftInPlace)
{
    // Dates may differ by two seconds either way: 2 and -2 keep the file, 3 and -3 fetch it again.
    // A different length or skipCheck forces the download even when the dates are equal.
    struct Case {
        int secondsOff;
        const char* local;
        bool skipCheck;
        int result;
    } cases[] = {
        {0, "same", false, DOWNLOAD_UP_TO_DATE}, {2, "same", false, DOWNLOAD_UP_TO_DATE},
        {-2, "same", false, DOWNLOAD_UP_TO_DATE}, {3, "same", false, DOWNLOAD_DONE},
        {-3, "same", false, DOWNLOAD_DONE},      {0, "longer", false, DOWNLOAD_DONE},
        {0, "same", true, DOWNLOAD_DONE},
    };
    AnswerAll(ScriptedHttpServer::Answer(200, "fresh", "Last-Modified: " + std::string(kJune) + "\r\n"));
    for (const Case& c : cases) {
        // "stale" has the five bytes of "fresh", so only the date can decide; "stale!" has six and
        // differs by length.
        WriteAll(Local("f.bin"), c.local == std::string("same") ? "stale" : "stale!");
        // Must follow the write, which sets the file's time to now.
        SetWriteTime(Local("f.bin"), kJuneTime + c.secondsOff);
        EXPECT_EQ(c.result, Get("/f", "f.bin", c.skipCheck)) << c.secondsOff << " " << c.local;
        EXPECT_EQ(c.result == DOWNLOAD_UP_TO_DATE ? "stale" : "fresh", ReadAll(Local("f.bin")));
    }
}

TEST_F(HttpDownloadTest, EarlyCloseIsRetriedFromAnEmptyFile)
{
    const std::string body(25000, 'b');
    ScriptedHttpServer::Reply cut = ScriptedHttpServer::Answer(200, body);
    // The first reply stops 5000 bytes short, after 20000 bytes of the body. If the second try
    // appended to them, the file would hold 45000 bytes instead of 25000.
    cut.closeAfter = cut.bytes.size() - 5000;
    server.Queue(cut);
    server.Queue(ScriptedHttpServer::Answer(200, body));
    EXPECT_EQ(DOWNLOAD_DONE, Get("/f"));
    EXPECT_EQ(body, ReadAll(Local("f.bin")));
    EXPECT_EQ(2u, server.Requests().size());
}

TEST_F(HttpDownloadTest, RetriesFollowTheLimit)
{
    ScriptedHttpServer::Reply cut = ScriptedHttpServer::Answer(200, "0123456789");
    // Seven of the ten body bytes are sent, then the connection closes.
    cut.closeAfter = cut.bytes.size() - 3;
    ScriptedHttpServer::Reply stalledBody = cut;
    // Sends the same seven body bytes but keeps the connection open, so the try can only end by a
    // timeout and not by a close.
    stalledBody.closeAfter = std::string::npos;
    stalledBody.bytes.resize(cut.closeAfter);
    stalledBody.hold = true;
    // RawReply adds just one line end here, so the blank line that closes a header never comes.
    ScriptedHttpServer::Reply stalledHeader = RawReply("HTTP/1.1 200 OK\r\nContent-Le");
    stalledHeader.hold = true;
    // With a limit of n the server sees n + 2 requests: 5 gives 7 and 1 gives 3. A limit of 0 does
    // not mean no retry: it gives 12, as many as a limit of 10 would by the same rule. A 404 is
    // final and is asked for once, whatever the limit.
    struct Case {
        const char* name;
        ScriptedHttpServer::Reply reply;
        int maxTries;
        size_t requests;
    } cases[] = {
        {"503", ScriptedHttpServer::Answer(503, ""), 5, 7},
        {"500", ScriptedHttpServer::Answer(500, ""), 0, 12},
        {"404", ScriptedHttpServer::Answer(404, "gone"), 5, 1},
        {"closed early", cut, 1, 3},
        {"body stalls", stalledBody, 1, 3},
        {"header stalls", stalledHeader, 1, 3},
    };
    // Short timeouts keep the two stalling cases brief, as each of them has to run into one on all
    // three tries.
    download.SetTimeouts(1000, 100, 1000);
    for (const Case& c : cases) {
        ScriptedHttpServer local;
        // The reference to c is good for as long as the server needs it, since the table outlives
        // each local server.
        local.SetHandler([&c](const ScriptedHttpServer::Request&) { return c.reply; });
        download.SetRetry(DOWNLOAD_RETRY_LIMITED, 0, c.maxTries);
        EXPECT_EQ(DOWNLOAD_FAILED, download.Download(local.Url("/f").c_str(), Local("f.bin").c_str(), false))
            << c.name;
        EXPECT_EQ(c.requests, local.Requests().size()) << c.name;
    }
}

TEST_F(HttpDownloadTest, NoRetryModeTriesOnce)
{
    AnswerAll(ScriptedHttpServer::Answer(503, ""));
    // The limit of 5 has no effect in this mode.
    download.SetRetry(DOWNLOAD_RETRY_NONE, 0, 5);
    EXPECT_EQ(DOWNLOAD_FAILED, Get("/f"));
    EXPECT_EQ(1u, server.Requests().size());
}

TEST_F(HttpDownloadTest, RefusedConnectionFails)
{
    std::string url;
    {
        // The server ends with this block, so the URL then names a port on which it no longer
        // listens.
        ScriptedHttpServer gone;
        url = gone.Url("/f");
    }
    download.SetRetry(DOWNLOAD_RETRY_LIMITED, 0, 2);
    EXPECT_EQ(DOWNLOAD_FAILED, download.Download(url.c_str(), Local("f.bin").c_str(), false));
    // The local file must not be created before there is an answer to put into it.
    EXPECT_FALSE(Exists(Local("f.bin")));
}

TEST_F(HttpDownloadTest, RedirectsAreFollowedWithTheLocationAsSent)
{
    struct Case {
        const char* from;
        const char* location; // '@' stands for the server's address
        const char* to;
    } cases[] = {
        {"/a/b/c", "/Photos/A.BMP", "/Photos/A.BMP"},
        {"/a/b/c", "../x/f", "/a/x/f"},
        {"/a/b/c?q=1/2", "x\\Y.bmp", "/a/b/x/Y.bmp"},
        {"/a/b/c", "../../../../z", "/z"},
        {"/a/b", "/q?next=http://elsewhere/x", "/q?next=http://elsewhere/x"},
        {"/a", "HTTP://@/Up", "/Up"},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer local;
        // The distance from the start of the table is the case's index. A file for each case keeps
        // an earlier "moved" from passing for a later one.
        const std::string file = Local(std::to_string(&c - cases) + ".bin");
        std::string location = c.location;
        // The port is known only once this case's server exists, so the table holds a placeholder.
        if (location.find('@') != std::string::npos)
            location.replace(location.find('@'), 1, "127.0.0.1:" + std::to_string(local.Port()));
        local.Queue(RawReply("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n"));
        local.Queue(ScriptedHttpServer::Answer(200, "moved"));
        EXPECT_EQ(DOWNLOAD_DONE, download.Download(local.Url(c.from).c_str(), file.c_str(), false))
            << c.location;
        EXPECT_EQ("moved", ReadAll(file)) << c.location;
        auto requests = local.Requests();
        ASSERT_EQ(2u, requests.size()) << c.location;
        EXPECT_EQ(c.to, requests[1].path) << c.location;
        // The Referer is the full first URL, query included.
        EXPECT_NE(std::string::npos, requests[1].text.find("\r\nReferer: " + local.Url(c.from) + "\r\n"))
            << c.location;
    }
}

TEST_F(HttpDownloadTest, RedirectToAnotherServerFetchesFromThere)
{
    ScriptedHttpServer other;
    other.Queue(ScriptedHttpServer::Answer(200, "there"));
    // The header name is in lower case on purpose, and the redirect has no Content-Length: neither
    // may keep it from being followed.
    server.Queue(RawReply("HTTP/1.1 301 Moved Permanently\r\nlocation: " + other.Url("/x.bmp") + "\r\n"));
    EXPECT_EQ(DOWNLOAD_DONE, Get("/here.bmp"));
    EXPECT_EQ("there", ReadAll(Local("f.bin")));
    ASSERT_EQ(1u, other.Requests().size());
    EXPECT_EQ(RequestText("GET", "/x.bmp", "Referer: " + server.Url("/here.bmp") + "\r\n"),
              other.Requests()[0].text);
}

TEST_F(HttpDownloadTest, RedirectsThatCannotBeFollowedFail)
{
    // A reply that redirects to itself is followed MAX_REDIRECTS times, which with the first
    // request makes MAX_REDIRECTS + 1. A missing or empty location, another scheme or a port above
    // 65535 ends the download after the first request.
    struct Case {
        const char* location;
        size_t requests;
    } cases[] = {
        {"Location: /again\r\n", CHttpDownload::MAX_REDIRECTS + 1},
        {"", 1},
        {"Location: \r\n", 1},
        {"Location: ftp://127.0.0.1/x\r\n", 1},
        {"Location: http://127.0.0.1:99999/x\r\n", 1},
    };
    // With retries off, each further request must come from a followed redirect.
    download.SetRetry(DOWNLOAD_RETRY_NONE, 0, 0);
    for (const Case& c : cases) {
        ScriptedHttpServer local;
        ScriptedHttpServer::Reply reply = RawReply(std::string("HTTP/1.1 302 Found\r\n") + c.location);
        local.SetHandler([reply](const ScriptedHttpServer::Request&) { return reply; });
        EXPECT_EQ(DOWNLOAD_FAILED, download.Download(local.Url("/f").c_str(), Local("f.bin").c_str(), false))
            << c.location;
        EXPECT_EQ(c.requests, local.Requests().size()) << c.location;
    }
}

TEST_F(HttpDownloadTest, BadAnswersFailWithoutRetryOrFile)
{
    // The filler value alone is as long as MAX_HEADER_SIZE, so the whole header is over the limit.
    const std::string big = "X-Filler: " + std::string(CHttpDownload::MAX_HEADER_SIZE, 'f') + "\r\n";
    // The body sent is always the four bytes "data", so a reader that overlooked the flaw in a
    // header could still succeed. For example, 4294967300 is 2^32 + 4 and would turn into 4 if cut
    // to 32 bits, and the X-Note line holds the right text inside the value of another header.
    const char* const headers[] = {
        "HTTP/1.1 200 OK\r\n",
        "HTTP/1.1 200 OK\r\nX-Note: content-length: 4\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 4 4\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 4294967300\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 4\r\n",
        "HTTP/1.1 2xx OK\r\nContent-Length: 4\r\n",
        "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n",
        "garbage\r\nContent-Length: 4\r\n",
        "\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\n",
    };
    std::vector<std::string> answers(std::begin(headers), std::end(headers));
    answers.push_back("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n" + big);
    for (const std::string& header : answers) {
        ScriptedHttpServer local;
        ScriptedHttpServer::Reply reply = RawReply(header, "data");
        local.SetHandler([reply](const ScriptedHttpServer::Request&) { return reply; });
        EXPECT_EQ(DOWNLOAD_FAILED, download.Download(local.Url("/f").c_str(), Local("f.bin").c_str(), false))
            << header.substr(0, 80);
        // The limit of 5 from the constructor still applies, so a single request shows that such
        // an answer is final.
        EXPECT_EQ(1u, local.Requests().size()) << header.substr(0, 80);
        EXPECT_FALSE(Exists(Local("f.bin"))) << header.substr(0, 80);
    }
}

TEST_F(HttpDownloadTest, HeaderNamesInAnyCaseAndReadingStopsAtTheContentLength)
{
    // Accepted forms: names in any case, no reason phrase, no blank or several around the value,
    // and lines that end in a bare LF.
    const char* const headers[] = {
        "HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 4\r\n",
        "HTTP/1.0 200\r\ncontent-length:4\r\n",
        "HTTP/1.1 200 OK\nContent-Length:  4  \nX-Long: " "0123456789012345678901234567890123456789\n",
    };
    // The loop variable refers to the array element itself; a copy would make the subtraction
    // below meaningless.
    for (const char* const& header : headers) {
        const std::string file = std::to_string(&header - headers) + ".bin";
        // Nine bytes follow the header, but Content-Length is 4, so "EXTRA" must not reach the
        // file.
        server.Queue(RawReply(header, "abcdEXTRA"));
        EXPECT_EQ(DOWNLOAD_DONE, Get("/f", file)) << header;
        EXPECT_EQ("abcd", ReadAll(Local(file))) << header;
    }
}

// A name is looked up (here from the hosts file) and sent in Host as written.
TEST_F(HttpDownloadTest, HostNameIsLookedUp)
{
    server.Queue(ScriptedHttpServer::Answer(200, "named"));
    std::string url = "http://localhost:" + std::to_string(server.Port()) + "/n";
    EXPECT_EQ(DOWNLOAD_DONE, download.Download(url.c_str(), Local("n.bin").c_str(), false));
    EXPECT_EQ("named", ReadAll(Local("n.bin")));
    ASSERT_EQ(1u, server.Requests().size());
    // Host carries the name alone, without the port from the URL.
    EXPECT_NE(std::string::npos, server.Requests()[0].text.find("\r\nHost: localhost\r\n"));
}

TEST_F(HttpDownloadTest, UrlWithoutSchemeIsTriedWithHttp)
{
    AnswerAll(ScriptedHttpServer::Answer(200, "plain"));
    std::string bare = server.Url("/f").substr(strlen("http://"));
    EXPECT_EQ(DOWNLOAD_DONE, download.Download(("  " + bare + " ").c_str(), Local("f.bin").c_str(), false));
    EXPECT_EQ("plain", ReadAll(Local("f.bin")));
    EXPECT_EQ(DOWNLOAD_FAILED, download.Download(("ftp://" + bare).c_str(), Local("g.bin").c_str(), false));
    EXPECT_EQ(DOWNLOAD_FAILED, download.Download("", Local("g.bin").c_str(), false));
    EXPECT_EQ(DOWNLOAD_FAILED, download.Download(server.Url("/f").c_str(), "  ", false));
    // Only the first download reached the server. The other scheme, the empty URL and the blank
    // local path are refused before a request is sent.
    EXPECT_EQ(1u, server.Requests().size());
}

TEST_F(HttpDownloadTest, CancelDuringProgressEndsWithCancelled)
{
    EventWindow window;
    window.context = &download;
    // Cancel is called from within the window's message handling, while Get below is still
    // running.
    window.onProgress = [](void* context) { static_cast<CHttpDownload*>(context)->Cancel(); };
    download.SetNotify(window.Handle(), WM_DOWNLOAD_EVENT, TRUE);
    server.Queue(ScriptedHttpServer::Answer(200, std::string(50000, 'c')));
    // No message loop runs in this test, so the events must reach the window during this call.
    EXPECT_EQ(DOWNLOAD_CANCELLED, Get("/f"));
    EXPECT_EQ(1u, server.Requests().size());
    // Three is also the number of opening events that come before the first block in the thread
    // tests.
    EXPECT_EQ(3u, window.events.size());
}

}  // namespace

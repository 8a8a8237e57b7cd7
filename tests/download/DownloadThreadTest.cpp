// DownloadThreadProc on a thread of its own, reporting to a window of the test's thread.
#include "DownloadFixture.h"

namespace {

// Runs DownloadThreadProc through RunThread and checks three things afterwards: the file on disk,
// the requests the server saw and the events the window recorded. A test sets up the server's
// replies first, then starts the thread with a task from NewTask, since the first request may come
// at once. The window belongs to the test's thread, so its events are handled while RunThread
// waits. The shared body is 25000 bytes of repeating alphabet, the size that the HEAD replies
// announce.
const std::string kBody = [] {
    std::string body;
    for (int i = 0; i < 25000; ++i)
        body += static_cast<char>('a' + i % 26);
    return body;
}();

class DownloadThreadTest : public DownloadTest {
protected:
    // The upgrade's kind of task: progress and failure to the window.
    DownloadTask* NewTask(const std::string& path, const std::string& local = "photo.bmp")
    {
        // The pointer is handed to the thread by RunThread, and no test touches the task after
        // that. Changes to its fields must come before, as in TaskWithoutWindowDownloadsSilently.
        auto* task = new DownloadTask;
        task->strUrl = server.Url(path).c_str();
        task->strLocalPath = Local(local).c_str();
        task->hWnd = window.Handle();
        task->bNotify = 1;
        task->nMessage = WM_DOWNLOAD_EVENT;
        return task;
    }

    // Gives entries such as "HEAD /photo.bmp", so one comparison checks verbs, paths, order and
    // number of requests.
    std::vector<std::string> Methods() const
    {
        std::vector<std::string> methods;
        for (const auto& request : server.Requests())
            methods.push_back(request.method + " " + request.path);
        return methods;
    }

    EventWindow window;
};

// Kinds 2, 1, 3 once with nothing received, then kind 3 per block.
void ExpectOpening(const std::vector<DownloadEvent>& events, DWORD total)
{
    // The three opening events and at least one block must be there before the loops index them.
    ASSERT_GE(events.size(), 4u);
    const int kinds[] = {DOWNLOAD_PROGRESS_OPEN, DOWNLOAD_PROGRESS_SIZE, DOWNLOAD_PROGRESS_DATA};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<WPARAM>(DOWNLOAD_EVENT_PROGRESS), events[i].code);
        EXPECT_EQ(kinds[i], events[i].kind);
        EXPECT_EQ(total, events[i].total);
        EXPECT_EQ(0u, events[i].received);
        EXPECT_EQ("photo.bmp", events[i].fileName);
    }
    // The received counts are left to the callers, because a restarted download lets them fall.
    for (size_t i = 3; i < events.size(); ++i) {
        EXPECT_EQ(static_cast<WPARAM>(DOWNLOAD_EVENT_PROGRESS), events[i].code) << i;
        EXPECT_EQ(DOWNLOAD_PROGRESS_DATA, events[i].kind) << i;
        EXPECT_EQ(total, events[i].total) << i;
    }
}

TEST_F(DownloadThreadTest, HeadThenGetWithProgressPerBlockInOrder)
{
    server.Queue(RawReply("HTTP/1.1 200 OK\r\nContent-Length: 25000\r\n"));
    server.Queue(ScriptedHttpServer::Answer(200, kBody));
    ASSERT_TRUE(RunThread(NewTask("/img/photo.bmp")));
    EXPECT_EQ(kBody, ReadAll(Local("photo.bmp")));
    EXPECT_EQ((std::vector<std::string>{"HEAD /img/photo.bmp", "GET /img/photo.bmp"}), Methods());
    const auto& events = window.events;
    ExpectOpening(events, 25000);
    // Starting from 0, each block must add at least one byte and at most BUFFER_SIZE, and the last
    // count must be the full 25000.
    DWORD previous = 0;
    for (size_t i = 3; i < events.size(); ++i) {
        EXPECT_GT(events[i].received, previous) << i;
        EXPECT_LE(events[i].received - previous, static_cast<DWORD>(CHttpDownload::BUFFER_SIZE)) << i;
        previous = events[i].received;
    }
    EXPECT_EQ(25000u, events.back().received);
}

TEST_F(DownloadThreadTest, EarlyCloseStartsTheCountAgainWithoutANewOpening)
{
    ScriptedHttpServer::Reply cut = ScriptedHttpServer::Answer(200, kBody);
    // The connection closes 10000 bytes before the end of the reply, so 15000 of the 25000 body
    // bytes are sent before the second GET.
    cut.closeAfter = cut.bytes.size() - 10000;
    server.Queue(RawReply("HTTP/1.1 200 OK\r\nContent-Length: 25000\r\n"));
    server.Queue(cut);
    server.Queue(ScriptedHttpServer::Answer(200, kBody));
    ASSERT_TRUE(RunThread(NewTask("/photo.bmp")));
    EXPECT_EQ(kBody, ReadAll(Local("photo.bmp")));
    EXPECT_EQ((std::vector<std::string>{"HEAD /photo.bmp", "GET /photo.bmp", "GET /photo.bmp"}), Methods());
    const auto& events = window.events;
    ExpectOpening(events, 25000);
    int restarts = 0;
    // Event 3 is the first block, so comparing starts at 4. A count lower than the one before
    // marks a restart, and one cut reply must give exactly one.
    for (size_t i = 4; i < events.size(); ++i)
        if (events[i].received < events[i - 1].received)
            ++restarts;
    EXPECT_EQ(1, restarts);
    EXPECT_EQ(25000u, events.back().received);
}

TEST_F(DownloadThreadTest, FailureIsOneEventWithoutProgress)
{
    // The same 404 answers both requests: a refused HEAD does not keep the GET from being sent,
    // and only the end result is reported.
    server.SetHandler([](const ScriptedHttpServer::Request&) { return ScriptedHttpServer::Answer(404, "no"); });
    ASSERT_TRUE(RunThread(NewTask("/photo.bmp")));
    ASSERT_EQ(1u, window.events.size());
    EXPECT_EQ(static_cast<WPARAM>(DOWNLOAD_EVENT_FAILED), window.events[0].code);
    EXPECT_EQ(0, window.events[0].lParam);
    EXPECT_EQ((std::vector<std::string>{"HEAD /photo.bmp", "GET /photo.bmp"}), Methods());
}

TEST_F(DownloadThreadTest, UpToDateFileIsKeptAndReportedAsNotDownloaded)
{
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nLast-Modified: Tue, 15 Jun 2021 10:20:30 GMT\r\n";
    server.Queue(RawReply(answer));
    server.Queue(RawReply(answer, "fresh"));
    WriteAll(Local("photo.bmp"), "stale");
    // The date equals Last-Modified and "stale" is as long as the announced 5 bytes, so the file
    // counts as current. The time is set after writing, because writing would change it again. The
    // window gets the failed code here too, as nothing was downloaded.
    SetWriteTime(Local("photo.bmp"), 1623752430);
    ASSERT_TRUE(RunThread(NewTask("/photo.bmp")));
    EXPECT_EQ("stale", ReadAll(Local("photo.bmp")));
    ASSERT_EQ(1u, window.events.size());
    EXPECT_EQ(static_cast<WPARAM>(DOWNLOAD_EVENT_FAILED), window.events[0].code);
}

TEST_F(DownloadThreadTest, TaskWithoutWindowDownloadsSilently)
{
    server.Queue(RawReply("HTTP/1.1 200 OK\r\nContent-Length: 25000\r\n"));
    server.Queue(ScriptedHttpServer::Answer(200, kBody));
    // The folder "user" does not exist yet, so the download has to create it.
    DownloadTask* task = NewTask("/photo.bmp", "user\\10001.bmp");
    // NewTask fills in all three notification fields, so all three are cleared.
    task->hWnd = nullptr;
    task->bNotify = 0;
    task->nMessage = 0;
    ASSERT_TRUE(RunThread(task));
    EXPECT_EQ(kBody, ReadAll(Local("user\\10001.bmp")));
    EXPECT_TRUE(window.events.empty());
}

// The task's 90 are seconds: an answer that pauses for longer than 90 ms still arrives.
TEST_F(DownloadThreadTest, TaskTimeoutsAreSeconds)
{
    ScriptedHttpServer::Reply slow = ScriptedHttpServer::Answer(200, kBody);
    // The body stands at the end of the reply, so this is the offset of its first byte: the header
    // goes out at once and the body 400 ms later.
    slow.pauseAt = slow.bytes.size() - kBody.size();
    slow.pauseMs = 400;
    server.Queue(RawReply("HTTP/1.1 200 OK\r\nContent-Length: 25000\r\n"));
    server.Queue(slow);
    ASSERT_TRUE(RunThread(NewTask("/photo.bmp")));
    EXPECT_EQ(kBody, ReadAll(Local("photo.bmp")));
    // One HEAD and one GET: the pause must not have led to a second try.
    EXPECT_EQ(2u, server.Requests().size());
    ASSERT_FALSE(window.events.empty());
    EXPECT_EQ(static_cast<WPARAM>(DOWNLOAD_EVENT_PROGRESS), window.events.back().code);
}

}  // namespace

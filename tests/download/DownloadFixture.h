// What the downloader tests share: a scripted server, a scratch folder in the program folder,
// file helpers and a message-only window that records WM_DOWNLOAD_EVENT.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HttpDownload.h"
#include "MessageWindow.h"
#include "ScriptedHttpServer.h"

struct DownloadEvent {
    WPARAM code;
    LPARAM lParam;
    int kind;
    DWORD total;
    DWORD received;
    std::string fileName;
};

// A message-only window of the calling thread; onProgress, when set, runs for each progress.
class EventWindow {
public:
    HWND Handle() const { return m_window.Handle(); }
    std::vector<DownloadEvent> events;
    void (*onProgress)(void* context) = nullptr;
    void* context = nullptr;

private:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    MessageWindow m_window{[this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
        return OnMessage(message, wParam, lParam);
    }};
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Local(const std::string& name) const { return m_folder + name; }
    static std::string ReadAll(const std::string& path);
    static void WriteAll(const std::string& path, const std::string& data);
    static void SetWriteTime(const std::string& path, ZyTimeStamp time);
    static bool Exists(const std::string& path);
    // Runs DownloadThreadProc on a thread of its own while this thread handles the window's
    // messages; false when the thread has not ended within a generous bound.
    static bool RunThread(DownloadTask* task);

    ScriptedHttpServer server;

private:
    std::string m_folder;
};

// A raw answer with the given header lines (each ending in CR LF) and body.
inline ScriptedHttpServer::Reply RawReply(const std::string& header, const std::string& body = "")
{
    ScriptedHttpServer::Reply reply;
    reply.bytes = header + "\r\n" + body;
    return reply;
}

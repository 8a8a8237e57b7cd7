// The shared fixture of the downloader tests.
#include "DownloadFixture.h"

#include "TempDir.h"

namespace {

// Gives each downloader test an empty scratch folder of its own and lets it run a download on a
// second thread while its own thread handles messages. SetUp makes the folder before the test body
// and TearDown removes it with all its contents. RunThread dispatches window messages while it
// waits, and those that carry WM_DOWNLOAD_EVENT end up in EventWindow::events, where the test
// reads them afterwards.
const __int64 kFileTimeEpoch = 116444736000000000LL;

// The folder must end in a backslash, since the search pattern and the child paths are made by
// plain appending. A folder that does not exist is no error: the search and the removal both just
// fail.
void DeleteTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(folder + name + "\\");
            else
                DeleteFileA((folder + name).c_str());
        } while (FindNextFileA(search, &found));
        // An open search holds a handle on the folder, so it is closed before the folder is
        // removed.
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

DWORD WINAPI DownloadThread(LPVOID task)
{
    return DownloadThreadProc(task);
}

}  // namespace

bool EventWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DOWNLOAD_EVENT)
        return false;
    DownloadEvent event = {wParam, lParam, 0, 0, 0, ""};
    // Only a progress event has a structure behind lParam. Its fields are copied now, so a test
    // never needs the pointer later.
    if (wParam == DOWNLOAD_EVENT_PROGRESS && lParam) {
        const auto* progress = reinterpret_cast<const DownloadProgress*>(lParam);
        event.kind = progress->nKind;
        event.total = progress->dwTotal;
        event.received = progress->dwReceived;
        event.fileName = progress->strFileName.GetString();
    }
    events.push_back(event);
    // The event is stored first, so a callback that cancels still leaves its own event in the
    // list.
    if (wParam == DOWNLOAD_EVENT_PROGRESS && onProgress)
        onProgress(context);
    return true;
}

void DownloadTest::SetUp()
{
    ASSERT_TRUE(server.IsListening());
    // The process id keeps parallel test programs apart, the counter the tests within one.
    static int counter = 0;
    m_folder = "download_test_" + std::to_string(GetCurrentProcessId()) + "_" +
               std::to_string(++counter) + "\\";
    DeleteTree(m_folder);
    ASSERT_TRUE(CreateDirectoryA(m_folder.c_str(), nullptr));
}

void DownloadTest::TearDown()
{
    DeleteTree(m_folder);
}

std::string DownloadTest::ReadAll(const std::string& path)
{
    return ReadWholeFile(path);
}

void DownloadTest::WriteAll(const std::string& path, const std::string& data)
{
    ASSERT_TRUE(WriteWholeFile(path, data)) << path;
}

void DownloadTest::SetWriteTime(const std::string& path, ZyTimeStamp time)
{
    // FILETIME counts steps of 100 ns from 1601, so seconds since 1970 are multiplied by ten
    // million and shifted; time 0 gives exactly kFileTimeEpoch.
    __int64 ticks = time * 10000000LL + kFileTimeEpoch;
    FILETIME fileTime = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // Only an EXPECT, so that the handle is still closed after a failure.
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &fileTime));
    CloseHandle(file);
}

bool DownloadTest::Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DownloadTest::RunThread(DownloadTask* task)
{
    HANDLE thread = CreateThread(nullptr, 0, DownloadThread, task, 0, nullptr);
    if (!thread)
        return false;
    DWORD waited = WAIT_TIMEOUT;
    // The unsigned difference stays right when the tick count wraps to 0.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 30000;) {
        waited = MsgWaitForMultipleObjects(1, &thread, FALSE, 1000, QS_ALLINPUT);
        if (waited == WAIT_OBJECT_0)
            break;
        MSG msg;
        // PeekMessage also delivers messages sent from other threads, so a thread waiting in
        // SendMessage for this window can go on.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    CloseHandle(thread);
    return waited == WAIT_OBJECT_0;
}

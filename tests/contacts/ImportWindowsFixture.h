// The import windows over a scratch address book, the program folder's skin and a recording
// host in place of the main window.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "BookOnlyHost.h"
#include "ContactWindowsScope.h"
#include "ImportFixture.h"

// The main window as the import windows see it; any thread may call it.
class ImportHost : public BookOnlyHost {
public:
    using BookOnlyHost::BookOnlyHost;
    std::atomic<int> loginState{1};

    int GetLoginState() override { return loginState; }
    void RefreshContacts() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_refreshThreads.push_back(GetCurrentThreadId());
    }

    // The threads RefreshContacts was called on, in order.
    std::vector<DWORD> RefreshThreads()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_refreshThreads;
    }

private:
    std::mutex m_lock;
    std::vector<DWORD> m_refreshThreads;
};

class ImportWindowsFixture : public ImportFixture {
protected:
    void TearDown() override
    {
        for (const char* title : OPEN_TITLES)
            while (HWND open = FindWindowA(nullptr, title))
                DestroyWindow(open);
        ImportFixture::TearDown();
    }

    static HWND Find(const char* title) { return FindWindowA(nullptr, title); }
    static std::string Text(HWND window, int id)
    {
        char text[512] = "";
        GetDlgItemTextA(window, id, text, sizeof text);
        return text;
    }
    static void Click(HWND window, int id) { SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    ImportHost host{&book};

private:
    static constexpr const char* OPEN_TITLES[] = {"通信录导入向导", "通过文件导入其他联系人信息",
                                                  "导入OUTLOOK/FOXMAIL通信录信息", "导入手机通信录联系人信息"};
    ContactWindowsScope m_scope{host};
};
